// Required fields: a report names them, they are marked in a pale yellow, and
// the run buttons first check that each holds a value.
#include "frame/BaseGeneF.h"
#include "library/LibStrs.h"
#include "library/LibVCLs.h"
#include "library/QxSpin.h"
#include "library/SelectPnl.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Buttons.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Mask.h"

namespace {
// The bytes of a TColor run blue, green, red: AF, FF, FF is full red and green with less blue,
// hence the pale yellow.
constexpr TColor MarkColour = 0xAFFFFF;
// The buttons whose click handler is replaced so that the required check comes first. A form need
// not have all of them.
const char* const RunButtons[] = {"btnOk", "btnQuery", "btnDesign", "btnPeriod"};

struct TRequiredEntry {
  AnsiString Name;
  // A flag of "N" or an integer only marks the field.
  bool Checked = true;
  // 0 stands for the whole panel, 1 to 3 for one part as PanelPart numbers them.
  int Part = 0;
};

// Reads "name;flag;part". "pnlItem;Y;2" is checked and marks edFinal; "edNote;N" is marked without
// being checked.
TRequiredEntry ParseEntry(AnsiString entry) {
  TRequiredEntry result;
  result.Name = Trim(CutToken(entry, ";"));
  const AnsiString flag = Trim(CutToken(entry, ";"));
  int32_t number = 0;
  // An empty flag is neither "N" nor an integer, so a bare name is checked.
  result.Checked = !SameText(flag, "N") && !TryStrToInt(flag, number);
  const int32_t part = StrToIntDef(Trim(CutToken(entry, ";")), 0);
  // A part outside 0 to 3 counts as 0, so 5 marks the whole panel.
  result.Part = part >= 0 && part <= 3 ? part : 0;
  return result;
}

std::vector<TRequiredEntry> ParseList(AnsiString list) {
  std::vector<TRequiredEntry> entries;
  while (!list.empty()) entries.push_back(ParseEntry(CutToken(list, ",")));
  return entries;
}

// Part 1 edBegin, 2 edFinal, 3 ListBox, as the list names them.
TWinControl* PanelPart(TSelectPanel* panel, int index) {
  switch (index) {
    case 1:
      return panel->edBegin;
    case 2:
      return panel->edFinal;
    default:
      return panel->ListBox;
  }
}

const char* const PanelSuffixes[] = {".edBegin", ".edFinal", ".ListBox"};

// The colours as designed, part by part, the way RecordColours and
// RestoreColours both walk the form.
template <class Visit>
void WalkColours(TWinControl* control, Visit&& visit) {
  for (int i = 0; i < control->ControlCount(); ++i) {
    auto* child = As<TWinControl>(control->Controls(i));
    if (!child) continue;
    if (auto* panel = As<TSelectPanel>(child)) {
      for (int part = 1; part <= 3; ++part)
        visit(panel->Name() + PanelSuffixes[part - 1], static_cast<TControl*>(PanelPart(panel, part)));
    } else if (child->ControlCount() > 0 && !child->Is<TQxSpinEdit>()) {
      WalkColours(child, visit);
    } else if (CheckPropertyExist(child, "Color")) {
      visit(child->Name(), static_cast<TControl*>(child));
    }
  }
}

// One blank end is enough for the range to count as empty.
bool PanelRangeEmpty(TSelectPanel* panel) {
  return Trim(panel->edBegin->Text()).empty() || Trim(panel->edFinal->Text()).empty();
}

// What a masked edit shows with nothing typed, read off a scratch edit so
// that the field itself keeps its text, caret and events.
AnsiString BlankMaskText(const AnsiString& mask) {
  TMaskEdit scratch(nullptr);
  scratch.SetEditMask(mask);
  scratch.SetText("");
  return scratch.Text();
}
}  // namespace

// Marks the named fields and puts the check in front of the run buttons. RecordColours must have
// run before the first marking, since RestoreColours can only bring back what was recorded.
void TfrmBaseGene::SetRequiredFields(const AnsiString& list) {
  const AnsiString trimmed = Trim(list);
  // The old marks and handlers are taken back before the new list is applied, or fields no longer
  // listed would stay yellow.
  if (!RequiredFieldList.empty()) {
    RestoreColours(this);
    RestoreRunButtons();
  }
  RequiredFieldList = trimmed;
  for (const TRequiredEntry& entry : ParseList(trimmed)) {
    TComponent* component = FindComponent(entry.Name);
    if (!component) continue;
    if (auto* panel = As<TSelectPanel>(component)) {
      for (int part = 1; part <= 3; ++part)
        if (entry.Part == 0 || entry.Part == part) PanelPart(panel, part)->SetColor(MarkColour);
    } else if (CheckPropertyExist(component, "Color")) {
      SetOrdinalProperty(component, "Color", static_cast<int32_t>(MarkColour));
    }
    HookRunButtons();
  }
}

void TfrmBaseGene::RecordColours(TWinControl* control) {
  WalkColours(control, [this](const AnsiString& name, TControl* part) {
    // Stored as "name=number", the form in which Values finds it again.
    RequiredColors->Add(name + "=" + IntToStr(static_cast<int64_t>(part->Color())));
  });
}

void TfrmBaseGene::RestoreColours(TWinControl* control) {
  WalkColours(control, [this](const AnsiString& name, TControl* part) {
    const AnsiString colour = RequiredColors->Values(name);
    // A part with no recorded colour keeps the one it has.
    if (!colour.empty()) part->SetColor(static_cast<TColor>(StrToIntDef(colour, 0)));
  });
}

void TfrmBaseGene::HookRunButtons() {
  for (const char* name : RunButtons) {
    TComponent* button = FindComponent(name);
    if (!button || !CheckPropertyExist(button, "OnClick")) continue;
    // A handler is a pair of pointers, code and object, so it is kept as two entries, such as
    // "btnOk.OnClick.Code" and "btnOk.OnClick.Data". RequiredButtonClick joins them again.
    const TMethod own = GetObjectMethod(button, "OnClick");
    if (own.Code) RequiredEvents->AddObject(AnsiString(name) + ".OnClick.Code", static_cast<TObject*>(own.Code));
    if (own.Data) RequiredEvents->AddObject(AnsiString(name) + ".OnClick.Data", static_cast<TObject*>(own.Data));
    SetObjectMethod(button, "OnClick", OnRequiredExit.Method());
  }
}

void TfrmBaseGene::RestoreRunButtons() {
  for (const char* name : RunButtons) {
    TComponent* button = FindComponent(name);
    if (!button || !CheckPropertyExist(button, "OnClick")) continue;
    const int code = RequiredEvents->IndexOf(AnsiString(name) + ".OnClick.Code");
    const int data = RequiredEvents->IndexOf(AnsiString(name) + ".OnClick.Data");
    TMethod own;
    if (code >= 0) own.Code = RequiredEvents->Objects(code);
    if (data >= 0) own.Data = RequiredEvents->Objects(data);
    SetObjectMethod(button, "OnClick", own);
  }
}

void TfrmBaseGene::RequiredExit(TObject* sender) {
  // Cleared first, so that a failure from an earlier click does not stop this one.
  CheckFailed = false;
  if (sender && sender->Is<TControl>()) RequiredButtonClick(sender);
}

// Stands in for a run button's own click: checks the required fields, then calls the recorded
// handler if nothing was missing.
void TfrmBaseGene::RequiredButtonClick(TObject* sender) {
  auto* period = As<TSpeedButton>(FindComponent("btnPeriod"));
  // While btnPeriod is down the check runs whichever control sent the click.
  if (sender == FindComponent("btnOk") || (period && period->Down())) CheckFailed = RequiredCheck(RequiredFieldList);
  for (const char* name : {"btnQuery", "btnDesign"})
    if (TComponent* button = FindComponent(name); button && button == sender)
      CheckFailed = RequiredCheck(RequiredFieldList);
  if (CheckFailed) {
    auto* pages = As<TPageControl>(FindComponent("pgOption"));
    // A failed check made away from the last page releases btnPeriod and hides that page again.
    if (period && pages && pages->PageCount() > 0) {
      TTabSheet* last = pages->Pages(pages->PageCount() - 1);
      if (pages->ActivePage() != last) {
        period->SetDown(false);
        last->SetTabVisible(false);
      }
    }
    return;
  }
  const AnsiString name = As<TComponent>(sender) ? As<TComponent>(sender)->Name() : AnsiString();
  const int code = RequiredEvents->IndexOf(name + ".OnClick.Code");
  // No recorded handler means the button has nothing more to do.
  if (code < 0) return;
  const int data = RequiredEvents->IndexOf(name + ".OnClick.Data");
  TMethod own{RequiredEvents->Objects(code), data >= 0 ? RequiredEvents->Objects(data) : nullptr};
  TNotifyEvent::FromMethod(own)(sender);
}

// Returns true when a field is missing, the value CheckFailed takes. It stops at the first empty
// field, so the user gets one message at a time.
bool TfrmBaseGene::RequiredCheck(const AnsiString& list) {
  for (const TRequiredEntry& entry : ParseList(list)) {
    if (!entry.Checked) continue;
    TComponent* component = FindComponent(entry.Name);
    if (!component) continue;
    auto* panel = As<TSelectPanel>(component);
    const bool range = panel && IsPanelRange(panel);
    // A panel is judged by the part in use: both ends of a range, or at least one row in the list.
    const bool empty =
        panel ? (range ? PanelRangeEmpty(panel) : panel->ListBox->Items()->Count() == 0) : IsEmptyControl(component);
    if (!empty) continue;
    ShowMessageCode("E;000037");
    auto* field = As<TWinControl>(component);
    // The field's page is opened before the focus is set, because a control on a hidden page
    // cannot take it.
    for (TWinControl* parent = field ? field->Parent() : nullptr; parent && parent != this; parent = parent->Parent())
      if (auto* sheet = As<TTabSheet>(parent)) {
        if (sheet->PageControl()) sheet->PageControl()->SetActivePage(sheet);
        break;
      }
    TWinControl* target = panel ? (range ? static_cast<TWinControl*>(panel->edBegin) : panel->ListBox) : field;
    if (field && field->Enabled() && target && target->CanFocus()) target->SetFocus();
    return true;
  }
  return false;
}

bool TfrmBaseGene::IsEmptyControl(TComponent* control) {
  // A control without a Text property never counts as empty.
  if (!CheckPropertyExist(control, "Text")) return false;
  const AnsiString text = GetStringProperty(control, "Text");
  AnsiString blank;
  if (CheckPropertyExist(control, "EditMask")) {
    const AnsiString mask = GetStringProperty(control, "EditMask");
    // The second part of an edit mask tells whether its literals are kept in the text. With "1" an
    // untouched date field still holds its separators, so it must be compared with a blank masked
    // text and not with an empty one.
    if (GetToken(mask, ";", 2) == "1") blank = BlankMaskText(mask);
  }
  return Trim(text) == Trim(blank);
}
