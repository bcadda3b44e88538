#pragma once
// The option form of voucher reports, which print one voucher per group
// with footer notes and sign-off lines: the note and sign-off ids with their
// three lines each, the every-page flags, the print-total flag, and the
// voucher settings kept per document type (CMSMQ) and per program (CMSMT),
// all handed to the standard voucher layout before a run.
#include <cstdint>
#include <initializer_list>

#include "reportframework/ZRBaseOptF.h"

class TBitCheckBox;
class TCustomComboBox;
class TEdit;
class TF2Button;
class TGroupBox;
class TLabel;

class TfrmZROpt : public TfrmZRBaseOpt {
  KR_CLASS(TfrmZROpt, TfrmZRBaseOpt)

 public:
  explicit TfrmZROpt(TComponent* owner);

  void SetupOptions() override;
  bool RunReportByHost(const Variant& keys, bool preview) override;
  void SetFormatOptions(TfrmZRBaseFmt* layout) override;
  bool ExportByHost(const Variant& keys, int32_t pictureType, int32_t dpi, const AnsiString& prefix,
                    const AnsiString& extra) override;
  void F2Lookup(uint16_t key, TWinControl* control) override;

  // Row: the voucher-type row; unassigned when the type has none, an empty
  // text (or the program row) for an empty type.
  void LoadVoucherType(const AnsiString& documentType, bool warn, Variant& row);
  // False only for an id without lines, with warn.
  bool LoadNotes(const AnsiString& id, bool warn);
  bool LoadSignIn(const AnsiString& id, bool warn);

  void FormClose(TObject* sender, TCloseAction& action);
  void edtNoteIDEnter(TObject* sender);
  void edtNoteIDExit(TObject* sender);
  void edtSignInIDEnter(TObject* sender);
  void edtSignInIDExit(TObject* sender);
  void tsOption2Show(TObject* sender);

  TGroupBox* grpNote = nullptr;
  TLabel* lblNoteID = nullptr;
  TEdit* edtNoteID = nullptr;
  TF2Button* btnNote = nullptr;
  TLabel* lblNote1 = nullptr;
  TLabel* lblNote2 = nullptr;
  TLabel* lblNote3 = nullptr;
  TEdit* edtNote1 = nullptr;
  TEdit* edtNote2 = nullptr;
  TEdit* edtNote3 = nullptr;
  TGroupBox* grpSignIn = nullptr;
  TLabel* lblSignInID = nullptr;
  TEdit* edtSignInID = nullptr;
  TF2Button* btnSignIn = nullptr;
  TLabel* lblSignIn1 = nullptr;
  TLabel* lblSignIn2 = nullptr;
  TLabel* lblSignIn3 = nullptr;
  TEdit* edtSignIn1 = nullptr;
  TEdit* edtSignIn2 = nullptr;
  TEdit* edtSignIn3 = nullptr;
  TBitCheckBox* chkNoteEPPrint = nullptr;
  TBitCheckBox* chkSignInEPPrint = nullptr;
  TBitCheckBox* chkTotalPrint = nullptr;

  // Kind of the current document type, set by the report before it asks for the voucher type.
  AnsiString DocumentKind;
  // The note or sign-off id as it was when its edit got the focus.
  AnsiString EnteredID;
  AnsiString VoucherName;
  bool HostRun = false;
  // The document type last asked for.
  AnsiString VoucherType;
  bool ExportRun = false;

 private:
  // A host lookup's row, converted for the screen; false and unassigned when there is none.
  bool ReadRow(const AnsiString& table, const AnsiString& key, const Variant& params, Variant& row);
  // The id and three lines of footer (kind "1") or sign-off (kind "2") id.
  bool LoadLines(const AnsiString& id, bool warn, const char* kind, TEdit* idEdit, std::initializer_list<TEdit*> lines,
                 const char* missingText);
  // A group's id edit is coloured and its other controls enabled as the group is.
  static void FollowGroup(TGroupBox* group, TEdit* idEdit, std::initializer_list<TControl*> controls);
};

void RegisterZROptFClasses();
