// The report option form base: set-up, sign-in with the main table, rights,
// the layout name list, the paper, the printer and the send options.
#include "reportframework/ZRBaseOptF.h"

#include <algorithm>
#include <typeinfo>

#include "frame/Edition.h"
#include "library/BtChkBox.h"
#include "library/CodeConverter.h"
#include "library/DBLabel.h"
#include "library/DravelloINI.h"
#include "library/F2Button.h"
#include "library/LibStrs.h"
#include "library/QxRadioGroup.h"
#include "library/SelectPnl.h"
#include "platform/report/PrinterSetupDialog.h"
#include "platform/report/QRPageSettings.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/IniFiles.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Buttons.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/ExtCtrls.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/StdCtrls.h"
#include "platform/toolkit/TypInfo.h"
#include "reportframework/GeneConditionCF.h"
#include "reportframework/ZRBaseFmtF.h"

// Runs the option dialog of a report: it signs in to the application server, turns the user's
// rights into enabled buttons, lists the stored layouts and collects the send options before a
// run. Initialize keeps the outcome of the sign-in in SignedIn, which ApplyRights and the
// permission checks read together with RightsFlags. The layout list and the paper size need a
// layout class registered through SetFormatClass, and do nothing without one. The send controls
// all lead to cboSendWayChange, which derives the send mode and the address source that
// GetConditionValues checks later. SetupOptions reserves the extra condition entry that
// GetConditionValues and GetConditionNames fill, so it has to run before them.
KR_IMPLEMENT_CLASS(TfrmZRBaseOpt)

namespace {
// Limits typing in the layout name combo, one key at a time.
constexpr int LayoutNameMaxLength = 20;
// Marks the address field while the user has to type the address by hand.
constexpr TColor RequiredColor = static_cast<TColor>(0xAFFFFF);
constexpr TColor PlainColor = static_cast<TColor>(0xFFFFFF);
constexpr char Backspace = '\b';

// Character n (from 1) of the rights flags is "Y"; beyond the end it is not.
bool HasRight(const AnsiString& flags, int n) { return static_cast<int>(flags.size()) >= n && flags[n - 1] == 'Y'; }

// A text that is not in the list gives index -1, which clears the selection.
void SelectItem(TComboBox* combo, const AnsiString& text) { combo->SetItemIndex(combo->Items()->IndexOf(text)); }

// Adds a control once at most. cboSendWayChange runs again on every change of the send options and
// would otherwise pile up entries.
void AddToPageEnd(std::vector<TControl*>& list, TControl* control) {
  for (TControl* present : list)
    if (present == control) return;
  list.push_back(control);
}

// The windowed controls inside parent in tab order, each followed by those nested in it.
void CollectByTabOrder(const TWinControl* parent, std::vector<TWinControl*>& list) {
  std::vector<TWinControl*> children;
  // Controls without a window, such as labels, are passed over, as they have no tab order.
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (auto* child = As<TWinControl>(parent->Controls(i))) children.push_back(child);
  // A stable sort keeps controls with equal tab orders in the order the parent lists them, so the
  // result does not vary between runs.
  std::stable_sort(children.begin(), children.end(),
                   [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (TWinControl* child : children) {
    list.push_back(child);
    // The nested controls follow their container directly. A panel with tab order 0 holding one
    // edit, next to a button with tab order 1, gives panel, edit, button.
    CollectByTabOrder(child, list);
  }
}

// Removing a control that is not in the list has no effect, so callers need not check first.
void RemoveFromPageEnd(std::vector<TControl*>& list, TControl* control) { std::erase(list, control); }
}  // namespace

TfrmZRBaseOpt::TfrmZRBaseOpt(TComponent* owner) : TfrmBaseGene(owner) {}

// FormDestroy sets the pointer to null after deleting the list, so this second delete then does
// nothing.
TfrmZRBaseOpt::~TfrmZRBaseOpt() { delete CompanyList; }

// Converts a text built into the program for the current interface language. The messages of this
// form pass through it before they are shown.
AnsiString TfrmZRBaseOpt::FixedText(const AnsiString& text) {
  Variant converted;
  StrTransCode(GetUIChangeType(), Variant(text), converted);
  return converted.AsString();
}

void TfrmZRBaseOpt::FormCreate(TObject* sender) {
  // Frees the list of an earlier run, so that a repeated call does not leak it.
  delete CompanyList;
  CompanyList = new TStringList;
  // No printer is chosen until the setup dialog is confirmed.
  PrinterIndex = -1;
  SQLKind = 0;
  TfrmBaseGene::FormCreate(sender);
  {
    TDravelloIniC profile;
    // The client path may already end in a backslash. "C:\App\" would give
    // "C:\App\\DravelloC.ini", and the loop below reduces the pair to one. It searches again from
    // the same place, so longer runs shrink to a single backslash too.
    AnsiString fileName = profile.ClientPath + "\\DravelloC.ini";
    for (size_t at = fileName.find("\\\\"); at != AnsiString::npos; at = fileName.find("\\\\", at))
      fileName.erase(at, 1);
    TIniFile ini(fileName);
    RTBuilderDataPath = Trim(ini.ReadString("Client Components", "RTBuilderDataPath", ""));
    // The path always ends in a backslash, so file names can be appended directly. A missing
    // setting becomes a lone backslash, which the layout's LocalFileName reads as no folder.
    if (RTBuilderDataPath.empty() || RTBuilderDataPath.back() != '\\') RTBuilderDataPath += "\\";
#if KROP_EDITION != 7
    // A profile without this entry leaves the builder enabled. Initialize acts on the value later.
    SQLBuilderEnabled = ini.ReadBool("Client Components", "SQLBuilderEnabled", true);
#endif
  }
  PowerRewrite = true;
}

void TfrmZRBaseOpt::SetupOptions() {
  TfrmBaseGene::SetupOptions();
  // Switches on the three lowest bits and keeps those already set.
  ServiceFlags |= 7;
  // Date styles count from 1 and list items from 0, so style 3 selects item 2.
  cboDateType->SetItemIndex(GetDateStyle() - 1);
  // The print date is looked up by name because not every report form has to have one. Where it
  // exists, it starts with today's date in the current style and separator.
  if (auto* printDate = As<TWinControl>(FindComponent("edPrintDate"))) {
    CheckDateControl(printDate, true);
    AnsiString sep;
    GetDateSeparator(sep);
    printDate->SetText(DateToString(Now(), GetDateStyle(), sep));
  }
  AnsiString calendar;
  GetSysInfo("Sys026", calendar);
  if (calendar == "2") {
    // The higher index goes first. Deleting item 3 first would move item 4 into its place, and the
    // second call would miss it.
    cboDateType->Items()->Delete(4);
    cboDateType->Items()->Delete(3);
  }
  // Makes room for the send status, which this form adds to the condition arrays. Each call adds
  // one, and the index used in GetConditionValues and GetConditionNames depends on it.
  ++LeadingEntries;
  // Starts without any send way. cboSendWayChange splits this text into kind, key field and
  // address field.
  SendWaySpec.clear();
#if KROP_EDITION != 7
  UseSQLBuilder = true;
#endif
}

// Returns false when the server refuses the sign-in, otherwise the result of the base class. With
// no application server set, the sign-in is skipped and its absence is not treated as a refusal.
bool TfrmZRBaseOpt::Initialize(const Variant& initParams) {
  const bool result = TfrmBaseGene::Initialize(initParams);
  if (!AppServer.IsEmpty()) {
    // Stays false if the call throws, so an unreachable server is treated like a refusal.
    bool accepted = false;
    try {
      // The sign-in is one positional array of five elements, 0 to 4: program, user, company,
      // company database and main table.
      Variant signIn = Variant::CreateArray({{0, 4}});
      signIn[0] = Variant(ProgramCode);
      signIn[1] = Variant(UserID);
      signIn[2] = Variant(CompanyID);
      signIn[3] = Variant(CompanyDB);
      signIn[4] = Variant(MainTable);
      accepted = AppServer.Call("Connect", {signIn}).AsBoolean();
    } catch (const Exception& e) {
      LogErrorText(e.Message);
    }
    // A refused sign-in leaves no rights: the server refuses every later call.
    SignedIn = accepted;
    if (accepted) {
      // Rights and SQL kind are read only after an accepted sign-in.
      ParseUserRights(AppServer.Get("PowerData"));
      SQLKind = static_cast<uint8_t>(AppServer.Get("SQLType").AsInteger());
      PowerData = AppServer.Get("PowerData");
    } else {
      // Empty data is parsed on purpose, so that rights from an earlier sign-in do not survive a
      // refusal.
      ParseUserRights(Variant());
      PowerData = Variant();
    }
  }
  Variant company;
  if (ValidatorQuery("CMSML", "01", false, company, VarArrayOf({Variant(CompanyID)}))) {
    // The values are converted in place, and only when they have not been translated already,
    // since a second conversion would garble them.
    if (!Translated) ConvertDataString(company, company);
    if (company.IsArray())
      for (int i = company.LowBound(); i <= company.HighBound(); ++i) CompanyList->Add(company[i].AsString());
  }
#if KROP_EDITION != 7
  // The profile can only switch the builder off. When it allows the builder, the value set before
  // stays.
  if (!SQLBuilderEnabled) SetUseSQLBuilder(false);
#endif
  // The defaults are loaded after a refusal too, so the controls are in a defined state when the
  // message appears.
  LoadFormatDefaults();
  if (!SignedIn && !AppServer.IsEmpty()) {
    ShowMessageDialog(FixedText("应用服务器拒绝登录，无法执行报表!"), mtError, TMsgDlgButtons{mbOK});
    return false;
  }
  return result;
}

// Rights are positions in a text of flags: the second allows design, the third deletion, the sixth
// running. "NYNNNY" enables design, printing and preview but not deletion. Without a sign-in, all
// of these buttons are disabled whatever the flags say.
void TfrmZRBaseOpt::ApplyRights() {
  const bool granted = SignedIn;
  btnDesign->SetEnabled(granted && HasRight(RightsFlags, 2));
  btnDelFormStype->SetEnabled(granted && HasRight(RightsFlags, 3));
  const bool run = granted && HasRight(RightsFlags, 6);
  // The OK button is looked up by name, and a form without one is accepted.
  if (auto* ok = As<TControl>(FindComponent("btnOk"))) ok->SetEnabled(run);
  btnPreview->SetEnabled(run);
  // The list must be rebuilt before the next line, which hides the scheme panel when no option is
  // left that a scheme could store.
  BuildOptionList();
  if (pnlCondition && Trim(SchemePropList).empty()) pnlCondition->SetVisible(false);
}

// Passes the right through unchanged and adds the message on a refusal, so a caller can simply
// return on false.
bool TfrmZRBaseOpt::RefuseWithoutRight(bool granted) {
  if (granted) return true;
  ShowMessageDialog(FixedText("您没有执行此功能的权限!"), mtError, TMsgDlgButtons{mbOK});
  return false;
}

// The positions in these three checks must stay the same as in ApplyRights. Otherwise a button
// could be enabled for an action that is then refused.
bool TfrmZRBaseOpt::MayRun() { return RefuseWithoutRight(SignedIn && HasRight(RightsFlags, 6)); }
bool TfrmZRBaseOpt::MayDesign() { return RefuseWithoutRight(SignedIn && HasRight(RightsFlags, 2)); }
bool TfrmZRBaseOpt::MayDelete() { return RefuseWithoutRight(SignedIn && HasRight(RightsFlags, 3)); }

// Builds the text of properties that a condition scheme saves, page by page in tab order, such as
// "edNo.text;cboDateType.itemindex;". Without an option page control it stays empty.
void TfrmZRBaseOpt::BuildOptionList() {
  // The rights are applied again after every scheme restore: the list is built anew, not doubled.
  SchemePropList.clear();
  auto* pages = As<TPageControl>(FindComponent("pgOption"));
  if (!pages) return;
  TComponent* systemPage = FindComponent("tsOption2");
  for (int p = 0; p < pages->PageCount(); ++p) {
    std::vector<TWinControl*> controls;
    CollectByTabOrder(pages->Pages(p), controls);
    for (TWinControl* control : controls) {
      // An unnamed control could not be found again when a scheme is restored, and a hidden one is
      // not offered to the user, so neither is stored.
      if (Trim(control->Name()).empty() || !control->Visible()) continue;
      const TWinControl* parent = control->Parent();
      // Only controls placed directly on these parents are left out. Those nested deeper, in a
      // panel for example, have another parent and are still examined.
      if (parent == tsFEP || parent == systemPage || parent == rgSendType) continue;
      const char* property = nullptr;
      // A memo is also a custom edit, so it has to be tested first. In the other order its text
      // would be stored as well.
      if (control->Is<TCustomMemo>())
        continue;
      else if (control->Is<TCustomEdit>())
        property = ".text";
      else if (control->Is<TCustomComboBox>())
        property = ".itemindex";
      else if (control->Is<TCustomCheckBox>() || control->Is<TBitCheckBox>())
        property = ".checked";
      else if (control->Is<TSelectPanel>())
        property = ".style";
      else if (control->Is<TQxRadioGroup>())
        property = ".itemindex";
      // Panels and other controls without a matching kind add nothing, though their children are
      // visited on their own.
      if (property) SchemePropList += control->Name() + property + ";";
    }
  }
}

void TfrmZRBaseOpt::LoadFormatDefaults() {
  Variant program;
  if (ValidatorQuery("CMSMT", "01", false, program, VarArrayOf({Variant(ProgramCode)}))) {
    if (!Translated) ConvertDataString(program, program);
    // The default layout is the thirteenth column, index 12. A shorter row gives an empty name
    // instead of an index error.
    const AnsiString layoutName =
        program.IsArray() && program.HighBound() >= 12 ? program[12].AsString() : AnsiString();
    // The name is selected only if the list already holds it, so the layout class should be
    // registered before the defaults are loaded.
    SelectItem(cboFormStyleName, layoutName);
  } else {
    cboFormStyleName->SetText("");
    // With no entry for the program, the combo is emptied and opened for the user to choose.
    cboFormStyleName->SetEnabled(true);
  }
  AnsiString sendOut;
  GetSysInfo("Sys042", sendOut);
  if (sendOut == "N") {
    tsFEP->SetVisible(false);
    // The tab is hidden along with the page, as otherwise the user could still click it.
    tsFEP->SetTabVisible(false);
  }
  cboSendStatus->SetItemIndex(2);
  cboSendWay->SetItemIndex(0);
  // Called directly so that the send mode, the field names and the address field agree with the
  // items just selected.
  cboSendWayChange(cboSendWay);
}

// Registering the class fills the layout list at once, as the class name is the key under which
// layouts are looked up.
void TfrmZRBaseOpt::SetFormatClass(TClass layoutClass) {
  LayoutClass = layoutClass;
  RefreshFormatList();
}

// Gives an empty name while no class is registered.
void TfrmZRBaseOpt::GetFormatClassName(AnsiString& name) const { name = LayoutClass ? LayoutClass->Name : ""; }

#if KROP_EDITION != 7
void TfrmZRBaseOpt::SetUseSQLBuilder(bool value) { UseSQLBuilder = value; }
#endif

// Appends to the list without clearing it, so both callers empty it first. Each row holds the
// layout name in column 0 and its condition in column 1.
void TfrmZRBaseOpt::AddStoredFormats() {
  if (!LayoutClass) return;
  Variant rows;
  AnsiString className;
  GetFormatClassName(className);
  if (!ValidatorQuery("WARRANT", "01", true, rows, VarArrayOf({Variant(className)})) || !rows.IsArray()) return;
  try {
    for (int i = rows.LowBound(); i <= rows.HighBound(); ++i) {
      const Variant& row = rows[i];
#if KROP_EDITION == 7
      // Edition 7 lists every stored layout of the class, whatever its condition.
      cboFormStyleName->Items()->Add(row[0].AsString());
#else
      // A layout whose condition does not match the current options is left out, so the list can
      // change whenever the options do.
      if (CheckFormatCondition(row[1].AsString())) cboFormStyleName->Items()->Add(row[0].AsString());
#endif
    }
  } catch (const std::exception&) {
    // A row the lookup answered in another shape ends the list where it stands.
  }
}

void TfrmZRBaseOpt::RefreshFormatList() {
  TStrings* items = cboFormStyleName->Items();
  // The text is read before the list is cleared, because clearing would lose it. An empty list
  // means the first filling, for which the new entry is the default.
  const AnsiString previous = items->Count() == 0 ? AnsiString("<New>") : cboFormStyleName->Text();
  items->Clear();
  // A disabled combo offers only stored layouts, as the user may not start a new one there.
  if (cboFormStyleName->Enabled()) items->Add("<New>");
  AddStoredFormats();
  // If "A1" was selected and is gone, the index is -1 and the first entry is selected instead,
  // except in edition 7.
  const int index = items->IndexOf(previous);
  // Edition 7 selects nothing when the previous layout is gone.
  cboFormStyleName->SetItemIndex(index >= 0 ? index : Edition7 ? -1 : 0);
}

// Unlike RefreshFormatList, this offers the new entry even when the combo is disabled and leaves
// the selection to its caller.
void TfrmZRBaseOpt::ListStoredFormats() {
  cboFormStyleName->Items()->Clear();
  cboFormStyleName->Items()->Add("<NEW>");
  AddStoredFormats();
}

#if KROP_EDITION != 7
// Every line must hold for the layout to be listed, and an empty condition holds for all options.
// The line "cboKind:index=2" looks up the component cboKind and requires its item 2 to be
// selected. The part between the colon and the equals sign is not evaluated.
bool TfrmZRBaseOpt::CheckFormatCondition(const AnsiString& text) {
  if (Trim(text).empty()) return true;
  TStringList lines;
  lines.SetText(text);
  AnsiString current;
  for (int i = 0; i < lines.Count(); ++i) {
    const AnsiString line = lines.Strings(i);
    const int colon = Pos(":", line);
    const AnsiString componentName = colon > 0 ? Copy(line, 1, colon - 1) : line;
    // The key is everything before the equals sign, the colon part included, and the same key then
    // fetches the expected value.
    const AnsiString key = lines.Names(i);
    const AnsiString expected = lines.Values(key);
    TComponent* component = FindComponent(componentName);
    // A condition on a component this form does not have hides the layout rather than being
    // ignored.
    if (!component) return false;
    // The kind of control decides what is compared: the selected index for lists and radio groups,
    // and "1" or "0" for check boxes.
    if (auto* combo = As<TCustomComboBox>(component))
      current = IntToStr(combo->ItemIndex());
    else if (auto* group = As<TQxRadioGroup>(component))
      current = IntToStr(group->ItemIndex());
    else if (auto* bitCheck = As<TBitCheckBox>(component))
      current = bitCheck->Checked() ? "1" : "0";
    else if (auto* check = As<TCustomCheckBox>(component))
      current = check->Checked() ? "1" : "0";
    if (expected != current) return false;
  }
  return true;
}
#endif

void TfrmZRBaseOpt::cboFormStyleNameKeyPress(TObject*, char& key) {
  if (key == Backspace || key == '.') return;
  // The combo's edit keeps no selection of its own: a key always adds a character.
  const int length = static_cast<int>(cboFormStyleName->Text().size());
  // With 19 characters one more is accepted, and with 20 the key is refused.
  if (length + 1 > LayoutNameMaxLength) {
    ShowMessageCode("E;100319");
    // The key is cleared before Abort, since Abort raises an exception and no later line would
    // run.
    key = 0;
    Abort();
  }
}

// Edition 7 refreshes the list only when a layout class is registered and
// when design ends: its combo has no drop-down handler.
#if KROP_EDITION != 7
void TfrmZRBaseOpt::cboFormStyleNameDropDown(TObject*) { RefreshFormatList(); }
#endif

void TfrmZRBaseOpt::btnDelFormStypeClick(TObject*) {
  const AnsiString name = cboFormStyleName->Text();
  // The new entry is not a stored layout, so there is nothing to delete.
  if (UpperCase(name) == "<NEW>") return;
  if (name.empty() && cboFormStyleName->Items()->IndexOf("") >= 0) return;
  // The right is checked after the name, so the refusal appears only when there is something to
  // delete, and before the user is asked to confirm.
  if (!MayDelete()) return;
  if (ShowMessageDialog(FixedText("确认删除选中的凭证格式吗?"), mtWarning, TMsgDlgButtons{mbYes, mbNo}) != mrYes)
    return;
  AnsiString className;
  GetFormatClassName(className);
  Variant found;
  if (!ValidatorQuery("WARRANT", "03", false, found, VarArrayOf({Variant(className), Variant(name)}))) {
    ShowMessageDialog(FixedText("格式档不存在!"), mtError, TMsgDlgButtons{mbOK});
    return;
  }
  if (found.IsEmpty() || found.IsNull() || (found.IsArray() && found.HighBound() < found.LowBound())) return;
  // The combo shows the interface form of the name, while the server keeps the recovered one, so
  // the name is converted back before the call.
  const AnsiString stored = Trim(QxConverter->RecoverUIString(Variant(name)).AsString());
  // Starts at zero so that a failed call ends in the failure message below.
  int32_t deleted = 0;
  try {
    deleted = AppServer.Call("RunDeleteSQL", {VarArrayOf({Variant(className), Variant(stored)})}).AsInteger();
  } catch (const Exception& e) {
    LogErrorText(e.Message);
  }
  if (deleted > 0)
    ShowMessageDialog(FixedText("删除成功!"), mtInformation, TMsgDlgButtons{mbOK});
  else
    ShowMessageDialog(FixedText("删除失败!"), mtError, TMsgDlgButtons{mbOK});
  // The list is read again after a failure too, so it shows what the server really holds.
  ListStoredFormats();
  // Selects the new entry, as the name shown before may no longer exist.
  if (cboFormStyleName->Items()->Count() > 0) cboFormStyleName->SetItemIndex(0);
}

void TfrmZRBaseOpt::btnPaperSizeClick(TObject*) {
  if (!LayoutClass) return;
  try {
    // The host learns the chosen style before the layout is created. A failure here is logged and
    // does not stop the display.
    HostApp.Call("SetFormCreateStyle", {Variant(cboFormStyleName->Text())});
  } catch (const Exception& e) {
    LogErrorText(e.Message);
  }
  // The layout is created only to read its page settings and is freed again on both ways out. The
  // cast is unchecked, so the registered class must descend from TfrmZRBaseFmt.
  auto* layout = static_cast<TfrmZRBaseFmt*>(LayoutClass->Create(this));
  try {
    layout->LayoutName = QxConverter->RecoverUIString(Variant(cboFormStyleName->Text())).AsString();
    // Pending messages are handled before the page is read.
    Application->ProcessMessages();
    const TQRPageSettings* page = layout->QuickRep1->Page();
    const TQRUnit units = layout->QuickRep1->Units;
    // The paper's line is found by the engine's name for the size.
    const AnsiString paperName = GetEnumName(FindTypeInfo(typeid(TQRPaperSize)), page->PaperSize());
    // A size without a line in the memo is shown under the engine's own name.
    const int paperLine = moPaperSize->Lines()->IndexOf(paperName);
    const AnsiString paper = paperLine >= 0 ? moPaperSize->Lines()->Strings(paperLine) : paperName;
    // The unit's number serves as the line index in the memo. A unit beyond the last line is shown
    // as an empty text.
    const AnsiString unitName =
        static_cast<int>(units) < moUnits->Lines()->Count() ? moUnits->Lines()->Strings(units) : AnsiString();
    // The parts after the message code are separated by semicolons: paper, length, width and unit
    // name. The page keeps its measures in tenths, so both are converted to the layout's unit
    // first.
    ShowMessageCode("I;000012;" + paper + ";" + FloatToStr(TenthsToUnits(page->Length, units)) + ";" +
                    FloatToStr(TenthsToUnits(page->Width, units)) + ";" + unitName);
  } catch (...) {
    // Frees the layout before passing the exception on, as the line at the end is not reached
    // then.
    layout->Free();
    throw;
  }
  layout->Free();
}

void TfrmZRBaseOpt::btnPrintSetupClick(TObject*) {
  // The dialog works on a copy, so cancelling keeps the printer chosen before.
  int index = PrinterIndex;
  if (ExecutePrinterSetup(index)) PrinterIndex = index;
}

void TfrmZRBaseOpt::rgSendTypeClick(TObject*) {
  // The second item means that the report is sent. The status and way lists are usable only then,
  // and the status moves between items 1 and 2 with the choice.
  const bool sending = rgSendType->ItemIndex() == 1;
  cboSendStatus->SetEnabled(sending);
  cboSendStatus->SetItemIndex(sending ? 1 : 2);
  cboSendWay->SetEnabled(sending);
  cboSendWayChange(cboSendWay);
}

// Each send way is a group of kind, key field and address field, and groups are separated by
// semicolons. With "FAX,K1,A1;EMAIL,K2," and the second way selected, the kind is EMAIL, the key
// field K2 and the address field empty, so the user has to type the address.
void TfrmZRBaseOpt::cboSendWayChange(TObject*) {
  const AnsiString item = GetToken(SendWaySpec, ";", cboSendWay->ItemIndex() + 1);
  SendKeyField = GetToken(item, ",", 2);
  SendAddressField = GetToken(item, ",", 3);
  const AnsiString kind = UpperCase(Trim(GetToken(item, ",", 1)));
  if (kind == "FAX") {
    SendMode = 2;
    lblFaxEmail->SetCaption("Fax No");
  } else if (kind == "EMAIL") {
    SendMode = 1;
    lblFaxEmail->SetCaption("E-Mail");
  }
  const bool sending = rgSendType->ItemIndex() == 1;
  // When nothing is sent, this overrides the mode the kind has just set, so it must come after
  // that choice.
  if (!sending) SendMode = 0;
  // The address is typed by hand only when the report is sent and the chosen way names no field to
  // read it from.
  const bool manual = SendMode != 0 && SendAddressField.empty();
  edtFaxEmailData->SetEnabled(manual);
  edtFaxEmailData->SetColor(manual ? RequiredColor : PlainColor);
  if (sending) {
    // The end of the page moves with the choice: the send type while nothing is sent, otherwise
    // the typed address or the list of send ways.
    RemoveFromPageEnd(PageEndControls, rgSendType);
    if (SendAddressField.empty()) {
      RemoveFromPageEnd(PageEndControls, cboSendWay);
      AddToPageEnd(PageEndControls, edtFaxEmailData);
    } else {
      AddToPageEnd(PageEndControls, cboSendWay);
    }
  } else {
    AddToPageEnd(PageEndControls, rgSendType);
  }
}

// Returns false when the base class refuses, when a needed address is missing or when an exception
// occurs.
bool TfrmZRBaseOpt::GetConditionValues(Variant& values, int32_t count) {
  try {
    if (!TfrmBaseGene::GetConditionValues(values, count)) return false;
    if (SendMode != 0 && SendAddressField.empty() && edtFaxEmailData->Text().empty()) {
      // The page must be in front before the field gets the focus, as a control on a hidden page
      // cannot take it.
      if (auto* pages = As<TPageControl>(FindComponent("pgOption"))) pages->SetActivePage(tsFEP);
      ShowMessageCode("E;000003;" + lblFaxEmail->Caption());
      edtFaxEmailData->SetFocus();
      return false;
    }
    const AnsiString status = cboSendStatus->Text();
    AnsiString condition;
    // Sent and not sent become comparisons with zero. Any other text leaves the condition empty,
    // so the status does not restrict the result.
    if (status == "已传送")
      condition = "<>0";
    else if (status == "未传送")
      condition = "=0";
    // The status takes the last entry: with three leading entries and a count of five, that is
    // index 7. GetConditionNames must use the same index, or name and value would not belong
    // together.
    values[LeadingEntries + count - 1] = Variant(condition);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Adds the label that goes with the status value from GetConditionValues, after the base class has
// filled the other names.
bool TfrmZRBaseOpt::GetConditionNames(Variant& names, int32_t count) {
  try {
    if (!TfrmBaseGene::GetConditionNames(names, count)) return false;
    names[LeadingEntries + count - 1] = Variant("传送状态");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TfrmZRBaseOpt::btnInsertClick(TObject* sender) {
  TfrmBaseGene::btnInsertClick(sender);
  Variant answer;
  ShowGeneCondition(DateFieldList, this, 1, answer);
  // No array, or an empty scheme name, means there is nothing to save.
  if (!answer.IsArray() || answer[0].AsString().empty()) return;
  // Saves the properties that BuildOptionList collected, under the name in element 0 and with the
  // flag in element 2.
  SaveConditionScheme(SchemePropList, answer[0].AsString(), answer[2].AsBoolean());
  RefreshConditionList();
}

void TfrmZRBaseOpt::FormShow(TObject* sender) {
  TfrmBaseGene::FormShow(sender);
  auto* pages = As<TPageControl>(FindComponent("pgOption"));
  if (pages && pages->PageCount() > 0) pages->SetActivePageIndex(0);
  // Called directly so that the delete button is in place when the form first appears.
  pgOptionChange(pages);
  SetupConditionColumns();
  RefreshConditionList();
  // The form is only ever widened to this minimum, so a larger width is kept.
  if (Width() < 655) SetWidth(655);
  if (lstCondition && pages) {
    const auto* toolBar = As<TControl>(FindComponent("tbCondition"));
    // The list fills the page below the tool bar. A page height of 400 and a tool bar of 26 leave
    // 344.
    lstCondition->SetHeight(pages->Height() - (toolBar ? toolBar->Height() : 0) - 30);
  }
}

void TfrmZRBaseOpt::tsOption2Show(TObject* sender) {
  TfrmBaseGene::tsOption2Show(sender);
  // This page needs more room than the first. The form stays at the greater width after leaving
  // it.
  if (Width() < 708) SetWidth(708);
}

void TfrmZRBaseOpt::pgOptionChange(TObject* sender) {
  TfrmBaseGene::pgOptionChange(sender);
  // The delete button is set 2 pixels to the right of the name combo and level with it, whatever
  // place and width the combo has now.
  btnDelFormStype->SetLeft(cboFormStyleName->Left() + cboFormStyleName->Width() + 2);
  btnDelFormStype->SetTop(cboFormStyleName->Top());
}

void TfrmZRBaseOpt::FormDestroy(TObject* sender) {
  // Design mode is ended while this form and its fields still exist, before the base class takes
  // them down.
  if (DesignForm) DesignForm->SetDesignMode(false);
  delete CompanyList;
  CompanyList = nullptr;
  TfrmBaseGene::FormDestroy(sender);
}

// Preview and printing share RunReport and differ only in this flag.
void TfrmZRBaseOpt::btnPreviewClick(TObject*) { RunReport(true); }

void TfrmZRBaseOpt::btnOkClick(TObject* sender) {
  // The base class handles the click first, and an exception raised there keeps the report from
  // running.
  TfrmBaseGene::btnOkClick(sender);
  RunReport(false);
}

void TfrmZRBaseOpt::btnDesignClick(TObject*) { OpenDesignForm(); }

// The names given here must match those in the form resource, since fields and event handlers are
// connected by name when the form is loaded. A renamed member needs the same change in both
// places.
void RegisterZRBaseOptFClasses() {
  auto published = Publish<TfrmZRBaseOpt>();
  published.Field("btnPreview", &TfrmZRBaseOpt::btnPreview)
      .Field("btnDesign", &TfrmZRBaseOpt::btnDesign)
      .Field("btnPrintSetup", &TfrmZRBaseOpt::btnPrintSetup)
      .Field("btnPaperSize", &TfrmZRBaseOpt::btnPaperSize)
      .Field("moPaperSize", &TfrmZRBaseOpt::moPaperSize)
      .Field("moUnits", &TfrmZRBaseOpt::moUnits)
      .Field("tsFEP", &TfrmZRBaseOpt::tsFEP)
      .Field("rgSendType", &TfrmZRBaseOpt::rgSendType)
      .Field("cboSendStatus", &TfrmZRBaseOpt::cboSendStatus)
      .Field("cboSendWay", &TfrmZRBaseOpt::cboSendWay)
      .Field("edtFaxEmailData", &TfrmZRBaseOpt::edtFaxEmailData)
      .Field("lblSendStatus", &TfrmZRBaseOpt::lblSendStatus)
      .Field("lblSendWay", &TfrmZRBaseOpt::lblSendWay)
      .Field("lblFaxEmail", &TfrmZRBaseOpt::lblFaxEmail)
      .Field("lblFormStyleName", &TfrmZRBaseOpt::lblFormStyleName)
      .Field("cboFormStyleName", &TfrmZRBaseOpt::cboFormStyleName)
      .Field("btnDelFormStype", &TfrmZRBaseOpt::btnDelFormStype)
      .Field("lblDateType", &TfrmZRBaseOpt::lblDateType)
      .Field("cboDateType", &TfrmZRBaseOpt::cboDateType)
      .Method<&TfrmZRBaseOpt::FormCreate>("FormCreate")
      .Method<&TfrmZRBaseOpt::FormDestroy>("FormDestroy")
      .Method<&TfrmZRBaseOpt::FormShow>("FormShow")
      .Method<&TfrmZRBaseOpt::btnPreviewClick>("btnPreviewClick")
      .Method<&TfrmZRBaseOpt::btnOkClick>("btnOkClick")
      .Method<&TfrmZRBaseOpt::btnDesignClick>("btnDesignClick")
      .Method<&TfrmZRBaseOpt::btnPrintSetupClick>("btnPrintSetupClick")
      .Method<&TfrmZRBaseOpt::btnPaperSizeClick>("btnPaperSizeClick")
      .Method<&TfrmZRBaseOpt::btnDelFormStypeClick>("btnDelFormStypeClick")
      .Method<&TfrmZRBaseOpt::btnInsertClick>("btnInsertClick")
      .Method<&TfrmZRBaseOpt::cboFormStyleNameKeyPress>("cboFormStyleNameKeyPress")
      .Method<&TfrmZRBaseOpt::rgSendTypeClick>("rgSendTypeClick")
      .Method<&TfrmZRBaseOpt::cboSendWayChange>("cboSendWayChange")
      .Method<&TfrmZRBaseOpt::tsOption2Show>("tsOption2Show")
      .Method<&TfrmZRBaseOpt::pgOptionChange>("pgOptionChange")
      .Method<&TfrmBaseGene::btnCancelClick>("btnCancelClick");
#if KROP_EDITION != 7
  // Published under the same condition as the handler itself, which edition 7 does not have.
  published.Method<&TfrmZRBaseOpt::cboFormStyleNameDropDown>("cboFormStyleNameDropDown");
#endif
}
