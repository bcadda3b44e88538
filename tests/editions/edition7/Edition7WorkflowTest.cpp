// The edition-7 voucher layout's workflow request: always the array reply
// through GetWXData, the registration in $$ADMMQ, whatever Sys174 says.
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
  TNotingServer() {
    Method("RunFreeSQL", 1, [this](Args& a) {
      Calls.push_back("RunFreeSQL " + std::string(a[0].Deref().AsString()));
      return Variant(int32_t{1});
    });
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
  TfrmZRFormat* layout = New<TfrmZRFormat>(form);
  TStringList settings;
  settings.SetValues("Sys060", "Y");
  settings.SetValues("Sys174", "Y");
  layout->SysInfo = &settings;
  layout->WorkflowDocType = "5101";
  layout->QRGroup->Expression = "D.TA001+D.TA002";
  std::vector<Variant> columns;
  for (const char16_t* name : {u"TA001", u"TA002"})
    columns.push_back(VarArrayOf({Variant(name), Variant(static_cast<int32_t>(ftWideString)), Variant(int32_t{20}),
                                  Variant(int32_t{0}), Variant(int32_t{0})}));
  layout->ClientDataSet1->SetData(VarArrayOf(
      {Variant(int32_t{1}), VarArrayOf(columns), VarArrayOf({VarArrayOf({Variant(u"5101"), Variant(u"0001")})})}));
  BuildWorkflowRequest(layout, "KROP19");
  // Edition 9 with Sys174 "Y": "RunFreeSQL SELECT * FROM $$WXSMC WHERE MC002='5101'", "GetWebserviceWXData".
  const std::vector<std::string> expected = {"RunFreeSQL SELECT * FROM $$ADMMQ WHERE MQ002='5101'", "GetWXData"};
  EXPECT_EQ(server->Calls, expected);
  layout->SysInfo = nullptr;
  form->Free();
}
}  // namespace
