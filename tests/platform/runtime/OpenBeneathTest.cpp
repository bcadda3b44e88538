/*
 * Checks that files and folders are reached only below a given root folder, and that links and
 * ".." cannot lead out of it. The fixture builds a real folder tree in the temporary folder and
 * holds a descriptor of its root, which the functions under test take as their starting point. The
 * open cases run once for each of two functions with the same signature, so both must give the
 * same answers.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/OpenBeneath.h"

namespace {

namespace fs = std::filesystem;

using TOpen = int (*)(int, const std::string&, int, mode_t);

// A root with a folder and a file, links out of it and a folder beside it.
class RootWithLinks : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "beneath-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    fs::create_directories(base_ + "/root/sub");
    fs::create_directories(base_ + "/outside");
    std::ofstream(base_ + "/root/sub/file") << "x";
    std::ofstream(base_ + "/outside/secret") << "x";
    fs::create_symlink(base_ + "/outside", base_ + "/root/folder-link");
    // The target does not exist, so an open with O_CREAT that followed this link would create a
    // file outside the root.
    fs::create_symlink(base_ + "/outside/new", base_ + "/root/dangling");
    // This link stays inside the root, yet it must be refused too: the rule is no links, not just
    // no escapes.
    fs::create_symlink("sub/file", base_ + "/root/inner-link");
    root_ = ::open((base_ + "/root").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // A failed assertion leaves SetUp early; root_ then stays below 0 and TearDown skips the
    // close.
    ASSERT_GE(root_, 0);
  }
  void TearDown() override {
    if (root_ >= 0) ::close(root_);
    fs::remove_all(base_);
  }

  std::string base_;
  int root_ = -1;
};

// Each case runs through openat2 and through the walk that stands in for it.
class OpenBeneathTest : public RootWithLinks, public testing::WithParamInterface<TOpen> {};

TEST_P(OpenBeneathTest, OpensBelowTheRootAndRefusesEveryLinkAndEscape) {
  TOpen open = GetParam();
  struct {
    const char* Relative;
    int Flags;
    bool Opens;
  } cases[] = {
      {"sub/file", O_RDONLY, true},
      {"sub/new", O_WRONLY | O_CREAT, true},
      {"sub//file", O_RDONLY, true},
      {"folder-link/secret", O_RDONLY, false},
      {"folder-link/new", O_WRONLY | O_CREAT, false},
      {"dangling", O_WRONLY | O_CREAT, false},
      {"inner-link", O_RDONLY, false},
      {"../outside/secret", O_RDONLY, false},
      {"sub/../../outside/new", O_WRONLY | O_CREAT, false},
      {"/etc/passwd", O_RDONLY, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Relative);
    // The mode matters just for the cases with O_CREAT, where a new file gets its permissions from
    // it.
    int fd = open(root_, c.Relative, c.Flags | O_CLOEXEC, 0600);
    EXPECT_EQ(fd >= 0, c.Opens);
    if (fd >= 0) ::close(fd);
  }
  // A refusal must also leave nothing behind: three cases try to create this file by different
  // ways.
  EXPECT_FALSE(fs::exists(base_ + "/outside/new"));
}

using MakeFoldersBeneathTest = RootWithLinks;

TEST_F(MakeFoldersBeneathTest, MakesFoldersButNotThroughALink) {
  // "sub" exists and "a" and "b" do not, so both missing levels are made in one call.
  EXPECT_TRUE(MakeFoldersBeneath(root_, "sub/a/b"));
  EXPECT_TRUE(fs::is_directory(base_ + "/root/sub/a/b"));
  EXPECT_FALSE(MakeFoldersBeneath(root_, "folder-link/c"));
  EXPECT_FALSE(MakeFoldersBeneath(root_, "../escaped"));
  EXPECT_FALSE(fs::exists(base_ + "/outside/c"));
  EXPECT_FALSE(fs::exists(base_ + "/escaped"));
}

INSTANTIATE_TEST_SUITE_P(BothWays, OpenBeneathTest, testing::Values(&OpenBeneath, &OpenBeneathByComponents),
                         [](const testing::TestParamInfo<TOpen>& info) {
                           // Names the two runs in the test output.
                           return info.param == &OpenBeneath ? "Openat2" : "ByComponents";
                         });

}  // namespace
