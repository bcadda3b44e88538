/*
 * Lets the user name a set of conditions and give each date field a rule, kept as one separated
 * text line per entry in the option form's DateRules. SetDateEnv fills the combo box and DateRules
 * in step, so the selected index picks the line. Choosing an entry loads its line into the
 * controls, and WriteBack turns the controls back into that line after an edit. Editing holds back
 * the change handlers while controls are being loaded. ShowGeneCondition runs the dialog and
 * returns the name and overwrite flag, while the rules stay in DateRules, edited in place.
 */
#include "reportframework/GeneConditionCF.h"

#include <vector>

#include "frame/BaseGeneF.h"
#include "library/BtChkBox.h"
#include "library/CodeConverter.h"
#include "library/DBLabel.h"
#include "library/QxSpin.h"
#include "library/SelectPnl.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ExtCtrls.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/StdCtrls.h"
#include "platform/toolkit/TypInfo.h"

KR_IMPLEMENT_CLASS(TfrmGeneCondition)

namespace {
constexpr const char* LanguageSection = "TfrmGeneCondition";
constexpr char FieldSep = '\x03';

// A position past the end reads as empty, so a short line gives an unset flag and index 0 instead
// of failing.
AnsiString Field(const std::vector<AnsiString>& fields, size_t index) {
  return index < fields.size() ? fields[index] : AnsiString();
}

// Empty fields keep their separator, so each value stays at its fixed position when the line is
// split again.
AnsiString Join(std::initializer_list<AnsiString> fields) {
  AnsiString line;
  bool first = true;
  for (const AnsiString& field : fields) {
    if (!first) line += FieldSep;
    line += field;
    first = false;
  }
  return line;
}

AnsiString OnFlag(const TBitCheckBox* box) { return box->Checked() ? "Y" : "N"; }

AnsiString IndexText(const TComboBox* combo) { return IntToStr(combo->ItemIndex()); }

// The caption an edit goes by: its condition name, its own caption, the
// label that serves it, or its name.
std::vector<AnsiString> EditCaptions(TfrmBaseGene& form, TComponent* edit, const Variant& names) {
  std::vector<AnsiString> captions;
  // Entries are numbered from 1 and only this many are scanned: with ConditionCount 10 and
  // LeadingEntries 2, entries 1 to 8.
  const int32_t last = form.ConditionCount - form.LeadingEntries;
  for (int32_t i = 1; names.IsArray() && i <= last && i <= names.HighBound(); ++i) {
    const Variant entry = names[i];
    // An entry counts only as a pair: caption first, component name second. One edit can stand in
    // several pairs and then gets several captions.
    if (!entry.IsArray() || entry.HighBound() - entry.LowBound() != 1) continue;
    if (entry[entry.LowBound() + 1].AsString() == edit->Name()) captions.push_back(entry[entry.LowBound()].AsString());
  }
  if (!captions.empty()) return captions;
  if (GetPropInfo(edit, "Caption")) return {GetStrProp(edit, "Caption")};
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* label = As<TDBLabel>(form.Components(i)); label && label->FocusControl() == edit)
      return {label->Caption()};
  return {edit->Name()};
}
}  // namespace

TfrmGeneCondition::TfrmGeneCondition(TfrmBaseGene* owner, const AnsiString& dateFields, int32_t mode)
    : TQXForm(owner), DateFields(dateFields), Mode(mode) {}

void TfrmGeneCondition::AfterConstruction() {
  TQXForm::AfterConstruction();
  QxConverter->DoTranslate(this, true);
  SetCaption(OptionForm().Caption());
  SetDateEnv();
  Overwrite = false;
}

TfrmBaseGene& TfrmGeneCondition::OptionForm() const { return *As<TfrmBaseGene>(Owner()); }

AnsiString TfrmGeneCondition::LangText(const AnsiString& name, const AnsiString& defaultText) {
  AnsiString text;
  GetLangMessage(LanguageSection, name, text, true, defaultText);
  return text;
}

// Positions: 0 the kind "0", 1 the component name, 2 to 6 the spDate_B flag, count, unit, kind and
// days, 7 to 11 the same for spDate_E, 12 the closing mark. cbodateconditionChange and WriteBack
// read by these numbers, so a change of order must be made there too.
AnsiString TfrmGeneCondition::RangeLine(const AnsiString& name, const AnsiString& last) const {
  return Join({"0", name, OnFlag(spDate_B), seSetDay_B1->Text(), IndexText(cboSetDay_B1), IndexText(cboSetDay_B2),
               seSetDay_B2->Text(), OnFlag(spDate_E), seSetDay_E1->Text(), IndexText(cboSetDay_E1),
               IndexText(cboSetDay_E2), seSetDay_E2->Text(), last});
}

// The one-date line: kind "1", name, then flag, count, unit, kind and days at 2 to 6 and the
// closing mark at 7.
AnsiString TfrmGeneCondition::EditLine(const AnsiString& name, const AnsiString& last) const {
  return Join({"1", name, OnFlag(edSetDate), seSetDay1->Text(), IndexText(cboSetDay1), IndexText(cboSetDay2),
               seSetDay2->Text(), last});
}

void TfrmGeneCondition::SetDateEnv() {
  TfrmBaseGene& form = OptionForm();
  Editing = false;
  // The first lines are built from the controls as they stand, so the combo boxes are reset before
  // that and every new line starts with index 0 for them.
  for (TComboBox* combo : {cboSetDay_B1, cboSetDay_B2, cboSetDay_E1, cboSetDay_E2, cboSetDay1, cboSetDay2})
    combo->SetItemIndex(0);
  form.DateRules->Clear();

  Variant names;
  if (form.ConditionCount >= 1) {
    names = Variant::CreateArray({{1, form.ConditionCount}});
    form.GetConditionNames(names, form.ConditionCount - form.LeadingEntries);
  }

  const std::vector<AnsiString> fields = SplitString(form.DateFieldList, ',');
  // DateFields only sets how many names are taken from the front of DateFieldList: three names
  // with Mode 1 give two. A shorter DateFieldList ends the loop sooner.
  const int count = static_cast<int>(SplitString(DateFields, ',').size()) - Mode;
  for (int i = 0; i < count && i < static_cast<int>(fields.size()); ++i) {
    const AnsiString name = Trim(fields[i]);
    TComponent* component = form.FindComponent(name);
    // A panel gets one range line and an edit one line per caption; other components get none.
    // Item and line are added together to keep the indexes of both lists equal.
    if (auto* panel = As<TSelectPanel>(component)) {
      cbodatecondition->Items()->Add(panel->Caption());
      form.DateRules->Add(RangeLine(name, "D"));
    } else if (As<TCustomEdit>(component)) {
      for (const AnsiString& caption : EditCaptions(form, component, names)) {
        cbodatecondition->Items()->Add(caption);
        form.DateRules->Add(EditLine(name, "D"));
      }
    }
  }

  // With no usable date field the group is disabled and DateRules stays empty, but a name can
  // still be confirmed.
  if (cbodatecondition->Items()->Count() == 0) {
    gbDateFields->SetEnabled(false);
    return;
  }
  cbodatecondition->SetItemIndex(0);
  cbodateconditionChange(cbodatecondition);
  gbDateFields->SetEnabled(true);
}

void TfrmGeneCondition::cbodateconditionChange(TObject*) {
  try {
    // Cleared first, so change events fired while the controls are filled do not write a
    // half-loaded line back.
    Editing = false;
    const std::vector<AnsiString> line =
        SplitString(OptionForm().DateRules->Strings(cbodatecondition->ItemIndex()), FieldSep);
    const auto fill = [](TQxSpinEdit* count, TComboBox* unit, TComboBox* kind, TQxSpinEdit* days,
                         const std::vector<AnsiString>& fields, size_t first) {
      count->SetText(Field(fields, first));
      unit->SetItemIndex(StrToIntDef(Field(fields, first + 1), 0));
      kind->SetItemIndex(StrToIntDef(Field(fields, first + 2), 0));
      days->SetText(Field(fields, first + 3));
    };
    if (Field(line, 0) != "0") {
      pnSp->SetVisible(false);
      edSetDate->SetChecked(Field(line, 2) == "Y");
      // The combo box goes in as sender, so this call only enables or disables the controls and
      // does not write the line, whose other values are not loaded yet.
      edSetDateClick(cbodatecondition);
      fill(seSetDay1, cboSetDay1, cboSetDay2, seSetDay2, line, 3);
      cboSetDay2Change(cbodatecondition);
    } else {
      pnSp->SetVisible(true);
      spDate_B->SetChecked(Field(line, 2) == "Y");
      spDate_BClick(cbodatecondition);
      fill(seSetDay_B1, cboSetDay_B1, cboSetDay_B2, seSetDay_B2, line, 3);
      cboSetDay_B2Change(cbodatecondition);
      spDate_E->SetChecked(Field(line, 7) == "Y");
      spDate_EClick(cbodatecondition);
      fill(seSetDay_E1, cboSetDay_E1, cboSetDay_E2, seSetDay_E2, line, 8);
      cboSetDay_E2Change(cbodatecondition);
    }
    pnEdit->SetVisible(!pnSp->Visible());
    WriteBack();
  } catch (const std::exception&) {
    // The controls keep what was set so far.
  }
}

// Rebuilds the selected line from the controls. Kind, name and closing mark have no control of
// their own, so they are taken from the old line: the mark is at 12 in a range line and at 7 in an
// edit line.
void TfrmGeneCondition::WriteBack() {
  TStrings* rules = OptionForm().DateRules;
  const int index = cbodatecondition->ItemIndex();
  if (index < 0 || index >= rules->Count()) return;
  const std::vector<AnsiString> old = SplitString(rules->Strings(index), FieldSep);
  const AnsiString kind = Field(old, 0);
  const AnsiString name = Field(old, 1);
  rules->SetStrings(index, kind == "0" ? RangeLine(name, Field(old, 12)) : EditLine(name, Field(old, 7)));
  pnSp->SetVisible(kind == "0");
  pnEdit->SetVisible(kind != "0");
}

void TfrmGeneCondition::EnableRule(TBitCheckBox* box, std::initializer_list<TWinControl*> controls) {
  for (TWinControl* control : controls) control->SetEnabled(box->Checked());
}

void TfrmGeneCondition::spDate_BClick(TObject* sender) {
  EnableRule(spDate_B, {seSetDay_B1, cboSetDay_B1, cboSetDay_B2, seSetDay_B2});
  if (sender == spDate_B) WriteBack();
}

void TfrmGeneCondition::spDate_EClick(TObject* sender) {
  EnableRule(spDate_E, {seSetDay_E1, cboSetDay_E1, cboSetDay_E2, seSetDay_E2});
  if (sender == spDate_E) WriteBack();
}

void TfrmGeneCondition::edSetDateClick(TObject* sender) {
  EnableRule(edSetDate, {seSetDay1, cboSetDay1, cboSetDay2, seSetDay2});
  if (sender == edSetDate) WriteBack();
}

namespace {
// Days count only for "加/减"; the first or last day needs none.
void FollowKind(const TComboBox* kind, TWinControl* days) { days->SetEnabled(kind->ItemIndex() == 0); }
}  // namespace

// The days box follows the kind on each call, but the line is written only after an Enter handler
// has set Editing.
void TfrmGeneCondition::cboSetDay_B2Change(TObject*) {
  FollowKind(cboSetDay_B2, seSetDay_B2);
  if (Editing) WriteBack();
}

void TfrmGeneCondition::cboSetDay_E2Change(TObject*) {
  FollowKind(cboSetDay_E2, seSetDay_E2);
  if (Editing) WriteBack();
}

void TfrmGeneCondition::cboSetDay2Change(TObject*) {
  FollowKind(cboSetDay2, seSetDay2);
  if (Editing) WriteBack();
}

void TfrmGeneCondition::seSetDay_B1Change(TObject*) {
  if (Editing) WriteBack();
}

void TfrmGeneCondition::seSetDay1Change(TObject*) {
  if (Editing) WriteBack();
}

void TfrmGeneCondition::cboSetDay1Change(TObject*) {
  if (Editing) WriteBack();
}

// Editing stays on after the control is left and is cleared when another entry is loaded.
void TfrmGeneCondition::seSetDay_B1Enter(TObject*) { Editing = true; }

void TfrmGeneCondition::seSetDay1Enter(TObject*) { Editing = true; }

namespace {
// Empty text, text that is no number and forms of zero such as "00" become "0"; " 5" is a valid
// count and keeps its space.
void ZeroWhenNoCount(TObject* sender) {
  auto* edit = As<TControl>(sender);
  if (!edit) return;
  int32_t value = 0;
  if (!TryStrToInt(Trim(edit->Text()), value) || value == 0) edit->SetText("0");
}
}  // namespace

void TfrmGeneCondition::seSetDay_B1Exit(TObject* sender) { ZeroWhenNoCount(sender); }

void TfrmGeneCondition::seSetDay1Exit(TObject* sender) { ZeroWhenNoCount(sender); }

// The Enter key moves the focus on like Tab; clearing the key keeps it from being handled further
// as a character.
void TfrmGeneCondition::FormKeyPress(TObject*, char& key) {
  if (key != '\r') return;
  key = 0;
  SelectNext(ActiveControl(), true, true);
}

void TfrmGeneCondition::btnOkClick(TObject*) {
  const AnsiString name = edConName->Text();
  // Blank is judged on the trimmed name, but the name is looked up and returned as typed, outer
  // spaces included.
  if (Trim(name).empty()) {
    QxConverter->QxCodeMessageDlg(LangText("sEmptyProjName", "方案名不可空白!"), mtError, TMsgDlgButtons{mbOK});
    edConName->SetFocus();
    return;
  }
  TfrmBaseGene& form = OptionForm();
  Variant answer;
  const bool exists = form.ValidatorQuery("GENES", "01", false, answer,
                                          VarArrayOf({Variant(name), Variant(form.UserID), Variant(form.ProgramCode)}));
  if (exists) {
    const int pressed =
        QxConverter->QxCodeMessageDlg(LangText("sReplaceProj", "此方案名已存在！是否将原来的方案替换为此方案?"),
                                      mtConfirmation, TMsgDlgButtons{mbOK, mbCancel});
    // Any answer but OK returns without a modal result, so the dialog stays open for another name.
    if (pressed != mrOk) {
      edConName->SetFocus();
      return;
    }
    Overwrite = true;
  }
  SetModalResult(mrOk);
}

// On OK result becomes the name, dateFields and the overwrite flag, otherwise three empty strings.
// As btnOkClick refuses a blank name, an empty first item means the dialog was not confirmed. If
// ShowModal raises, result keeps its old value.
void ShowGeneCondition(const AnsiString& dateFields, TfrmBaseGene* optionForm, int32_t mode, Variant& result) {
  auto* dialog = New<TfrmGeneCondition>(optionForm, dateFields, mode);
  try {
    if (dialog->ShowModal() == mrOk)
      result = VarArrayOf({Variant(dialog->edConName->Text()), Variant(dateFields), Variant(dialog->Overwrite)});
    else
      result = VarArrayOf({Variant(AnsiString()), Variant(AnsiString()), Variant(AnsiString())});
  } catch (...) {
    dialog->Free();
    throw;
  }
  dialog->Free();
}

// The strings are not checked against the members, so renaming a member leaves its published name
// as it was.
void RegisterGeneConditionCFClasses() {
  Publish<TfrmGeneCondition>()
      .Field("lblCondition", &TfrmGeneCondition::lblCondition)
      .Field("edConName", &TfrmGeneCondition::edConName)
      .Field("gbDateFields", &TfrmGeneCondition::gbDateFields)
      .Field("cbodatecondition", &TfrmGeneCondition::cbodatecondition)
      .Field("pnSp", &TfrmGeneCondition::pnSp)
      .Field("spDate_B", &TfrmGeneCondition::spDate_B)
      .Field("spDate_E", &TfrmGeneCondition::spDate_E)
      .Field("seSetDay_B1", &TfrmGeneCondition::seSetDay_B1)
      .Field("seSetDay_E1", &TfrmGeneCondition::seSetDay_E1)
      .Field("cboSetDay_B1", &TfrmGeneCondition::cboSetDay_B1)
      .Field("cboSetDay_E1", &TfrmGeneCondition::cboSetDay_E1)
      .Field("cboSetDay_B2", &TfrmGeneCondition::cboSetDay_B2)
      .Field("cboSetDay_E2", &TfrmGeneCondition::cboSetDay_E2)
      .Field("seSetDay_B2", &TfrmGeneCondition::seSetDay_B2)
      .Field("seSetDay_E2", &TfrmGeneCondition::seSetDay_E2)
      .Field("pnEdit", &TfrmGeneCondition::pnEdit)
      .Field("edSetDate", &TfrmGeneCondition::edSetDate)
      .Field("seSetDay1", &TfrmGeneCondition::seSetDay1)
      .Field("cboSetDay1", &TfrmGeneCondition::cboSetDay1)
      .Field("cboSetDay2", &TfrmGeneCondition::cboSetDay2)
      .Field("seSetDay2", &TfrmGeneCondition::seSetDay2)
      .Field("btnOk", &TfrmGeneCondition::btnOk)
      .Field("btnCancel", &TfrmGeneCondition::btnCancel)
      .Method<&TfrmGeneCondition::btnOkClick>("btnOkClick")
      .Method<&TfrmGeneCondition::FormKeyPress>("FormKeyPress")
      .Method<&TfrmGeneCondition::cbodateconditionChange>("cbodateconditionChange")
      .Method<&TfrmGeneCondition::spDate_BClick>("spDate_BClick")
      .Method<&TfrmGeneCondition::spDate_EClick>("spDate_EClick")
      .Method<&TfrmGeneCondition::edSetDateClick>("edSetDateClick")
      .Method<&TfrmGeneCondition::cboSetDay_B2Change>("cboSetDay_B2Change")
      .Method<&TfrmGeneCondition::cboSetDay_E2Change>("cboSetDay_E2Change")
      .Method<&TfrmGeneCondition::cboSetDay2Change>("cboSetDay2Change")
      .Method<&TfrmGeneCondition::seSetDay_B1Change>("seSetDay_B1Change")
      .Method<&TfrmGeneCondition::seSetDay1Change>("seSetDay1Change")
      .Method<&TfrmGeneCondition::cboSetDay1Change>("cboSetDay1Change")
      .Method<&TfrmGeneCondition::seSetDay_B1Enter>("seSetDay_B1Enter")
      .Method<&TfrmGeneCondition::seSetDay1Enter>("seSetDay1Enter")
      .Method<&TfrmGeneCondition::seSetDay_B1Exit>("seSetDay_B1Exit")
      .Method<&TfrmGeneCondition::seSetDay1Exit>("seSetDay1Exit");
}
