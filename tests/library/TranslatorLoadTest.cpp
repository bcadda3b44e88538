#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "library/TranslatorU.h"
#include "platform/runtime/Exceptions.h"

namespace {

namespace fs = std::filesystem;

// This program carries the platform's code itself and lies in a folder of
// its own, so the loader looks for the conversion library only where the
// test puts one. One test, so that no other run touches the folder.
TEST(TranslatorLoadTest, AMissingLibraryOrEntryFailsWithItsFixedTexts) {
  fs::path library = fs::read_symlink("/proc/self/exe").parent_path() / "libQxlanguage.so";
  auto messageOfCreate = []() -> std::string {
    try {
      New<TTranslator>()->Free();
    } catch (const Exception& error) {
      return error.Message;
    }
    return "created";
  };

  fs::remove(library);
  EXPECT_EQ(messageOfCreate(), "Load Library Qxlanguage.dll Error!");

  fs::copy_file(QX_STUB_LIBRARY, library, fs::copy_options::overwrite_existing);
  EXPECT_EQ(messageOfCreate(), "Get Library Procedure Address Error!");

  fs::copy_file(QX_REAL_LIBRARY, library, fs::copy_options::overwrite_existing);
  EXPECT_EQ(messageOfCreate(), "created");
  fs::remove(library);
}

}  // namespace
