// Dates in the user's style: the style and separator of the company's
// settings, the masks and blank texts of date fields, the conversion between
// what the user types and "YYYYMMDD", the check of a date field when it is
// left, the hooking of the form's date fields, and the host's date picker.
#include <set>

#include "frame/BaseGeneF.h"
#include "library/LibStrs.h"
#include "library/SelectPnl.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Mask.h"
#include "platform/toolkit/TypInfo.h"

namespace {
constexpr const char* LanguageSection = "TfrmBaseGene";

// True for the styles that put the year last: 2 is month, day, year and 3 is day, month, year.
// Masks and blank texts need only this difference.
bool IsDayFirstStyle(int32_t style) { return style == 2 || style == 3; }

// Style 4 counts Republic-of-China years, which reach three digits from
// 2011 on, so its fields hold three year digits as style 5 does.
AnsiString YearMask(int32_t style) {
  switch (style) {
    case 1:
    case 2:
    case 3:
      return "9999";
    case 4:
    case 5:
      return "999";
    default:
      return "";
  }
}

// One blank for each digit of the year mask, so a blank date has the width of an empty masked
// field.
AnsiString BlankYear(int32_t style) { return AnsiString(YearMask(style).size(), ' '); }

// A trimmed part of a typed date as a number; -1 when it is none.
int32_t DatePart(const AnsiString& part) { return StrToIntDef(Trim(part), -1); }

// Cuts the list at its commas and drops empty parts: "edA, ,edB" gives edA and edB. SetDateFields
// relies on this when it joins to an empty list.
std::vector<AnsiString> FieldNames(const AnsiString& list) {
  std::vector<AnsiString> names;
  AnsiString rest = list;
  while (!rest.empty()) {
    const AnsiString name = Trim(CutToken(rest, ","));
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

bool ListsName(const AnsiString& list, const AnsiString& name) {
  for (const AnsiString& item : FieldNames(list))
    if (SameText(item, name)) return true;
  return false;
}

// The handler halves are kept as the objects of their entries.
void SaveHalf(TStrings* saved, const AnsiString& entry, void* half) {
  // A method is a code and a data pointer, each under an entry of its own. An entry already there
  // is overwritten, since a second of the same name would not be found by IndexOf. The pointers
  // are no real objects: the list must neither free nor call them.
  const int index = saved->IndexOf(entry);
  if (index >= 0)
    saved->SetObjects(index, static_cast<TObject*>(half));
  else
    saved->AddObject(entry, static_cast<TObject*>(half));
}

// Null when there is no list or no such entry; callers take a null code half as "no handler of its
// own".
void* SavedHalf(TStrings* saved, const AnsiString& entry) {
  const int index = saved ? saved->IndexOf(entry) : -1;
  return index >= 0 ? static_cast<void*>(saved->Objects(index)) : nullptr;
}

void DropHalf(TStrings* saved, const AnsiString& entry) {
  const int index = saved ? saved->IndexOf(entry) : -1;
  if (index >= 0) saved->Delete(index);
}

TDateType DateTypeOfStyle(int32_t style) {
  switch (style) {
    case 1:
      return dt_YYYYMMDD;
    case 2:
      return dt_MMDDYYYY;
    case 3:
      return dt_DDMMYYYY;
    case 4:
      return dt_YYMMDD;
    case 5:
      return dt_YYYMMDD;
    default:
      return dt_NoneCare;
  }
}
}  // namespace

// Reads the setting anew at each call and refreshes UserDateStyle. A value that is no number
// counts as style 1, but a number outside 1 to 5 is passed on and meets the default branches.
int32_t TfrmBaseGene::GetDateStyle() {
  AnsiString value;
  GetSysInfo("Sys001", value);
  UserDateStyle = StrToIntDef(Trim(value), 1);
  return UserDateStyle;
}

void TfrmBaseGene::GetDateSeparator(AnsiString& sep) {
  GetSysInfo("Sys002", sep);
  if (sep.empty()) sep = "/";
  UserDateSeparator = sep;
}

void TfrmBaseGene::GetDateMask(AnsiString& mask) {
  const int32_t style = GetDateStyle();
  AnsiString sep;
  GetDateSeparator(sep);
  const AnsiString year = YearMask(style);
  // With "/" style 1 gives "9999/99/99;1; " and style 3 "99/99/9999;1; ". The 1 keeps the
  // separators in the field's text, where ToStandardDate looks for them, and the last part makes
  // the space the blank character.
  mask = (IsDayFirstStyle(style) ? "99" + sep + "99" + sep + year : year + sep + "99" + sep + "99") + ";1; ";
}

// Must have the shape an empty field shows under GetDateMask, "    /  /  " for style 1, because
// ToStandardDate recognises an empty date by comparing with it.
void TfrmBaseGene::GetBlankDate(AnsiString& text) {
  const int32_t style = GetDateStyle();
  AnsiString sep;
  GetDateSeparator(sep);
  const AnsiString year = BlankYear(style);
  text = IsDayFirstStyle(style) ? "  " + sep + "  " + sep + year : year + sep + "  " + sep + "  ";
}

void TfrmBaseGene::GetBlankMonth(AnsiString& text) {
  const int32_t style = GetDateStyle();
  AnsiString sep;
  GetDateSeparator(sep);
  const AnsiString year = BlankYear(style);
  text = IsDayFirstStyle(style) ? "  " + sep + year : year + sep + "  ";
}

// Gives an empty result for a blank date and the trimmed text unchanged when a part is no number,
// so that a later check can refuse it. It only rearranges: month 13 passes through, and finding it
// is left to CheckDate.
void TfrmBaseGene::ToStandardDate(const AnsiString& text, AnsiString& result) {
  const int32_t style = GetDateStyle();
  const AnsiString trimmed = Trim(text);
  // Cleared only after the text has been copied, so both arguments may be the same variable.
  result.clear();
  AnsiString blank;
  GetBlankDate(blank);
  if (trimmed.empty() || trimmed == Trim(blank)) return;
  try {
    AnsiString sep;
    GetDateSeparator(sep);
    AnsiString rest = trimmed;
    // The parts are taken in the order typed; the style gives them their meaning below. A surplus
    // separator stays in the third part and makes it no number.
    const int32_t a = DatePart(CutToken(rest, sep));
    const int32_t b = DatePart(CutToken(rest, sep));
    const int32_t c = DatePart(rest);
    if (a == -1 || b == -1 || c == -1) {
      result = trimmed;
      return;
    }
    switch (style) {
      case 1:
        result = Format("%d%.2d%.2d", {a, b, c});
        break;
      case 2:
        // Month, day, year: "03/05/2024" gives "20240305".
        result = Format("%d%.2d%.2d", {c, a, b});
        break;
      case 3:
        result = Format("%d%.2d%.2d", {c, b, a});
        break;
      case 4:
      case 5:
        // Republic-of-China years count from 1911: "113/3/5" gives "20240305".
        result = Format("%d%.2d%.2d", {a + 1911, b, c});
        break;
      // An unknown style leaves the result empty, which callers read as a blank date.
      default:
        break;
    }
  } catch (const std::exception&) {
    result = trimmed;
  }
}

// The month form of ToStandardDate, with the same answers for blank and unreadable text; style 4
// turns "113/03" into "202403".
void TfrmBaseGene::ToStandardMonth(const AnsiString& text, AnsiString& result) {
  const int32_t style = GetDateStyle();
  const AnsiString trimmed = Trim(text);
  result.clear();
  AnsiString blank;
  GetBlankMonth(blank);
  if (trimmed.empty() || trimmed == Trim(blank)) return;
  try {
    AnsiString sep;
    GetDateSeparator(sep);
    AnsiString rest = trimmed;
    const int32_t a = StrToIntDef(Trim(CutToken(rest, sep)), 0);
    const int32_t b = StrToIntDef(Trim(rest), 0);
    // Zero marks an unreadable part here, so a typed month or year of 0 also comes back as typed.
    if (a == 0 || b == 0) {
      result = trimmed;
      return;
    }
    switch (style) {
      case 1:
        result = Format("%d%.2d", {a, b});
        break;
      case 2:
      case 3:
        result = Format("%d%.2d", {b, a});
        break;
      case 4:
      case 5:
        result = Format("%d%.2d", {a + 1911, b});
        break;
      default:
        break;
    }
  } catch (const std::exception&) {
    result = trimmed;
  }
}

// Entering prepares the field and passes; leaving checks its dates and sends the focus back to the
// first bad one. A select panel counts as two edits, beginning before end. A control of another
// kind gets a message and fails, which also keeps its own handler from running.
bool TfrmBaseGene::CheckDateControl(TComponent* control, bool entering) {
  std::vector<TCustomEdit*> edits;
  auto* panel = As<TSelectPanel>(control);
  if (panel) {
    edits = {panel->edBegin, panel->edFinal};
  } else if (As<TCustomMaskEdit>(control) || As<TEdit>(control)) {
    edits = {static_cast<TCustomEdit*>(control)};
  } else {
    ShowMessage(LangText("sDatePramError", "判断日期的函数第一个参数错误, 只能传下列三种物件:") +
                "\rTSelectPanel, TMaskedit, TEdit");
    ShowMessageCode("");
    return false;
  }

  AnsiString code;
  bool passed = true;
  if (entering) {
    AnsiString mask;
    GetDateMask(mask);
    if (panel) {
      // Assigned only when it differs, so entering again leaves the panel's fields alone.
      if (panel->EditMask() != mask) panel->SetEditMask(mask);
    } else if (auto* maskEdit = As<TCustomMaskEdit>(control)) {
      if (maskEdit->EditMask() != mask) maskEdit->SetEditMask(mask);
    } else if (Trim(edits[0]->Text()).empty()) {
      // Only an empty edit shows the blank date; a typed date stays.
      AnsiString blank;
      GetBlankDate(blank);
      edits[0]->SetText(blank);
    }
  } else {
    TCustomEdit* firstBad = nullptr;
    for (TCustomEdit* edit : edits) {
      AnsiString standard;
      ToStandardDate(edit->Text(), standard);
      // An empty date is allowed; only a filled one must be a real day.
      if (!standard.empty() && !CheckDate(standard) && !firstBad) firstBad = edit;
    }
    if (firstBad) {
      passed = false;
      code = "E;000005";
      if (firstBad->CanFocus()) firstBad->SetFocus();
    }
  }
  // Comes after SetFocus on purpose: taking the focus back runs the enter check, which ends here
  // with an empty code and would wipe the error if it had been shown earlier.
  ShowMessageCode(code);
  return passed;
}

// A new list is put in front of the old one, "edB" after "edA" giving "edB,edA", unless it names
// edPrintDate: then it replaces the old list.
void TfrmBaseGene::SetDateFields(const AnsiString& list) {
  AnsiString fields = Trim(list);
  if (fields == DateFieldList) return;
  if (!DateFieldList.empty()) {
    // The old fields get their own handlers back first, so that hooking them again saves those and
    // not the date handlers.
    UnhookDateFields(DateFieldList);
    if (!ListsName(fields, "edPrintDate")) fields += "," + DateFieldList;
  }
  DateFieldList = fields;
  HookDateFields(fields);
}

// Puts the form's date handlers in place of each field's OnEnter and OnExit and keeps the field's
// own for CheckDateFieldEvent to call. Names without a component, and components without these
// events, are passed over.
void TfrmBaseGene::HookDateFields(const AnsiString& list) {
  const TMethod enterHandler = OnDateFieldEnter.Method();
  const TMethod exitHandler = OnDateFieldExit.Method();
  std::set<TComponent*> hooked;
  for (const AnsiString& name : FieldNames(list)) {
    TComponent* component = FindComponent(name);
    // A field named twice would save the date handler as its own and call itself.
    if (!component || !hooked.insert(component).second) continue;
    const std::pair<const char*, TMethod> events[] = {{"OnEnter", enterHandler}, {"OnExit", exitHandler}};
    for (const auto& [eventName, handler] : events) {
      const TPropInfo* prop = GetPropInfo(component, eventName);
      if (!prop || prop->PropType->Kind != tkMethod) continue;
      const TMethod own = GetMethodProp(component, prop);
      // A field that already has the date handler is not saved, or CheckDateFieldEvent would find
      // itself as the field's own handler and never end.
      if (own.Code && own.Data && !(own == handler) && SavedFieldEvents) {
        // The entries are keyed by the component's name, so it must not change while the field is
        // hooked.
        SaveHalf(SavedFieldEvents, component->Name() + "." + eventName + ".Code", own.Code);
        SaveHalf(SavedFieldEvents, component->Name() + "." + eventName + ".Data", own.Data);
      }
      SetMethodProp(component, prop, handler);
    }
    if (auto* panel = As<TSelectPanel>(component)) {
      panel->ValueType = vt_Date;
      GetDateSeparator(panel->DateSign);
      panel->DateType = DateTypeOfStyle(GetDateStyle());
    }
  }
}

void TfrmBaseGene::UnhookDateFields(const AnsiString& list) {
  std::set<TComponent*> unhooked;
  for (const AnsiString& name : FieldNames(list)) {
    TComponent* component = FindComponent(name);
    // A second pass over the same field would find its entries already dropped and clear the
    // handler just restored.
    if (!component || !unhooked.insert(component).second) continue;
    for (const char* eventName : {"OnEnter", "OnExit"}) {
      const TPropInfo* prop = GetPropInfo(component, eventName);
      if (!prop || prop->PropType->Kind != tkMethod) continue;
      const AnsiString entry = component->Name() + "." + eventName;
      // A field with nothing saved gets a method of two nulls, which leaves the event empty.
      SetMethodProp(
          component, prop,
          TMethod{SavedHalf(SavedFieldEvents, entry + ".Code"), SavedHalf(SavedFieldEvents, entry + ".Data")});
      DropHalf(SavedFieldEvents, entry + ".Code");
      DropHalf(SavedFieldEvents, entry + ".Data");
    }
  }
}

void TfrmBaseGene::DateFieldEnter(TObject* sender) {
  // Forgets the failure of an earlier field, which would otherwise keep this one's own handler
  // from running.
  CheckFailed = false;
  if (auto* control = As<TWinControl>(sender)) CheckDateFieldEvent(control, "OnEnter");
}

void TfrmBaseGene::DateFieldExit(TObject* sender) {
  // Leaving for the cancel control skips both the date check and the field's own exit handler, so
  // a bad date cannot hold the user in the form.
  if (CancelHasFocus()) return;
  if (auto* control = As<TWinControl>(sender)) CheckDateFieldEvent(control, "OnExit");
}

void TfrmBaseGene::CheckDateFieldEvent(TComponent* component, const AnsiString& eventName) {
  if (ListsName(DateFieldList, component->Name())) {
    // A failed check gives the focus back, which enters the field and clears
    // the flag before this check ends; so the check of the field at hand decides.
    CheckFailed = !CheckDateControl(component, SameText(eventName, "OnEnter"));
  }
  // The field's own handler runs only after a passed check, so it does not meet a date that was
  // refused.
  if (CheckFailed) return;
  const AnsiString entry = component->Name() + "." + eventName;
  const TMethod own{SavedHalf(SavedFieldEvents, entry + ".Code"), SavedHalf(SavedFieldEvents, entry + ".Data")};
  if (own.Code) TNotifyEvent::FromMethod(own)(component);
}

// The result starts as the text shown and changes only when a real date is picked; a missing
// service, an answer that is no date and an exception all leave it as it was.
void TfrmBaseGene::ShowDatePicker(const AnsiString& text, AnsiString& result) {
  result = text;
  if (F2WindowService.IsEmpty()) return;
  const int32_t style = GetDateStyle();
  AnsiString sep;
  GetDateSeparator(sep);
  // The picker opens on the date the field shows, whatever the style.
  AnsiString initial;
  ToStandardDate(text, initial);
  // Anything but a real eight-digit date opens the picker on today: in style 1 "24/3/5" becomes
  // "240305", which is too short.
  if (initial.size() != 8 || TransDateIn(initial) == 0) initial = FormatDateTime("yyyymmdd", Date());
  try {
    // The first value tells the picker whether the style counts Republic-of-China years; the date
    // itself goes over in the standard form in either case.
    const Variant request = VarArrayOf({Variant(style == 4 || style == 5), Variant(initial), Variant(CompanyDB)});
    const AnsiString answer = Trim(F2WindowService.Call("ShowInputDay", {request}).AsString());
    const TDateTime picked = TransDateIn(answer);
    if (picked == 0) return;
    result = DateToString(picked, style, sep);
    // The three year positions of a style-4 field take a two-digit year only after a blank.
    if (style == 4 && Pos(sep, result) == 3) result = " " + result;
  } catch (const std::exception&) {
    result = text;
  }
}
