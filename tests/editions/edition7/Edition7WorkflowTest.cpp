// The edition-7 voucher layout's workflow request and reply: always the
// array reply through GetWXData, the registration in $$ADMMQ, whatever
// Sys174 says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/AutoObject.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DBTypes.h"
#include "platform/report/QRBands.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/StringList.h"
#include "reportframework/ZRFormatF.h"
#include "reportframework/ZRWorkflow.h"
#include "reports/krop19/Krop19OptF.h"
#include "tests/support/LogFolders.h"

namespace {

// An application server that notes each member called, with its text.
class TNotingServer : public TAutoObject {
 public:
  // Calls fills in the order the members are invoked. The statement text is noted along with
  // RunFreeSQL, so the expected list below can check the table name. The two data members note
  // their name alone and return an empty Variant, so a reply without content reaches the caller.
  TNotingServer() {
    Method("RunFreeSQL", 1, [this](Args& a) {
      Calls.push_back("RunFreeSQL " + std::string(a[0].Deref().AsString()));
      return Variant(int32_t{1});
    });
    // Both names are registered so that whichever member the layout picks leaves its mark in
    // Calls. A wrong choice then shows up as a different list.
    for (const char* name : {"GetWXData", "GetWebserviceWXData"})
      Method(name, [this, name](Args&) {
        Calls.push_back(name);
        return Variant();
      });
  }
  std::vector<std::string> Calls;
};

class Edition7WorkflowTest : public LogFoldersTest {};

TEST_F(Edition7WorkflowTest, TheWebServiceSettingIsNotRead) {
  TfrmKrop19* form = New<TfrmKrop19>(nullptr);
  auto* server = new TNotingServer;
  form->AppServer = Variant(static_cast<IDispatch*>(server));
  // The form owns the layout, so the single Free at the end of the test releases both.
  TfrmZRFormat* layout = New<TfrmZRFormat>(form);
  TStringList settings;
  settings.SetValues("Sys060", "Y");
  // "Y" is the value under which edition 9 goes to the web service. With it set, the expected
  // calls still name $$ADMMQ and GetWXData, which shows that the setting has no effect here.
  settings.SetValues("Sys174", "Y");
  layout->SysInfo = &settings;
  layout->WorkflowDocType = "5101";
  layout->QRGroup->Expression = "D.TA001+D.TA002";
  // The data set takes a nested array: a leading number, the column descriptions and the rows.
  // Each description holds the name, the field type, a size of 20 and two zeros. The one row,
  // "5101" and "0001", supplies the fields that the group expression joins.
  std::vector<Variant> columns;
  for (const char16_t* name : {u"TA001", u"TA002"})
    columns.push_back(VarArrayOf({Variant(name), Variant(static_cast<int32_t>(ftWideString)), Variant(int32_t{20}),
                                  Variant(int32_t{0}), Variant(int32_t{0})}));
  layout->ClientDataSet1->SetData(VarArrayOf(
      {Variant(int32_t{1}), VarArrayOf(columns), VarArrayOf({VarArrayOf({Variant(u"5101"), Variant(u"0001")})})}));
  BuildWorkflowRequest(layout);
  // Edition 9 with Sys174 "Y": "RunFreeSQL SELECT * FROM $$WXSMC WHERE MC002='5101'", "GetWebserviceWXData".
  const std::vector<std::string> expected = {"RunFreeSQL SELECT * FROM $$ADMMQ WHERE MQ002='5101'", "GetWXData"};
  EXPECT_EQ(server->Calls, expected);
  // The settings list lives on the stack and the layout holds only its address, so the pointer is
  // cleared before the layout goes with its form.
  layout->SysInfo = nullptr;
  form->Free();
}

TEST_F(Edition7WorkflowTest, OnlyTheArrayReplyIsReadAndItsLinesAlwaysCarryTheirLabels) {
  TfrmZRFormat* layout = New<TfrmZRFormat>(nullptr);
  layout->DateType = 1;
  layout->DateSeparator = "/";
  // The first dimension is the column, 0 to 12, and the second is the row, here a single one. Each
  // cell gets an empty text first, then columns 5, 10 and 12 receive the date, the signer and the
  // title.
  Variant rows = Variant::CreateArray({{0, 12}, {0, 0}});
  for (int c = 0; c <= 12; ++c) rows.At(c, 0) = Variant(AnsiString());
  rows.At(5, 0) = Variant("2026/12/01");
  rows.At(10, 0) = Variant("Wang");
  rows.At(12, 0) = Variant("Manager");
  const Variant reply =
      VarArrayOf({Variant(int32_t{1}),
                  VarArrayOf({Variant(""), Variant("5101"), Variant("0001"), Variant(""), Variant(""), rows})});
  const AnsiString xml = "<FormSet><Form wfFormType='5101' wfSheetNo='0001'>a||b</Form></FormSet>";
  // Right-aligns a value in 14 bytes: "Manager" has 7 and gets 7 spaces in front, "Wang" has 4 and
  // gets 10. The text must not be longer than 14 bytes.
  const auto pad = [](const AnsiString& text) { return AnsiString(14 - text.size(), ' ') + text; };
  const AnsiString title = "职      称:" + pad("Manager");
  // The first two cases differ in the web-service flag alone and expect the same title line.
  // Voucher "0002" and the empty number match no entry of the reply, so Found is 0 and the line is
  // the bare label with no padding after it.
  struct {
    bool WebService;
    const char* Voucher;
    int Found;
    AnsiString Line1;  // edition 9 with the web service: "关号  支号  ..." from the XML reply
  } cases[] = {{false, "0001", 1, title},
               {true, "0001", 1, title},
               {true, "0002", 0, "职      称:"},
               {false, "", 0, "职      称:"}};
  for (const auto& c : cases) {
    Variant result;
    // The XML names the same voucher but carries other content, so a title taken from it would not
    // match Line1. The result holds the found flag, the title line and the signer line, in that
    // order.
    ParseWorkflowSignOff(*layout, reply, xml, c.WebService,
                         VarArrayOf({Variant(2), Variant("5101"), Variant(c.Voucher)}), result);
    EXPECT_EQ(result[0].AsInteger(), c.Found) << c.WebService << " " << c.Voucher;
    EXPECT_EQ(result[1].AsString(), c.Line1) << c.WebService << " " << c.Voucher;
    EXPECT_EQ(result[2].AsString(), "签核人姓名:" + AnsiString(c.Found ? pad("Wang") : ""));
  }
  layout->Free();
}
}  // namespace
