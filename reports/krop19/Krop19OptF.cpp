/*
 * Turns the choices on the form into eleven numbered conditions, a layout class and the parts of
 * an SQL statement, then prepares the layout object before it prints. GetConditionNames and
 * GetConditionValues share one numbering, which the statement builder reads back by index. The
 * layout is held as a registered class that the change handlers, RunReport, RunReportByHost and,
 * for short host keys, GetReportSQL replace. Values restored from a scheme go through the same
 * enter, change and exit handlers as typed input. The price right is enforced again at each run
 * and on each layout.
 */
#include "reports/krop19/Krop19OptF.h"

#include "frame/Edition.h"
#include "library/BtChkBox.h"
#include "library/F2Button.h"
#include "library/SelectPnl.h"
#include "platform/report/QRCtrls.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reports/krop19/Krop19Capitals.h"
#if KROP_EDITION != 7
#include "reports/krop19/Krop19DailyLayout.h"
#endif
#include "reports/krop19/Krop19SQL.h"

KR_IMPLEMENT_CLASS(TfrmKrop19)

namespace {

// The plain and the daily layout of each number.
constexpr const char* PlainLayouts[] = {"TfrmKrop19Fmt_1", "TfrmKrop19Fmt_2", "TfrmKrop19Fmt_3",
                                        "TfrmKrop19Fmt_4", "TfrmKrop19Fmt_5", "TfrmKrop19Fmt_6"};
#if KROP_EDITION != 7
// Both lists keep the same order, because a layout number picks the same position in either:
// number 4 is TfrmKrop19Fmt_4 or TfrmKROP19BFmt_4.
constexpr const char* DailyLayouts[] = {"TfrmKROP19BFmt_1", "TfrmKROP19BFmt_2", "TfrmKROP19BFmt_3",
                                        "TfrmKROP19BFmt_4", "TfrmKROP19BFmt_5", "TfrmKROP19BFmt_6"};

// Layout number 1 to 6 of a class name in the list, else 0.
int LayoutNumber(const char* const (&names)[6], const AnsiString& className) {
  // Numbers start at 1 so that 0 can mean "not in this list", which chkMOCTYClick and
  // SetFormatOptions use as a plain truth test.
  for (int i = 0; i < 6; ++i)
    if (className == names[i]) return i + 1;
  return 0;
}
#endif

// Takes i as an offset from the array's lower bound, not as an index: with bounds 1 to 2, offset 1
// reads index 2 and offset 2 gives an empty text. A value that is no array, or an Empty or Null
// element, gives an empty text too.
AnsiString Element(const Variant& row, int i) {
  if (!row.IsArray() || row.LowBound() + i > row.HighBound()) return {};
  const Variant& value = row[row.LowBound() + i];
  return value.IsEmpty() || value.IsNull() ? AnsiString() : VarToStr(value);
}

// The picked row of a single pick: element 0 of a non-empty array, when that is an array itself.
bool PickedRow(const Variant& answer, Variant& row) {
  // The tests stand in this order because the bounds are read only once the answer is known to be
  // an array. The row is overwritten before its own test, so a caller may use it only when the
  // result is true.
  if (answer.IsEmpty() || answer.IsNull() || !answer.IsArray() || answer.HighBound() < answer.LowBound()) return false;
  row = answer[answer.LowBound()];
  return row.IsArray();
}

// Climbs the parent chain, since the focused control is an edit or button somewhere inside the
// panel. The panel itself counts as inside, and a null control gives false.
bool InPanel(const TControl* control, const TSelectPanel* panel) {
  for (const TControl* c = control; c; c = c->Parent())
    if (c == panel) return true;
  return false;
}

void ClearRange(TSelectPanel* panel) {
  panel->edBegin->SetText("");
  panel->edFinal->SetText("");
}

void ColourRange(TSelectPanel* panel, TColor colour) {
  panel->edBegin->SetColor(colour);
  panel->edFinal->SetColor(colour);
}

}  // namespace

TfrmKrop19::TfrmKrop19(TComponent* owner) : TfrmZROpt(owner) {}

// The setting is read anew on each call, and any value other than "Y" counts as off.
bool TfrmKrop19::ShippingMarksOn() {
  AnsiString value;
  GetSysInfo("sys036", value);
  return value == "Y";
}

#if KROP_EDITION == 7
// Edition 7 has no daily-production layouts: every run prints a plain one.
bool TfrmKrop19::DailyPrint() const { return false; }
#else
bool TfrmKrop19::DailyPrint() const { return chkMOCTY->Checked(); }

TClass TfrmKrop19::PickFormatClass(bool daily, const AnsiString& dailyClass, const AnsiString& plainClass) const {
  return GetClass(daily ? dailyClass : plainClass);
}
#endif

namespace {
// The layout class of number 1 to 6, daily or plain.
TClass LayoutOfNumber([[maybe_unused]] const TfrmKrop19& form, [[maybe_unused]] bool daily, int number) {
#if KROP_EDITION == 7
  // The number is not checked here: both callers add 0 or 1 to 1, 3 or 5, which stays within 1 to
  // 6.
  return GetClass(PlainLayouts[number - 1]);
#else
  return form.PickFormatClass(daily, DailyLayouts[number - 1], PlainLayouts[number - 1]);
#endif
}
}  // namespace

// Sets the starting state after the base has set up its own. It describes an in-house run: kind
// index 0, the work-centre range open, the supplier range locked, and layout 3 or 5 depending on
// whether shipping marks are on.
void TfrmKrop19::SetupOptions() {
  TfrmZROpt::SetupOptions();
  const bool marks = ShippingMarksOn();
  SetFormatClass(GetClass(marks ? "TfrmKrop19Fmt_3" : "TfrmKrop19Fmt_5"));
  chkMT->SetChecked(true);
  if (marks) chkKHMT->SetChecked(true);
  MainTable = "MOCTA";
  cboTA030->SetItemIndex(0);
  cboTA011->SetItemIndex(0);
  // Index 1 becomes the condition "= 0 " in GetConditionValues, so a fresh form selects the orders
  // whose TA031 is zero.
  cboTA031->SetItemIndex(1);
  cboTA013->SetItemIndex(0);
  chkDetailPrint->SetChecked(true);
  // The count has to match the eleven names of GetConditionNames and the highest index, 11, that
  // GetConditionValues writes. A further condition needs all three changed, and the statement
  // builder as well.
  SetConditionCount(11);
  splTA002->edBegin->MaxLength = splTA002->edFinal->MaxLength = 11;
  for (TSelectPanel* panel : {splTA021, splTA032}) panel->edBegin->MaxLength = panel->edFinal->MaxLength = 10;
  SetRequiredFields("edtTA001");
  SetDateFields("splTA009,splTA040");
  // Matches kind index 0, for which the supplier range is not used; cboTA030Change swaps the two
  // panels when the kind changes.
  splTA032->SetEnabled(false);
  ColourRange(splTA032, clBtnFace);
  SendWaySpec = "FAX,TA032,PURMA010;EMAIL,TA032,PURMA011;FAX,,;EMAIL,,;";
  // The work orders' own send count, qualified: TC054 of the joined customer order is a remark.
  SendStatusColumn = "MOCTA.TA200";
  // Without the setting the box is hidden and unticked, so ChooseLayout cannot arrive at the
  // shipping-mark layouts 3 and 4 from the starting state.
  chkKHMT->SetVisible(marks);
  chkKHMT->SetChecked(marks);
}

bool TfrmKrop19::GetConditionNames(Variant& names, int32_t count) {
  try {
    if (!TfrmZROpt::GetConditionNames(names, count)) return false;
    const char* const fields[] = {"TA030", "TA001", "TA002", "TA009", "TA019", "TA021",
                                  "TA032", "TA011", "TA013", "TA031", "TA040"};
    // Element 0 is left as the base made it, and the names fill 1 to 11. The order of this list is
    // the numbering of the values too: TA040 comes last and is therefore condition 11, although
    // its panel is handled next to TA009.
    for (int i = 0; i < 11; ++i) names[i + 1] = Variant(fields[i]);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Fills the values under the same numbers as the names. A text value holds the operator together
// with the quoted operand, so the statement builder only puts the field in front. False means that
// the values must not be used: the base refused, the order type is empty, or an exception was
// raised.
bool TfrmKrop19::GetConditionValues(Variant& values, int32_t count) {
  try {
    if (!TfrmZROpt::GetConditionValues(values, count)) return false;
    // Any other kind index leaves element 1 as the base supplied it, and AddFormConditions then
    // skips it.
    if (cboTA030->ItemIndex() == 0) values[1] = Variant("='1'");
    if (cboTA030->ItemIndex() == 1) values[1] = Variant("='2'");
    // The order type is the one condition that may not be left empty. The message names the field
    // by its label, the option page is brought forward, and the focus goes to the edit.
    if (edtTA001->Text().empty()) {
      ShowMessageFmt("E", "000003", TMsgDlgButtons{}, {lblTA001->Caption()});
      if (auto* pages = As<TPageControl>(FindComponent("pgOption")))
        pages->SetActivePage(As<TTabSheet>(FindComponent("tsOption1")));
      edtTA001->SetFocus();
      return false;
    }
    // The type 5101 is stored as ='5101', which later becomes (MOCTA.TA001='5101').
    values[2] = Variant("=" + QuotedSQLText(edtTA001->Text()));
    PutPanelCondition(splTA002, values, 3);
    PutDateRange(splTA009->edBegin->Text(), splTA009->edFinal->Text(), values, 4);
    PutDateRange(splTA040->edBegin->Text(), splTA040->edFinal->Text(), values, 11);
    // An empty factory is stored as an empty text, which adds no condition, rather than as a
    // comparison with ''.
    values[5] = Variant(edtTA019->Text().empty() ? AnsiString() : "=" + QuotedSQLText(edtTA019->Text()));
    PutPanelCondition(splTA021, values, 6);
    PutPanelCondition(splTA032, values, 7);
    // The position in the list is the combo box's index, so the two must be reordered together.
    // The last entry is empty and stands for no condition, and the entries for Y and y differ in
    // letter case alone. An index of -1 leaves the element untouched.
    const char* const status[] = {"='1'", "='2'", "='3'", "='Y'", "='y'", ""};
    if (cboTA011->ItemIndex() >= 0 && cboTA011->ItemIndex() <= 5) values[8] = Variant(status[cboTA011->ItemIndex()]);
    const char* const approval[] = {"='Y' ", "='N' ", "='V' ", ""};
    if (cboTA013->ItemIndex() >= 0 && cboTA013->ItemIndex() <= 3) values[9] = Variant(approval[cboTA013->ItemIndex()]);
    const char* const printed[] = {"<> 0 ", "= 0 ", ""};
    if (cboTA031->ItemIndex() >= 0 && cboTA031->ItemIndex() <= 2) values[10] = Variant(printed[cboTA031->ItemIndex()]);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TfrmKrop19::ForcePriceRight() {
  // With the right the method changes nothing, so the user's own choice stands. It does not enable
  // the box again once it has been locked.
  if (RightsFlag8) return;
  chkPriceRight->SetChecked(false);
  chkPriceRight->SetEnabled(false);
}

void TfrmKrop19::ApplyRights() {
  TfrmZROpt::ApplyRights();
  // The rights come again after each scheme restore: only the sign-in ticks
  // the box, so a restored choice stays; without the right it is always off.
  if (RightsFlag8 && !priceRightApplied_) chkPriceRight->SetChecked(true);
  // Set on the first pass whether or not the right is held, so later passes leave the tick alone
  // except to remove it.
  priceRightApplied_ = true;
  ForcePriceRight();
}

// Opens the picker that belongs to the focused control, after the base has handled the key. A
// cancelled pick returns no usable row or an empty date, and the old text then stays.
void TfrmKrop19::F2Lookup(uint16_t key, TWinControl* control) {
  TfrmZROpt::F2Lookup(key, control);
  if (!control) return;
  Variant answer, row;
  if (control == edtTA001) {
    // The two codes passed here are the same ones CheckOrderType validates with, so a picked type
    // and a typed one are held to the same pair.
    F2GetData("CMSMQ", "19", VarArrayOf({Variant("51"), Variant("52")}), edtTA001->Text(), false, answer);
    if (!PickedRow(answer, row)) return;
    edtTA001->SetText(Element(row, 0));
    EnterValue = edtTA001->Text();
    txtTA001->SetCaption(Element(row, 1));
    // Runs the check that leaving the field would run, so DocumentKind also follows a picked type.
    CheckOrderType();
  } else if (control == splTA009->edBegin || control == splTA009->edFinal || InPanel(control, splTA040)) {
    AnsiString picked;
    ShowDatePicker(control->Text(), picked);
    if (!picked.empty()) control->SetText(picked);
  } else if (control == edtTA019) {
    F2GetData("CMSMB", "01", Variant(AnsiString()), edtTA019->Text(), false, answer);
    if (!PickedRow(answer, row)) return;
    edtTA019->SetText(Element(row, 0));
    EnterValue = edtTA019->Text();
    txtTA019->SetCaption(Element(row, 1));
  } else if (InPanel(control, splTA021)) {
    // The factory narrows the work-centre list: query "02" takes it as its parameter, while "01"
    // is used when no factory is entered.
    const AnsiString factory = edtTA019->Text();
    ShowF2ForSelectPanel(control, "CMSMD", factory.empty() ? "01" : "02", Variant(factory), control->Text(), false);
  } else if (InPanel(control, splTA032)) {
    ShowF2ForSelectPanel(control, "PURMA", "01", Variant(AnsiString()), control->Text(), false);
  } else if (InPanel(control, splTA002)) {
    ShowF2ForSelectPanel(control, "MOCTA", "60", Variant(edtTA001->Text()), control->Text(), false);
  }
}

void TfrmKrop19::edtTA001Enter(TObject*) { EnterValue = edtTA001->Text(); }

void TfrmKrop19::edtTA019Enter(TObject*) { EnterValue = edtTA019->Text(); }

void TfrmKrop19::edtTA001Exit(TObject*) {
  CheckFailed = false;
  if (edtTA001->Text().empty()) {
    txtTA001->SetCaption("");
    return;
  }
  // A failed check has already emptied the edit, so the next exit takes the empty branch above and
  // the user is not held in the field. An empty type is caught later, in GetConditionValues.
  if (!CheckOrderType()) {
    CheckFailed = true;
    edtTA001->SetFocus();
  }
}

// Validates the typed order type, then loads its name for the label. A type that fails the query
// is cleared along with its name, and false is returned. On success DocumentKind takes the second
// element of the query's result, which replaces the value of an earlier type.
bool TfrmKrop19::CheckOrderType() {
  Variant result;
  const AnsiString type = edtTA001->Text();
  if (!ValidatorQuery("CMSMQ", "22", false, result,
                      VarArrayOf({Variant(type), Variant("51"), Variant("52"), Variant("51")}))) {
    ShowMessageFmt("E", "100007", TMsgDlgButtons{}, {AnsiString()});
    edtTA001->SetText("");
    txtTA001->SetCaption("");
    return false;
  }
  DocumentKind = Element(result, 1);
  Variant row;
  LoadVoucherType(edtTA001->Text(), false, row);
  // An Empty row clears the type and the name, an array supplies the name in its first element,
  // and anything else clears the name alone. The method answers true in all three cases.
  if (row.IsEmpty()) {
    edtTA001->SetText("");
    txtTA001->SetCaption("");
  } else if (row.IsArray()) {
    txtTA001->SetCaption(Element(row, 0));
  } else {
    txtTA001->SetCaption("");
  }
  return true;
}

void TfrmKrop19::edtTA019Exit(TObject*) {
  CheckFailed = false;
  const AnsiString factory = edtTA019->Text();
  if (!factory.empty()) {
    Variant name;
    // An unknown factory keeps its text, sets CheckFailed and takes the focus back; the label
    // below then shows whatever name came out, or nothing.
    if (!LookupValue(Variant("CMSMB"), Variant("01"), VarArrayOf({Variant(factory)}), "E", 0, name)) {
      edtTA019->SetFocus();
      CheckFailed = true;
    }
    txtTA019->SetCaption(name.IsEmpty() || name.IsNull() ? AnsiString() : VarToStr(name));
  } else {
    txtTA019->SetCaption("");
  }
  // Another factory drops the work-centre range.
  if (!factory.empty() && factory != EnterValue) ClearRange(splTA021);
}

void TfrmKrop19::ChooseLayout() {
  const int kind = cboTA030->ItemIndex();
  if (kind != 0 && kind != 1) return;
  // The check boxes give the first number of a pair and the kind adds 0 or 1. Outsourced (1) with
  // chkMT ticked and chkKHMT unticked gives 5 + 1 = 6; with chkMT unticked the result is 1 or 2,
  // whatever chkKHMT says.
  const int number = (!chkMT->Checked() ? 1 : chkKHMT->Checked() ? 3 : 5) + kind;
  SetFormatClass(LayoutOfNumber(*this, DailyPrint(), number));
}

void TfrmKrop19::ChooseLayoutByKind(const AnsiString& kind, bool daily) {
  if (kind != "1" && kind != "2") return;
  // Decides by the system setting instead of the check boxes, so it yields only 3 to 6. Kind "2"
  // with shipping marks on gives 3 + 1 = 4.
  const int number = (ShippingMarksOn() ? 3 : 5) + (kind == "2" ? 1 : 0);
  SetFormatClass(LayoutOfNumber(*this, daily, number));
}

void TfrmKrop19::SwitchPanels(TSelectPanel* on, TSelectPanel* off) {
  // The range being closed is emptied too, so a value the user can no longer edit does not stay
  // behind as a condition.
  ClearRange(off);
  off->SetEnabled(false);
  on->SetEnabled(true);
  ColourRange(off, clBtnFace);
  ColourRange(on, clWindow);
}

void TfrmKrop19::cboTA030Change(TObject*) {
  switch (cboTA030->ItemIndex()) {
    case 0:
      ChooseLayout();
      SwitchPanels(splTA021, splTA032);
      break;
    case 1:
      ChooseLayout();
      SwitchPanels(splTA032, splTA021);
      break;
    // With neither kind chosen, the layout and both panels keep the state of the last kind.
    default:
      break;
  }
}

// Rebuilds the list from nothing, with the range panel that is open for the current kind followed
// by the last check box. It must run again whenever the kind or the availability of chkKHMT
// changes.
void TfrmKrop19::RebuildPageEnd(TBitCheckBox* last) {
  PageEndControls.clear();
  PageEndControls.push_back(cboTA030->ItemIndex() == 0 ? splTA021 : splTA032);
  PageEndControls.push_back(last);
}

void TfrmKrop19::cboTA030Exit(TObject*) { RebuildPageEnd(chkKHMT->Visible() && chkKHMT->Enabled() ? chkKHMT : chkMT); }

// Ticking chkMT also ticks chkKHMT where that box is visible; unticking it clears and locks
// chkKHMT, which has no meaning alone. The layout is chosen last, through chkKHMTClick, when both
// boxes have their final state.
void TfrmKrop19::chkMTClick(TObject* sender) {
  if (chkMT->Checked()) {
    if (chkKHMT->Visible()) {
      chkKHMT->SetChecked(true);
      chkKHMT->SetEnabled(true);
    }
  } else {
    chkKHMT->SetChecked(false);
    chkKHMT->SetEnabled(false);
  }
  RebuildPageEnd(chkKHMT->Enabled() ? chkKHMT : chkMT);
  chkKHMTClick(sender);
}

void TfrmKrop19::chkKHMTClick(TObject*) { ChooseLayout(); }

#if KROP_EDITION != 7
// Swaps the registered layout for its counterpart of the same number, for example TfrmKrop19Fmt_4
// for TfrmKROP19BFmt_4. A layout in neither list, or none at all, gives number 0 and is left
// alone. The SQL builder is switched off while the daily option is ticked.
void TfrmKrop19::chkMOCTYClick(TObject*) {
  const AnsiString current = LayoutClass ? LayoutClass->Name : AnsiString();
  if (chkMOCTY->Checked()) {
    if (int number = LayoutNumber(PlainLayouts, current)) SetFormatClass(GetClass(DailyLayouts[number - 1]));
  } else if (int number = LayoutNumber(DailyLayouts, current)) {
    SetFormatClass(GetClass(PlainLayouts[number - 1]));
  }
  SetUseSQLBuilder(!chkMOCTY->Checked());
}
#endif

void TfrmKrop19::btnPreviewClick(TObject* sender) {
  TfrmZROpt::btnPreviewClick(sender);
  // Chosen again after the base's click, so the registered class agrees with the options whatever
  // happened during that click.
  ChooseLayout();
}

void TfrmKrop19::btnDesignClick(TObject* sender) {
  TfrmZROpt::btnDesignClick(sender);
  ChooseLayout();
}

bool TfrmKrop19::RunReport(bool preview) {
  // Every run from the form takes the layout of the form's options, whatever
  // a run from the host registered, and prints prices only with the right.
  ChooseLayout();
  ForcePriceRight();
  // The class is looked up by name, so it is null when no such layout is registered. The run ends
  // here with a message, before the base tries to use it.
  if (!LayoutClass) {
    Variant text;
    ConvertUIString(Variant("此工单格式尚未安装，无法执行报表。"), text);
    ShowMessageDialog(VarToStr(text), mtError, TMsgDlgButtons{mbOK});
    return false;
  }
  return TfrmZROpt::RunReport(preview);
}

bool TfrmKrop19::RunReportByHost(const Variant& keys, bool preview) {
  // The host's keys hold the order type and number in elements 0 and 1, the document kind in 2 and
  // the layout kind in 3. Shorter keys give empty texts here, and the registered layout then
  // stays.
  DocumentKind = Element(keys, 2);
  const AnsiString kind = Element(keys, 3);
  if (kind == "1" || kind == "2") ChooseLayoutByKind(kind, DailyPrint());
  ForcePriceRight();
  return TfrmZROpt::RunReportByHost(keys, preview);
}

void TfrmKrop19::GetReportSQL(int32_t mode, const Variant& params, Variant& sql) {
  TfrmZROpt::GetReportSQL(mode, params, sql);
  TKrop19SQLChoices choices;
  choices.SQLKind = SQLKind;
  choices.DetailPrint = chkDetailPrint->Checked();
  choices.DailyPrint = DailyPrint();
  choices.KindIndex = cboTA030->ItemIndex();
  choices.StatusIndex = cboTA011->ItemIndex();
  choices.ApprovalIndex = cboTA013->ItemIndex();
  const TKrop19SQLParts parts = BuildKrop19SQL(choices, mode, params);
  // For another SQLKind the builder returns empty Select and From parts, so the texts already held
  // are not overwritten.
  if (SQLKind == 0 || SQLKind == 1) {
    SetSelectSQL(parts.Select);
    SetFromSQL(parts.From);
  }
  // Kind 1 writes its joins into the Where part and has nothing to put here.
  if (SQLKind == 0) SetExtraSQL(parts.Extra);
  SetWhereSQL(parts.Where);
  SetOrderBySQL(parts.OrderBy);
  // Keys with a high bound of 1 carry only type and number. The four keys read by RunReportByHost
  // reach bound 3, so a layout chosen there is not replaced here.
  if (mode == 1 && params.IsArray() && params.HighBound() <= 1) {
    // The host's export road names the order alone: its type's layout kind decides.
    Variant answer;
    GetCounter("SimpleSQL",
               VarArrayOf({Variant("SELECT MQ017 FROM $$CMSMQ WHERE MQ001=" + QuotedSQLText(Element(params, 0)) +
                                   " AND MQ003 IN ('51','52')"),
                           Variant("MQ017")}),
               answer);
    Variant row;
    // The export takes a plain layout even when the daily option is ticked. If no row is found, or
    // its kind is neither "1" nor "2", the registered layout stays.
    if (PickedRow(answer, row)) ChooseLayoutByKind(Element(row, 0), false);
  }
}

#if KROP_EDITION == 7
void TfrmKrop19::SetExtraSQL(const AnsiString& text) { ExtraPart = Trim(text) + " "; }
#endif

void TfrmKrop19::ApplySQLFilters(Variant& sql) {
  TfrmZROpt::ApplySQLFilters(sql);
  // Replaces whatever text the base left in sql, so a change to the statement must go through the
  // part setters to survive. The order is that of a SELECT statement, with the joins between From
  // and Where.
  sql = Variant(SelectPart + FromPart + ExtraPart + WherePart + OrderByPart);
}

// The free function of the same name does the work. The leading :: is needed, as the bare name
// would find this member and call it without end.
void TfrmKrop19::AppendOrRangeCondition(AnsiString& where, const AnsiString& field, AnsiString& part,
                                        const Variant& value) {
  ::AppendOrRangeCondition(where, field, part, value);
}

// Notes the text held before the restore, as entering the field would, so that edtTA019Exit can
// tell afterwards whether the factory has changed.
void TfrmKrop19::BeforeRestoreValue(TComponent* control, const AnsiString& value) {
  TfrmZROpt::BeforeRestoreValue(control, value);
  if (!control) return;
  if (SameText(control->Name(), "edtTA001")) edtTA001Enter(control);
  if (SameText(control->Name(), "edtTA019")) edtTA019Enter(control);
}

// Runs the handlers that a user's edit would have triggered, so labels, panels, layout and
// page-end controls follow the restored values. For cboTA030 the change handler runs before the
// exit handler, as it does when a user leaves the box.
void TfrmKrop19::AfterRestoreValue(TComponent* control, const AnsiString& value) {
  TfrmZROpt::AfterRestoreValue(control, value);
  if (!control) return;
  const AnsiString name = control->Name();
#if KROP_EDITION != 7
  if (SameText(name, "chkMOCTY")) chkMOCTYClick(control);
#endif
  if (SameText(name, "edtTA001")) edtTA001Exit(control);
  if (SameText(name, "cboTA030")) cboTA030Change(control);
  if (SameText(name, "edtTA019")) edtTA019Exit(control);
  if (SameText(name, "cboTA030")) cboTA030Exit(control);
  if (SameText(name, "chkMT")) chkMTClick(control);
}

void TfrmKrop19::SetFormatOptions(TfrmZRBaseFmt* layout) {
  TfrmZROpt::SetFormatOptions(layout);
  if (!layout) return;
#if KROP_EDITION != 7
  const AnsiString layoutName = LayoutClass ? LayoutClass->Name : AnsiString();
  // Both the option and the registered class must be daily, since a plain layout can still be
  // registered while the box is ticked. The cast then makes sure that the object really offers the
  // daily interface.
  if (chkMOCTY->Checked() && LayoutNumber(DailyLayouts, layoutName))
    if (auto* daily = dynamic_cast<TKrop19DailyLayout*>(layout)) HandDailyOptions(layout, *daily);
#endif
  // Every road to a layout, the host's export too, passes here.
  ForcePriceRight();
  if (!chkPriceRight->Checked()) HidePrices(layout);
  LoadCapitalWords();
}

#if KROP_EDITION != 7
void TfrmKrop19::HandDailyOptions(TfrmZRBaseFmt* layout, TKrop19DailyLayout& daily) {
  daily.WorkflowDocType = edtTA001->Text();
  daily.WorkflowSignOff = edtSignInID->Text() == "WENDRX";
  // The order type and the sign-off flag are set first, so they are in place when the request is
  // built.
  if (daily.WorkflowSignOff) daily.BuildWorkflowRequest(ProgramCode);
  // The type's name is copied from one label of the layout to another, and only when the layout
  // contains both.
  auto* voucherName = As<TQRCustomLabel>(layout->FindComponent("lblVoucherName"));
  auto* typeName = As<TQRCustomLabel>(layout->FindComponent("txtTA001"));
  if (voucherName && typeName) voucherName->SetCaption(typeName->Caption());
  if (auto* createDate = As<TQRCustomLabel>(layout->FindComponent("lblCreateDate1"))) {
    AnsiString date;
    if (auto* printDate = As<TControl>(FindComponent("edPrintDate"))) ToStandardDate(printDate->Text(), date);
    createDate->SetCaption(date);
  }
  daily.SignInEveryPage = chkSignInEPPrint->Checked();
  daily.NoteEveryPage = chkNoteEPPrint->Checked();
  daily.TotalEveryPage = chkTotalPrint->Checked();
  // Both lists are local and end with this method, so the layout has to take the texts during the
  // two calls below.
  TStringList notes, signIns;
  for (TEdit* line : {edtNote1, edtNote2, edtNote3}) notes.Add(line->Text());
  for (TEdit* line : {edtSignIn1, edtSignIn2, edtSignIn3}) signIns.Add(line->Text());
  daily.SetNoteLines(&notes);
  daily.SetSignInLines(&signIns);
}
#endif

void TfrmKrop19::HidePrices(TfrmZRBaseFmt* layout) {
  // Texts bound to the unit price or the amount print empty, designer-added ones too.
  for (int i = 0; i < layout->ComponentCount(); ++i) {
    auto* text = As<TQRDBText>(layout->Components(i));
    if (!text) continue;
    const AnsiString name = text->Name();
    // Names and fields are both tested: the field catches a text under another name, and the name
    // catches one of the standard texts bound elsewhere. TOTALC is the product TA015*TA022 of the
    // SQL, so hiding the unit price alone would leave it easy to work out.
    if (SameText(name, "txtTA022") || SameText(name, "txtTOTALC") || SameText(name, "txtTOTALCD") ||
        SameText(text->DataField, "TA022") || SameText(text->DataField, "TOTALC"))
      text->DataField.clear();
  }
}

void TfrmKrop19::LoadCapitalWords() {
  // The memo's text is converted only while the form has not been shown, as in a run started
  // without it; after that it is read as it stands.
  if (NotShown) {
    Variant converted;
    ConvertUIString(Variant(me99->Lines()->Text()), converted);
    me99->Lines()->SetText(VarToStr(converted));
  }
  // A memo with fewer than 20 lines leaves the remaining words empty, so words of an earlier load
  // do not linger.
  for (size_t i = 0; i < CapitalWords.size(); ++i)
    CapitalWords[i] =
        static_cast<int>(i) < me99->Lines()->Count() ? me99->Lines()->Strings(static_cast<int>(i)) : AnsiString();
  CapitalWords[15] = Trim(CapitalWords[15]);
}

void TfrmKrop19::AmountToChinese(const AnsiString& amount, AnsiString& words) {
  const AnsiString minus = me99->Lines()->Count() > 20 ? me99->Lines()->Strings(20) : AnsiString();
  words = AmountInCapitals(CapitalWords, minus, amount);
}

void TfrmKrop19::DigitsToChinese(const AnsiString& group, AnsiString& words) {
  words = GroupInCapitals(CapitalWords, group);
}

void TfrmKrop19::FormCreate(TObject* sender) {
  TfrmZROpt::FormCreate(sender);
  VersionStamp = "900704";
  NotShown = true;
}

void TfrmKrop19::FormShow(TObject* sender) {
  TfrmZROpt::FormShow(sender);
  NotShown = false;
}

void RegisterKrop19OptFClasses() {
  // The publisher is kept in a variable so that the daily option can be added after the chain,
  // outside edition 7.
  TPublisher<TfrmKrop19> published = Publish<TfrmKrop19>();
  published.Field("lblTA030", &TfrmKrop19::lblTA030)
      .Field("cboTA030", &TfrmKrop19::cboTA030)
      .Field("lblTA001", &TfrmKrop19::lblTA001)
      .Field("edtTA001", &TfrmKrop19::edtTA001)
      .Field("btnTA001", &TfrmKrop19::btnTA001)
      .Field("txtTA001", &TfrmKrop19::txtTA001)
      .Field("splTA002", &TfrmKrop19::splTA002)
      .Field("splTA009", &TfrmKrop19::splTA009)
      .Field("splTA040", &TfrmKrop19::splTA040)
      .Field("lblTA019", &TfrmKrop19::lblTA019)
      .Field("edtTA019", &TfrmKrop19::edtTA019)
      .Field("btnTA019", &TfrmKrop19::btnTA019)
      .Field("txtTA019", &TfrmKrop19::txtTA019)
      .Field("splTA021", &TfrmKrop19::splTA021)
      .Field("splTA032", &TfrmKrop19::splTA032)
      .Field("TabSheet1", &TfrmKrop19::TabSheet1)
      .Field("lblTA011", &TfrmKrop19::lblTA011)
      .Field("cboTA011", &TfrmKrop19::cboTA011)
      .Field("lblTA031", &TfrmKrop19::lblTA031)
      .Field("cboTA031", &TfrmKrop19::cboTA031)
      .Field("lblTA013", &TfrmKrop19::lblTA013)
      .Field("cboTA013", &TfrmKrop19::cboTA013)
      .Field("chkPriceRight", &TfrmKrop19::chkPriceRight)
      .Field("chkDetailPrint", &TfrmKrop19::chkDetailPrint)
      .Field("chkMT", &TfrmKrop19::chkMT)
      .Field("chkKHMT", &TfrmKrop19::chkKHMT)
      .Field("me99", &TfrmKrop19::me99)
      .Method<&TfrmKrop19::FormCreate>("FormCreate")
      .Method<&TfrmKrop19::FormShow>("FormShow")
      .Method<&TfrmKrop19::btnPreviewClick>("btnPreviewClick")
      .Method<&TfrmKrop19::btnDesignClick>("btnDesignClick")
      .Method<&TfrmKrop19::edtTA001Enter>("edtTA001Enter")
      .Method<&TfrmKrop19::edtTA001Exit>("edtTA001Exit")
      .Method<&TfrmKrop19::edtTA019Enter>("edtTA019Enter")
      .Method<&TfrmKrop19::edtTA019Exit>("edtTA019Exit")
      .Method<&TfrmKrop19::cboTA030Change>("cboTA030Change")
      .Method<&TfrmKrop19::cboTA030Exit>("cboTA030Exit")
      .Method<&TfrmKrop19::chkMTClick>("chkMTClick")
      .Method<&TfrmKrop19::chkKHMTClick>("chkKHMTClick");
#if KROP_EDITION != 7
  published.Field("chkMOCTY", &TfrmKrop19::chkMOCTY).Method<&TfrmKrop19::chkMOCTYClick>("chkMOCTYClick");
#endif
}
