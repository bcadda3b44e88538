// The work-order layouts with remarks: with the remark texts left parked and
// disabled they print what the plain layouts print; placed and enabled, a
// remark prints its column; each holds the document server while it lives.
#include <gtest/gtest.h>

#include "platform/automation/AutoObject.h"
#include "platform/automation/ComObj.h"
#include "platform/report/QRCtrls.h"
#include "reports/krop19/Krop19FmtF_5.h"
#include "reports/krop19/Krop19FmtF_6.h"
#include "tests/reports/krop19/WorkOrderLayoutFixture.h"

namespace {

class TDocServer : public TAutoObject {
 public:
  TDocServer() { ++Alive; }
  ~TDocServer() override { --Alive; }
  static inline int Alive = 0;
};

class Krop19FmtF_5Test : public WorkOrderLayoutTest {
 protected:
  void SetUp() override {
    WorkOrderLayoutTest::SetUp();
    RegisterAutomationClass(DocServerClass, [] { return new TDocServer; });
  }
  void TearDown() override {
    UnregisterAutomationClass(DocServerClass);
    WorkOrderLayoutTest::TearDown();
  }
  static Variant Orders() {
    return TextPacket({u"TA001", u"TA002", u"TB001", u"TB003", u"TC015"}, {{"5101", "A1", "5101", "M-01", "urgent"},
                                                                           {"5101", "A1", "5101", "M-02", "urgent"},
                                                                           {"5101", "B1", "5101", "M-03", "by sea"}});
  }
  template <class T>
  std::vector<std::vector<AnsiString>> Texts(T* layout) {
    layout->ClientDataSet1->SetData(Orders());
    std::vector<std::vector<AnsiString>> texts;
    for (const TPrintedPage& page : Pages(layout)) {
      texts.emplace_back();
      for (const TQRCommand* command : page.Commands)
        if (command->Kind == qcText) texts.back().push_back(command->Text);
    }
    return texts;
  }
};

TEST_F(Krop19FmtF_5Test, ParkedRemarksPrintAsThePlainLayoutsDo) {
  auto* plain1 = NewLayout<TfrmKrop19Fmt_1>();
  auto* remarks5 = NewLayout<TfrmKrop19Fmt_5>();
  EXPECT_EQ(Texts(remarks5), Texts(plain1));
  auto* plain2 = NewLayout<TfrmKrop19Fmt_2>();
  auto* remarks6 = NewLayout<TfrmKrop19Fmt_6>();
  EXPECT_EQ(Texts(remarks6), Texts(plain2));
  EXPECT_EQ(TDocServer::Alive, 2);
  for (TfrmZRFormat* layout : std::initializer_list<TfrmZRFormat*>{plain1, remarks5, plain2, remarks6}) layout->Free();
  EXPECT_EQ(TDocServer::Alive, 0);
}

TEST_F(Krop19FmtF_5Test, ARemarkPlacedAndEnabledPrintsItsColumn) {
  auto* layout = NewLayout<TfrmKrop19Fmt_5>();
  auto* remark = As<TQRDBText>(layout->FindComponent("txtTC015"));
  ASSERT_TRUE(remark);
  EXPECT_FALSE(remark->Enabled());
  remark->SetEnabled(true);
  remark->SetLeft(8);
  const std::vector<std::vector<AnsiString>> texts = Texts(layout);
  ASSERT_EQ(texts.size(), 2u);
  auto has = [](const std::vector<AnsiString>& page, const char* text) {
    return std::find(page.begin(), page.end(), AnsiString(text)) != page.end();
  };
  EXPECT_TRUE(has(texts[0], "urgent"));
  EXPECT_TRUE(has(texts[1], "by sea"));
  layout->Free();
}

}  // namespace
