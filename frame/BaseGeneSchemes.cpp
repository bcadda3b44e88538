/*
 * Saves the values of an option form's controls as a named scheme on the application server, and
 * lists, restores, renames and deletes such schemes. A scheme is a property list of
 * "component.property" entries and a values text with one line per entry in the same order; saving
 * and loading both walk the two in step. Controls, dates and panels each have their own way of
 * being written, and the restore must read exactly that. ClientDataSet1 holds the user's schemes
 * behind the list, so it has to be filled by a refresh before one can be opened.
 */
#include <vector>

#include "frame/BaseGeneF.h"
#include "library/CodeConverter.h"
#include "library/LibStrs.h"
#include "library/SelectPnl.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/data/SocketConnection.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/ExtCtrls.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/StdCtrls.h"
#include "platform/toolkit/TypInfo.h"

namespace {
constexpr const char* LanguageSection = "TfrmBaseGene";
// Inside a panel's value FieldSep parts the fields, RowSep ends a list row and ItemSep parts the
// columns of a row.
constexpr char ItemSep = '\x01';
constexpr char FieldSep = '\x03';
constexpr char RowSep = '\x04';
constexpr char EscapeMark = '\x02';
constexpr size_t MaxNameBytes = 20;

// The separators of the values text (CR LF between values, #1, #3 and #4
// inside a panel's value) and the mark itself are written as the mark and
// the character moved up by 64, so that any text a control holds comes back
// unchanged. Texts saved before hold no mark and read as they are.
bool NeedsEscape(char c) { return (c >= ItemSep && c <= RowSep) || c == '\r' || c == '\n'; }

AnsiString Escape(const AnsiString& text) {
  AnsiString out;
  out.reserve(text.size());
  for (char c : text) {
    if (NeedsEscape(c)) {
      out += EscapeMark;
      // A carriage return is 13, and 13 + 64 is 77, so it is written as the mark and "M".
      out += static_cast<char>(c + 64);
    } else {
      out += c;
    }
  }
  return out;
}

AnsiString Unescape(const AnsiString& text) {
  AnsiString out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A mark at the very end has no character to move back and is kept as it is. Otherwise the
    // index steps over the character just used.
    if (text[i] == EscapeMark && i + 1 < text.size()) {
      out += static_cast<char>(text[++i] - 64);
    } else {
      out += text[i];
    }
  }
  return out;
}

// A missing field reads as empty, so short values and rules need no length checks.
AnsiString Field(const std::vector<AnsiString>& fields, size_t index) {
  return index < fields.size() ? fields[index] : AnsiString();
}

// Takes the text before the first separator off Rest; the whole of it when there is none.
AnsiString NextPart(AnsiString& rest, const AnsiString& sep) {
  const size_t at = rest.find(sep);
  AnsiString part = rest.substr(0, at);
  rest = at == AnsiString::npos ? AnsiString() : rest.substr(at + sep.size());
  return part;
}

// Splits at the first dot: in "edA.Text" Pos gives 4, so the component is the 3 characters before
// it and the property the rest. False when there is no dot or either side is blank.
bool SplitEntry(const AnsiString& entry, AnsiString& component, AnsiString& property) {
  const int dot = Pos(".", entry);
  if (dot == 0) return false;
  component = Trim(Copy(entry, 1, dot - 1));
  property = Trim(Copy(entry, dot + 1, static_cast<int>(entry.size())));
  return !component.empty() && !property.empty();
}

// Every row ends with RowSep, the last one too. Each text is escaped on its own, so the separators
// around it stay the only real ones.
AnsiString ListText(const TSelectPanel* panel) {
  AnsiString text;
  TListItems* rows = panel->ListBox->Items();
  for (int i = 0; i < rows->Count(); ++i) {
    TListItem* row = rows->Item(i);
    text += Escape(row->Caption());
    for (int j = 0; j < row->SubItems()->Count(); ++j) text += ItemSep + Escape(row->SubItems()->Strings(j));
    text += RowSep;
  }
  return text;
}

bool RebuildList(TSelectPanel* panel, const AnsiString& text) {
  try {
    // The old rows go first, so a failure further down leaves the list with what was added until
    // then.
    panel->ListBox->Items()->Clear();
    for (const AnsiString& row : SplitString(text, RowSep)) {
      // The separator after the last row leaves an empty piece at the end, which is no row.
      if (row.empty()) continue;
      // The row is split before its texts are unescaped; the other way round a separator typed by
      // the user would cut the row.
      std::vector<AnsiString> items = SplitString(row, ItemSep);
      for (AnsiString& item : items) item = Unescape(item);
      panel->ListBox->AddItem(items);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// These kinds are saved as their number, and RestoreValue reads them back with StrToInt. Both
// sides must use this same test.
bool IsScalarKind(TTypeKind kind) { return kind == tkInteger || kind == tkInt64 || kind == tkChar || kind == tkSet; }

// Busy cursor for the scope of a long step.
class TBusyCursor {
 public:
  TBusyCursor() : saved_(Screen->Cursor) { Screen->Cursor = crHourGlass; }
  // Puts the old cursor back on every way out of the scope, a return or an exception included.
  ~TBusyCursor() { Screen->Cursor = saved_; }

 private:
  TCursor saved_;
};
}  // namespace

// The columns must match the rows of RefreshConditionList: the name is the caption and the
// creation date the first sub-item.
void TfrmBaseGene::SetupConditionColumns() {
  TListColumns* columns = lstCondition->Columns();
  columns->Clear();
  const auto add = [&](const char* key, const char* defaultText, TAlignment alignment) {
    TListColumn* column = columns->Add();
    column->Caption = LangText(key, defaultText);
    column->Alignment = alignment;
    column->SetWidth(-2);
  };
  add("sProjectName", "方案名称", taRightJustify);
  add("sCreateTime", "创建时间", taLeftJustify);
}

// Gives the text under which a date control is saved, moved by its rule. In a rule, field 0 is "0"
// for a panel, field 1 the control's name, fields 2 to 6 move the first date and 7 to 11 the
// second. When no rule names the control, value is left as it came in.
void TfrmBaseGene::GetDateSaveValue(TStrings* rules, AnsiString& value, TComponent* control) {
  for (int i = 0; i < rules->Count(); ++i) {
    const std::vector<AnsiString> rule = SplitString(rules->Strings(i), FieldSep);
    if (Field(rule, 1) != control->Name()) continue;
    // A rule moves the date only when it is on and not all of Count, Kind and Days are zero.
    const auto moved = [&](const AnsiString& date, size_t first) {
      const bool allZero =
          Field(rule, first + 1) == "0" && Field(rule, first + 3) == "0" && Field(rule, first + 4) == "0";
      if (Field(rule, first) != "Y" || allZero) return date;
      return UpdateDate(date, Field(rule, first + 1), Field(rule, first + 2), Field(rule, first + 3),
                        Field(rule, first + 4));
    };
    if (Field(rule, 0) != "0") {
      AnsiString date;
      ToStandardDate(As<TControl>(control)->Text(), date);
      value = moved(date, 2);
      return;
    }
    auto* panel = As<TSelectPanel>(control);
    AnsiString from, to;
    ToStandardDate(panel->edBegin->Text(), from);
    ToStandardDate(panel->edFinal->Text(), to);
    // A blank end has no date to move and stays blank, so an open range is saved as open.
    if (!Trim(from).empty()) from = moved(from, 2);
    if (!Trim(to).empty()) to = moved(to, 7);
    // The caller puts "sp_Range" in front, which makes the two dates fields 1 and 2, where
    // RestoreValue looks for them.
    value = from + FieldSep + to;
    return;
  }
}

// Builds the values text from the controls and sends it to the server under the given name. False
// covers both a refusal, which is shown to the user, and an exception, which is not.
bool TfrmBaseGene::SaveConditionScheme(const AnsiString& propList, const AnsiString& name, bool overwrite) {
  try {
    AnsiString values;
    AnsiString rest = propList;
    // Each pass takes one entry and adds one line, whether or not the component was found.
    while (!rest.empty()) {
      const AnsiString entry = Trim(NextPart(rest, ";"));
      AnsiString componentName, propName, value;
      TComponent* component = nullptr;
      if (SplitEntry(entry, componentName, propName)) component = FindComponent(componentName);
      const bool isDate = component && Pos(component->Name(), DateFieldList) > 0;
      if (auto* panel = As<TSelectPanel>(component)) {
        const TSelectStyle style = panel->Style();
        if (style == sp_Range && isDate) {
          AnsiString dates;
          GetDateSaveValue(DateRules, dates, panel);
          value = AnsiString("sp_Range") + FieldSep + dates;
        } else if (style == sp_Range) {
          value = AnsiString("sp_Range") + FieldSep + Escape(panel->edBegin->Text()) + FieldSep +
                  Escape(panel->edFinal->Text());
        } else if (style == sp_Discrete) {
          value = AnsiString("sp_Discrete") + FieldSep + ListText(panel);
        } else if (panel->UserChoice()) {
          // The word after the style tells the restore whether two range ends or list rows follow.
          value = AnsiString("sp_UserChoice") + FieldSep + "True" + FieldSep + Escape(panel->edBegin->Text()) +
                  FieldSep + Escape(panel->edFinal->Text());
        } else {
          value = AnsiString("sp_UserChoice") + FieldSep + "False" + FieldSep + ListText(panel);
        }
      } else if (const TPropInfo* info = component ? GetPropInfo(component, propName) : nullptr) {
        const TTypeKind kind = info->PropType->Kind;
        if (IsScalarKind(kind)) {
          value = IntToStr(GetOrdProp(component, info));
        } else if (kind == tkEnumeration) {
          // Written as the name of the value, which RestoreValue looks up again in the same type.
          value = GetEnumName(info->PropType, GetOrdProp(component, info));
        } else if (kind == tkFloat) {
          value = FloatToStr(GetFloatProp(component, info));
        } else if (kind == tkString || kind == tkWString) {
          // A date is saved in its standard form, so it can be shown in whatever date style the
          // form has when it is loaded.
          if (isDate)
            GetDateSaveValue(DateRules, value, component);
          else
            value = Escape(GetStrProp(component, info));
        }
      } else if (auto* combo = As<TCustomComboBox>(component)) {
        value = IntToStr(combo->ItemIndex());
      }
      // An empty value still adds its line. Without it, each later value would be restored into
      // the wrong control.
      values += value + "\r\n";
    }
    const Variant answer = AppServer.Call(
        "InsertConTable",
        {VarArrayOf({QxConverter->RecoverDataString(Variant(name)), Variant(UserID),
                     Variant(FormatDateTime("yyyymmdd", Date())), Variant(ProgramCode), Variant(SchemePropList),
                     QxConverter->RecoverDataString(Variant(values)), Variant(overwrite)})});
    // The server answers with an empty text on success and otherwise with the reason.
    if (answer.AsString().empty()) return true;
    // A refused save (a name the user has already, without overwrite) must
    // not look like one that was kept.
    CodeMessageDlg(QxConverter->ConvertDataString(answer).AsString(), mtError, TMsgDlgButtons{mbOK});
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

// Does nothing here. btnOpenClick calls it after each scheme it loads, also one restored in part,
// and does not use the result.
bool TfrmBaseGene::AfterSchemeLoaded() { return true; }

// Called ahead of each value that is about to be restored. A panel's value comes in raw, with its
// separators and marks; any other is already unescaped.
void TfrmBaseGene::BeforeRestoreValue(TComponent*, const AnsiString&) {}

void TfrmBaseGene::AfterRestoreValue(TComponent*, const AnsiString&) {}

namespace {
// Applies one value; false ends the restore (a property of a kind no value fits).
bool RestoreValue(TfrmBaseGene& form, TComponent* component, const AnsiString& propName, const AnsiString& value) {
  const bool isDate = Pos(component->Name(), form.DateFieldList) > 0;
  AnsiString mask, sep;
  // Turns a stored date into the form's own style; one that reads as 0 gives an empty text. The
  // separator is captured by reference, as it is fetched only after this point.
  const auto dateText = [&](const AnsiString& text) {
    const TDateTime date = TransDateIn(text);
    return date == 0 ? AnsiString() : DateToString(date, form.GetDateStyle(), sep);
  };
  if (isDate) {
    form.GetDateMask(mask);
    form.GetDateSeparator(sep);
  }
  if (auto* panel = As<TSelectPanel>(component)) {
    const std::vector<AnsiString> fields = SplitString(value, FieldSep);
    const AnsiString kind = Field(fields, 0);
    if (kind == "sp_Range") {
      if (isDate) {
        // The mask goes in before the texts, so that they are taken in under the mask that fits
        // their style.
        panel->SetEditMask(mask);
        panel->edBegin->SetText(dateText(Field(fields, 1)));
        panel->edFinal->SetText(dateText(Field(fields, 2)));
      } else {
        panel->edBegin->SetText(Unescape(Field(fields, 1)));
        panel->edFinal->SetText(Unescape(Field(fields, 2)));
      }
    } else if (kind == "sp_Discrete") {
      if (!RebuildList(panel, Field(fields, 1))) throw Exception("parse spSaveValue error");
    } else if (kind == "sp_UserChoice") {
      // The lookup gives 0 or 1 for the two names and a negative number for anything else, which
      // is an error rather than a "False".
      const int choice = GetEnumValue(TypeInfo<bool>(), Field(fields, 1));
      if (choice < 0) throw EConvertError("'" + Field(fields, 1) + "' is not a valid Boolean value");
      panel->SetUserChoice(choice == 1);
      if (Field(fields, 1) != "True") {
        RebuildList(panel, Field(fields, 2));
      } else {
        panel->edBegin->SetText(Unescape(Field(fields, 2)));
        panel->edFinal->SetText(Unescape(Field(fields, 3)));
      }
    }
    // A panel is finished here, so AfterRestoreValue is not called for it.
    return true;
  }
  if (const TPropInfo* info = GetPropInfo(component, propName)) {
    const TTypeKind kind = info->PropType->Kind;
    if (IsScalarKind(kind)) {
      // StrToInt throws on a text that is no number; LoadConditionScheme catches that and reports
      // the scheme as incomplete.
      SetOrdProp(component, info, StrToInt(value));
    } else if (kind == tkEnumeration) {
      const int ordinal = GetEnumValue(info->PropType, value);
      if (ordinal < 0) throw EConvertError("'" + value + "' is not a valid " + info->PropType->Name + " value");
      SetOrdProp(component, info, ordinal);
    } else if (kind == tkFloat) {
      SetFloatProp(component, info, StrToFloat(value));
    } else if (kind == tkString || kind == tkWString) {
      if (isDate) {
        // An edit with a mask gets the one for the current date style first, and then the text.
        if (GetPropInfo(component, "EditMask")) SetStrProp(component, "EditMask", mask);
        SetStrProp(component, info, dateText(value));
      } else {
        SetStrProp(component, info, Unescape(value));
      }
    } else {
      return false;
    }
  } else if (auto* combo = As<TCustomComboBox>(component)) {
    combo->SetItemIndex(StrToInt(value));
  }
  form.AfterRestoreValue(component, Unescape(value));
  return true;
}

// Whether the form's own property list names the entry: a stored scheme
// sets nothing the form does not offer for saving.
bool Offered(const AnsiString& ownList, const AnsiString& componentName, const AnsiString& propName) {
  AnsiString rest = ownList;
  while (!rest.empty()) {
    AnsiString component, property;
    if (SplitEntry(Trim(NextPart(rest, ";")), component, property) && SameText(component, componentName) &&
        SameText(property, propName))
      return true;
  }
  return false;
}
}  // namespace

// Applies a stored scheme to the form. What was set before a failure stays set, and false tells
// the caller that the restore was not complete.
bool TfrmBaseGene::LoadConditionScheme(const AnsiString& propList, const AnsiString& values) {
  bool complete = true;
  try {
    AnsiString entries = propList;
    AnsiString rest = values;
    while (!entries.empty()) {
      const AnsiString entry = Trim(NextPart(entries, ";"));
      // Taken before any entry is skipped, so an entry that is unknown or not offered still uses
      // up its own line.
      const AnsiString value = NextPart(rest, "\r\n");
      AnsiString componentName, propName;
      if (!SplitEntry(entry, componentName, propName) || !Offered(SchemePropList, componentName, propName)) continue;
      TComponent* component = FindComponent(componentName);
      if (!component) continue;
      BeforeRestoreValue(component, As<TSelectPanel>(component) ? value : Unescape(value));
      // A value no property kind fits stops the restore; the rest stays unapplied.
      if (!RestoreValue(*this, component, propName, value)) {
        complete = false;
        break;
      }
    }
  } catch (const std::exception&) {
    complete = false;
  }
  // A restored value may have ticked what the user's rights do not allow.
  try {
    // Runs after a broken restore as well, since some values may already be in place.
    ApplyRights();
  } catch (const std::exception&) {
    return false;
  }
  return complete;
}

bool TfrmBaseGene::RefreshConditionList() {
  // Without a server connection the list is left as it is.
  if (!AppServer.AsDispatch()) return false;
  TBusyCursor busy;
  TListItems* rows = lstCondition->Items();
  rows->BeginUpdate();
  const TViewStyle style = lstCondition->ViewStyle;
  try {
    // The list is filled in the vsList view, and the user's own view is put back on both ways out.
    lstCondition->ViewStyle = vsList;
    rows->Clear();
    AppServer.Call("LoadTable", {VarArrayOf({Variant(UserID), Variant(ProgramCode)})});
    ClientDataSet1->Close();
    // The index is dropped before the dataset opens again and set once it is open. FindKey
    // elsewhere passes name, user and program code, so the three index fields must keep that
    // order.
    ClientDataSet1->SetIndexFieldNames("");
    ClientDataSet1->Open();
    ClientDataSet1->SetIndexFieldNames("NCONDITION;CREATOR;PROGRAMME");
    for (ClientDataSet1->First(); !ClientDataSet1->Eof(); ClientDataSet1->Next()) {
      TListItem* row = rows->Add();
      row->SetImageIndex(0);
      Variant caption;
      ConvertDataString(Variant(ClientDataSet1->FieldByName("NCONDITION")->AsString()), caption);
      row->SetCaption(caption.AsString());
      // The stored date is shown in the system's short date format.
      row->SubItems()->Add(
          FormatDateTime("ddddd", TransDateIn(ClientDataSet1->FieldByName("CREATE_DATE")->AsString())));
    }
  } catch (const std::exception&) {
    // The form is shown before the server knows the user; a list that cannot
    // be read then stays empty rather than stopping the form.
    lstCondition->ViewStyle = style;
    rows->EndUpdate();
    return false;
  }
  lstCondition->ViewStyle = style;
  rows->EndUpdate();
  return true;
}

// Moving the focus to the panel makes the field being edited run its exit check. If that fails,
// Abort ends the action without a message of its own.
void TfrmBaseGene::btnInsertClick(TObject*) {
  pnlCondition->SetFocus();
  if (CheckFailed) Abort();
}

void TfrmBaseGene::btnOpenClick(TObject*) {
  TListItem* row = lstCondition->Selected();
  if (!row) return;
  // The list shows the converted name, while the dataset is searched by the name as stored, so it
  // is turned back first.
  const Variant name = QxConverter->RecoverDataString(Variant(row->Caption()));
  // A dataset that is closed, or has no such record, ends the click without a message.
  if (!ClientDataSet1->Active() || !ClientDataSet1->FindKey({name, Variant(UserID), Variant(ProgramCode)})) return;
  TBusyCursor busy;
  const AnsiString propList = ClientDataSet1->FieldByName("SCONDITION")->AsString();
  Variant values;
  ConvertDataString(Variant(ClientDataSet1->FieldByName("VCONDITION")->AsString()), values);
  if (!LoadConditionScheme(propList, values.AsString())) ShowMessageCode("R;200235");
  AfterSchemeLoaded();
}

void TfrmBaseGene::btnDeleteClick(TObject*) {
  TListItem* row = lstCondition->Selected();
  if (!row) return;
  const AnsiString question = LangText("sDeleteProj", "确实要删除此方案吗？") + row->Caption();
  if (CodeMessageDlg(question, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) != mrYes) return;
  const AnsiString answer =
      AppServer
          .Call("DeleteConTable", {VarArrayOf({QxConverter->RecoverDataString(Variant(row->Caption())), Variant(UserID),
                                               Variant(ProgramCode)})})
          .AsString();
  // A text in the answer is the server's reason for not deleting. It is raised before the refresh,
  // so the list still shows the scheme.
  if (!answer.empty()) throw Exception(answer);
  RefreshConditionList();
}

// Checks a name edited in the list and renames the scheme on the server. s is what the list will
// show, so each refusal puts the old name back into it.
void TfrmBaseGene::lstConditionEdited(TObject*, TListItem* item, AnsiString& s) {
  const AnsiString oldName = item->Caption();
  const auto refuse = [&](const char* key, const char* defaultText) {
    CodeMessageDlg(LangText(key, defaultText), mtError, TMsgDlgButtons{mbOK});
    s = oldName;
  };
  if (Trim(s).empty()) return refuse("sProjNameEmpty", "方案名不可空白!");
  // The limit is in bytes of the database's code page, in which the name is kept.
  if (QxConverter->RecoverDataString(Variant(s)).AsString().size() > MaxNameBytes)
    return refuse("sProjNameError", "方案名长度不可大于20!");
  TListItems* rows = lstCondition->Items();
  // The edited row is left out, or an unchanged name would clash with itself. The comparison minds
  // upper and lower case.
  for (int i = 0; i < rows->Count(); ++i)
    if (rows->Item(i) != item && rows->Item(i)->Caption() == s) return refuse("sProjNameExist", "此方案名称已经存在！");
  // An unchanged name needs no call to the server.
  if (s == oldName) return;
  const Variant oldKey = QxConverter->RecoverDataString(Variant(oldName));
  const Variant newKey = QxConverter->RecoverDataString(Variant(s));
  const AnsiString answer = AppServer
                                .Call("ChangeConName", {VarArrayOf({oldKey, Variant(UserID), Variant(ProgramCode)}),
                                                        VarArrayOf({newKey, Variant(UserID), Variant(ProgramCode)})})
                                .AsString();
  if (!answer.empty()) {
    // Called before the throw, so the row shows its old name again by the time the exception
    // leaves.
    refuse("sFailedRename", "更改方案名失败!");
    throw Exception(answer);
  }
  // The local record is renamed too, so btnOpenClick finds the scheme by its new name without a
  // refresh. FindKey also moves to the record that Edit then changes.
  if (ClientDataSet1->Active() && ClientDataSet1->FindKey({oldKey, Variant(UserID), Variant(ProgramCode)})) {
    ClientDataSet1->Edit();
    ClientDataSet1->FieldByName("NCONDITION")->SetAsString(newKey.AsString());
    ClientDataSet1->Post();
  }
}

void TfrmBaseGene::lstConditionKeyDown(TObject*, uint16_t&, TShiftState) {}

namespace {
// Changes the view and ticks the chosen menu item alone, unticking the others in the list. Callers
// pass all four, so that one tick remains.
void ShowView(TListView* list, TViewStyle style, TMenuItem* chosen, std::initializer_list<TMenuItem*> items) {
  list->Items()->BeginUpdate();
  list->ViewStyle = style;
  list->Items()->EndUpdate();
  for (TMenuItem* item : items) item->SetChecked(item == chosen);
}
}  // namespace

void TfrmBaseGene::ViewIconExecute(TObject*) { ShowView(lstCondition, vsIcon, N7, {N7, N8, N9, N10}); }

void TfrmBaseGene::ViewSmallIconExecute(TObject*) { ShowView(lstCondition, vsSmallIcon, N8, {N7, N8, N9, N10}); }

void TfrmBaseGene::ViewListExecute(TObject*) { ShowView(lstCondition, vsList, N9, {N7, N8, N9, N10}); }

void TfrmBaseGene::ViewReportExecute(TObject*) { ShowView(lstCondition, vsReport, N10, {N7, N8, N9, N10}); }

void TfrmBaseGene::ToolButton1Click(TObject* sender) {
  static const char* const views[] = {"ViewIcon", "ViewSmallIcon", "ViewList", "ViewReport"};
  // Tag holds the place in the cycle: 0 goes to 1, and 3 goes to (3 + 1) % 4 = 0. From 0 the first
  // click therefore shows the small icons.
  ToolButton1->Tag = (ToolButton1->Tag + 1) % 4;
  const AnsiString name = AnsiString(views[ToolButton1->Tag]) + "Execute";
  // The handler is looked up by name among the class's published methods, so one that is renamed
  // or not published is not found and the click just moves the Tag on.
  if (const TMethodInfo* method = FindPublishedMethod(ClassType(), name))
    TNotifyEvent::FromMethod(TMethod{method->Code, this})(sender);
}
