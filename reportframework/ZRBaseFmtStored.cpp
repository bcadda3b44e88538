// Stored layouts through the application server and local layout copies.
#include <cctype>

#include "library/CodeConverter.h"
#include "library/LibStrs.h"
#include "library/TranslatorU.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/FormResourceWriter.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/LayoutPackage.h"
#include "reportframework/StoredLayoutReader.h"
#include "reportframework/StoredLayoutText.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRBaseOptF.h"

namespace {

constexpr const char* MessageSection = "TfrmZRBaseFmt";
constexpr const char* NewLayoutName = "<New>";
constexpr const char* StoredLayoutLog = "StoredLayouts";
// The length of WARRANT.NT002 in the suite's schema, for when the database cannot tell.
constexpr int32_t DefaultLayoutNameMaxLength = 20;
// The declared length of WARRANT.NT002, from the company's own column
// catalogue, which every storage of the server keeps.
constexpr const char* NameLengthQuery = "select CC003 from $$ADMCC where CC001 = 'WARRANT' AND CC002 = 'NT002'";

bool IsNewLayout(const AnsiString& name) { return SameText(name, NewLayoutName); }

// Screen text and stored text: GB, unless the change type converts to or from BIG5.
int ScreenCodePage(TCodePageChangeType type) { return type == 2 ? 950 : 936; }
int StoredCodePage(TCodePageChangeType type) { return type == 1 ? 950 : 936; }

class THourGlass {
 public:
  THourGlass() : previous_(Screen->Cursor) { Screen->Cursor = crHourGlass; }
  ~THourGlass() { Screen->Cursor = previous_; }
  THourGlass(const THourGlass&) = delete;
  THourGlass& operator=(const THourGlass&) = delete;

 private:
  TCursor previous_;
};

}  // namespace

// Messages of the stored layouts: the language file's text by key, the
// default otherwise, converted for the interface.
class TStoredLayoutMessages {
 public:
  explicit TStoredLayoutMessages(TfrmZRBaseFmt& layout) : layout_(layout) {}

  AnsiString Text(const AnsiString& key, const AnsiString& defaultText) {
    AnsiString text;
    layout_.GetLangMessage(MessageSection, key, text, false, defaultText);
    return text;
  }
  int Show(const AnsiString& text, TMsgDlgType kind, TMsgDlgButtons buttons) {
    Variant shown;
    layout_.StrTransCode(layout_.UIChangeType, Variant(text), shown);
    return layout_.QxConverter->QxCodeMessageDlg(shown.AsString(), kind, buttons);
  }
  int Show(const AnsiString& key, const AnsiString& defaultText, TMsgDlgType kind, TMsgDlgButtons buttons) {
    return Show(Text(key, defaultText), kind, buttons);
  }
  void Warn(const AnsiString& key, const AnsiString& defaultText) {
    Show(key, defaultText, mtWarning, TMsgDlgButtons{mbOK});
  }
  bool AskYes(const AnsiString& text) { return Show(text, mtWarning, TMsgDlgButtons{mbYes, mbNo}) == mrYes; }

 private:
  TfrmZRBaseFmt& layout_;
};

namespace {

void LogRefused(const AnsiString& description) {
  WriteToAlertFile(StoredLayoutLog, "Refused in a stored layout, " + description, "D");
}

void ShowOpenError(const AnsiString& text) {
  TDialogRequest request;
  request.Kind = mtError;
  request.Caption = "Open Error";
  request.Text = text;
  GetUIDriver().MessageDialog(request);
}

// The server's answer as text of the stored code page.
AnsiString StoredText(const Variant& value, int codePage) {
  const Variant& v = value.Deref();
  return v.VarType() == varOleStr ? WideToAnsi(v.AsWideString(), codePage) : v.AsString();
}

}  // namespace

int32_t TfrmZRBaseFmt::GetFormatBlob(const AnsiString& className, const AnsiString& layoutName, AnsiString& version,
                                     AnsiString& text) {
  const Variant keys = QXStrToWideString(VarArrayOf({Variant(className), Variant(layoutName)}), 936);
  Variant result;
  const int32_t answer = ApplicationServer().Call("GetBlobField", {keys, Variant::ByRef(result)}).AsInteger();
  if (answer <= 0 || !result.IsArray()) return 0;
  const int low = result.LowBound();
  version = StoredText(result[low], 936);
  text = StoredText(result[low + 1], StoredCodePage(UIChangeType));
  return 1;
}

int32_t TfrmZRBaseFmt::RunUpdFlagSQL(const Variant& keys) {
  return ApplicationServer().Call("RunUpdFlagSQL", {QXStrToWideString(keys, 936)}).AsInteger();
}

int32_t TfrmZRBaseFmt::RunInsUpdSQL(bool update, Variant& lines, int32_t sizeKB, const Variant& header) {
  Variant size{sizeKB};
  return ApplicationServer()
      .Call("RunInsUpdSQL",
            {Variant(update), Variant::ByRef(lines), QXStrToWideString(header, 936), Variant::ByRef(size)})
      .AsInteger();
}

void TfrmZRBaseFmt::SaveFormatToDB(TForm* form, const AnsiString& className, const AnsiString& layoutName) {
  TStoredLayoutMessages messages(*this);
  auto failed = [&] {
    SaveLocalCopy(layoutName);
    SaveOK = false;
  };
  AnsiString version, storedText;
  const bool replace = GetFormatBlob(className, layoutName, version, storedText) == 1;
  if (replace) {
    const AnsiString question =
        Format(messages.Text("FormatExists", "该格式档[%s]已经存在，你是否想要继续保存呢?"), {layoutName});
    if (!messages.AskYes(question)) {
      SaveOK = false;
      return;
    }
    const Variant lockKeys =
        VarArrayOf({Variant(LockVersion(version)), Variant(version), Variant(className), Variant(layoutName)});
    if (RunUpdFlagSQL(lockKeys) < 0) {
      messages.Warn("FormatLockError", "锁定格式档失败，请重新编辑保存！！");
      failed();
      return;
    }
  }
  THourGlass hourGlass;
  const AnsiString objectText = WriteComponentDifferences(*form, ScreenCodePage(UIChangeType));
  const int32_t sizeKB = static_cast<int32_t>(objectText.size() / 1024);
  const int storedCodePage = StoredCodePage(UIChangeType);
  std::vector<Variant> lineItems;
  for (const AnsiString& line : StoredLayoutLines(GetMyNeedProp(objectText, ScreenCodePage(UIChangeType)),
                                                  DesignerComponents, [this](const AnsiString& text) {
                                                    Variant stored;
                                                    RecoverUIString(Variant(text), stored);
                                                    return stored.AsString();
                                                  }))
    lineItems.emplace_back(AnsiToWide(line, storedCodePage));
  Variant lines = VarArrayOf(lineItems);
  AnsiString options;
  GetOptionValues(options);
  auto* owner = As<TfrmZRBaseOpt>(Owner());
  const AnsiString companyID = owner ? owner->CompanyID : CompanyID;
  const AnsiString userID = owner ? owner->UserID : UserID;
  bool refused = false;
  try {
    if (replace) {
      const Variant header =
          VarArrayOf({Variant(companyID), Variant(userID), Variant(""), Variant(NextVersion(version)),
                      Variant(className), Variant(layoutName), Variant(options)});
      refused = RunInsUpdSQL(true, lines, sizeKB, header) < 0;
      if (refused) messages.Warn("RefreshFormatError", "更新格式档失败，请重新编辑保存！！");
    } else {
      // The option form keeps no user group; the server records the session's.
      const Variant header = VarArrayOf({Variant(companyID), Variant(userID), Variant(""), Variant(className),
                                         Variant(layoutName), Variant(""), Variant(options)});
      refused = RunInsUpdSQL(false, lines, sizeKB, header) < 0;
      if (refused) messages.Warn("SaveFormatError", "保存格式档失败，请重新编辑保存！！");
    }
  } catch (const Exception&) {
    // A save the server could not take is no save: the user keeps a local copy.
    messages.Warn("SaveFormatError", "保存失败，请检查数据库的设置是否有错!");
    refused = true;
  }
  if (refused) {
    failed();
    return;
  }
  if (!replace && owner && owner->cboFormStyleName) {
    const AnsiString shown = owner->QxConverter->ConvertUIString(Variant(layoutName)).AsString();
    TStrings* items = owner->cboFormStyleName->Items();
    if (items->IndexOf(shown) < 0) items->Add(shown);
    owner->cboFormStyleName->SetItemIndex(items->IndexOf(shown));
  }
}

void TfrmZRBaseFmt::LoadFormatFromDB(TForm* form, const AnsiString& className, const AnsiString& layoutName) {
  AnsiString version, text;
  if (GetFormatBlob(className, layoutName, version, text) != 1) return;
  for (const AnsiString& name : CreatedComponentNames(text))
    if (DesignerComponents->IndexOf(name) < 0) DesignerComponents->Add(name);
  Variant shown;
  ConvertUIString(Variant(text), shown);
  text = shown.AsString();
  if (UIChangeType == 2 || QxConverter->SysCodePage == "950") text = ReplaceCharsetNames(text, true);
  try {
    ReadStoredLayout(*form, text, ScreenCodePage(UIChangeType), LogRefused);
  } catch (const Exception& error) {
    ShowOpenError("Can not read DFM data !!  " + error.Message);
  }
}

void TfrmZRBaseFmt::SaveLocalCopy(const AnsiString& layoutName) {
  Hide();
  AnsiString fileName;
  LocalFileName(layoutName, fileName);
  try {
    SaveMyFormToFile(*this, fileName);
  } catch (const Exception& error) {
    WriteToAlertFile(StoredLayoutLog, "The local copy " + fileName + " was not written: " + error.Message, "D");
    TStoredLayoutMessages(*this).Show("保存本地文件失败，请检查自定义凭证路径是否存在或是否有权限写入!", mtWarning,
                                      TMsgDlgButtons{mbOK});
    SaveOK = false;
    Abort();
  }
}

void TfrmZRBaseFmt::LocalFileName(const AnsiString& layoutName, AnsiString& fileName) {
  const auto* owner = As<TfrmZRBaseOpt>(Owner());
  // The option form ends an unset folder with "\" too.
  const bool folderSet = owner && !owner->RTBuilderDataPath.empty() && owner->RTBuilderDataPath != "\\";
  const AnsiString folder = folderSet ? owner->RTBuilderDataPath : ClientPath + "C_DATA\\";
  const AnsiString base = (UIChangeType == 2 ? "CHT_" : "") + GetLayoutClassName();
  const AnsiString namePart = FileNamePart(layoutName);
  fileName = folder + base + (namePart.empty() ? "" : "_" + namePart) + ".dat";
}

bool TfrmZRBaseFmt::AskLayoutName(AnsiString& name, const AnsiString& caption, const AnsiString& prompt) {
  TStoredLayoutMessages messages(*this);
  name = LayoutName;
  AnsiString text = ConvertedUIText(LayoutName);
  AnsiString shownCaption = caption, shownPrompt = prompt;
  if (QxConverter->SysCodePage == "950") {
    shownCaption = QxConverter->GBToBig5(caption);
    shownPrompt = QxConverter->GBToBig5(prompt);
  }
  const int32_t maxLength = LayoutNameMaxLength > 0 ? LayoutNameMaxLength : DefaultLayoutNameMaxLength;
  for (;;) {
    if (!InputQuery(shownCaption, shownPrompt, text)) return false;
    Variant recovered;
    RecoverUIString(Variant(text), recovered);
    name = recovered.AsString();
    if (static_cast<int32_t>(name.size()) > maxLength) {
      messages.Show(Format(messages.Text("NameLengthError", "自定单据格式名称不可大于 %d 码"), {maxLength}), mtWarning,
                    TMsgDlgButtons{mbOK});
      continue;
    }
    if (IsNewLayout(name)) {
      messages.Warn("PlsNewName", "请输入一个新的凭证格式档名称");
      continue;
    }
    if (!name.empty()) return true;
    if (messages.Show("NameIsBlank", "当前的凭证格式档名称为空白，是否继续保存？", mtWarning,
                      TMsgDlgButtons{mbYes, mbNo}) == mrYes)
      return true;
  }
}

AnsiString TfrmZRBaseFmt::GetLayoutClassName() const { return ClassName(); }

void TfrmZRBaseFmt::ReadLayoutNameMaxLength() {
  Variant answer;
  try {
    RunNamedQuery("SimpleSql", VarArrayOf({Variant(NameLengthQuery), Variant("length")}), answer);
  } catch (const Exception& error) {
    WriteToAlertFile(StoredLayoutLog, "The length of the layout names was not read: " + error.Message, "D");
    answer = Variant();
  }
  LayoutNameMaxLength = 0;
  if (answer.IsArray() && answer.HighBound() >= answer.LowBound()) {
    const Variant& row = answer[answer.LowBound()];
    LayoutNameMaxLength = row.IsArray() ? StrToIntDef(row[row.LowBound()].AsString(), 0) : 0;
  }
  if (LayoutNameMaxLength <= 0) LayoutNameMaxLength = DefaultLayoutNameMaxLength;
}

void TfrmZRBaseFmt::DreamDesigner1LoadChanges(TObject*, bool& handled) {
  try {
    LoadFormatFromDB(this, GetLayoutClassName(), LayoutName);
    Hide();
  } catch (...) {
    // A layout that cannot be applied prints as its class lays it out.
  }
  handled = true;
}

void TfrmZRBaseFmt::DreamDesigner1SaveChanges(TObject*, bool& handled) {
  TStoredLayoutMessages messages(*this);
  SaveOK = true;
  SaveReported = false;
  if (messages.Show("EnssureSave", "你是否想要保存呢?", mtWarning, TMsgDlgButtons{mbYes, mbNo}) != mrYes) {
    handled = true;
    return;
  }
  Hide();
  AnsiString name = LayoutName;
  if (IsNewLayout(LayoutName)) {
    if (!AskLayoutName(name, messages.Text("SaveFormat", "保存凭证格式档"),
                       messages.Text("SaveFormatName", "凭证格式档名称")) ||
        IsNewLayout(name)) {
      SaveOK = false;
      Abort();
    }
  }
  try {
    SaveFormatToDB(this, GetLayoutClassName(), name);
  } catch (const EAbort&) {
    throw;
  } catch (const Exception&) {
    messages.Warn("SaveFormatError", "保存失败，请检查数据库的设置是否有错!");
    SaveOK = false;
    Abort();
  }
  if (!SaveOK) Abort();
  LayoutName = name;
  SaveReported = SaveOK;
  handled = true;
}

void TfrmZRBaseFmt::nuSaveClick(TObject* sender) {
  bool handled = false;
  DreamDesigner1SaveChanges(sender, handled);
  if (SaveReported)
    TStoredLayoutMessages(*this).Show(
        TStoredLayoutMessages(*this).Text("SaveFormatOK", "保存格式档成功，当前的格式档名称变为：") + LayoutName,
        mtInformation, TMsgDlgButtons{mbOK});
}

void TfrmZRBaseFmt::nuSaveAsClick(TObject*) {
  TStoredLayoutMessages messages(*this);
  try {
    AnsiString name;
    if (!AskLayoutName(name, messages.Text("SaveAsFormat", "另存凭证格式档"),
                       messages.Text("SaveAsFormatName", "凭证格式档名称")))
      return;
    SaveOK = true;
    SaveFormatToDB(this, GetLayoutClassName(), name);
    if (!SaveOK) return;
    LayoutName = name;
    messages.Show(messages.Text("SaveAsFormatOK", "另存格式档成功，当前的格式档名称变为：") + name, mtInformation,
                  TMsgDlgButtons{mbOK});
  } catch (...) {
    // Every failure has been told already; the layout stays as it is.
  }
}

void TfrmZRBaseFmt::nuSaveLocClick(TObject*) { SaveLocalCopy(LayoutName); }

void TfrmZRBaseFmt::nuLoadLocClick(TObject*) {
  TStoredLayoutMessages messages(*this);
  try {
    if (!messages.AskYes("是否加载上次保存失败时的修改!")) return;
    AnsiString name;
    if (!AskLayoutName(name, "加载本地凭证格式档", "凭证格式档名称")) return;
    AnsiString fileName;
    LocalFileName(name, fileName);
    LoadMyFormFromFile(*this, fileName, LogRefused);
    Hide();
  } catch (...) {
    // A local copy that cannot be read leaves the layout as it is.
  }
}

void TfrmZRBaseFmt::FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift) {
  const char letter = static_cast<char>(std::toupper(key & 0xFF));
  if (shift == TShiftState{ssCtrl, ssAlt}) {
    if (letter == 'L') nuLoadLocClick(sender);
  } else if (shift == TShiftState{ssCtrl}) {
    if (letter == 'S') nuSaveClick(sender);
    if (letter == 'N') nuSaveAsClick(sender);
  }
}
