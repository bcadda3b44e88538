// The edition-7 test program registers the edition-7 libraries it tests, as
// the module's main block does, before any test runs.
#include <gtest/gtest.h>

#include "frame/FrameRegistration.h"
#include "library/LibraryRegistration.h"
#include "reportframework/ReportFrameworkRegistration.h"
#include "reports/krop19/Krop19Registration.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  RegisterLibraryClasses();
  RegisterFrameClasses();
  RegisterReportFrameworkClasses();
  RegisterKrop19Classes();
  return RUN_ALL_TESTS();
}
