/*
 * Checks how texts from XML language files reach messages and forms. The fixture writes an ini
 * file and language files under a temporary root that stands for drive C; the code page in the ini
 * selects the CHS, CHT or ENG folder. Messages are looked up directly by package and name, while
 * forms go through a controller that must be given a package name, then be activated, before its
 * reader can load a component. The remaining tests cover failures, exclusions, property paths and
 * the shipped files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "library/LanguageController.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/StdCtrls.h"
#include "tests/support/ExpectRaises.h"
#include "tests/support/LogFolders.h"

namespace {

namespace fs = std::filesystem;

// A form class chain, as the base form walks it.
class TfrmLangBase : public TForm {
  KR_CLASS(TfrmLangBase, TForm)

 public:
  // The components carry names because the elements of a language file are matched to them by
  // name. The combo box has its last item chosen, so that a test can see whether the choice
  // survives when the items are replaced.
  explicit TfrmLangBase(TComponent* owner) : TForm(owner) {
    lblTitle = New<TLabel>(this);
    lblTitle->SetName("lblTitle");
    lblTitle->SetCaption("标题");
    btnOK = New<TButton>(this);
    btnOK->SetName("btnOK");
    btnOK->SetCaption("确定");
    lstKinds = New<TListBox>(this);
    lstKinds->SetName("lstKinds");
    lstKinds->Items()->SetText("甲\r\n乙\r\n");
    cboKind = New<TComboBox>(this);
    cboKind->SetName("cboKind");
    cboKind->Items()->SetText("一\r\n二\r\n三\r\n");
    cboKind->SetItemIndex(2);
  }
  TLabel* lblTitle;
  TButton* btnOK;
  TListBox* lstKinds;
  TComboBox* cboKind;
};

// Adds nothing but a second class name, which makes a chain of two with a language file for each.
class TfrmLangChild : public TfrmLangBase {
  KR_CLASS(TfrmLangChild, TfrmLangBase)

 public:
  using TfrmLangBase::TfrmLangBase;
};

KR_IMPLEMENT_CLASS(TfrmLangBase)
KR_IMPLEMENT_CLASS(TfrmLangChild)

class LanguageTest : public LogFoldersTest {
 protected:
  // The inherited set-up comes first, as the files are written below root_. Code page 936 makes
  // CHS the language folder unless a test writes another profile.
  void SetUp() override {
    LogFoldersTest::SetUp();
    SetSuiteValue("ClientPath", "C:\\Client");
    Profile("UICodePage=936\r\n");
  }
  // The whole ini file is rewritten, so each call replaces the code pages of the one before; an
  // empty argument leaves the section without any.
  void Profile(const std::string& codePages) { WriteC("Client/DravelloC.ini", "[CodePage]\r\n" + codePages); }
  void WriteC(const std::string& path, const std::string& text) {
    fs::path file = root_ + "/c/" + path;
    fs::create_directories(file.parent_path());
    // Binary mode keeps the line ends and the encoded bytes exactly as passed.
    std::ofstream(file, std::ios::binary) << text;
  }
  // A UTF-8 language file in the CHS folder; the test's literals are GB.
  void Language(const std::string& name, const AnsiString& gbText) {
    // The conversion to UTF-8 lets the files do without an XML declaration, since that is the
    // encoding XML assumes.
    WriteC("Client/MultiLanguage/CHS/" + name + ".Lng", ConvertCodePage(gbText, 936, CP_UTF8));
  }
  // What the base form does when a form is shown: every class of the chain
  // in turn, from the oldest, each file that exists applied over the last.
  static void ApplyClassChain(TQxLangController* controller, TForm* form) {
    std::vector<AnsiString> chain;
    // The walk goes from the form's class up to TForm, which is left out. Inserting at the front
    // turns the order round: TfrmLangChild gives {TfrmLangBase, TfrmLangChild}.
    for (TClass c = form->ClassType(); c != TForm::StaticClass(); c = c->Parent) chain.insert(chain.begin(), c->Name);
    for (const AnsiString& name : chain) {
      controller->SetLangPackageName(name);
      // A class without a file is skipped here because activating the controller for it would
      // raise. FileName is a Windows path and has to be mapped before the host's file system can
      // be asked.
      if (!fs::exists(MapPath(controller->FileName()))) continue;
      // Setting a new package name has deactivated the controller, so it is activated again for
      // each file before its reader is fetched.
      controller->SetActive(true);
      controller->GetLangReader()->LoadComponent(form);
    }
  }
};

TEST_F(LanguageTest, GetMessageFindsTheFirstElementAnywhereAndFallsBack) {
  // The first sExeVer lies two levels deeper than the second but comes earlier in the document,
  // and document order decides.
  Language("TfrmBaseGene",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TfrmBaseGene><group><deeper>"
           "<sExeVer Msg=\"[运行的是Exe版本]\"/></deeper></group><sExeVer Msg=\"second\"/>"
           "<sNoMsg Text=\"x\"/><sEmpty Msg=\"\"/></TfrmBaseGene>");
  // The inner element is never closed, so the file exists but does not parse.
  Language("Broken", "<TfrmBaseGene><sExeVer Msg=\"x\"></TfrmBaseGene>");
  struct Case {
    const char* Package;
    const char* Name;
    const char* Expected;
  } cases[] = {
      {"TfrmBaseGene", "sExeVer", "[运行的是Exe版本]"},
      {"TfrmBaseGene", "sNoMsg", "默认"},    // an element without Msg
      {"TfrmBaseGene", "sEmpty", ""},        // an empty Msg is a text
      {"TfrmBaseGene", "sMissing", "默认"},  // no such element
      {"TfrmBaseGene", "s Bad[", "默认"},    // no XPath at all
      {"Broken", "sExeVer", "默认"},         // malformed XML
      {"TfrmNone", "sExeVer", "默认"},       // no file
  };
  for (const Case& c : cases) EXPECT_EQ(GetMessage(dtClient, c.Package, c.Name, "默认"), c.Expected) << c.Name;
}

TEST_F(LanguageTest, TheLanguageFolderFollowsTheInterfaceCodePage) {
  // Each file answers with the name of its own folder, so the message tells which folder was read.
  for (const char* folder : {"CHS", "CHT", "ENG"})
    WriteC(std::string("Client/MultiLanguage/") + folder + "/TfrmBaseGene.Lng",
           std::string("<r><sExeVer Msg=\"") + folder + "\"/></r>");
  // Where the ini names no code page the machine's counts. 1252 is therefore accepted from the
  // machine but leads to the default when the ini itself says it.
  struct Case {
    int Machine;
    const char* CodePages;
    const char* Expected;
  } cases[] = {
      {936, "UICodePage=936\r\n", "CHS"}, {936, "UICodePage=950\r\n", "CHT"},
      {936, "UICodePage=437\r\n", "ENG"}, {1252, "", "ENG"},  // the machine's 1252 reads as 437
      {936, "UICodePage=1252\r\n", "X"},                      // no language folder
  };
  for (const Case& c : cases) {
    // Both settings change between calls in one process, so the folder has to be worked out anew
    // for each message.
    SetACP(c.Machine);
    Profile(c.CodePages);
    EXPECT_EQ(GetMessage(dtClient, "TfrmBaseGene", "sExeVer", "X"), c.Expected) << c.CodePages;
  }
  SetACP(936);
  Profile("UICodePage=437\r\n");
  EXPECT_EQ(GetLanguageFolder(dtClient), "C:\\Client\\MultiLanguage\\ENG\\");
  fs::remove_all(root_ + "/c/Client/MultiLanguage/ENG");
  EXPECT_EQ(GetLanguageFolder(dtClient), "");  // a folder that does not exist is none

  // The server side has its own path and ini file: it reads CHT by its 950 while the client's
  // profile still says 437.
  SetSuiteValue("ServerPath", "C:\\Server");
  WriteC("Server/DravelloS.ini", "[CodePage]\r\nUICodePage=950\r\n");
  WriteC("Server/MultiLanguage/CHT/Svr.Lng", "<r><k Msg=\"server\"/></r>");
  EXPECT_EQ(GetMessage(dtServer, "Svr", "k", "X"), "server");
}

TEST_F(LanguageTest, GetMessageFmtFallsBackToTheDefaultOnABadFormat) {
  // sBad wants three integers but gets an integer and a string, so the default is formatted
  // instead and "Page %d" becomes "Page 3"; the surplus argument does no harm. sText cannot take
  // the integer 3 as a string, and neither can its default, which is then returned unformatted. A
  // missing message has its default formatted as well.
  Language("Fmt", "<r><sGood Msg=\"第 %d 页，共 %s 页\"/><sBad Msg=\"%d%d%d\"/><sText Msg=\"%s\"/></r>");
  EXPECT_EQ(GetMessageFmt(dtClient, "Fmt", "sGood", "x", {3, "9"}), "第 3 页，共 9 页");
  EXPECT_EQ(GetMessageFmt(dtClient, "Fmt", "sBad", "Page %d", {3, "9"}), "Page 3");
  EXPECT_EQ(GetMessageFmt(dtClient, "Fmt", "sText", "%s", {3}), "%s");  // neither fits: the default itself
  EXPECT_EQ(GetMessageFmt(dtClient, "Fmt", "sNone", "%s!", {"x"}), "x!");
}

TEST_F(LanguageTest, ActivationNeedsAFileThatParses) {
  TQxLangController* controller = New<TQxLangController>(nullptr);
  std::vector<std::string> events;
  struct Listener {
    std::vector<std::string>* Events;
    void Open(TObject*) { Events->push_back("open"); }
    void Opened(TObject*) { Events->push_back("opened"); }
    void Close(TObject*) { Events->push_back("close"); }
    void Closed(TObject*) { Events->push_back("closed"); }
  } listener{&events};
  // The handlers point to a local object, which is why the controller is freed before the test
  // returns.
  controller->BeforeOpen = TNotifyEvent::Bind<&Listener::Open>(&listener);
  controller->AfterOpen = TNotifyEvent::Bind<&Listener::Opened>(&listener);
  controller->BeforeClose = TNotifyEvent::Bind<&Listener::Close>(&listener);
  controller->AfterClose = TNotifyEvent::Bind<&Listener::Closed>(&listener);

  // No package name has been set yet, so there is no file to open, and without an active
  // controller there is no reader either.
  ExpectRaises<LanguageControllerError>([&] { controller->SetActive(true); }, "Cannot Find File !");
  EXPECT_THROW(controller->GetLangReader(), LanguageControllerError);

  Language("TfrmGood", "<r/>");
  controller->SetLangPackageName("TfrmMissing");
  EXPECT_EQ(controller->FileName(), "C:\\Client\\MultiLanguage\\CHS\\TfrmMissing.Lng");
  EXPECT_THROW(controller->SetActive(true), LanguageControllerError);
  Language("TfrmBroken", "<r><a></r>");
  controller->SetLangPackageName("TfrmBroken");
  EXPECT_THROW(controller->SetActive(true), LanguageControllerError);
  EXPECT_FALSE(controller->Active());

  controller->SetLangPackageName("TfrmGood");
  controller->SetActive(true);
  EXPECT_TRUE(controller->Active());
  EXPECT_NE(controller->GetLangReader(), nullptr);
  controller->SetLangPackageName("TfrmGood");  // the same name changes nothing
  EXPECT_TRUE(controller->Active());
  controller->SetLangPackageName("TfrmOther");  // a new file deactivates
  EXPECT_FALSE(controller->Active());
  // Four attempts to activate give four "open": no name, missing file, broken file, good file.
  // Only the last gets as far as "opened", since a failure raises between the two events. The pair
  // "close", "closed" comes from the change to TfrmOther.
  EXPECT_EQ(events, (std::vector<std::string>{"open", "open", "open", "open", "opened", "close", "closed"}));
  controller->Free();
}

TEST_F(LanguageTest, AnActiveFlagReadFromAResourceWaitsForLoaded) {
  Language("TfrmGood", "<r/>");
  TQxLangController* controller = New<TQxLangController>(nullptr);
  // While the component is loading, SetActive only notes the wish. Carried out at once it would
  // raise, because a resource may list Active before the file name.
  controller->IncludeState(csLoading);
  controller->SetActive(true);  // the file name is not set yet
  controller->SetLangPackageName("TfrmGood");
  EXPECT_FALSE(controller->Active());
  // Loaded ends the reading phase and carries out the noted activation, by now with a file name.
  controller->Loaded();
  EXPECT_TRUE(controller->Active());
  controller->Free();
}

TEST_F(LanguageTest, FilesOfAClassChainApplyInTurnAndTheLastWins) {
  // Attributes of the root element go to the form itself. btnOK is found although the form has no
  // pnl, as elements are searched at any depth. Unknown paths such as Foo.Bar.Caption and the far
  // too high Items_99999 are passed over without stopping the rest.
  Language("TfrmLangBase",
           "<TfrmLangBase Caption=\"基础窗体\" Hint=\"基础\">"
           "<pnl><btnOK Caption=\"好\" Hint=\"按下\" Font.Name=\"黑体\" Font.Charset=\"GB2312_CHARSET\"/></pnl>"
           "<btnOK Caption=\"第二个不算\"/>"
           "<lblTitle Caption=\"标题一\" Foo.Bar.Caption=\"x\" Nothing=\"x\"/>"
           "<lstKinds Items_5=\"己\"/>"
           "<cboKind Items_0=\"壹\" Items_1=\"贰\" Items_2=\"叁\" Items_99999=\"x\"/></TfrmLangBase>");
  // This file names only two captions, so the hint and the button texts of the base file must
  // remain.
  Language("TfrmLangChild", "<TfrmLangChild Caption=\"子窗体\"><lblTitle Caption=\"标题二\"/></TfrmLangChild>");
  TfrmLangChild* form = New<TfrmLangChild>(nullptr);
  TQxLangController* controller = New<TQxLangController>(form);
  ApplyClassChain(controller, form);

  EXPECT_EQ(form->Caption(), "子窗体");  // the child's file came last
  EXPECT_EQ(form->Hint, "基础");
  EXPECT_EQ(form->lblTitle->Caption(), "标题二");
  EXPECT_EQ(form->btnOK->Caption(), "好");  // only the first btnOK counts
  EXPECT_EQ(form->btnOK->Hint, "按下");
  EXPECT_EQ(form->btnOK->Font()->Name(), "黑体");
  EXPECT_EQ(form->btnOK->Font()->Charset(), 134);
  // The list had items 0 and 1. Items_5 first fills up 2, 3 and 4 with empty lines, then adds its
  // own text as item 5.
  EXPECT_EQ(form->lstKinds->Items()->Text(), "甲\r\n乙\r\n\r\n\r\n\r\n己\r\n");  // Items_5 on two lines
  EXPECT_EQ(form->cboKind->Items()->Text(), "壹\r\n贰\r\n叁\r\n");
  EXPECT_EQ(form->cboKind->ItemIndex(), 2);  // the chosen item stays chosen
  form->Free();
}

TEST_F(LanguageTest, ExcludedComponentsKeepTheirTextsButTheirPartsDoNot) {
  Language("TfrmLangBase",
           "<TfrmLangBase Caption=\"新\"><btnOK Caption=\"好\"/><lblTitle Caption=\"新标题\"/></TfrmLangBase>");
  TfrmLangBase* form = New<TfrmLangBase>(nullptr);
  TQxLangController* controller = New<TQxLangController>(form);
  TStringList exclude;
  // The blanks and the lower case are deliberate: names on the list are trimmed and compared
  // without regard to case.
  exclude.Add(" btnok ");
  controller->SetExcludeControls(&exclude);
  std::vector<AnsiString> loaded;
  struct Listener {
    std::vector<AnsiString>* Loaded;
    void Before(TComponent* component, const TXMLNode& node) {
      Loaded->push_back(component->Name() + "<" + node.NodeName());
    }
  } listener{&loaded};
  controller->BeforeLoadComponent = TLoadComponentEvent::Bind<&Listener::Before>(&listener);
  ApplyClassChain(controller, form);

  EXPECT_EQ(form->btnOK->Caption(), "确定");
  EXPECT_EQ(form->lblTitle->Caption(), "新标题");
  EXPECT_EQ(form->Caption(), "新");
  // The event comes only for components that are really loaded. The form has no name here, so its
  // entry starts with "<"; btnOK is missing because it is excluded, and the lists because the file
  // has no element for them.
  EXPECT_EQ(loaded, (std::vector<AnsiString>{"<TfrmLangBase", "lblTitle<lblTitle"}));

  controller->SetExcludeControls(nullptr);  // the active reader follows at once
  controller->GetLangReader()->LoadComponent(form);
  EXPECT_EQ(form->btnOK->Caption(), "好");
  form->Free();
}

// Paths through list views, the toolkit's collections and string lists.
TEST_F(LanguageTest, PropertyPathsReachColumnsItemsAndLines) {
  // An index can follow the property itself, as in Columns_1, or its Items, as in Columns.Items_2.
  // Columns, rows and panels beyond the end are skipped, not created, unlike the lines of a string
  // list. An index that is no number or is negative is ignored, and so is one on a plain text such
  // as Caption_1.
  Language("TfrmLangBase",
           "<TfrmLangBase><lvwLines Columns_1.Caption=\"品名\" Columns_7.Caption=\"x\" Items_0.Caption=\"第一行\""
           " Items_1.Checked=\"True\" Items_9.Caption=\"x\" Columns.Items_2.Width=\"80\"/>"
           "<stbMain Panels.Items_0.Text=\"就绪\" Panels.Items_5.Text=\"x\"/>"
           "<memNote Lines_1=\"第二行\" Lines_x=\"x\" Lines_-1=\"x\" Lines.Text=\"x\"/>"
           "<lblTitle Font.Name=\"宋体\" Font.Nothing=\"x\" Caption_1=\"x\"/></TfrmLangBase>");
  TfrmLangBase* form = New<TfrmLangBase>(nullptr);
  auto* view = New<TListView>(form);
  view->SetName("lvwLines");
  // Three columns, two rows and one panel exist, so the indexes 7, 9 and 5 in the file all point
  // past the end.
  for (int i = 0; i < 3; ++i) view->Columns()->Add()->Caption = "c";
  view->Items()->Add()->SetCaption("r");
  view->Items()->Add()->SetCaption("s");
  auto* status = New<TStatusBar>(form);
  status->SetName("stbMain");
  status->Panels()->Add();
  auto* memo = New<TMemo>(form);
  memo->SetName("memNote");
  memo->Lines()->SetText("一\r\n");
  TQxLangController* controller = New<TQxLangController>(form);
  controller->SetLangPackageName("TfrmLangBase");
  controller->SetActive(true);
  controller->GetLangReader()->LoadComponent(form);

  EXPECT_EQ(view->Columns()->Items(1)->Caption, "品名");
  EXPECT_EQ(view->Columns()->Items(0)->Caption, "c");
  EXPECT_EQ(view->Columns()->Items(2)->Width(), 80);
  EXPECT_EQ(view->Items()->Item(0)->Caption(), "第一行");
  EXPECT_TRUE(view->Items()->Item(1)->Checked);
  EXPECT_EQ(view->Items()->Item(1)->Caption(), "s");
  EXPECT_EQ(status->Panels()->Items(0)->Text, "就绪");
  // The memo had a single line, so Lines_1 is the next free index and is appended without any
  // filling; Lines.Text has not replaced the whole.
  EXPECT_EQ(memo->Lines()->Text(), "一\r\n第二行\r\n");
  EXPECT_EQ(form->lblTitle->Font()->Name(), "宋体");
  EXPECT_EQ(form->lblTitle->Caption(), "标题");
  form->Free();
}

// The files shipped for the demo environment parse and offer the same keys in every language.
TEST_F(LanguageTest, ShippedLanguageFilesAgree) {
  const std::string shipped = LANGUAGE_FILES_DIR;
  std::vector<std::string> names;
  // The CHS folder supplies the list of names, and each of these files must load from the other
  // two folders as well.
  for (const auto& entry : fs::directory_iterator(shipped + "/CHS")) names.push_back(entry.path().filename().string());
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    std::vector<std::vector<AnsiString>> keys;
    for (const char* language : {"CHS", "CHT", "ENG"}) {
      TXMLDocument document;
      ASSERT_TRUE(document.Load(shipped + "/" + language + "/" + name)) << language << "/" << name;
      std::vector<AnsiString> found;
      // The element names are gathered in document order, so the comparison below also notices a
      // key that is repeated or stands in another place.
      for (const TXMLNode& node : document.SelectNodes("//*[@Msg]")) found.push_back(node.NodeName());
      keys.push_back(found);
    }
    EXPECT_FALSE(keys[0].empty()) << name;
    EXPECT_EQ(keys[0], keys[1]) << name;
    EXPECT_EQ(keys[0], keys[2]) << name;
  }
  // The shipped folders are copied to where the client path leads, so that the last check takes
  // the same way as a real lookup: 950 selects CHT, and the traditional text comes back.
  fs::copy(shipped, root_ + "/c/Client/MultiLanguage", fs::copy_options::recursive);
  Profile("UICodePage=950\r\n");
  EXPECT_EQ(GetMessage(dtClient, "TfrmBaseGene", "sEnvSetting", "X"), "環境設定");
}

}  // namespace
