#pragma once
// The dialog that names a condition scheme before it is saved, and attaches
// a relative date rule to each date field of the option form: the run day
// moved by weeks or months, then by days or to the first or last day of
// that week or month. The rules go into the option form's DateRules, one
// line per offered date field, fields separated by #3:
//   range panel: "0", name, on, Count, Unit, Kind, Days, on, Count, Unit, Kind, Days, "D"
//   single edit: "1", name, on, Count, Unit, Kind, Days, "D"
#include <cstdint>
#include <initializer_list>

#include "frame/QXFormF.h"
#include "platform/runtime/Variant.h"

class TBitCheckBox;
class TButton;
class TComboBox;
class TDBLabel;
class TEdit;
class TGroupBox;
class TWinControl;
class TPanel;
class TQxSpinEdit;
class TfrmBaseGene;

class TfrmGeneCondition : public TQXForm {
  KR_CLASS(TfrmGeneCondition, TQXForm)

 public:
  // Owner is the option form whose date fields are offered; mode is the
  // number of entries at the end of dateFields that get no rule.
  TfrmGeneCondition(TfrmBaseGene* owner, const AnsiString& dateFields, int32_t mode);
  // The texts converted, the owner's caption taken, the rules set up.
  void AfterConstruction() override;

  void SetDateEnv();

  void btnOkClick(TObject* sender);
  void FormKeyPress(TObject* sender, char& key);
  void cbodateconditionChange(TObject* sender);
  void spDate_BClick(TObject* sender);
  void spDate_EClick(TObject* sender);
  void edSetDateClick(TObject* sender);
  void cboSetDay_B2Change(TObject* sender);
  void cboSetDay_E2Change(TObject* sender);
  void cboSetDay2Change(TObject* sender);
  void seSetDay_B1Change(TObject* sender);
  void seSetDay1Change(TObject* sender);
  void cboSetDay1Change(TObject* sender);
  void seSetDay_B1Enter(TObject* sender);
  void seSetDay1Enter(TObject* sender);
  void seSetDay_B1Exit(TObject* sender);
  void seSetDay1Exit(TObject* sender);

  TDBLabel* lblCondition = nullptr;
  TEdit* edConName = nullptr;
  TGroupBox* gbDateFields = nullptr;
  TComboBox* cbodatecondition = nullptr;
  TPanel* pnSp = nullptr;
  TBitCheckBox* spDate_B = nullptr;
  TBitCheckBox* spDate_E = nullptr;
  TQxSpinEdit* seSetDay_B1 = nullptr;
  TQxSpinEdit* seSetDay_E1 = nullptr;
  TComboBox* cboSetDay_B1 = nullptr;
  TComboBox* cboSetDay_E1 = nullptr;
  TComboBox* cboSetDay_B2 = nullptr;
  TComboBox* cboSetDay_E2 = nullptr;
  TQxSpinEdit* seSetDay_B2 = nullptr;
  TQxSpinEdit* seSetDay_E2 = nullptr;
  TPanel* pnEdit = nullptr;
  TBitCheckBox* edSetDate = nullptr;
  TQxSpinEdit* seSetDay1 = nullptr;
  TComboBox* cboSetDay1 = nullptr;
  TComboBox* cboSetDay2 = nullptr;
  TQxSpinEdit* seSetDay2 = nullptr;
  TButton* btnOk = nullptr;
  TButton* btnCancel = nullptr;

  AnsiString DateFields;
  int32_t Mode = 0;
  bool Overwrite = false;
  // On while the user works a rule control; filling the controls from a
  // line leaves it off, so that filling writes nothing back.
  bool Editing = false;

 private:
  TfrmBaseGene& OptionForm() const;
  AnsiString RangeLine(const AnsiString& name, const AnsiString& last) const;
  AnsiString EditLine(const AnsiString& name, const AnsiString& last) const;
  // The line of the chosen date field built again from the controls.
  void WriteBack();
  // A rule's four controls follow its check box.
  void EnableRule(TBitCheckBox* box, std::initializer_list<TWinControl*> controls);
  AnsiString LangText(const AnsiString& name, const AnsiString& defaultText);
};

// Runs the dialog for optionForm. Result: [name as typed, dateFields as
// given, overwrite flag] after OK; three empty texts after Cancel.
void ShowGeneCondition(const AnsiString& dateFields, TfrmBaseGene* optionForm, int32_t mode, Variant& result);

void RegisterGeneConditionCFClasses();
