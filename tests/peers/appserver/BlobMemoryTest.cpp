// A blob of some megabytes crosses the server, in-process and over loopback,
// in memory of a few times its size. Each case runs in a process of its own,
// so that its peak resident size is its own.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "peers/appserver/DataPacket.h"
#include "tests/peers/appserver/ServerFixture.h"

extern char** environ;

namespace {

constexpr int BlobBytes = 16 << 20;
// The blob as the server answers it, its bytes on the wire (three per byte)
// and as the client reads them.
constexpr long AllowedGrowthKB = 10L * BlobBytes / 1024;

long PeakKB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class BlobMemoryTest : public TServerTest {};

TEST_P(BlobMemoryTest, DISABLED_InAProcessOfItsOwn) {
  Variant server = SignedIn();
  Variant recsOut, params, ownerData;
  long before = PeakKB();
  Variant packet = server.Call("AS_GetRecords", {Variant("Provider1"), Variant(-1), Variant::ByRef(recsOut), Variant(0),
                                                 Variant("SELECT zeroblob(" + std::to_string(BlobBytes) + ") AS B"),
                                                 Variant::ByRef(params), Variant::ByRef(ownerData)});
  long growth = PeakKB() - before;
  ASSERT_EQ(PacketRowCount(packet), 1);
  const Variant& blob = PacketRow(packet, 0)[0];
  ASSERT_NE(blob.PackedBytes(), nullptr);
  EXPECT_EQ(blob.PackedBytes()->size(), static_cast<size_t>(BlobBytes));
  EXPECT_LT(growth, AllowedGrowthKB) << "a blob of " << (BlobBytes >> 20) << " MB took " << growth / 1024 << " MB";
  std::printf("blob of %d MB: peak grew by %ld MB\n", BlobBytes >> 20, growth / 1024);
}

TEST_P(BlobMemoryTest, ABlobCrossesTheServerInBoundedMemory) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: the peak says nothing here";
#endif
  std::string filter = "--gtest_filter=Storages/BlobMemoryTest.DISABLED_InAProcessOfItsOwn/" +
                       ServerCaseName(testing::TestParamInfo<TServerCase>(GetParam(), 0));
  std::vector<std::string> words{"/proc/self/exe", filter, "--gtest_also_run_disabled_tests"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the case failed in its own process (its output is above)";
}

INSTANTIATE_TEST_SUITE_P(Storages, BlobMemoryTest,
                         testing::Values(TServerCase{TStorageUnderTest::Sqlite, TTransport::InProcess},
                                         TServerCase{TStorageUnderTest::Sqlite, TTransport::Loopback}),
                         ServerCaseName);

}  // namespace
