/*
 * Fills the voucher option form from stored settings and passes the result to the layout.
 * LoadVoucherType is the centre: it reads the document type's row, falls back to the program's
 * row, and sets the notes, sign-off lines, flags and layout choice. Host runs reach it through
 * RunReportByHost and ExportByHost, which must set HostRun and ExportRun first because it branches
 * on them. The user can then change ids by typing or by lookup, with EnteredID telling the exit
 * handlers whether anything changed. SetFormatOptions finally copies the controls into the layout.
 */
#include "reportframework/ZROptF.h"

#include "frame/Edition.h"
#include "library/BtChkBox.h"
#include "library/F2Button.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/ZRFormatF.h"

KR_IMPLEMENT_CLASS(TfrmZROpt)

namespace {
// Element i of a row counted from 0, as text; empty past its end.
AnsiString Element(const Variant& row, int i) {
  // Adds the array's own low bound, so with a low bound of 1, element 2 is read from row[3]. A
  // value that is no array also gives empty text.
  if (!row.IsArray() || row.LowBound() + i > row.HighBound()) return {};
  const Variant& value = row[row.LowBound() + i];
  return value.IsEmpty() || value.IsNull() ? AnsiString() : value.AsString();
}

// Case is ignored in the row's value, but flag itself must be given in capitals. A blank or absent
// element equals neither "Y" nor "N", so a caller testing for "Y" defaults to off and one testing
// for not "N" defaults to on.
bool FlagIs(const Variant& row, int i, const char* flag) { return UpperCase(Element(row, i)) == flag; }

// Selects the item that equals text exactly; none when there is no such item.
void SelectItem(TCustomComboBox* combo, const AnsiString& text) {
  if (!combo) return;
  int found = -1;
  for (int i = 0; i < combo->Items()->Count() && found < 0; ++i)
    if (combo->Items()->Strings(i) == text) found = i;
  combo->SetItemIndex(found);
  // The text is emptied as well as the selection, because LoadVoucherType tests for empty text to
  // decide whether the program's layout should be used.
  if (found < 0) combo->SetText("");
}
}  // namespace

TfrmZROpt::TfrmZROpt(TComponent* owner) : TfrmZRBaseOpt(owner) {}

void TfrmZROpt::SetupOptions() {
  TfrmZRBaseOpt::SetupOptions();
  for (TEdit* line : {edtNote1, edtNote2, edtNote3, edtSignIn1, edtSignIn2, edtSignIn3}) line->MaxLength = 255;
  chkTotalPrint->SetChecked(false);
  // Stays disabled until LoadVoucherType has handled an empty type or found the row of a given
  // one.
  chkTotalPrint->SetEnabled(false);
  HostRun = false;
  ExportRun = false;
}

bool TfrmZROpt::ReadRow(const AnsiString& table, const AnsiString& key, const Variant& params, Variant& row) {
  row = Variant();
  if (!ValidatorQuery(table, key, false, row, params)) {
    // Whatever the failed query left in row is discarded, so callers can take an unassigned row as
    // the sign of failure.
    row = Variant();
    return false;
  }
  if (!Translated) ConvertDataString(row, row);
  return true;
}

// Shared loader behind LoadNotes and LoadSignIn. The edits are emptied before anything is asked,
// so an unknown id leaves no lines of the previous id behind. An empty id is a valid way to clear
// the group and succeeds without a query. An unknown id fails only when warn is set; without it
// the group is left blank and the answer is still true.
bool TfrmZROpt::LoadLines(const AnsiString& id, bool warn, const char* kind, TEdit* idEdit,
                          std::initializer_list<TEdit*> lines, const char* missingText) {
  idEdit->SetText("");
  for (TEdit* line : lines) line->SetText("");
  if (id.empty()) return true;
  Variant row;
  if (ReadRow("CMSMS", "01", VarArrayOf({Variant(kind), Variant(id)}), row)) {
    idEdit->SetText(id);
    // Element 0 is passed over; the three lines come from elements 1 to 3.
    int element = 1;
    for (TEdit* line : lines) line->SetText(Element(row, element++));
    return true;
  }
  if (!warn) return true;
  AnsiString text;
  GetMessageText("R", missingText, text);
  ShowMessageCode("W;000004;" + text);
  return false;
}

bool TfrmZROpt::LoadNotes(const AnsiString& id, bool warn) {
  return LoadLines(id, warn, "1", edtNoteID, {edtNote1, edtNote2, edtNote3}, "100235");
}

bool TfrmZROpt::LoadSignIn(const AnsiString& id, bool warn) {
  return LoadLines(id, warn, "2", edtSignInID, {edtSignIn1, edtSignIn2, edtSignIn3}, "100236");
}

// Both id edits share EnteredID, which works because one edit at a time has the focus.
void TfrmZROpt::edtNoteIDEnter(TObject*) { EnteredID = edtNoteID->Text(); }

void TfrmZROpt::edtSignInIDEnter(TObject*) { EnteredID = edtSignInID->Text(); }

void TfrmZROpt::edtNoteIDExit(TObject*) {
  // An unchanged id is not loaded again, so lines the user edited by hand survive a pass through
  // the id edit.
  if (edtNoteID->Text() == EnteredID) return;
  // The failed load has already emptied the edit, so the user returns to a blank id after the
  // message.
  if (!LoadNotes(edtNoteID->Text(), true)) edtNoteID->SetFocus();
}

void TfrmZROpt::edtSignInIDExit(TObject*) {
  if (edtSignInID->Text() == EnteredID) return;
  if (!LoadSignIn(edtSignInID->Text(), true)) edtSignInID->SetFocus();
}

// Handles the lookups of the two id edits here and leaves those of other controls to the base
// form.
void TfrmZROpt::F2Lookup(uint16_t key, TWinControl* control) {
  const bool notes = control == edtNoteID;
  if (!notes && control != edtSignInID) {
    TfrmZRBaseOpt::F2Lookup(key, control);
    return;
  }
  Variant result;
  F2GetData("CMSMS", "01", Variant(notes ? "1" : "2"), "", false, result);
  // Without a chosen row the id and lines keep their present values.
  if (result.IsEmpty() || result.IsNull() || !result.IsArray()) return;
  const Variant& row = result[result.LowBound()];
  auto* idEdit = notes ? edtNoteID : edtSignInID;
  idEdit->SetText(Element(row, 0));
  // Taking the new id as the entered one makes the exit handler see no change, which spares a
  // second query for lines already at hand.
  EnteredID = idEdit->Text();
  TEdit* const noteLines[] = {edtNote1, edtNote2, edtNote3};
  TEdit* const signInLines[] = {edtSignIn1, edtSignIn2, edtSignIn3};
  // A lookup row holds its lines in elements 2 to 4, one place further on than the row LoadLines
  // reads.
  for (int i = 0; i < 3; ++i) (notes ? noteLines : signInLines)[i]->SetText(Element(row, i + 2));
}

// The id edit gets a colour and no enabled state of its own here; the other controls follow the
// group directly.
void TfrmZROpt::FollowGroup(TGroupBox* group, TEdit* idEdit, std::initializer_list<TControl*> controls) {
  const bool on = group->Enabled();
  idEdit->SetColor(on ? clWindow : clBtnFace);
  for (TControl* control : controls) control->SetEnabled(on);
}

// Settings are taken in order of precedence: the document type's row, then the program's row,
// then, except in a plain host print, the layout name saved for the user. The result in row steers
// the host entry points: unassigned stops the run, while the empty text set for an empty type
// counts as assigned and lets it go on.
void TfrmZROpt::LoadVoucherType(const AnsiString& documentType, bool warn, Variant& row) {
  // Recorded before the query, so SetFormatOptions passes on the type asked for even when no row
  // was found.
  VoucherType = documentType;
  row = Variant();
  const AnsiString query = HostRun ? "08" : "38";
  TCustomComboBox* formStyle = cboFormStyleName;
  Variant program;
  if (!documentType.empty()) {
    Variant voucher;
    // A host-driven lookup names the document type alone.
    const Variant params = HostRun ? VarArrayOf({Variant(documentType), Variant()})
                                   : VarArrayOf({Variant(documentType), Variant(DocumentKind)});
    if (!ReadRow("CMSMQ", query, params, voucher)) {
      ShowMessageCode("E;100007;");
    } else {
      SelectItem(formStyle, Element(voucher, 9));
      if (formStyle) formStyle->SetEnabled(FlagIs(voucher, 10, "Y"));
      chkNoteEPPrint->SetChecked(FlagIs(voucher, 7, "Y"));
      chkSignInEPPrint->SetChecked(FlagIs(voucher, 8, "Y"));
      // Read before the groups are settled, since both the layout choice and settle depend on
      // whether the program has a row.
      const bool hasProgram = ReadRow("CMSMT", "01", VarArrayOf({Variant(ProgramCode)}), program);
      row = voucher;
      VoucherName = Element(voucher, 11);
      // The program's layout is a fallback for when the voucher's own name was blank or not in the
      // list.
      if (hasProgram && formStyle && formStyle->Text().empty()) SelectItem(formStyle, Element(program, 12));
      chkTotalPrint->SetEnabled(true);
      // A blank flag ticks the box here, whereas an empty document type leaves it unticked.
      chkTotalPrint->SetChecked(!FlagIs(voucher, 12, "N"));
      // Settles one group from the voucher, else from the program. An id in the voucher row wins,
      // and the group is enabled if its flag is "Y". Without a voucher id and without a program
      // row, the group is enabled unless the voucher's flag is "N". With a program row it is
      // enabled, unless that row names an id whose flag is not "Y". For example, a blank voucher
      // element 1 with a program note id and program flag "N" shows the program's notes in a
      // disabled group.
      const auto settle = [&](TGroupBox* group, bool (TfrmZROpt::*load)(const AnsiString&, bool), int idAt, int flagAt,
                              int programIdAt, int programFlagAt) {
        (this->*load)("", false);
        if (!Element(voucher, idAt).empty()) {
          (this->*load)(Element(voucher, idAt), warn);
          group->SetEnabled(FlagIs(voucher, flagAt, "Y"));
        } else if (!hasProgram) {
          group->SetEnabled(!FlagIs(voucher, flagAt, "N"));
        } else {
          group->SetEnabled(true);
          if (!Element(program, programIdAt).empty()) {
            (this->*load)(Element(program, programIdAt), warn);
            group->SetEnabled(FlagIs(program, programFlagAt, "Y"));
          }
        }
      };
      // The numbers are element positions: voucher id and flag, then program id and flag. The two
      // rows are laid out differently, so the pairs cannot be shared.
      settle(grpNote, &TfrmZROpt::LoadNotes, 1, 2, 0, 1);
      settle(grpSignIn, &TfrmZROpt::LoadSignIn, 3, 4, 6, 7);
    }
  } else {
    grpNote->SetEnabled(true);
    grpSignIn->SetEnabled(true);
    LoadNotes("", false);
    LoadSignIn("", false);
    chkTotalPrint->SetEnabled(true);
    chkTotalPrint->SetChecked(false);
    // An assigned but empty text, so that the host entry points do not take a blank type for a
    // failed one.
    row = Variant(AnsiString());
    if (ReadRow("CMSMT", "01", VarArrayOf({Variant(ProgramCode)}), program)) {
      row = program;
      chkNoteEPPrint->SetChecked(false);
      chkSignInEPPrint->SetChecked(false);
      if (!Element(program, 0).empty()) {
        LoadNotes(Element(program, 0), warn);
        grpNote->SetEnabled(FlagIs(program, 1, "Y"));
      }
      if (!Element(program, 6).empty()) {
        LoadSignIn(Element(program, 6), warn);
        grpSignIn->SetEnabled(FlagIs(program, 7, "Y"));
      }
      SelectItem(formStyle, Element(program, 12));
    }
  }
  // Runs after both branches, because each may have switched the groups.
  FollowGroup(grpNote, edtNoteID, {btnNote, edtNote1, edtNote2, edtNote3, chkNoteEPPrint});
  FollowGroup(grpSignIn, edtSignInID, {btnSignIn, edtSignIn1, edtSignIn2, edtSignIn3, chkSignInEPPrint});
  // A host-driven print keeps the layout the host run chooses for itself.
  if (HostRun && !ExportRun) return;
  AnsiString saved;
  GetUserFormatName(documentType, saved);
  // "<New>" leaves the choice made above in place. Another saved name replaces it, and one missing
  // from the list clears the combo.
  if (saved != "<New>") SelectItem(formStyle, saved);
}

bool TfrmZROpt::RunReportByHost(const Variant& keys, bool preview) {
  // Must precede LoadVoucherType, which picks its query and parameters by this flag.
  HostRun = true;
  Variant row;
  LoadVoucherType(Element(keys, 0), true, row);
  if (row.IsEmpty()) return false;
  return TfrmZRBaseOpt::RunReportByHost(keys, preview);
}

bool TfrmZROpt::ExportByHost(const Variant& keys, int32_t pictureType, int32_t dpi, const AnsiString& prefix,
                             const AnsiString& extra) {
  HostRun = true;
  // Together with HostRun this lets LoadVoucherType go on to the user's saved layout, which a
  // plain host print skips.
  ExportRun = true;
  Variant row;
  // Passing false for warn silences the messages about unknown note and sign-off ids; a missing
  // document type is still reported.
  LoadVoucherType(Element(keys, 0), false, row);
  if (row.IsEmpty()) return false;
  return TfrmZRBaseOpt::ExportByHost(keys, pictureType, dpi, prefix, extra);
}

// The base options are applied to whatever layout is given; the voucher settings follow only when
// it is a TfrmZRFormat. The controls are read at this moment, so lines edited by hand count, not
// just those loaded for an id.
void TfrmZROpt::SetFormatOptions(TfrmZRBaseFmt* layout) {
  TfrmZRBaseOpt::SetFormatOptions(layout);
  auto* voucher = As<TfrmZRFormat>(layout);
  if (!voucher) return;
  voucher->WorkflowDocType = VoucherType;
  // The sign-off id "WENDRX" asks for the workflow's sign-off instead of fixed lines.
  voucher->WorkflowSignOff = edtSignInID->Text() == "WENDRX";
#if KROP_EDITION == 7
  if (voucher->WorkflowSignOff) BuildWorkflowRequest(voucher);
#else
  if (voucher->WorkflowSignOff) BuildWorkflowRequest(voucher, ProgramCode);
#endif
  voucher->SetVoucherText(0, VoucherName);
  AnsiString printDate;
  // The date edit is looked up by name, and the date text stays empty when the form has none.
  if (auto* edit = As<TControl>(FindComponent("edPrintDate"))) ToStandardDate(edit->Text(), printDate);
  voucher->SetVoucherText(1, printDate);
  voucher->SignInEveryPage = chkSignInEPPrint->Checked();
  voucher->NoteEveryPage = chkNoteEPPrint->Checked();
  voucher->TotalEveryPage = chkTotalPrint->Checked();
  TStringList notes;
  // Blank lines are added too, so a text in the third edit remains the third line.
  for (TEdit* line : {edtNote1, edtNote2, edtNote3}) notes.Add(line->Text());
  SetNoteLines(voucher, &notes);
  TStringList signIn;
  for (TEdit* line : {edtSignIn1, edtSignIn2, edtSignIn3}) signIn.Add(line->Text());
  voucher->SetSignInLines(&signIn);
}

void TfrmZROpt::FormClose(TObject* sender, TCloseAction& action) { TfrmZRBaseOpt::FormClose(sender, action); }

// Lays the controls out from left to right behind the print date. With no button, a date at 100
// and 80 wide gives 182, so the first control starts at 190; if that is 60 wide, the next starts
// at 258. A control the form lacks takes no space.
void TfrmZROpt::tsOption2Show(TObject* sender) {
  TfrmZRBaseOpt::tsOption2Show(sender);
  // The print date, the layout name and the date type share one row.
  auto* printDate = As<TControl>(FindComponent("edPrintDate"));
  if (!printDate) return;
  int left = printDate->Left() + printDate->Width() + 2;
  if (auto* button = As<TF2Button>(FindComponent("btnPrintDate"))) {
    button->SetF2Control(As<TWinControl>(printDate));
    // Read after SetF2Control, so the row starts from where the button stands once it is attached.
    left = button->Left() + button->Width();
  }
  for (const char* name : {"lblFormStyleName", "cboFormStyleName", "lblDateType", "cboDateType"}) {
    auto* control = As<TControl>(FindComponent(name));
    if (!control) continue;
    left += 8;
    control->SetBounds(left, printDate->Top(), control->Width(), control->Height());
    left += control->Width();
  }
}

void RegisterZROptFClasses() {
  // The compiler does not compare a text name with its member, so a mismatched pair would build
  // without complaint.
  Publish<TfrmZROpt>()
      .Field("grpNote", &TfrmZROpt::grpNote)
      .Field("lblNoteID", &TfrmZROpt::lblNoteID)
      .Field("edtNoteID", &TfrmZROpt::edtNoteID)
      .Field("btnNote", &TfrmZROpt::btnNote)
      .Field("lblNote1", &TfrmZROpt::lblNote1)
      .Field("lblNote2", &TfrmZROpt::lblNote2)
      .Field("lblNote3", &TfrmZROpt::lblNote3)
      .Field("edtNote1", &TfrmZROpt::edtNote1)
      .Field("edtNote2", &TfrmZROpt::edtNote2)
      .Field("edtNote3", &TfrmZROpt::edtNote3)
      .Field("grpSignIn", &TfrmZROpt::grpSignIn)
      .Field("lblSignInID", &TfrmZROpt::lblSignInID)
      .Field("edtSignInID", &TfrmZROpt::edtSignInID)
      .Field("btnSignIn", &TfrmZROpt::btnSignIn)
      .Field("lblSignIn1", &TfrmZROpt::lblSignIn1)
      .Field("lblSignIn2", &TfrmZROpt::lblSignIn2)
      .Field("lblSignIn3", &TfrmZROpt::lblSignIn3)
      .Field("edtSignIn1", &TfrmZROpt::edtSignIn1)
      .Field("edtSignIn2", &TfrmZROpt::edtSignIn2)
      .Field("edtSignIn3", &TfrmZROpt::edtSignIn3)
      .Field("chkNoteEPPrint", &TfrmZROpt::chkNoteEPPrint)
      .Field("chkSignInEPPrint", &TfrmZROpt::chkSignInEPPrint)
      .Field("chkTotalPrint", &TfrmZROpt::chkTotalPrint)
      .Method<&TfrmZROpt::FormClose>("FormClose")
      .Method<&TfrmZROpt::edtNoteIDEnter>("edtNoteIDEnter")
      .Method<&TfrmZROpt::edtNoteIDExit>("edtNoteIDExit")
      .Method<&TfrmZROpt::edtSignInIDEnter>("edtSignInIDEnter")
      .Method<&TfrmZROpt::edtSignInIDExit>("edtSignInIDExit")
      .Method<&TfrmZROpt::tsOption2Show>("tsOption2Show");
}
