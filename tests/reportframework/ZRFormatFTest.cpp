// The voucher layout on prepared pages: pages and line numbers per voucher,
// the blank-below mark, notes, sign-off lines, masked totals and the page
// counts corrected where the rows did not fall as foreseen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/data/DBTypes.h"
#include "platform/report/Printers.h"
#include "platform/report/QRBands.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Publish.h"
#include "reportframework/ZRFormatF.h"
#include "tests/support/LogFolders.h"

class TTestVoucher : public TfrmZRFormat {
  KR_CLASS(TTestVoucher, TfrmZRFormat)

 public:
  explicit TTestVoucher(TComponent* owner) : TfrmZRFormat(owner) {}
};
KR_IMPLEMENT_CLASS(TTestVoucher)

namespace {

struct TRow {
  const char* Voucher;
  const char* Item;
  const char* Total;
};

// One report page: its texts with the box of the label that drew them.
struct TPrintedText {
  double Left;
  double Width;
  AnsiString Text;
};

struct TPrintedPage {
  std::vector<TPrintedText> Texts;
  // A text belongs to a label when left edge and width agree within half a pixel. The vertical
  // position is not compared, so a label of the detail band yields one entry per printed row; two
  // labels with the same left and width cannot be told apart.
  std::vector<AnsiString> At(const TControl* label) const {
    std::vector<AnsiString> found;
    for (const TPrintedText& entry : Texts)
      if (std::abs(entry.Left - label->Left()) < 0.5 && std::abs(entry.Width - label->Width()) < 0.5)
        found.push_back(entry.Text);
    return found;
  }
  AnsiString One(const TControl* label) const {
    std::vector<AnsiString> found = At(label);
    return found.empty() ? AnsiString("<none>") : found.front();
  }
  bool Has(const AnsiString& text) const {
    for (const TPrintedText& entry : Texts)
      if (entry.Text == text) return true;
    return false;
  }
};

std::string Capture(const std::string& command) {
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
  return output;
}

class ZRFormatFTest : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    // The comma expression runs Publish while the static is initialised, so the class is published
    // once per process however many tests run.
    static const bool published = (Publish<TTestVoucher>(), true);
    ASSERT_TRUE(published);
    layout_ = New<TTestVoucher>(nullptr);
    layout_->DateType = 1;
    layout_->DateSeparator = "/";
    // The stored layout is applied from the message the layout posted itself.
    Application->ProcessMessages();
  }
  void TearDown() override {
    layout_->Free();
    // The variable belongs to the whole process and would otherwise still be set for later tests.
    unsetenv("HARNOR_PRINT_FOLDER");
    LogFoldersTest::TearDown();
  }

  void Open(const std::vector<TRow>& rows) {
    auto column = [](const char16_t* name, int size) {
      return VarArrayOf({Variant(name), Variant(static_cast<int32_t>(ftWideString)), Variant(int32_t{size}),
                         Variant(int32_t{0}), Variant(int32_t{0})});
    };
    auto list = [](const std::vector<Variant>& items) {
      // VarArrayOf takes a list fixed in the source, but the number of rows is known only at run
      // time, so the array is built with bounds 0 to size - 1.
      Variant array = Variant::CreateArray({{0, static_cast<int>(items.size()) - 1}});
      for (size_t i = 0; i < items.size(); ++i) array[static_cast<int>(i)] = items[i];
      return array;
    };
    std::vector<Variant> values;
    for (const TRow& row : rows)
      values.push_back(VarArrayOf(
          {Variant(AnsiToWide(row.Voucher)), Variant(AnsiToWide(row.Item)), Variant(AnsiToWide(row.Total))}));
    layout_->ClientDataSet1->SetData(VarArrayOf(
        {Variant(int32_t{1}), list({column(u"V", 20), column(u"ITEM", 200), column(u"TOTAL", 20)}), list(values)}));
  }
  // count rows of voucher key, each with item "item n" and total "total".
  static void Voucher(std::vector<TRow>& rows, const char* key, int count, const char* total = "100.00") {
    for (int i = 0; i < count; ++i) rows.push_back({key, "item", total});
  }

  std::vector<TPrintedPage> Prepare() {
    EXPECT_TRUE(layout_->PrepareReport());
    std::vector<TPrintedPage> pages;
    TQRPrinter* printer = layout_->QuickRep1->QRPrinter();
    const double half = layout_->QuickRep1->PageHeightPixels();
    // LeftMargin is in tenths of a millimetre, and 254 of them make an inch, so 127 gives 48
    // pixels at 96 per inch. Subtracting it turns a sheet position into one comparable with a
    // label's Left.
    const double margin = layout_->QuickRep1->Page()->LeftMargin / 254.0 * 96.0;
    // A sheet carries two report pages, one above the other, split at the page height in pixels.
    // The lower one is listed only if it drew text, so 5 pages come from 3 sheets. PageCount must
    // equal the number of these halves, not of the sheets.
    for (int sheet = 1; sheet <= printer->PageCount(); ++sheet) {
      TPrintedPage upper, lower;
      for (const TQRCommand& command : printer->Page(sheet).Commands)
        if (command.Kind == qcText)
          (command.Y < half ? upper : lower).Texts.push_back({command.X - margin, command.Width, command.Text});
      pages.push_back(upper);
      if (!lower.Texts.empty()) pages.push_back(lower);
    }
    EXPECT_EQ(layout_->PageCount, static_cast<int>(pages.size()));
    return pages;
  }
  AnsiString PageOf(const TPrintedPage& page) const {
    return page.One(layout_->lblPageNo) + "/" + page.One(layout_->lblTotalPage);
  }
  std::vector<AnsiString> LinesOf(const TPrintedPage& page) const { return page.At(layout_->lblSeq); }
  const TControl* Total() const { return As<TControl>(layout_->FindComponent("txtTotal")); }

  TTestVoucher* layout_ = nullptr;
};

using TTexts = std::vector<AnsiString>;

TEST_F(ZRFormatFTest, RowsPerPageFollowTheFooterAndDetailHeights) {
  // Footer height over row height: 101 / 34 = 2.97 gives 3 rows, 473 / 34 = 13.9 gives 14, and a
  // footer of height 0 still gives 1.
  const struct {
    int Footer;
    int Rows;
  } cases[] = {{101, 3}, {473, 14}, {0, 1}};
  std::vector<TRow> rows;
  Voucher(rows, "V1", 1);
  Open(rows);
  for (const auto& c : cases) {
    layout_->QRDetailBand->SetHeight(34);
    layout_->QRGroupFooter->SetHeight(c.Footer);
    EXPECT_TRUE(layout_->PrepareReport());
    EXPECT_EQ(layout_->RowsPerPage, c.Rows) << "footer " << c.Footer;
  }
}

TEST_F(ZRFormatFTest, PagesAndLineNumbersRunPerVoucher) {
  // Three rows fit a page, so V1 with 7 rows takes 3 pages, and V2 and V3 take one each. Line
  // numbers run on from page to page and start again at 0001 with the next voucher.
  std::vector<TRow> rows;
  Voucher(rows, "V1", 7, "700.00");
  Voucher(rows, "V2", 2, "200.00");
  Voucher(rows, "V3", 3, "300.00");
  Open(rows);
  auto* signIn = New<TStringList>();
  signIn->SetText("manager\r\nclerk\r\n");
  layout_->SetSignInLines(signIn);
  // Freed straight after the hand-over, so the layout has to keep its own copy of the lines; the
  // notes below are treated the same way.
  signIn->Free();
  auto* notes = New<TStringList>();
  notes->SetText("note a\r\nnote b\r\nnote c\r\nnote d\r\nnote e\r\n");
  SetNoteLines(layout_, notes);
  notes->Free();
  EXPECT_EQ(layout_->NoteLines->Count(), 5);
  layout_->SetVoucherText(1, "20240115");
  layout_->SetVoucherText(4, "ignored");

  const std::vector<TPrintedPage> pages = Prepare();
  ASSERT_EQ(pages.size(), 5u);
  const char* pageTexts[] = {"1/3", "2/3", "3/3", "1/1", "1/1"};
  const TTexts lines[] = {
      {"0001", "0002", "0003"}, {"0004", "0005", "0006"}, {"0007"}, {"0001", "0002"}, {"0001", "0002", "0003"}};
  const bool last[] = {false, false, true, true, true};
  // The mark needs room below the rows: V3 fills its page with exactly 3 and gets none, while the
  // 1 row on V1's last page and the 2 of V2 leave space.
  const bool blankBelow[] = {false, false, true, true, false};
  const char* totals[] = {"***********", "***********", "700.00", "200.00", "300.00"};
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const TPrintedPage& page = pages[i];
    EXPECT_EQ(PageOf(page), pageTexts[i]);
    EXPECT_EQ(LinesOf(page), lines[i]);
    EXPECT_EQ(page.Has("以下空白//"), blankBelow[i]);
    EXPECT_EQ(page.Has("manager"), last[i]);
    EXPECT_EQ(page.Has("note a") && page.Has("note c"), last[i]);
    EXPECT_FALSE(page.Has("note d"));
    EXPECT_EQ(page.Has("接下页..."), !last[i]);
    EXPECT_EQ(page.One(Total()), totals[i]);
    EXPECT_EQ(page.One(layout_->lblCreateDate1), "2024/01/15");
    EXPECT_FALSE(page.Has("ignored"));
  }

  // A second preparation starts its counts afresh; totals on every page show.
  layout_->TotalEveryPage = true;
  layout_->SignInEveryPage = true;
  const std::vector<TPrintedPage> again = Prepare();
  ASSERT_EQ(again.size(), 5u);
  EXPECT_EQ(again[0].One(Total()), "700.00");
  EXPECT_TRUE(again[0].Has("manager"));
  // Counts left over from the first preparation would show here as a higher number.
  EXPECT_EQ(PageOf(again[4]), "1/1");
}

TEST_F(ZRFormatFTest, CreateDateThatIsNoDatePrintsEmpty) {
  std::vector<TRow> rows;
  Voucher(rows, "V1", 1);
  Open(rows);
  // Seven characters, no text, and month 13 with day 99: for these the label draws nothing at all.
  for (const char* text : {"2024011", "", "20241399"}) {
    layout_->SetVoucherText(1, text);
    const std::vector<TPrintedPage> pages = Prepare();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].One(layout_->lblCreateDate1), "<none>") << "\"" << text << "\"";
  }
}

TEST_F(ZRFormatFTest, PageCountsAreCorrectedWhereRowsDidNotFallAsForeseen) {
  // A long item stretches its row so that the voucher's third row goes to
  // a second page nobody foresaw; a footer of height 0 foresees one row a
  // page though two always print.
  const std::string longItem(240, 'w');
  // Three rows are foreseen as one page, so V1 would be 1/1 and has to become 1/2 and 2/2. The
  // first page's total must then be masked, because that page is no longer the last.
  std::vector<TRow> rows{{"V1", longItem.c_str(), "1"}, {"V1", "item", "1"}, {"V1", "item", "1"}};
  Voucher(rows, "V2", 3, "2");
  Open(rows);
  std::vector<TPrintedPage> pages = Prepare();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(PageOf(pages[0]), "1/2");
  EXPECT_EQ(PageOf(pages[1]), "2/2");
  EXPECT_EQ(PageOf(pages[2]), "1/1");
  EXPECT_EQ(LinesOf(pages[1]), (TTexts{"0003"}));
  EXPECT_EQ(pages[0].One(Total()), "***********");
  EXPECT_EQ(pages[1].One(Total()), "1");

  // Now the error goes the other way: one row a page foresees 3 pages, but the voucher already
  // ends on page 2, so the count must come down and the continuation text must not appear there.
  layout_->QRGroupFooter->SetHeight(0);
  rows.clear();
  Voucher(rows, "V1", 3);
  Open(rows);
  pages = Prepare();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(PageOf(pages[0]), "1/2");
  EXPECT_EQ(PageOf(pages[1]), "2/2");
  EXPECT_EQ(LinesOf(pages[0]), (TTexts{"0001", "0002"}));
  EXPECT_TRUE(pages[0].Has("接下页..."));
  EXPECT_FALSE(pages[1].Has("接下页..."));
}

// Case counts, and the = inside a key must not act as a separator between name and value. If the
// two keys were merged, their 6 rows would fill 2 pages instead of 3.
TEST_F(ZRFormatFTest, VoucherKeysAreComparedExactly) {
  std::vector<TRow> rows;
  Voucher(rows, "K=1", 2);
  Voucher(rows, "k=1", 4);
  Open(rows);
  const std::vector<TPrintedPage> pages = Prepare();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(PageOf(pages[0]), "1/1");
  EXPECT_EQ(PageOf(pages[1]), "1/2");
  EXPECT_EQ(PageOf(pages[2]), "2/2");
}

TEST_F(ZRFormatFTest, CompanyNameComesFromTheCompanyRow) {
  auto* company = New<TStringList>();
  const struct {
    const char* Row;
    const char* Caption;
  } cases[] = {{"", ""}, {"RJ01\r\n", ""}, {"RJ01\r\nDemo Works\r\n", "Demo Works"}};
  // The name is the second line of the row; with fewer than two lines the caption is emptied.
  for (const auto& c : cases) {
    company->SetText(c.Row);
    layout_->CompanyList = company;
    layout_->InitDataSets();
    EXPECT_EQ(layout_->lblCompany->Caption(), c.Caption);
  }
  // The layout only borrows the list, so its pointer is cleared before the list is freed.
  layout_->CompanyList = nullptr;
  company->Free();
}

TEST_F(ZRFormatFTest, PrintedVoucherReportShowsEachPageCountAndTheLineNumbersInOrder) {
  const AnsiString folder = GetTempFolder() + "print";
  setenv("HARNOR_PRINT_FOLDER", folder.c_str(), 1);
  if (!Printer().Printers().empty()) GTEST_SKIP() << "a CUPS printer is configured";
  std::vector<TRow> rows;
  Voucher(rows, "V1", 7);
  Voucher(rows, "V2", 2);
  Open(rows);
  layout_->PrintCountMode = 1;
  layout_->PrintReport();
  const std::string text = Capture("pdftotext -layout '" + MapPath(Printer().LastDestination()) + "' -");
  // These are regular expressions: a blank followed by a star allows any number of blanks around
  // the slash, as the extracted text may space it differently.
  const char* expected[] = {"1 */ *3", "0001",    "0002", "0003",    "2 */ *3", "0004", "0005",
                            "0006",    "3 */ *3", "0007", "1 */ *1", "0001",    "0002"};
  std::string rest = text;
  for (const char* pattern : expected) {
    std::smatch match;
    ASSERT_TRUE(std::regex_search(rest, match, std::regex(pattern))) << pattern << " missing or out of order in\n"
                                                                     << text;
    // The search goes on behind the last match, so the order is checked too: the second 0001 has
    // to come after the 1/1 of V2.
    rest = match.suffix();
  }
}

}  // namespace
