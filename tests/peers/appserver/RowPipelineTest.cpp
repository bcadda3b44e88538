// Rows handed over to another thread reach their sink complete, in order,
// one call at a time, and a sink's fault comes back to the storage's side.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "peers/appserver/RowPipeline.h"
#include "platform/runtime/StrUtils.h"

namespace {

// Keeps each row as text, checks that no two calls overlap and notes the threads it was called on.
class TRecordingSink : public TRowSink {
 public:
  explicit TRecordingSink(int failAt = -1) : failAt_(failAt) {}

  void Start(const std::vector<TResultColumn>& columns, const std::vector<bool>&) override { Columns = columns.size(); }
  void Row(std::vector<Variant>&& cells) override {
    Enter();
    AnsiString row = "V";
    for (const Variant& cell : cells) row += "|" + VarToStr(cell);
    Rows.push_back(row);
    Leave();
  }
  void RowCells(const TStorageCell* cells, size_t count) override {
    Enter();
    if (static_cast<int>(Rows.size()) == failAt_) {
      Leave();
      throw std::runtime_error("the sink gave up");
    }
    AnsiString row;
    for (size_t i = 0; i < count; ++i) row += "|" + Describe(cells[i]);
    Rows.push_back(row);
    Leave();
  }

  size_t Columns = 0;
  std::vector<AnsiString> Rows;
  std::vector<std::thread::id> Threads;
  bool Overlapped = false;

 private:
  static AnsiString Describe(const TStorageCell& cell) {
    switch (cell.Type) {
      case TStorageCell::Text:
        return "T:" + AnsiString(cell.Bytes, cell.Size);
      case TStorageCell::Blob:
        return "B:" + AnsiString(cell.Bytes, cell.Size);
      case TStorageCell::Float:
        return "F:" + FloatToStr(cell.Real);
      case TStorageCell::Null:
        return "N";
      default:
        return "I:" + IntToStr(cell.Number);
    }
  }
  void Enter() {
    if (inside_.fetch_add(1) != 0) Overlapped = true;
    if (Threads.empty() || Threads.back() != std::this_thread::get_id()) Threads.push_back(std::this_thread::get_id());
  }
  void Leave() { inside_.fetch_sub(1); }

  int failAt_;
  std::atomic<int> inside_{0};
};

// Row n: a text that grows with n (so that batches also end on their bytes), a blob, a number, a float, a Null.
std::vector<AnsiString> Feed(TRowSink& sink, int rows) {
  std::vector<AnsiString> expected;
  for (int n = 0; n < rows; ++n) {
    AnsiString text = "工单" + IntToStr(n) + AnsiString(static_cast<size_t>(n % 7000), 'x');
    AnsiString blob = AnsiString("\0\1", 2) + IntToStr(n);
    TStorageCell cells[5];
    cells[0] = {TStorageCell::Text, 0, 0, text.data(), text.size()};
    cells[1] = {TStorageCell::Blob, 0, 0, blob.data(), blob.size()};
    cells[2] = {TStorageCell::Largeint, n, 0, nullptr, 0};
    cells[3] = {TStorageCell::Float, 0, n + 0.5, nullptr, 0};
    cells[4] = {TStorageCell::Text, 0, 0, "", 0};
    sink.RowCells(cells, 5);
    text[0] = '!';  // the pipeline must have its own copy by now
    blob[0] = '!';
    expected.push_back("|T:工单" + IntToStr(n) + AnsiString(static_cast<size_t>(n % 7000), 'x') + "|B:" +
                       AnsiString("\0\1", 2) + IntToStr(n) + "|I:" + IntToStr(n) + "|F:" + FloatToStr(n + 0.5) + "|T:");
  }
  return expected;
}

TEST(RowPipelineTest, RowsReachTheSinkCompleteInOrderOneCallAtATime) {
  for (int rows : {0, 1, 255, 256, 257, 3000}) {
    SCOPED_TRACE(rows);
    TRecordingSink sink;
    TRowPipeline pipeline(sink);
    pipeline.Start({TResultColumn{}, TResultColumn{}}, {true, true});
    std::vector<AnsiString> expected = Feed(pipeline, rows);
    pipeline.Finish();
    EXPECT_EQ(sink.Columns, 2u);
    EXPECT_EQ(sink.Rows, expected);
    EXPECT_FALSE(sink.Overlapped);
    // A small answer stays on the caller's thread.
    if (rows > 0 && rows < 256) EXPECT_EQ(sink.Threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    if (rows >= 3000) EXPECT_NE(sink.Threads.front(), std::this_thread::get_id());
  }
}

TEST(RowPipelineTest, RowsOfVariantsFollowTheCellsBeforeThem) {
  TRecordingSink sink;
  TRowPipeline pipeline(sink);
  pipeline.Start({}, {});
  std::vector<AnsiString> expected = Feed(pipeline, 1000);
  pipeline.Row({Variant("last"), Variant(int32_t{9})});
  expected.push_back("V|last|9");
  pipeline.Finish();
  EXPECT_EQ(sink.Rows, expected);
  EXPECT_FALSE(sink.Overlapped);
}

TEST(RowPipelineTest, TheSinksFaultIsRaisedOnTheStoragesSideAndNothingFollowsIt) {
  for (int failAt : {3, 700}) {
    SCOPED_TRACE(failAt);
    TRecordingSink sink(failAt);
    TRowPipeline pipeline(sink);
    pipeline.Start({}, {});
    EXPECT_THROW(
        {
          Feed(pipeline, 5000);
          pipeline.Finish();
        },
        std::runtime_error);
    EXPECT_EQ(sink.Rows.size(), static_cast<size_t>(failAt));
  }
}

TEST(RowPipelineTest, APipelineGivenUpMidwayStopsItsThread) {
  TRecordingSink sink;
  {
    TRowPipeline pipeline(sink);
    pipeline.Start({}, {});
    Feed(pipeline, 5000);  // the storage raises here; Finish never comes
  }
  EXPECT_LE(sink.Rows.size(), 5000u);
  EXPECT_FALSE(sink.Overlapped);
}

}  // namespace
