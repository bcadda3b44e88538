// Stored layouts through the application server and local layout copies.
#include <cctype>
#include <vector>

#include "frame/Edition.h"
#include "library/CodeConverter.h"
#include "library/LibStrs.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/DreamDesigner.h"
#include "platform/toolkit/FormResourceLoader.h"
#include "platform/toolkit/FormResourceParser.h"
#include "platform/toolkit/FormResourcePrinter.h"
#include "platform/toolkit/FormResourceWriter.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRBaseOptF.h"
#include "reportframework/ZRLayoutFilter.h"

namespace {
// Names are upper-cased before they are compared with this, so it must stay in capitals. "<New>"
// and "<new>" count as the reserved entry too.
constexpr const char* NewLayout = "<NEW>";
constexpr const char* LanguageSection = "TfrmZRBaseFmt";
constexpr const char* AlertLogName = "ZRBASE";
// Used when the catalogue gives no usable width, and by AskLayoutName while LayoutNameMaxLength is
// still zero.
constexpr int DefaultLayoutNameLength = 20;
// The declared length of WARRANT.NT002, from the company's own column
// catalogue, which the server keeps on every storage.
constexpr const char* NameLengthQuery = "select CC003 from $$ADMCC where CC001 = 'WARRANT' AND CC002 = 'NT002'";

// The server's arrays travel as wide text decoded from the GB code page.
Variant AsServerText(const Variant& value) { return QXStrToWideString(value, 936); }

// A version text that is no number counts as 0, and 999 is followed by 1.
int32_t VersionNumber(const AnsiString& text) {
  // Callers add one to the result: "7" leads to 8, while "999" is read as 0 and so leads to 1.
  const int32_t version = StrToIntDef(Trim(text), 0);
  return version == 999 ? 0 : version;
}

// A layout name as part of a file name: no folder separators, no "..", no control characters.
AnsiString FileNamePart(const AnsiString& name) {
  AnsiString part;
  for (char c : name) {
    // A plain char may be negative for bytes from 0x80 up. Without the cast, the bytes of Chinese
    // names would pass the test for control characters and turn into underscores.
    const auto byte = static_cast<unsigned char>(c);
    part += (byte < 0x20 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
             c == '>' || c == '|')
                ? '_'
                : c;
  }
  // The search starts from the front after each replacement, because a new pair can form. "a..b"
  // becomes "a_b" and "...." becomes "__". Each round shortens the text by one character, so the
  // loop ends.
  for (size_t at = part.find(".."); at != AnsiString::npos; at = part.find("..")) part.replace(at, 2, "_");
  return part;
}

AnsiString ReplaceAll(AnsiString text, const AnsiString& from, const AnsiString& to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty.
  for (size_t at = text.find(from); at != AnsiString::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

#if KROP_EDITION != 7
// The comparison ignores case, and a text shorter than the word does not match. The caller passes
// the word with its trailing blank, so that only the whole word counts.
bool StartsWithWord(const AnsiString& text, const AnsiString& word) {
  return SameText(Copy(text, 1, word.size()), word);
}
#endif

// Null when the layout is not owned by an option form. Callers test for that and fall back on the
// layout's own values.
TfrmZRBaseOpt* ReportOptionForm(const TfrmZRBaseFmt& layout) { return As<TfrmZRBaseOpt>(layout.Owner()); }

// A fixed text converted for the interface.
AnsiString Shown(TfrmZRBaseFmt& layout, const AnsiString& text) {
  Variant shown;
  layout.StrTransCode(layout.UIChangeType, Variant(text), shown);
  return shown.AsString();
}

// A text of the layout's language section, with its built-in default, converted for the interface.
AnsiString StoredText(TfrmZRBaseFmt& layout, const AnsiString& key, const AnsiString& defaultText) {
  AnsiString text;
  // The lookup comes before the conversion, so a built-in default is converted in the same way as
  // a text found in the language section.
  layout.GetLangMessage(LanguageSection, key, text, false, defaultText);
  return Shown(layout, text);
}

int StoredMessage(TfrmZRBaseFmt& layout, const AnsiString& text, TMsgDlgType kind, TMsgDlgButtons buttons) {
  TDialogRequest request;
  request.Kind = kind;
  request.Caption = layout.Caption();
  request.Text = text;
  request.Buttons = buttons;
  return GetUIDriver().MessageDialog(request);
}

// The lines of the layout's differences from its class, as the server stores them, and their size in KB.
void StoredLayoutLines(TfrmZRBaseFmt& layout, TForm& form, Variant& lines, int32_t& sizeKB) {
  const AnsiString text = WriteComponentDifferences(form, CP_ACP);
  // The size is that of the full text before filtering, in whole kilobytes rounded down: 3000
  // bytes give 2, and 1000 bytes give 0.
  sizeKB = static_cast<int32_t>(text.size() / 1024);
  // Only what a stored layout may set is kept: the report and its components.
  TFormObject tree = ParseFormResource(text, layout.ClassName(), CP_ACP);
  // What the filter takes out is dropped without a log entry here, while ReadStoredLayout logs it.
  std::vector<AnsiString> left;
  FilterStoredLayout(tree, left);
  TStringList source;
  source.SetText(PrintFormResource(tree, CP_ACP));
  // Both bounds are inclusive, so 40 lines need the range 0 to 39. Each printed line fills one
  // element.
  lines = Variant::CreateArray({{0, source.Count() - 1}});
  for (int i = 0; i < source.Count(); ++i) {
    AnsiString line = source.Strings(i);
#if KROP_EDITION != 7
    // Components the designer added are stored as objects of their own.
    const AnsiString trimmed = Trim(line);
    // The ten characters of "inherited " are cut off to reach the name. "inherited Label9:
    // TQRLabel" gives the name Label9 and, if the designer added it, the line "object Label9:
    // TQRLabel".
    if (StartsWithWord(trimmed, "inherited ")) {
      const AnsiString name = Trim(GetToken(trimmed.substr(10), ":", 1));
      // An inherited entry refers to a component the form class already creates. One added in the
      // designer would not exist on the next load, so it has to be written as an object that the
      // loader creates.
      if (layout.DesignerComponents && layout.DesignerComponents->IndexOf(name) >= 0)
        line = "object " + Trim(trimmed.substr(10));
    }
#endif
    // This undoes the interface conversion that LoadFormatFromDB applies with ConvertUIString, so
    // the server keeps one form of the text whatever the interface language.
    line = layout.QxConverter->RecoverUIString(Variant(line)).AsString();
    // Stored layouts name the simplified charset. LoadFormatFromDB swaps it back to the
    // traditional one where the interface or the system needs that.
    if (line.find("CHINESEBIG5_CHARSET") != AnsiString::npos)
      line = Trim(ReplaceAll(line, "CHINESEBIG5_CHARSET", "GB2312_CHARSET"));
    lines[i] = Variant(line);
  }
}

// Reads a stored layout into form; what the filter refuses is logged, not read.
void ReadStoredLayout(TForm& form, const AnsiString& text, const AnsiString& resourceName) {
  // The filter works on the parsed tree before the loader sees it, so refused items never reach
  // the form. This holds for server layouts and for local copies, as both are read through here.
  TFormObject tree = ParseFormResource(text, resourceName, CP_ACP);
  std::vector<AnsiString> refused;
  FilterStoredLayout(tree, refused);
  for (const AnsiString& item : refused) WriteToAlertFile(AlertLogName, resourceName + ": refused " + item, "D");
  TFormResourceLoader loader(form);
  loader.Read(tree, resourceName);
  loader.Finish();
}
// Edition 7 stores no option values: its headers end after six elements.
Variant StoredHeader(std::vector<Variant> elements, const AnsiString& options) {
  // The options become the seventh element, at index 6. The elements are the function's own copy,
  // so appending does not touch the caller's list.
  if constexpr (!Edition7) elements.emplace_back(options);
  return VarArrayOf(elements);
}
}  // namespace

// Returns 1 only when the server reports a positive count and hands back an array. In every other
// case it returns 0 and leaves version and text untouched, so callers must test the result before
// using them.
int32_t TfrmZRBaseFmt::GetFormatBlob(const AnsiString& className, const AnsiString& layoutName, AnsiString& version,
                                     AnsiString& text) {
  Variant result;
  // The class and layout names travel as one key array. The server fills result by reference, with
  // the version in element 0 and the layout text in element 1.
  const Variant answer = ApplicationServer().Call(
      "GetBlobField", {AsServerText(VarArrayOf({Variant(className), Variant(layoutName)})), Variant::ByRef(result)});
  if (answer.AsInteger() <= 0 || !result.IsArray()) return 0;
  version = result[0].AsString();
  text = result[1].AsString();
  return 1;
}

// The keys are positional: version as a number, version as stored, class name, layout name. The
// caller takes a negative answer as a failed lock.
int32_t TfrmZRBaseFmt::RunUpdFlagSQL(const Variant& keys) {
  return ApplicationServer().Call("RunUpdFlagSQL", {AsServerText(keys)}).AsInteger();
}

// The flag chooses between updating a stored layout and inserting a new one. Only the header goes
// through AsServerText, while lines and size are passed by reference. A negative answer means
// failure.
int32_t TfrmZRBaseFmt::RunInsUpdSQL(bool update, Variant& lines, int32_t sizeKB, const Variant& header) {
  Variant size(sizeKB);
  return ApplicationServer()
      .Call("RunInsUpdSQL", {Variant(update), Variant::ByRef(lines), AsServerText(header), Variant::ByRef(size)})
      .AsInteger();
}

// Looks the layout up, asks before overwriting, locks it, then updates or inserts. A failure ends
// in a local copy. This method only ever lowers SaveOK, so the caller must set it to true
// beforehand and read it afterwards.
void TfrmZRBaseFmt::SaveFormatToDB(TForm* form, const AnsiString& className, const AnsiString& layoutName) {
  TfrmZRBaseOpt* owner = ReportOptionForm(*this);
  AnsiString version;
  AnsiString storedText;
  bool replace = false;
  bool failed = false;
  try {
    // The answer decides both halves of the save: a found layout is locked and updated, a missing
    // one is inserted.
    replace = GetFormatBlob(className, layoutName, version, storedText) == 1;
    if (replace) {
      if (StoredMessage(
              *this,
              Format(StoredText(*this, "FormatExists", "该格式档[%s]已经存在，你是否想要继续保存呢?"), {layoutName}),
              mtWarning, TMsgDlgButtons{mbYes, mbNo}) != mrYes) {
        // A declined overwrite is not a failure: nothing is sent and no local copy is written, but
        // the caller still learns that nothing was saved.
        SaveOK = false;
        return;
      }
      const int32_t oldVersion = VersionNumber(version);
      // The version goes along twice, as the computed number and as the text read from the server.
      // A stored "999" is sent as 0 and "999".
      const Variant keys = VarArrayOf({Variant(oldVersion), Variant(version), Variant(className), Variant(layoutName)});
      if (RunUpdFlagSQL(keys) < 0) {
        StoredMessage(*this, StoredText(*this, "FormatLockError", "锁定格式档失败，请重新编辑保存！！"), mtWarning,
                      TMsgDlgButtons{mbOK});
        failed = true;
      }
    }
  } catch (const Exception& e) {
    // A save the server cannot even look up is a failed save, never a saved one.
    WriteToAlertFile(AlertLogName, e.Message, "D");
    failed = true;
  }
  if (!failed) {
    Variant lines;
    int32_t sizeKB = 0;
    StoredLayoutLines(*this, *form, lines, sizeKB);
    AnsiString options;
#if KROP_EDITION != 7
    GetOptionValues(options);
#endif
    // The company and user of the option form take precedence over those of the layout itself.
    const AnsiString company = owner ? owner->CompanyID : CompanyID;
    const AnsiString user = owner ? owner->UserID : UserID;
    try {
      if (replace) {
        const AnsiString newVersion = IntToStr(VersionNumber(version) + 1);
        // The header is positional and differs from the insert below. Here the third element stays
        // empty and the new version comes fourth, before the class and layout names. On insert the
        // group is third and the last element is empty.
        const Variant header = StoredHeader({Variant(company), Variant(user), Variant(""), Variant(newVersion),
                                             Variant(className), Variant(layoutName)},
                                            options);
        if (RunInsUpdSQL(true, lines, sizeKB, header) < 0) {
          StoredMessage(*this, StoredText(*this, "RefreshFormatError", "更新格式档失败，请重新编辑保存！！"), mtWarning,
                        TMsgDlgButtons{mbOK});
          failed = true;
        }
      } else {
        // The group is the third element of the rights data. It stays empty without an option form
        // or when that array is shorter.
        const AnsiString group = owner && owner->PowerData.IsArray() && owner->PowerData.HighBound() >= 2
                                     ? owner->PowerData[2].AsString()
                                     : AnsiString();
        const Variant header = StoredHeader(
            {Variant(company), Variant(user), Variant(group), Variant(className), Variant(layoutName), Variant("")},
            options);
        if (RunInsUpdSQL(false, lines, sizeKB, header) < 0) {
          StoredMessage(*this, StoredText(*this, "SaveFormatError", "保存格式档失败，请重新编辑保存！！"), mtWarning,
                        TMsgDlgButtons{mbOK});
          failed = true;
        } else if (owner) {
          // The list holds names in their interface form, so the name is converted before it is
          // searched, added if absent and selected.
          const AnsiString shown = owner->QxConverter->ConvertUIString(Variant(layoutName)).AsString();
          if (owner->cboFormStyleName->Items()->IndexOf(shown) < 0) owner->cboFormStyleName->Items()->Add(shown);
          owner->cboFormStyleName->SetItemIndex(owner->cboFormStyleName->Items()->IndexOf(shown));
        }
      }
    } catch (const Exception& e) {
      WriteToAlertFile(AlertLogName, e.Message, "D");
      failed = true;
    }
  }
  if (!failed) return;
  // If the local copy cannot be written either, this call ends in Abort and does not return.
  // SaveLocalCopy has then already cleared SaveOK.
  SaveLocalCopy(layoutName);
  SaveOK = false;
}

// With the folder "D:\RT\", the class TfrmX, a traditional interface and the name "A/1", the
// result is "D:\RT\CHT_TfrmX_A_1.dat". A blank name leaves out the last underscore and the name.
void TfrmZRBaseFmt::LocalFileName(const AnsiString& layoutName, AnsiString& fileName) {
  const TfrmZRBaseOpt* owner = ReportOptionForm(*this);
  AnsiString folder = owner ? owner->RTBuilderDataPath : AnsiString();
  // A lone backslash is what the option form's FormCreate makes of a missing path setting, so it
  // counts as no folder.
  if (folder.empty() || folder == "\\") folder = IncludeTrailingPathDelimiter(ClientPath) + "C_DATA\\";
  AnsiString base = GetLayoutClassName();
  // The prefix keeps copies made under the traditional interface apart from the others.
  if (UIChangeType == 2) base = "CHT_" + base;
  const AnsiString name = FileNamePart(Trim(layoutName));
  fileName = folder + base + (name.empty() ? AnsiString() : "_" + name) + ".dat";
}

// Returns only when the copy is on disk. Otherwise it tells the user, clears SaveOK and raises the
// silent abort exception, so nothing after the call runs.
void TfrmZRBaseFmt::SaveLocalCopy(const AnsiString& layoutName) {
  Hide();
  AnsiString fileName;
  LocalFileName(layoutName, fileName);
  // Written under a temporary name first, so a failed write keeps the previous copy.
  const AnsiString temporary = fileName + ".tmp";
  bool written = false;
  try {
    ForceDirectories(ExtractFilePath(fileName));
    // The text is written as it stands, without the filter or the interface conversion. Loading it
    // back applies the filter but no conversion, so the two sides match.
    written = WriteFileBytes(temporary, WriteComponentDifferences(*this, CP_ACP));
    if (written) {
      // The old copy is removed only after the new bytes were written, and makes room for the
      // rename.
      DeleteFile(fileName);
      written = RenameFile(temporary, fileName);
    }
  } catch (const Exception& e) {
    WriteToAlertFile(AlertLogName, e.Message, "D");
    written = false;
  }
  if (written) return;
  DeleteFile(temporary);
  StoredMessage(*this, Shown(*this, "保存本地文件失败，请检查自定义凭证路径是否存在或是否有权限写入!"), mtWarning,
                TMsgDlgButtons{mbOK});
  SaveOK = false;
  Abort();
}

// A layout the server does not have leaves the form as it is. An error while reading is shown in a
// dialog and goes no further.
void TfrmZRBaseFmt::LoadFormatFromDB(TForm* form, const AnsiString& className, const AnsiString& layoutName) {
  AnsiString version;
  AnsiString text;
  if (GetFormatBlob(className, layoutName, version, text) != 1) return;
#if KROP_EDITION != 7
  TStringList lines;
  lines.SetText(text);
  for (int i = 0; i < lines.Count(); ++i) {
    const AnsiString line = lines.Strings(i);
    if (line.find("object") == AnsiString::npos) continue;
    // For "  object Label9: TQRLabel" the part before the colon is "object Label9", whose second
    // word is the name. StoredLayoutLines needs these names to write the components as objects
    // again on the next save.
    const AnsiString name = Trim(GetToken(Trim(GetToken(line, ":", 1)), " ", 2));
    if (!name.empty() && DesignerComponents && DesignerComponents->IndexOf(name) < 0) DesignerComponents->Add(name);
  }
#endif
  AnsiString shown = QxConverter->ConvertUIString(Variant(text)).AsString();
  AnsiString sysCodePage;
  GetSysCodePage(sysCodePage);
  // Stored layouts name the simplified charset, which has to be swapped for a traditional
  // interface and also on a system that runs in the traditional Chinese code page 950.
  if (UIChangeType == 2 || sysCodePage == "950") shown = ReplaceAll(shown, "GB2312_CHARSET", "CHINESEBIG5_CHARSET");
  try {
    ReadStoredLayout(*form, shown, className + " " + layoutName);
  } catch (const Exception& e) {
    TDialogRequest request;
    request.Kind = mtError;
    request.Caption = "Open Error";
    request.Text = "Can not read DFM data !!  " + e.Message;
    GetUIDriver().MessageDialog(request);
  }
}

// Repeats the question until a name is accepted or the user cancels. It starts from the current
// LayoutName, so whatever the caller put into name is lost. After a false result, name may hold a
// rejected text and must not be used.
bool TfrmZRBaseFmt::AskLayoutName(AnsiString& name, const AnsiString& caption, const AnsiString& prompt) {
  // Without the column's width from the catalogue, the width WARRANT keeps names in.
  const int maxLength = LayoutNameMaxLength > 0 ? LayoutNameMaxLength : DefaultLayoutNameLength;
  name = LayoutName;
  AnsiString text = QxConverter->ConvertUIString(Variant(name)).AsString();
  for (;;) {
    if (!InputQuery(caption, prompt, text)) return false;
    // The user edits the interface form, but the checks and the caller work on the recovered form
    // that is stored. The typed text is kept between rounds, so a rejected name can be corrected.
    name = QxConverter->RecoverUIString(Variant(text)).AsString();
    // The length is counted in bytes, so a double-byte Chinese character takes two: a limit of 20
    // holds ten of them.
    if (static_cast<int>(name.size()) > maxLength) {
      StoredMessage(*this, Format(StoredText(*this, "NameLengthError", "自定单据格式名称不可大于 %d 码"), {maxLength}),
                    mtWarning, TMsgDlgButtons{mbOK});
    } else if (UpperCase(name) == NewLayout) {
      StoredMessage(*this, StoredText(*this, "PlsNewName", "请输入一个新的凭证格式档名称"), mtWarning,
                    TMsgDlgButtons{mbOK});
    } else if (!name.empty()) {
      return true;
    } else if (StoredMessage(*this, StoredText(*this, "NameIsBlank", "当前的凭证格式档名称为空白，是否继续保存？"),
                             mtWarning, TMsgDlgButtons{mbYes, mbNo}) == mrYes) {
      return true;
    }
  }
}

// Together with the layout name this forms the key of a stored layout, and it also begins the name
// of a local copy.
AnsiString TfrmZRBaseFmt::GetLayoutClassName() const { return ClassName(); }

// Leaves LayoutNameMaxLength positive whatever happens, since a failed query, an empty answer and
// a width that is no number all end at the default.
void TfrmZRBaseFmt::ReadLayoutNameMaxLength() {
  Variant answer;
  try {
    RunNamedQuery("SimpleSql", VarArrayOf({Variant(NameLengthQuery), Variant("length")}), answer);
  } catch (const Exception& e) {
    WriteToAlertFile(AlertLogName, "The length of the layout names was not read: " + e.Message, "D");
    // The query may have failed after filling part of the answer, so the answer is emptied before
    // it is examined.
    answer = Variant();
  }
  LayoutNameMaxLength = 0;
  // The answer is an array of rows, each an array of columns, and the width is the first column of
  // the first row. Bounds are checked on both levels because an empty array has a high bound below
  // its low bound.
  if (answer.IsArray() && answer.HighBound() >= answer.LowBound()) {
    const Variant& row = answer[answer.LowBound()];
    if (row.IsArray() && row.HighBound() >= row.LowBound())
      LayoutNameMaxLength = StrToIntDef(row[row.LowBound()].AsString(), 0);
  }
  if (LayoutNameMaxLength <= 0) LayoutNameMaxLength = DefaultLayoutNameLength;
}

void TfrmZRBaseFmt::DreamDesigner1LoadChanges(TObject*, bool& handled) {
  try {
    LoadFormatFromDB(this, GetLayoutClassName(), LayoutName);
    Hide();
  } catch (const std::exception& e) {
    WriteToAlertFile(AlertLogName, e.what(), "D");
  }
  // Set after a failed load as well, so the designer takes the request as dealt with in both
  // cases.
  handled = true;
}

// SaveOK and SaveReported differ when the user answers No: SaveOK stays true because nothing
// failed, while SaveReported stays false because nothing was saved. Every failed or refused save
// leaves through Abort.
void TfrmZRBaseFmt::DreamDesigner1SaveChanges(TObject*, bool& handled) {
  SaveOK = true;
  SaveReported = false;
  handled = true;
  if (StoredMessage(*this, StoredText(*this, "EnssureSave", "你是否想要保存呢?"), mtWarning,
                    TMsgDlgButtons{mbYes, mbNo}) != mrYes)
    return;
  Hide();
  AnsiString name = LayoutName;
  // Only the reserved entry asks for a name. An existing layout is saved under its own name. The
  // second comparison relies on AskLayoutName having filled name, so the order of the two
  // conditions matters.
  if (UpperCase(LayoutName) == NewLayout && (!AskLayoutName(name, StoredText(*this, "SaveFormat", "保存凭证格式档"),
                                                            StoredText(*this, "SaveFormatName", "凭证格式档名称")) ||
                                             UpperCase(name) == NewLayout)) {
    SaveOK = false;
    Abort();
  }
  try {
    SaveFormatToDB(this, GetLayoutClassName(), name);
  } catch (const EAbort&) {
    // An abort comes from a place that has already told the user, so it passes on without a second
    // message.
    throw;
  } catch (const Exception&) {
    StoredMessage(*this, StoredText(*this, "SaveFormatError", "保存失败，请检查数据库的设置是否有错!"), mtWarning,
                  TMsgDlgButtons{mbOK});
    SaveOK = false;
    Abort();
  }
  // Reached with SaveOK false after a declined overwrite, and after a failed server save whose
  // local copy was written.
  if (!SaveOK) Abort();
  // The new name is taken over only now, so a failed save leaves the layout under its old name.
  LayoutName = name;
  SaveReported = SaveOK;
}

void TfrmZRBaseFmt::nuSaveClick(TObject* sender) {
  bool handled = false;
  DreamDesigner1SaveChanges(sender, handled);
  // An abort in the save skips this message, and so does the answer No, which leaves SaveReported
  // false.
  if (SaveReported)
    StoredMessage(*this, StoredText(*this, "SaveFormatOK", "保存格式档成功，当前的格式档名称变为：") + LayoutName,
                  mtInformation, TMsgDlgButtons{mbOK});
}

void TfrmZRBaseFmt::nuSaveAsClick(TObject*) {
  try {
    AnsiString name;
    if (!AskLayoutName(name, StoredText(*this, "SaveAsFormat", "另存凭证格式档"),
                       StoredText(*this, "SaveAsFormatName", "凭证格式档名称")))
      return;
    // SaveFormatToDB never sets this to true, so a false left by an earlier save would otherwise
    // make this one look failed.
    SaveOK = true;
    SaveFormatToDB(this, GetLayoutClassName(), name);
    if (!SaveOK) return;
    LayoutName = name;
    StoredMessage(*this, StoredText(*this, "SaveAsFormatOK", "另存格式档成功，当前的格式档名称变为：") + name,
                  mtInformation, TMsgDlgButtons{mbOK});
  } catch (const Exception&) {
    // A failed Save As has told the user already.
  }
}

// Writes the copy under the current name without asking.
void TfrmZRBaseFmt::nuSaveLocClick(TObject*) { SaveLocalCopy(LayoutName); }

void TfrmZRBaseFmt::nuLoadLocClick(TObject*) {
  try {
    if (StoredMessage(*this, Shown(*this, "是否加载上次保存失败时的修改!"), mtWarning, TMsgDlgButtons{mbYes, mbNo}) !=
        mrYes)
      return;
    AnsiString name;
    if (!AskLayoutName(name, Shown(*this, "加载本地凭证格式档"), Shown(*this, "凭证格式档名称"))) return;
    AnsiString fileName;
    LocalFileName(name, fileName);
    AnsiString text;
    // The file is found only if the name, the class and the interface language match those at
    // saving, as all three shape the path. A file that cannot be read leaves the form unchanged.
    if (ReadFileBytes(fileName, text)) ReadStoredLayout(*this, text, fileName);
    Hide();
  } catch (const Exception& e) {
    WriteToAlertFile(AlertLogName, e.Message, "D");
  }
}

void TfrmZRBaseFmt::FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift) {
  // While designing, the designer's own keys (its stop key, Delete) come first.
  if (DreamDesigner1 && DreamDesigner1->Active() && DreamDesigner1->KeyDown(key, shift)) {
    // A key the designer has used is cleared and goes no further, so it cannot also start a save
    // or a load.
    key = 0;
    return;
  }
  const char letter = static_cast<char>(std::toupper(key));
  if (shift == TShiftState{ssCtrl, ssAlt} && letter == 'L') nuLoadLocClick(sender);
  // The shift state is compared as a whole, so Ctrl+Shift+S does nothing. Ctrl+Alt+L was dealt
  // with above and also stops here.
  if (shift != TShiftState{ssCtrl}) return;
  if (letter == 'S') nuSaveClick(sender);
  if (letter == 'N') nuSaveAsClick(sender);
}
