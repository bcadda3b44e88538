// Stored layouts through the real application server (in process, demo
// company), local layout copies and the reading of stored texts.
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "peers/appserver/DemoData.h"
#include "peers/appserver/ServerProfile.h"
#include "peers/appserver/SqlText.h"
#include "peers/appserver/Storage.h"
#include "tests/appserver/ServerFixture.h"
#include "platform/data/ClientDataSet.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/StdCtrls.h"
#include "library/CodeConverter.h"
#include "library/LibStrs.h"
#include "reportframework/LayoutPackage.h"
#include "reportframework/StoredLayoutReader.h"
#include "tests/reportframework/OptionFormFixture.h"

class TStoredTestLayout : public TRunLayout {
  KR_CLASS(TStoredTestLayout, TRunLayout)

 public:
  using TRunLayout::TRunLayout;
  TQRLabel* Label() const { return static_cast<TQRLabel*>(FindComponent("lblTitle")); }
  TQRDBText* OrderText() const { return static_cast<TQRDBText*>(FindComponent("txtTA002")); }
};

KR_IMPLEMENT_CLASS(TStoredTestLayout)

namespace {

constexpr const char* LayoutClass = "TStoredTestLayout";
constexpr const char* OrdersSql = "SELECT TA001, TA002 FROM $$MOCTA WHERE TA001 = '5101' ORDER BY TA002";

bool Contains(const AnsiString& text, const AnsiString& part) { return text.find(part) != AnsiString::npos; }

// Runs Hook before each dialog is answered, then answers as the inner driver does.
class THookedDriver : public TUIDriver {
 public:
  explicit THookedDriver(TTestUIDriver& inner) : inner_(inner), previous_(SetUIDriver(this)) {}
  ~THookedDriver() override { SetUIDriver(previous_); }
  void RunModal(TForm& form) override { inner_.RunModal(form); }
  int MessageDialog(const TDialogRequest& request) override {
    if (Hook) {
      auto hook = std::move(Hook);
      Hook = nullptr;
      hook(request);
    }
    return inner_.MessageDialog(request);
  }
  std::function<void(const TDialogRequest&)> Hook;

 private:
  TTestUIDriver& inner_;
  TUIDriver* previous_;
};

}  // namespace

class ZRBaseFmtStoredTest : public OptionFormTest {
 protected:
  void SetUp() override {
    OptionFormTest::SetUp();
    ASSERT_TRUE(SignIn());
    Form->SetFormatClass(TStoredTestLayout::StaticClass());
    std::filesystem::create_directories(root_ + "/c/Client/C_DATA");
    Driver.OnModal = [this](TForm& form) {
      if (names_.empty()) return;  // undecided: cancelled
      static_cast<TEdit*>(form.FindComponent("edtValue"))->SetText(names_.front());
      names_.erase(names_.begin());
      form.SetModalResult(mrOk);
    };
  }
  void TearDown() override {
    for (TForm* layout : layouts_) layout->Free();
    layouts_.clear();
    OptionFormTest::TearDown();
  }

  // A layout as a run creates it, with its stored layout applied.
  TStoredTestLayout* NewLayout(const AnsiString& name, TfrmZRBaseOpt* owner = nullptr) {
    auto* layout = New<TStoredTestLayout>(owner ? owner : Form);
    layout->LayoutName = name;
    Application->ProcessMessages();
    layouts_.push_back(layout);
    return layout;
  }
  // The names typed into the next name prompts.
  void TypeNames(std::vector<AnsiString> names) { names_ = std::move(names); }

  AnsiString StoredVersion(TfrmZRBaseFmt* layout, const AnsiString& name, AnsiString* text = nullptr) {
    AnsiString version, stored;
    if (layout->GetFormatBlob(LayoutClass, name, version, stored) != 1) return "(none)";
    if (text) *text = stored;
    return version;
  }
  AnsiString LocalCopy(const AnsiString& fileName) {
    std::ifstream file(root_ + "/c/Client/C_DATA/" + fileName, std::ios::binary);
    return AnsiString(std::istreambuf_iterator<char>(file), {});
  }
  bool LocalCopyExists(const AnsiString& fileName) {
    return std::filesystem::exists(root_ + "/c/Client/C_DATA/" + fileName);
  }
  // The texts a run prints on its first page, with their left edges.
  std::vector<std::pair<AnsiString, double>> PrintedTexts(const AnsiString& layoutName) {
    Form->cboFormStyleName->SetText(layoutName);
    TfrmZRBaseFmt* layout = nullptr;
    EXPECT_EQ(Form->CreateFormatForm(Variant(OrdersSql), layout), 1);
    std::vector<std::pair<AnsiString, double>> texts;
    if (!layout) return texts;
    EXPECT_TRUE(layout->PrepareReport());
    for (const TQRCommand& command : layout->QuickRep1->QRPrinter()->Page(1).Commands)
      if (command.Kind == qcText) texts.emplace_back(command.Text, command.X);
    layout->Free();
    return texts;
  }

  // A stored layout of the test class written straight into the company's table.
  void StoreRow(const AnsiString& name, const AnsiString& version, const AnsiString& text) {
    AnsiString reason;
    const TServerSettings* settings = DemoSettings(TStorageUnderTest::Sqlite, reason);
    ASSERT_TRUE(settings) << reason;
    std::unique_ptr<TStorage> storage = OpenServerStorage(*settings);
    storage->UseCompany(DemoCompanyDB);
    const AnsiString sql = "INSERT INTO $$WARRANT (NT001, NT002, NT003, NT004) VALUES (?, ?, ?, ?)";
    storage->Execute(TranslateClientSql(sql, storage->CompanySchema(DemoCompanyDB), storage->Dialect()).Text,
                     {Variant(AnsiToWide(LayoutClass)), Variant(AnsiToWide(name)), Variant(AnsiToWide(version)),
                      Variant(AnsiToWide(text, 936))},
                     TStatementOrigin::Server);
  }

  std::vector<TForm*> layouts_;

 private:
  std::vector<AnsiString> names_;
};

TEST_F(ZRBaseFmtStoredTest, ANewLayoutIsInsertedListedAndLoadedByTheNextRun) {
  TStoredTestLayout* layout = NewLayout("<New>");
  layout->Label()->SetLeft(300);
  TypeNames({"日报"});
  Driver.DialogAnswer = mrYes;
  layout->nuSaveClick(nullptr);
  EXPECT_TRUE(layout->SaveOK);
  EXPECT_EQ(layout->LayoutName, "日报");
  EXPECT_EQ(StoredVersion(layout, "日报"), "1");
  EXPECT_GE(Form->cboFormStyleName->Items()->IndexOf("日报"), 0);
  EXPECT_EQ(Form->cboFormStyleName->Text(), "日报");
  ASSERT_FALSE(Driver.Dialogs.empty());
  EXPECT_EQ(TrimRight(Driver.Dialogs.back().Text), AnsiString("保存格式档成功，当前的格式档名称变为：日报"));

  // The option form lists it from the server as well.
  Form->ListStoredFormats();
  EXPECT_GE(Form->cboFormStyleName->Items()->IndexOf("日报"), 0);
  EXPECT_EQ(NewLayout("日报")->Label()->Left(), 300);
  EXPECT_EQ(NewLayout("<New>")->Label()->Left(), 8);
}

TEST_F(ZRBaseFmtStoredTest, AChangedLayoutReplacesTheStoredOneAndTheNextRunPrintsTheChange) {
  TStoredTestLayout* first = NewLayout("<New>");
  TypeNames({"A4"});
  Driver.DialogAnswer = mrYes;
  first->nuSaveClick(nullptr);
  ASSERT_EQ(StoredVersion(first, "A4"), "1");

  const auto before = PrintedTexts("A4");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before[0].first, "工单");

  TStoredTestLayout* changed = NewLayout("A4");
  changed->Label()->SetLeft(400);
  changed->Label()->SetCaption("生产工单");
  changed->OrderText()->SetEnabled(false);
  Driver.Dialogs.clear();
  changed->nuSaveClick(nullptr);
  EXPECT_TRUE(changed->SaveReported);
  // The question whether to save, whether to replace, and the report.
  ASSERT_EQ(Driver.Dialogs.size(), 3u);
  EXPECT_EQ(TrimRight(Driver.Dialogs[1].Text), AnsiString("该格式档[A4]已经存在，你是否想要继续保存呢?"));
  EXPECT_EQ(StoredVersion(changed, "A4"), "2");

  const auto after = PrintedTexts("A4");
  ASSERT_FALSE(after.empty());
  for (const auto& [text, x] : after) EXPECT_EQ(text, "生产工单") << "the disabled text printed " << text;
  EXPECT_GT(after[0].second, before[0].second);
  EXPECT_EQ(after.size() * 2, before.size());
}

TEST_F(ZRBaseFmtStoredTest, AReplaceAfterVersion999StoresVersion1AndANonNumberCountsAs0) {
  for (const char* stored : {"999", "v7"}) {
    const AnsiString name = AnsiString("V") + stored;
    StoreRow(name, stored, "inherited frmStoredTestLayout: TStoredTestLayout\r\nend");
    TStoredTestLayout* layout = NewLayout(name);
    Driver.DialogAnswer = mrYes;
    layout->SaveOK = true;
    layout->SaveFormatToDB(layout, LayoutClass, name);
    EXPECT_TRUE(layout->SaveOK) << stored;
    EXPECT_EQ(StoredVersion(layout, name), "1") << stored;
  }
}
