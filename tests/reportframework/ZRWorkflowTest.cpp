// Workflow sign-off: the request built from a voucher layout's data, and the
// sign-off lines read from both reply forms.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/report/Printers.h"
#include "platform/report/QRBands.h"
#include "platform/report/QRPrinter.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Forms.h"
#include "reportframework/ZRFormatF.h"
#include "reportframework/ZRWorkflow.h"
#include "tests/reportframework/OptionFormFixture.h"
#include "tests/support/LogFolders.h"

namespace {

using TKeys = std::vector<const char*>;

class ZRWorkflowTest : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    // The alert logs go below the client folder.
    SetSuiteValue("ClientPath", "C:\\Client\\");
    std::filesystem::create_directories(root_ + "/c/Client");
    layout = New<TfrmZRFormat>(nullptr);
    // The sign-off dates are shown in this style with this separator; a test that wants another
    // style changes DateType itself.
    layout->DateType = 1;
    layout->DateSeparator = "/";
    Application->ProcessMessages();
  }
  void TearDown() override {
    layout->Free();
    LogFoldersTest::TearDown();
  }

  // Rows of the columns TA001 to TA005.
  void Open(const std::vector<TKeys>& rows) {
    // Builds an array whose size is known only at run time, with the first item at index 0.
    const auto list = [](const std::vector<Variant>& items) {
      Variant array = Variant::CreateArray({{0, static_cast<int>(items.size()) - 1}});
      for (size_t i = 0; i < items.size(); ++i) array[static_cast<int>(i)] = items[i];
      return array;
    };
    std::vector<Variant> columns, values;
    for (const char16_t* name : {u"TA001", u"TA002", u"TA003", u"TA004", u"TA005"})
      columns.push_back(VarArrayOf({Variant(name), Variant(static_cast<int32_t>(ftWideString)), Variant(int32_t{20}),
                                    Variant(int32_t{0}), Variant(int32_t{0})}));
    for (const TKeys& row : rows) {
      std::vector<Variant> cells;
      // The columns are wide text, so the narrow literals are converted before they go in.
      for (size_t i = 0; i < 5; ++i) cells.push_back(Variant(AnsiToWide(i < row.size() ? row[i] : "")));
      values.push_back(list(cells));
    }
    layout->ClientDataSet1->SetData(VarArrayOf({Variant(int32_t{1}), list(columns), list(values)}));
  }
  // The irregular blanks and the line end belong to the expected request, which is compared as a
  // whole text; tidying them here would fail the tests.
  static AnsiString Element(const char* type, const char* sheet, const char* p3 = "", const char* p4 = "") {
    return AnsiString(" <Form wfProgramID=''  wfFormType='") + type + "'  wfSheetNo ='" + sheet + "'  wfParameter3='" +
           p3 + "'  wfParameter4='" + p4 + "' /> \r\n";
  }
  // A record of the array reply: [program, type, sheet, p3, p4, rows]; each
  // row gives columns 5 (time), 10 (name) and 12 (title).
  static Variant Record(const char* type, const char* sheet, const std::vector<TKeys>& rows) {
    // The column index comes first and the row second, as in table.At(10, r) for the name. Both
    // start at 0, so 13 columns are needed to reach the title at 12.
    Variant table = Variant::CreateArray({{0, 12}, {0, static_cast<int>(rows.size()) - 1}});
    for (size_t r = 0; r < rows.size(); ++r) {
      // Cells are filled with empty text first, so the columns the tests do not use are not left
      // unassigned.
      for (int c = 0; c <= 12; ++c) table.At(c, static_cast<int>(r)) = Variant(AnsiString());
      table.At(5, static_cast<int>(r)) = Variant(rows[r][0]);
      table.At(10, static_cast<int>(r)) = Variant(rows[r][1]);
      table.At(12, static_cast<int>(r)) = Variant(rows[r][2]);
    }
    // The table of sign-off rows is the sixth entry, index 5, behind the five texts.
    return VarArrayOf({Variant(""), Variant(type), Variant(sheet), Variant(""), Variant(""), table});
  }
  static Variant Reply(const std::vector<Variant>& records) {
    // The reply starts with the number of records, so the first record stands at index 1.
    std::vector<Variant> items{Variant(static_cast<int32_t>(records.size()))};
    items.insert(items.end(), records.begin(), records.end());
    return VarArrayOf(items);
  }
  Variant Parse(const Variant& reply, const AnsiString& xml, bool webService, const char* type, const char* sheet) {
    Variant result;
    // The number of keys, 2, leads the array and the type and sheet follow. The result comes back
    // as found or not, then three lines of text.
    ParseWorkflowSignOff(*layout, reply, xml, webService, VarArrayOf({Variant(2), Variant(type), Variant(sheet)}),
                         result);
    return result;
  }
  // Right-aligns in a field of 14 bytes, where a Chinese character takes two: a title of two
  // characters gets 10 blanks. The text must not be longer than 14 bytes.
  static AnsiString Pad(const AnsiString& text) { return AnsiString(14 - text.size(), ' ') + text; }

  TfrmZRFormat* layout = nullptr;
};

}  // namespace

TEST_F(ZRWorkflowTest, TheRequestNamesEachVoucherOnceInDataOrder) {
  // The repeated A and 1 give one element, and the others keep the order of the rows.
  Open({{"A", "1"}, {"A", "1"}, {"A", "2"}, {"B", "1"}, {"C", ""}, {"D", "1"}});
  EXPECT_EQ(
      WorkflowRequestText(*layout->ClientDataSet1, "ClientDataSet1.TA001+ClientDataSet1.TA002"),
      "<FormSet> " + Element("A", "1") + Element("A", "2") + Element("B", "1") + Element("D", "1") + "</FormSet> ")
      << "a voucher without key 2 is left out";
  // The walk over the rows must end back on the first one, so that the report does not start
  // further down.
  EXPECT_EQ(layout->ClientDataSet1->RecNo(), 1);
}

// One key alone gives no request at all. A third and fourth fill their parameters, and a fifth is
// dropped, so the last two cases read the same. The expressions say D while the data set is passed
// in, so the part after the dot is what selects the field.
TEST_F(ZRWorkflowTest, ThirdAndFourthKeysAreSentAndLaterOnesAreNot) {
  Open({{"A", "1", "x", "y", "z"}});
  struct TCase {
    const char* Expression;
    AnsiString Request;
  } cases[] = {
      {"D.TA001", ""},
      {"D.TA001+D.TA002+D.TA003", "<FormSet> " + Element("A", "1", "x") + "</FormSet> "},
      {"D.TA001+D.TA002+D.TA003+D.TA004", "<FormSet> " + Element("A", "1", "x", "y") + "</FormSet> "},
      {"D.TA001+D.TA002+D.TA003+D.TA004+D.TA005", "<FormSet> " + Element("A", "1", "x", "y") + "</FormSet> "},
  };
  for (const TCase& c : cases) EXPECT_EQ(WorkflowRequestText(*layout->ClientDataSet1, c.Expression), c.Request);
}

TEST_F(ZRWorkflowTest, KeysAreWrittenAsAttributeText) {
  // Both kinds of quote, the angle bracket and the ampersand would break an attribute, so each
  // must arrive as its entity.
  Open({{"O'N<&", "1\"2"}});
  EXPECT_EQ(WorkflowRequestText(*layout->ClientDataSet1, "D.TA001+D.TA002"),
            "<FormSet> " + Element("O&apos;N&lt;&amp;", "1&quot;2") + "</FormSet> ");
}

TEST_F(ZRWorkflowTest, CompleteRowsStandRightAlignedNewestFirstAndIncompleteOnesOnlyInTheLog) {
  // The record asked for stands second, so it has to be found by its keys and not by its place.
  // Its rows come oldest first and are shown newest first: 6 March stands before 5 March, each cut
  // to its date.
  const Variant reply = Reply({
      Record("B", "1", {{"2024/03/01 08:00:00", "王五", "厂长"}}),
      Record("A", "1", {{"2024/03/05 10:00:00", "张三", "课长"}, {"2024/03/06 11:00:00", "李四", "经理"}}),
      Record("A", "2", {{"", "赵六", "课长"}, {"2024/03/07", "", "经理"}}),
  });
  const Variant found = Parse(reply, "", false, "A", "1");
  EXPECT_EQ(found[0].AsInteger(), 1);
  EXPECT_EQ(found[1].AsString(), "职      称:" + Pad("经理") + Pad("课长"));
  EXPECT_EQ(found[2].AsString(), "签核人姓名:" + Pad("李四") + Pad("张三"));
  EXPECT_EQ(found[3].AsString(), "签核  时间:" + Pad("2024/03/06") + Pad("2024/03/05"));

  // One row lacks the time and the other the name, so neither is shown. The record still counts as
  // found, and the lines hold their headings alone.
  const Variant incomplete = Parse(reply, "", false, "A", "2");
  EXPECT_EQ(incomplete[0].AsInteger(), 1) << "found, though no row is complete";
  EXPECT_EQ(incomplete[1].AsString(), "职      称:");
  EXPECT_EQ(incomplete[3].AsString(), "签核  时间:");
  const std::string log = NativeFile(root_ + "/c/Client/Log/Alert_Wendrix_ReturnValue_20240115.log");
  EXPECT_NE(log.find("Key 2=2"), std::string::npos) << log;

  const Variant missing = Parse(reply, "", false, "C", "1");
  EXPECT_EQ(missing[0].AsInteger(), 0);
}

TEST_F(ZRWorkflowTest, ARecordWithoutKeysDoesNotTakeThoseOfTheRecordBefore) {
  Variant stray = Record("", "", {{"2024/03/09", "外人", "路人"}});
  // Rebuilt with two entries, so it has no type or sheet of its own. If the keys of the record
  // before were still in force, its row would turn up among the sign-offs of A and 1.
  stray = VarArrayOf({Variant(""), stray[5]});
  const Variant reply = Reply({Record("A", "1", {{"2024/03/05", "张三", "课长"}}), stray});
  const Variant result = Parse(reply, "", false, "A", "1");
  EXPECT_EQ(result[2].AsString(), "签核人姓名:" + Pad("张三"));
}

TEST_F(ZRWorkflowTest, SignOffTimesInTheRunsStyleOrByPositionsOrAsTheyCame) {
  struct TCase {
    const char* Time;
    int Style;
    const char* Shown;
  } cases[] = {
      {"2024/03/05 10:00:00", 1, "2024/03/05"}, {"2024/03/05 10:00:00", 3, "05/03/2024"},
      {"2024-03-05 10:00", 1, "2024/03/05"},    {"2024-03-05 10:00", 5, "113/03/05"},
      {"2024-03-05", 4, "113/03/05"},           {"2024-xx-05", 1, "2024-xx-05"},
  };
  for (const TCase& c : cases) {
    layout->DateType = c.Style;
    const Variant result = Parse(Reply({Record("A", "1", {{c.Time, "张三", "课长"}})}), "", false, "A", "1");
    EXPECT_EQ(result[3].AsString(), "签核  时间:" + Pad(c.Shown)) << c.Time << " style " << c.Style;
  }
}

TEST_F(ZRWorkflowTest, TheXmlReplyGivesTheStepsAndTheFinalResultOfItsOwnFormOnly) {
  const AnsiString xml =
      "<FormSet><Form wfFormType='A' wfSheetNo='1'>a||b||c</Form>"
      "<Form wfFormType=\"O'N\" wfSheetNo='2'>x||终</Form></FormSet>";
  const Variant result = Parse(Variant(), xml, true, "A", "1");
  EXPECT_EQ(result[0].AsInteger(), 1);
  EXPECT_EQ(result[1].AsString(), "关号  支号  签核人  职称  签核结果  签核日期  签核意见");
  EXPECT_EQ(result[2].AsString(), "a\r\nb\r\n签核最终结果:c");
  EXPECT_EQ(result[3].AsString(), "");

  EXPECT_EQ(Parse(Variant(), xml, true, "O'N", "2")[2].AsString(), "x\r\n签核最终结果:终");
  // The last two types would widen an XPath condition if they were pasted into it unquoted. They
  // have to be compared as plain text and so match no form, like the unknown B.
  for (const char* type : {"B", "x' or '1'='1", "A' or @wfSheetNo='2"}) {
    const Variant other = Parse(Variant(), xml, true, type, "1");
    EXPECT_EQ(other[0].AsInteger(), 0) << type;
    EXPECT_EQ(other[2].AsString(), "") << type;
  }
  // Text that breaks off counts as not found and raises no error.
  EXPECT_EQ(Parse(Variant(), "<FormSet><Form", true, "A", "1")[0].AsInteger(), 0) << "unreadable reply";
}

TEST_F(ZRWorkflowTest, WithoutTheWorkflowSettingNothingIsAsked) {
  TStringList settings;
  settings.SetValues("Sys060", "N");
  layout->SysInfo = &settings;
  layout->WorkflowDocType = "5101";
  // Set beforehand, so the False below shows that the call cleared it.
  layout->WorkflowRegistered = true;
  Open({{"A", "1"}});
  EXPECT_NO_THROW(BuildWorkflowRequest(layout, "KROP19")) << "no server is asked";
  EXPECT_FALSE(layout->WorkflowRegistered);
  TStringList lines;
  lines.Add("核准");
  layout->SetSignInLines(&lines);
  layout->LoadSignOffLines("D.TA001+D.TA002");
  EXPECT_EQ(layout->SignInLines->Strings(0), "核准") << "the option form's lines stay";
  // The settings are local and TearDown frees the layout later, so the pointer is taken back
  // first.
  layout->SysInfo = nullptr;
}

namespace {
// The voucher layout over the rows of the run's statement.
class TServerVoucher : public TfrmZRFormat {
  KR_CLASS(TServerVoucher, TfrmZRFormat)

 public:
  explicit TServerVoucher(TComponent* owner) : TfrmZRFormat(owner) {}
  // Sends the statement and opens the answer, with an earlier answer closed first. It gives 0 for
  // no rows and 1 for some; the fixture goes on only if creating the layout answers 1.
  int32_t OpenReportData(const Variant& sql) override {
    ClientDataSet1->Close();
    ClientDataSet1->DataRequest(sql);
    ClientDataSet1->Open();
    return ClientDataSet1->IsEmpty() ? 0 : 1;
  }
};
KR_IMPLEMENT_CLASS(TServerVoucher)

class ZRWorkflowServerTest : public OptionFormTest {
 protected:
  // A voucher layout of the approved in-house orders, its workflow request sent.
  TfrmZRFormat* SignedOffLayout(const char* webService) {
    SetSystemSettings(AnsiString("Sys060=Y\r\nSys174=") + webService + "\r\n");
    if (!SignIn()) return nullptr;
    Form->SetFormatClass(TServerVoucher::StaticClass());
    TfrmZRBaseFmt* created = nullptr;
    if (Form->CreateFormatForm(
            Variant("SELECT TA001, TA002 FROM $$MOCTA WHERE TA001 = '5101' AND TA013 = 'Y' ORDER BY TA002"), created) !=
        1)
      return nullptr;
    auto* layout = As<TfrmZRFormat>(created);
    layout->QRGroup->Expression = Expression;
    layout->WorkflowDocType = "5101";
    layout->WorkflowSignOff = true;
    BuildWorkflowRequest(layout, "KROP19");
    return layout;
  }

  // Shared by the request and the later reading of the lines, so both work with the same keys.
  const AnsiString Expression = "ClientDataSet1.TA001+ClientDataSet1.TA002";
};

std::string Capture(const std::string& command) {
  std::string output;
  // The command is closed by pclose when the pointer goes out of scope. Its exit status is not
  // looked at, so a failed command shows as missing output.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
  return output;
}
}  // namespace

// The demo company's approved in-house orders carry three sign-off steps in its workflow tables.
TEST_F(ZRWorkflowServerTest, TheDemoCompanysApprovedOrdersGetTheirSignOffFromTheServer) {
  // N takes the reply as an array and Y as XML, so both readers are run on the same orders.
  for (const char* webService : {"N", "Y"}) {
    SCOPED_TRACE(webService);
    TfrmZRFormat* layout = SignedOffLayout(webService);
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->WorkflowRegistered);
    // The dialog text is fetched only when the check fails, and then the list has a first entry.
    EXPECT_TRUE(Driver.Dialogs.empty()) << Driver.Dialogs.front().Text;
    layout->ClientDataSet1->First();
    layout->LoadSignOffLines(Expression);
    ASSERT_EQ(layout->SignInLines->Count(), 3);
    if (*webService == 'N') {
      // Each title fills 14 bytes: 10 blanks and 4 bytes, 6 and 8, 4 and 10.
      EXPECT_EQ(layout->SignInLines->Strings(0), "职      称:" + AnsiString(10, ' ') + "厂长" + AnsiString(6, ' ') +
                                                     "生产主管" + AnsiString(4, ' ') + "生产计划员");
      EXPECT_NE(layout->SignInLines->Strings(1).find("王建国"), AnsiString::npos);
    } else {
      EXPECT_NE(layout->SignInLines->Strings(1).find("王建国"), AnsiString::npos) << layout->SignInLines->Strings(1);
      EXPECT_NE(layout->SignInLines->Strings(1).find("签核最终结果:"), AnsiString::npos);
    }
    layout->Free();
    Form->Free();
    // Cleared so that the freed form is not used or freed again.
    Form = nullptr;
  }
}

TEST_F(ZRWorkflowServerTest, APrintedVoucherReportCarriesTheSignOffOfItsVouchers) {
  const AnsiString folder = GetTempFolder() + "print";
  setenv("HARNOR_PRINT_FOLDER", folder.c_str(), 1);
  // A configured printer would take the output away from the print folder, and there would be no
  // PDF to read.
  if (!Printer().Printers().empty()) GTEST_SKIP() << "a CUPS printer is configured";
  TfrmZRFormat* layout = SignedOffLayout("N");
  ASSERT_NE(layout, nullptr);
  ASSERT_TRUE(layout->WorkflowRegistered);
  layout->PrintReport();
  // The dash sends the text to standard output, where Capture collects it.
  const std::string text = Capture("pdftotext -layout '" + MapPath(Printer().LastDestination()) + "' -");
  unsetenv("HARNOR_PRINT_FOLDER");
  layout->Free();
  // The extracted text is UTF-8, while ordinary literals here take two bytes for a Chinese
  // character, so the expected words are written as UTF-8 literals.
  for (const char8_t* expected : {u8"王建国", u8"李晓梅", u8"厂长", u8"生产主管"})
    EXPECT_NE(text.find(reinterpret_cast<const char*>(expected)), std::string::npos)
        << reinterpret_cast<const char*>(expected) << "\n"
        << text;
}
