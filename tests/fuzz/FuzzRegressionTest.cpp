// Every input kept under tests/fuzz/corpus/<target>/ (seeds and the cases
// the fuzzers found) passes through its target without a fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz/FuzzTargets.h"

namespace {

// Name is both the corpus folder and the suffix of the test's name, so it has to be unique and
// made of letters, digits or underscores.
struct TTarget {
  const char* Name;
  int (*Run)(const uint8_t*, size_t);
};

const TTarget Targets[] = {
    {"wire", FuzzWireFrame},        {"form", FuzzFormResource},    {"ini", FuzzIniFile},
    {"registry", FuzzRegistryFile}, {"language", FuzzLanguageXml},
};

class FuzzRegressionTest : public testing::TestWithParam<TTarget> {};

TEST_P(FuzzRegressionTest, KeptInputsPassWithoutFault) {
  std::filesystem::path folder = std::filesystem::path(FUZZ_CORPUS) / GetParam().Name;
  // A missing folder fails the test here, before the iterator would throw.
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // EXPECT lets the remaining inputs run after a fault and names the file that caused it.
    EXPECT_NO_THROW(GetParam().Run(bytes.data(), bytes.size())) << entry.path();
    ++inputs;
  }
  // Without this an empty folder would pass with nothing tried.
  EXPECT_GT(inputs, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressionTest, testing::ValuesIn(Targets),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
