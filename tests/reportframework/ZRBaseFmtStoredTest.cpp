// Stored layouts through the real application server (in process, demo
// company), local layout copies and the reading of stored texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "library/CodeConverter.h"
#include "library/LibStrs.h"
#include "peers/appserver/AppServer.h"
#include "peers/appserver/DemoData.h"
#include "peers/appserver/ServerProfile.h"
#include "peers/appserver/SqlText.h"
#include "peers/appserver/Storage.h"
#include "platform/data/ClientDataSet.h"
#include "platform/report/Printers.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/LayoutPackage.h"
#include "reportframework/StoredLayoutReader.h"
#include "tests/appserver/ServerFixture.h"
#include "tests/appserver/TestUsers.h"
#include "tests/platform/data/TestServer.h"
#include "tests/platform/libs/OutsideTool.h"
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
  // The local copy of that name (narrow text), as GB text; empty when there is none.
  AnsiString LocalCopy(const AnsiString& fileName) {
    std::ifstream file(LocalPath(fileName), std::ios::binary);
    return ConvertCodePage(AnsiString(std::istreambuf_iterator<char>(file), {}), CP_UTF8, 936);
  }
  bool LocalCopyExists(const AnsiString& fileName) { return std::filesystem::exists(LocalPath(fileName)); }
  std::string LocalPath(const AnsiString& fileName) {
    return root_ + "/c/Client/C_DATA/" + ConvertCodePage(fileName, 936, CP_UTF8);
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
    RunOnDemo("INSERT INTO $$WARRANT (NT001, NT002, NT003, NT004) VALUES (?, ?, ?, ?)",
              {Variant(AnsiToWide(LayoutClass)), Variant(AnsiToWide(name)), Variant(AnsiToWide(version)),
               Variant(AnsiToWide(text, 936))});
  }
  // Runs a statement on the demo company past the server object.
  void RunOnDemo(const AnsiString& sql, const std::vector<Variant>& values = {}) {
    AnsiString reason;
    const TServerSettings* settings = DemoSettings(TStorageUnderTest::Sqlite, reason);
    ASSERT_TRUE(settings) << reason;
    std::unique_ptr<TStorage> storage = OpenServerStorage(*settings);
    storage->UseCompany(DemoCompanyDB);
    storage->Execute(TranslateClientSql(sql, storage->CompanySchema(DemoCompanyDB), storage->Dialect()).Text, values,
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

  // Printed by a new run from the option form, the paper shows it as well.
  const AnsiString folder = GetTempFolder() + "stored-print";
  setenv("HARNOR_PRINT_FOLDER", folder.c_str(), 1);
  if (!Printer().Printers().empty()) GTEST_SKIP() << "a CUPS printer is configured";
  Form->cboFormStyleName->SetText("A4");
  ASSERT_TRUE(Form->RunWithSQL(Variant(OrdersSql), false));
  std::string printed;
  ASSERT_EQ(RunTool("pdftotext -layout '" + MapPath(Printer().LastDestination()) + "' -", printed), 0);
  EXPECT_NE(printed.find(ConvertCodePage("生产工单", 936, CP_UTF8)), std::string::npos) << printed;
  EXPECT_EQ(printed.find(before[1].first), std::string::npos) << "the disabled text printed " << before[1].first;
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

TEST_F(ZRBaseFmtStoredTest, TheNamePromptTakesExactlyTheMaximumLengthAndRefusesNewAndLongerNames) {
  TStoredTestLayout* layout = NewLayout("<New>");
  layout->SetDesignMode(true);
  ASSERT_EQ(layout->LayoutNameMaxLength, 20);
  const AnsiString longest(20, 'x');
  struct TCase {
    std::vector<AnsiString> Typed;
    bool Confirmed;
    AnsiString Name;
    std::vector<AnsiString> Told;
  };
  const TCase cases[] = {
      {{longest}, true, longest, {}},
      // Ten double-byte characters are twenty bytes.
      {{"一二三四五六七八九十"}, true, "一二三四五六七八九十", {}},
      {{longest + "y"}, false, "", {"自定单据格式名称不可大于 20 码"}},
      {{"<nEw>", "<NEW>", "月报"}, true, "月报", {"请输入一个新的凭证格式档名称", "请输入一个新的凭证格式档名称"}},
      {{""}, true, "", {"当前的凭证格式档名称为空白，是否继续保存？"}},
      {{}, false, "", {}},
  };
  for (const TCase& c : cases) {
    TypeNames(c.Typed);
    Driver.Dialogs.clear();
    Driver.DialogAnswer = mrYes;
    AnsiString name;
    EXPECT_EQ(layout->AskLayoutName(name, "保存凭证格式档", "凭证格式档名称"), c.Confirmed) << c.Typed.size();
    if (c.Confirmed) EXPECT_EQ(name, c.Name);
    std::vector<AnsiString> told;
    for (const TDialogRequest& dialog : Driver.Dialogs) told.push_back(TrimRight(dialog.Text));
    EXPECT_EQ(told, c.Told);
  }
}

TEST_F(ZRBaseFmtStoredTest, OfTwoClientsReplacingOneLayoutAtOnceOneWinsAndTheOtherIsToldAndKeepsALocalCopy) {
  TStoredTestLayout* original = NewLayout("<New>");
  TypeNames({"共用"});
  Driver.DialogAnswer = mrYes;
  original->nuSaveClick(nullptr);
  ASSERT_EQ(StoredVersion(original, "共用"), "1");

  // A second client, signed in as another user, with an option form of its own.
  TReportOptionForm* otherForm = New<TReportOptionForm>(nullptr);
  otherForm->SetModulePath("C:\\Harnor\\KROP19C.so");
  otherForm->HostApp = Form->HostApp;
  AnsiString refused;
  ASSERT_TRUE(SignInInProcessServer(TestUser("U002"), refused)) << refused;
  ASSERT_TRUE(otherForm->Initialize(VarArrayOf({Variant("U002"), Variant(DemoCompanyID), Variant(DemoCompanyDB)})));
  TStoredTestLayout* mine = NewLayout("共用");
  TStoredTestLayout* theirs = NewLayout("共用", otherForm);
  mine->Label()->SetCaption("甲");
  theirs->Label()->SetCaption("乙");

  // The other client saves while this one is asked whether to replace.
  THookedDriver hooked(Driver);
  hooked.Hook = [&](const TDialogRequest&) {
    theirs->SaveOK = true;
    theirs->SaveFormatToDB(theirs, LayoutClass, "共用");
  };
  Driver.Dialogs.clear();
  mine->SaveOK = true;
  try {
    mine->SaveFormatToDB(mine, LayoutClass, "共用");
  } catch (const EAbort&) {
  }
  EXPECT_TRUE(theirs->SaveOK);
  EXPECT_FALSE(mine->SaveOK);
  std::vector<AnsiString> told;
  for (const TDialogRequest& dialog : Driver.Dialogs) told.push_back(TrimRight(dialog.Text));
  EXPECT_NE(std::find(told.begin(), told.end(), AnsiString("锁定格式档失败，请重新编辑保存！！")), told.end());

  AnsiString stored;
  EXPECT_EQ(StoredVersion(mine, "共用", &stored), "2");
  EXPECT_TRUE(Contains(stored, "乙"));
  EXPECT_FALSE(Contains(stored, "甲"));
  EXPECT_TRUE(Contains(LocalCopy("TStoredTestLayout_共用.dat"), "甲"));

  for (TForm* layout : layouts_) layout->Free();
  layouts_.clear();
  otherForm->Free();
}

TEST_F(ZRBaseFmtStoredTest, ARefusedOrFailingSaveIsNoSaveAndLeavesALocalCopyThatLoadsAgain) {
  TStoredTestLayout* layout = NewLayout("<New>");
  layout->Label()->SetCaption("本地");
  Driver.DialogAnswer = mrYes;
  // The server refuses a name longer than its column.
  const AnsiString tooLong = "../" + AnsiString(30, 'n');
  layout->SaveOK = true;
  layout->SaveFormatToDB(layout, LayoutClass, tooLong);
  EXPECT_FALSE(layout->SaveOK) << "a save the server refused counted as saved";
  ASSERT_FALSE(Driver.Dialogs.empty());
  EXPECT_EQ(TrimRight(Driver.Dialogs[0].Text), AnsiString("保存格式档失败，请重新编辑保存！！"));
  const AnsiString fileName = "TStoredTestLayout____" + AnsiString(30, 'n') + ".dat";
  ASSERT_TRUE(LocalCopyExists(fileName)) << "the name was not cleaned or the copy not written";
  EXPECT_TRUE(Contains(LocalCopy(fileName), "本地"));

  // A server that fails is no save either.
  Form->AppServer = Variant();
  Driver.Dialogs.clear();
  layout->SaveOK = true;
  layout->SaveFormatToDB(layout, LayoutClass, "断线");
  EXPECT_FALSE(layout->SaveOK);
  ASSERT_EQ(Driver.Dialogs.size(), 1u);
  EXPECT_EQ(TrimRight(Driver.Dialogs[0].Text), AnsiString("保存失败，请检查数据库的设置是否有错!"));
  EXPECT_TRUE(Contains(LocalCopy("TStoredTestLayout_断线.dat"), "本地"));

  // The local copy loads into a fresh layout.
  TStoredTestLayout* fresh = NewLayout("<New>");
  TypeNames({"断线"});
  Driver.DialogAnswer = mrYes;
  fresh->nuLoadLocClick(nullptr);
  EXPECT_EQ(fresh->Label()->Caption(), "本地");
}

TEST_F(ZRBaseFmtStoredTest, UnderCodePage950GBCharsetNamesLoadAsBig5AndAreStoredBackAsGB) {
  StoreRow("繁体", "1",
           "inherited frmStoredTestLayout: TStoredTestLayout\r\n"
           "inherited QuickRep1: TQuickRep\r\n"
           "inherited DetailBand1: TQRBand\r\n"
           "inherited lblTitle: TQRLabel\r\n"
           "Font.Charset = GB2312_CHARSET\r\n"
           "Top = 6\r\n"
           "end\r\nend\r\nend\r\nend");
  TStoredTestLayout* layout = NewLayout("<New>");
  layout->QxConverter->SysCodePage = "950";
  layout->LoadFormatFromDB(layout, LayoutClass, "繁体");
  EXPECT_EQ(layout->Label()->Top(), 6);
  EXPECT_EQ(layout->Label()->Font()->Charset(), CHINESEBIG5_CHARSET);

  Driver.DialogAnswer = mrYes;
  layout->Label()->SetTop(9);
  layout->SaveOK = true;
  layout->SaveFormatToDB(layout, LayoutClass, "繁体");
  ASSERT_TRUE(layout->SaveOK);
  AnsiString stored;
  EXPECT_EQ(StoredVersion(layout, "繁体", &stored), "2");
  EXPECT_TRUE(Contains(stored, "GB2312_CHARSET")) << stored;
  EXPECT_FALSE(Contains(stored, "CHINESEBIG5_CHARSET")) << stored;
}

TEST_F(ZRBaseFmtStoredTest, AStoredTextAdjustsOnlyTheReportAndTellsTheLogWhatItLeftOut) {
  TStoredTestLayout* layout = NewLayout("<New>");
  const AnsiString provider = layout->ClientDataSet1->ProviderName;
  const AnsiString text =
      "inherited frmStoredTestLayout: TStoredTestLayout\n"
      "  Caption = 'taken over'\n"
      "  inherited ClientDataSet1: TClientDataSet\n"
      "    ProviderName = 'pvdOther'\n"
      "  end\n"
      "  object cdsExtra: TClientDataSet\n"
      "  end\n"
      "  inherited QuickRep1: TQuickRep\n"
      "    inherited DetailBand1: TQRBand\n"
      "      inherited lblTitle: TQRLabel\n"
      "        Left = 50\n"
      "        OnPrint = FormClose\n"
      "      end\n"
      "      inherited txtTA002: TQRDBText\n"
      "        DataSet = ClientDataSet2\n"
      "        OnPrint = OnDatePrint\n"
      "      end\n"
      "      object lblAdded: TQRLabel\n"
      "        Caption = 'added'\n"
      "        NoSuchProperty = 1\n"
      "      end\n"
      "    end\n"
      "  end\n"
      "end\n";
  std::vector<AnsiString> refused;
  ReadStoredLayout(*layout, text, CP_UTF8, [&](const AnsiString& item) { refused.push_back(item); });

  EXPECT_EQ(layout->Label()->Left(), 50);
  EXPECT_TRUE(layout->OrderText()->OnPrint);
  EXPECT_EQ(layout->OrderText()->DataSet(), layout->ClientDataSet1);
  EXPECT_TRUE(layout->FindComponent("lblAdded"));
  EXPECT_FALSE(layout->FindComponent("cdsExtra"));
  EXPECT_EQ(layout->ClientDataSet1->ProviderName, provider);
  EXPECT_NE(layout->Caption(), "taken over");
  EXPECT_FALSE(layout->Label()->OnPrint);

  const char* expected[] = {"Caption", "ClientDataSet1", "cdsExtra", "OnPrint", "DataSet", "NoSuchProperty"};
  ASSERT_EQ(refused.size(), std::size(expected));
  for (size_t i = 0; i < refused.size(); ++i) EXPECT_TRUE(Contains(refused[i], expected[i])) << refused[i];
}

TEST_F(ZRBaseFmtStoredTest, OnlyExactlyCtrlAltLAsksToLoadALocalCopy) {
  TStoredTestLayout* layout = NewLayout("<New>");
  Driver.DialogAnswer = mrNo;
  struct TCase {
    uint16_t Key;
    TShiftState Shift;
    size_t Dialogs;
  };
  const TCase cases[] = {
      {'l', {ssCtrl, ssAlt}, 1},          {'L', {ssCtrl, ssAlt}, 1}, {'L', {ssCtrl}, 0},
      {'L', {ssCtrl, ssAlt, ssShift}, 0}, {'S', {ssCtrl, ssAlt}, 0},
  };
  for (const TCase& c : cases) {
    Driver.Dialogs.clear();
    uint16_t key = c.Key;
    layout->FormKeyDown(layout, key, c.Shift);
    ASSERT_EQ(Driver.Dialogs.size(), c.Dialogs) << c.Key;
    if (c.Dialogs) EXPECT_EQ(TrimRight(Driver.Dialogs[0].Text), AnsiString("是否加载上次保存失败时的修改!"));
  }
  // Ctrl+S asks whether to save; No saves nothing.
  Driver.Dialogs.clear();
  uint16_t key = 'S';
  layout->FormKeyDown(layout, key, {ssCtrl});
  ASSERT_EQ(Driver.Dialogs.size(), 1u);
  EXPECT_EQ(TrimRight(Driver.Dialogs[0].Text), AnsiString("你是否想要保存呢?"));
  EXPECT_EQ(StoredVersion(layout, "<New>"), "(none)");
}

TEST_F(ZRBaseFmtStoredTest, OverLoopbackALayoutIsSavedLoadedAndReplaced) {
  Form->Free();
  Form = nullptr;
  std::ofstream(root_ + "/c/Client/DravelloC.ini", std::ios::binary)
      << "[Server Information]\r\nComputerName=localhost\r\nServerPort=" << TTestServer::Instance().Port() << "\r\n";
  std::ofstream(root_ + "/c/Client/AppServer.secret", std::ios::binary) << ClientSecret << "\r\n";
  ASSERT_TRUE(SignIn());
  ASSERT_FALSE(Form->LocalServer);
  Form->SetFormatClass(TStoredTestLayout::StaticClass());

  TStoredTestLayout* layout = NewLayout("<New>");
  layout->Label()->SetTop(12);
  TypeNames({"远程"});
  Driver.DialogAnswer = mrYes;
  layout->nuSaveClick(nullptr);
  ASSERT_TRUE(layout->SaveReported);
  EXPECT_EQ(StoredVersion(layout, "远程"), "1");
  EXPECT_EQ(
      TTestServer::Instance().StoredValue("SELECT NT003 FROM $$WARRANT WHERE NT001 = 'TStoredTestLayout'").AsString(),
      "1");

  TStoredTestLayout* loaded = NewLayout("远程");
  EXPECT_EQ(loaded->Label()->Top(), 12);
  loaded->Label()->SetCaption("远程工单");
  loaded->nuSaveClick(nullptr);
  ASSERT_TRUE(loaded->SaveReported);
  EXPECT_EQ(StoredVersion(loaded, "远程"), "2");
  EXPECT_EQ(NewLayout("远程")->Label()->Caption(), "远程工单");
}

TEST_F(ZRBaseFmtStoredTest, AnUnreadableStoredLayoutIsToldAndTheLayoutKeepsItsClassLayout) {
  struct TCase {
    const char* Name;
    const char* Text;
    const char* Told;
  };
  const TCase cases[] = {
      {"坏文本", "inherited frmStoredTestLayout: TStoredTestLayout\r\n  inherited QuickRep1: TQuickRep\r\n",
       "Can not read DFM data !!  "},
      {"重名", "inherited frmStoredTestLayout: TStoredTestLayout\r\nobject lblTitle: TQRLabel\r\nend\r\nend",
       "Open Standard DFM error!! "},
  };
  for (const TCase& c : cases) {
    StoreRow(c.Name, "1", c.Text);
    Driver.Dialogs.clear();
    TStoredTestLayout* layout = NewLayout(c.Name);
    ASSERT_EQ(Driver.Dialogs.size(), 1u) << c.Name;
    EXPECT_EQ(Driver.Dialogs[0].Caption, "Open Error");
    EXPECT_EQ(Driver.Dialogs[0].Text.rfind(c.Told, 0), 0u) << Driver.Dialogs[0].Text;
    EXPECT_EQ(layout->Label()->Caption(), "工单");
    EXPECT_EQ(layout->Label()->Left(), 8);
  }
}

TEST_F(ZRBaseFmtStoredTest, DesignReadsTheNamesLengthFromTheCatalogueAndFallsBackToTheSchemasLength) {
  TStoredTestLayout* layout = NewLayout("<New>");
  RunOnDemo("UPDATE $$ADMCC SET CC003 = 12 WHERE CC001 = 'WARRANT' AND CC002 = 'NT002'");
  layout->SetDesignMode(true);
  EXPECT_EQ(layout->LayoutNameMaxLength, 12);
  // A length the catalogue cannot give is the schema's.
  RunOnDemo("UPDATE $$ADMCC SET CC003 = 0 WHERE CC001 = 'WARRANT' AND CC002 = 'NT002'");
  layout->SetDesignMode(true);
  EXPECT_EQ(layout->LayoutNameMaxLength, 20);
  RunOnDemo("UPDATE $$ADMCC SET CC003 = 20 WHERE CC001 = 'WARRANT' AND CC002 = 'NT002'");
}

TEST_F(ZRBaseFmtStoredTest, SaveAsStoresUnderANewNameWithoutAskingWhetherToSaveAndACancelledSaveStoresNothing) {
  TStoredTestLayout* layout = NewLayout("<New>");
  Driver.DialogAnswer = mrYes;
  // Cancelling the name prompt of a new layout ends the save silently.
  EXPECT_THROW(layout->nuSaveClick(nullptr), EAbort);
  EXPECT_FALSE(layout->SaveOK);
  EXPECT_FALSE(layout->SaveReported);
  EXPECT_EQ(layout->LayoutName, "<New>");

  Driver.Dialogs.clear();
  TypeNames({"另存"});
  layout->nuSaveAsClick(nullptr);
  EXPECT_TRUE(layout->SaveOK);
  EXPECT_EQ(layout->LayoutName, "另存");
  EXPECT_EQ(StoredVersion(layout, "另存"), "1");
  ASSERT_EQ(Driver.Dialogs.size(), 1u);
  EXPECT_EQ(TrimRight(Driver.Dialogs[0].Text), AnsiString("另存格式档成功，当前的格式档名称变为：另存"));
}
