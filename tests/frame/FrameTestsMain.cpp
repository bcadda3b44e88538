// The test program registers the libraries it tests, as the module's main
// block does, before any test runs.
#include <gtest/gtest.h>

#include "frame/FrameRegistration.h"
#include "library/LibraryRegistration.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  RegisterLibraryClasses();
  RegisterFrameClasses();
  return RUN_ALL_TESTS();
}
