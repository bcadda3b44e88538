/*
 * Base form of the report layouts: it ties a layout to its option form, prepares the report's
 * pages, and shows or prints them. FormCreate sets the text conversion types and the send and
 * export defaults, then posts a message that loads the saved layout later. InitDataSets depends on
 * those types, so it has to run after FormCreate. PreviewReport goes through PrepareReport, during
 * which the report's events reset and count PageCount, the number the page export works from.
 * Server calls go through the owning option form, and text conversion goes through the shared
 * QxConverter.
 */
#include "reportframework/ZRBaseFmtF.h"

#include <memory>

#include "frame/BaseGeneF.h"
#include "frame/Edition.h"
#include "library/CodeConverter.h"
#include "platform/automation/ComObj.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/SocketConnection.h"
#include "platform/report/Printers.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QRProgress.h"
#include "platform/report/QuickRep.h"
#include "platform/report/ZRSQLBuilder.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/DreamDesigner.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/StdCtrls.h"
#include "platform/toolkit/TaskWindows.h"
#include "platform/toolkit/TypInfo.h"
#include "reportframework/ZRLayoutPreview.h"

KR_IMPLEMENT_CLASS(TfrmZRBaseFmt)

namespace {
constexpr const char* FaxServerClass = "QXRFAX.APP";
}  // namespace

TfrmZRBaseFmt::TfrmZRBaseFmt(TComponent* owner) : TQXForm(owner) {}

// Without an option form or its connection the data sets still get their provider names, but no
// remote server.
void TfrmZRBaseFmt::InitDataSets() {
  TfrmBaseGene* owner = OptionForm();
  if (owner && owner->MainMidas) {
    owner->MainMidas->SetAppServer(owner->AppServer);
    ClientDataSet1->SetRemoteServer(owner->MainMidas);
    ClientDataSet2->SetRemoteServer(owner->MainMidas);
  }
  ClientDataSet1->ProviderName = "Provider1";
  ClientDataSet2->ProviderName = "Provider2";
  // A change type of 0 leaves the data text as it is, so no print handlers are needed.
  if (DataChangeType != 0) HookDBTextPrint();
#if KROP_EDITION != 7
  dsBarCode->SetDataSet(ClientDataSet1);
#endif
}
int32_t TfrmZRBaseFmt::OpenReportData(const Variant&) { return 0; }
// Print handler that HookDBTextPrint puts on data fields; it replaces the text in place just
// before it is printed.
void TfrmZRBaseFmt::ConvertPrintText(TObject*, AnsiString& value) {
  Variant converted;
  StrTransCode(DataChangeType, Variant(value), converted);
  value = converted.AsString();
}
#if KROP_EDITION != 7
void TfrmZRBaseFmt::BeforeDesign() {}
#endif

void TfrmZRBaseFmt::PreviewReport() {
  // Edition 7 reads the title as BIG5 text on a traditional interface and
  // takes it to GB before the preview converts it for the screen.
  if (Edition7 && QxConverter && QxConverter->UICodePage == "950")
    QuickRep1->ReportTitle = QxConverter->StrTransCode(1, Variant(QuickRep1->ReportTitle)).AsString();
  // A cancelled or unfinished preparation ends here, before a preview window is created.
  if (!PrepareReport()) return;
  std::unique_ptr<TLayoutPreview> preview = CreateLayoutPreview(*this);
  if (SendMode <= 0) {
    preview->SetSendButton(sbEmail, false, false);
    preview->SetSendButton(sbFax, false, false);
  } else {
    // SendMode is a set of bits: 1 turns on email, 2 turns on fax and 3 both. FormCreate starts it
    // at 0, which takes the branch above.
    const bool email = (SendMode & 1) != 0;
    const bool fax = (SendMode & 2) != 0;
    preview->SetSendButton(sbEmail, email, email);
    preview->SetSendButton(sbFax, fax, fax);
  }
  // The fax server is contacted only when the fax button is on, so other previews do not depend on
  // it being installed.
  if (preview->SendButtonEnabled(sbFax)) ListFaxServers(*preview);
  preview->Translate();
  QuickRep1->ReportTitle = ConvertedUIText(QuickRep1->ReportTitle);
  preview->ShowModal();
}

// Adds one entry per fax server in the form name(info). Only creating the server object is
// guarded; an exception from a later call goes on to the caller.
void TfrmZRBaseFmt::ListFaxServers(TLayoutPreview& preview) {
  Variant faxServer;
  try {
    faxServer = CreateOleObject(FaxServerClass);
  } catch (const Exception&) {
    // Without the fax server nothing can be sent from this preview.
    preview.SetSendButton(sbEmail, false, preview.SendButtonEnabled(sbEmail));
    preview.SetSendButton(sbFax, false, true);
    return;
  }
  faxServer.Call("RefreshFaxServerInfo");
  const int count = faxServer.Call("FaxServerCount").AsInteger();
  for (int i = 0; i < count; ++i) {
    Variant name, info;
    // Servers are numbered from 0. The two variants are passed by reference because the server
    // returns its answers in them.
    faxServer.Call("GetFaxServerInfo", {Variant(int32_t{i}), Variant::ByRef(name), Variant::ByRef(info)});
    Variant shown;
    StrTransCode(UIChangeType, name, shown);
    preview.AddFaxServer(shown.AsString() + "(" + info.AsString() + ")");
  }
}

void TfrmZRBaseFmt::PrintReport() {
  // Edition 7 prints the title as the option form set it.
  if constexpr (!Edition7) QuickRep1->ReportTitle = ConvertedUIText(QuickRep1->ReportTitle);
  // An empty code leaves the value the shared printer object already has.
  if (!ProgramCode.empty()) Printer().ProgramCode = ProgramCode;
  QuickRep1->Print();
}

// Builds the pages behind a progress form while the other task windows are disabled. Returns true
// only if the printer finished and was not cancelled; PreviewReport shows nothing otherwise.
bool TfrmZRBaseFmt::PrepareReport() {
  // Remembered because showing the progress form can take the foreground away from this window.
  const HWND active = GetForegroundWindow();
  const TTaskWindowList disabled = DisableTaskWindows(As<TForm>(Owner()));
  // Runs on both the normal and the failing path, or an exception would leave the application's
  // windows disabled. They are enabled before the progress form is freed, so that Windows has one
  // of them to activate.
  auto restore = [&] {
    EnableTaskWindows(disabled);
    if (ProgressForm) ProgressForm->Free();
    ProgressForm = nullptr;
    // The printer received this pointer in QuickRep1Preview and must not keep it once the form is
    // freed.
    QuickRep1->QRPrinter()->ProgressForm = nullptr;
    if (active) SetForegroundWindow(active);
  };
  try {
    auto* progress = New<TQRProgressForm>(this);
    // Stored before Show, so that restore can free the form even if showing it fails.
    ProgressForm = progress;
    progress->Printer = QuickRep1->QRPrinter();
    progress->Show();
    QuickRep1->Preview();
    progress->Hide();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  const TQRPrinter* printer = QuickRep1->QRPrinter();
  return !printer->Cancelled() && printer->Status() == mpFinished;
}

// With a count mode of 0 the server is not called and the result is 0. The keys are copied because
// the call takes its argument by reference while the caller's value is const; what the server
// changes in the copy is dropped.
int32_t TfrmZRBaseFmt::UpdatePrintCount(const Variant& keys) {
  if (PrintCountMode == 0) return 0;
  Variant byReference = keys;
  return ApplicationServer().Call("UpdatePrintCount", {Variant::ByRef(byReference)}).AsInteger();
}

int32_t TfrmZRBaseFmt::RunFreeSQL(const AnsiString& sql) {
  // The by-reference argument needs a variable that lives until the call returns.
  Variant statement{sql};
  return ApplicationServer().Call("RunFreeSQL", {Variant::ByRef(statement)}).AsInteger();
}

// The result is cleared first, so without an option form the caller gets an empty value, where
// ApplicationServer would throw.
void TfrmZRBaseFmt::RunNamedQuery(const AnsiString& name, const Variant& params, Variant& result) {
  result = Variant();
  if (TfrmBaseGene* owner = OptionForm()) owner->GetCounter(name, params, result);
}

// Gives an empty string when no system options are loaded.
void TfrmZRBaseFmt::GetSysOption(const AnsiString& name, AnsiString& value) {
  value = SysInfo ? SysInfo->Values(name) : AnsiString();
}

// Needs QxConverter to exist, as do the two conversions that follow; none of them tests it.
void TfrmZRBaseFmt::ConvertUIString(const Variant& value, Variant& result) {
  result = QxConverter->ConvertUIString(value);
}

void TfrmZRBaseFmt::StrTransCode(TCodePageChangeType changeType, const Variant& value, Variant& result) {
  result = QxConverter->StrTransCode(changeType, value);
}

void TfrmZRBaseFmt::RecoverUIString(const Variant& value, Variant& result) {
  result = QxConverter->RecoverUIString(value);
}

AnsiString TfrmZRBaseFmt::ConvertedUIText(const AnsiString& text) {
  Variant result;
  ConvertUIString(Variant(text), result);
  return result.AsString();
}

// Puts ConvertPrintText on the data fields that would otherwise print unconverted text. Only
// components owned by this form are visited.
void TfrmZRBaseFmt::HookDBTextPrint() {
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* text = As<TQRDBText>(Components(i));
    if (!text) continue;
    auto* codeText = As<TQRDBIDText>(text);
    // A TQRDBIDText is judged by its item list alone: with no items it gets the conversion even if
    // it had a handler, with items it keeps its own. Other fields are hooked only when OnPrint is
    // still free.
    const bool hook = codeText ? codeText->Items()->Count() == 0 : !text->OnPrint;
    if (hook) text->OnPrint = TQRLabelOnPrintEvent::Bind<&TfrmZRBaseFmt::ConvertPrintText>(this);
  }
}

// Null when the form has no owner or the owner is not an option form; callers must test for it.
TfrmBaseGene* TfrmZRBaseFmt::OptionForm() const { return As<TfrmBaseGene>(Owner()); }

Variant TfrmZRBaseFmt::ApplicationServer() const {
  TfrmBaseGene* owner = OptionForm();
  if (!owner) throw Exception("The layout has no option form to reach the application server through");
  return owner->AppServer;
}

void TfrmZRBaseFmt::FormCreate(TObject* sender) {
  TQXForm::FormCreate(sender);
  // Without an owner the form is not translated and both change types keep their initial values.
  if (Owner()) {
    TranslateForm();
    UIChangeType = GetUIChangeType();
    DataChangeType = GetDataChangeType();
  }
  ClientDataSet1->Close();
  SendReceiverList = New<TStringList>();
  {
    // The profile object is needed just for this path; the block destroys it straight away.
    TDravelloIniC profile;
    ClientPath = profile.ClientPath;
  }
  SendMode = 0;
  ExportDPI = 96;
  ConvPicDialog = nullptr;
  SendOutDialog = nullptr;
  // True keeps the margins in exported pictures, since PlacePage then cuts nothing off.
  SkipLeftMargin = true;
  SkipTopMargin = true;
#if KROP_EDITION != 7
  TStrings* lines = memoChCapital->Lines();
  // The memo may have fewer lines than there are words; the rest become empty strings, so no index
  // runs past its end.
  for (int i = 0; i < static_cast<int>(CapitalWords.size()); ++i)
    CapitalWords[i] = i < lines->Count() ? lines->Strings(i) : AnsiString();
  CapitalWords[15] = Trim(CapitalWords[15]);
  DesignerComponents = New<TStringList>();
  DreamDesigner1->AllowedActions.Include(static_cast<TDreamAction>(2));
#endif
  // Posted rather than called directly, so the layout loads only after creation has returned to
  // the message loop and the fields set here are ready.
  Application->PostMessage(Handle(), WM_LOADLAYOUT, 0, 0);
}

// Looks the load handler up by its published name in the actual class of the form, so a derived
// layout can publish its own. If the name is not found nothing is loaded and no error is raised,
// so a renamed method must be renamed here too.
void TfrmZRBaseFmt::WMLoadLayout(TMessage&) {
  const TMethodInfo* handler = FindPublishedMethod(ClassType(), "DreamDesigner1LoadChanges");
  if (!handler) return;
  using TLoadChangesEvent = TEvent<void(TObject*, bool&)>;
  bool handled = false;
  // The found code address is joined with this form to make a callable event. The handled flag is
  // required by the signature, and its value is not used afterwards.
  TLoadChangesEvent::FromMethod(TMethod{handler->Code, this})(this, handled);
}

void TfrmZRBaseFmt::FormDestroy(TObject*) {
  if (SendReceiverList) SendReceiverList->Free();
  // Set to null so that the pointer does not outlive the list.
  SendReceiverList = nullptr;
#if KROP_EDITION != 7
  if (DesignerComponents) DesignerComponents->Free();
  DesignerComponents = nullptr;
#endif
}

void TfrmZRBaseFmt::FormClose(TObject*, TCloseAction& action) {
  // With SaveOK false the action keeps the value the caller passed in.
  if (SaveOK) action = caFree;
}

// Starts every run from zero. Without the reset a second preparation would add its pages to the
// first count, and ExportPages would ask for pages that do not exist.
void TfrmZRBaseFmt::QuickRep1BeforePrint(TQuickRep*, bool&) {
  SendReceiverList->Clear();
  PageCount = 0;
}

// Hands the form made by PrepareReport to the printer; outside such a run ProgressForm is null.
void TfrmZRBaseFmt::QuickRep1Preview(TObject*) { QuickRep1->QRPrinter()->ProgressForm = ProgressForm; }

void TfrmZRBaseFmt::QuickRep1StartPage(TQuickRep*) { ++PageCount; }

// Ties names to members so that they can be found by text at run time, as WMLoadLayout does. The
// strings must match the names used in the saved forms, and a new field or handler has to be added
// here before it can be found.
void RegisterZRBaseFmtFClasses() {
  auto published = Publish<TfrmZRBaseFmt>();
  published.Field("QuickRep1", &TfrmZRBaseFmt::QuickRep1)
      .Field("ClientDataSet1", &TfrmZRBaseFmt::ClientDataSet1)
      .Field("ClientDataSet2", &TfrmZRBaseFmt::ClientDataSet2)
      .Field("PopupMenu1", &TfrmZRBaseFmt::PopupMenu1)
      .Field("DreamDesigner1", &TfrmZRBaseFmt::DreamDesigner1)
      .Method<&TfrmZRBaseFmt::FormCreate>("FormCreate")
      .Method<&TfrmZRBaseFmt::FormDestroy>("FormDestroy")
      .Method<&TfrmZRBaseFmt::FormClose>("FormClose")
      .Method<&TfrmZRBaseFmt::FormKeyDown>("FormKeyDown")
      .Method<&TfrmZRBaseFmt::QuickRep1BeforePrint>("QuickRep1BeforePrint")
      .Method<&TfrmZRBaseFmt::QuickRep1Preview>("QuickRep1Preview")
      .Method<&TfrmZRBaseFmt::QuickRep1StartPage>("QuickRep1StartPage")
      .Method<&TfrmZRBaseFmt::mnuDOCtoEMFClick>("mnuDOCtoEMFClick")
      .Method<&TfrmZRBaseFmt::nuSaveClick>("nuSaveClick")
      .Method<&TfrmZRBaseFmt::nuSaveAsClick>("nuSaveAsClick")
      .Method<&TfrmZRBaseFmt::nuSaveLocClick>("nuSaveLocClick")
      .Method<&TfrmZRBaseFmt::nuLoadLocClick>("nuLoadLocClick")
      .Method<&TfrmZRBaseFmt::ShowObjectInsp1Click>("ShowObjectInsp1Click")
      .Method<&TfrmZRBaseFmt::nuAlignToGridClick>("nuAlignToGridClick")
      .Method<&TfrmZRBaseFmt::nuBringToFrontClick>("nuBringToFrontClick")
      .Method<&TfrmZRBaseFmt::nuSendToBackClick>("nuSendToBackClick")
      .Method<&TfrmZRBaseFmt::nuAlignSelectedClick>("nuAlignSelectedClick")
      .Method<&TfrmZRBaseFmt::nuSizeClick>("nuSizeClick")
      .Method<&TfrmZRBaseFmt::sss1Click>("sss1Click")
      .Method<&TfrmZRBaseFmt::DreamDesigner1ActiveChanged>("DreamDesigner1ActiveChanged")
      .Method<&TfrmZRBaseFmt::DreamDesigner1DragOver>("DreamDesigner1DragOver")
      .Method<&TfrmZRBaseFmt::DreamDesigner1DragDrop>("DreamDesigner1DragDrop")
      .Method<&TfrmZRBaseFmt::DreamDesigner1SaveChanges>("DreamDesigner1SaveChanges")
      .Method<&TfrmZRBaseFmt::ConvertPrintText>("ConvertPrintText")
      .Method<&TfrmZRBaseFmt::OnPercentPrint>("OnPercentPrint")
      .Method<&TfrmZRBaseFmt::DreamDesigner1LoadChanges>("DreamDesigner1LoadChanges")
      .Message<&TfrmZRBaseFmt::WMLoadLayout>(WM_LOADLAYOUT);
#if KROP_EDITION != 7
  // The builder, the capital words, the barcode data and what the designer adds.
  published.Field("dsBarCode", &TfrmZRBaseFmt::dsBarCode)
      .Field("memoChCapital", &TfrmZRBaseFmt::memoChCapital)
      .Field("SQLReBuilder", &TfrmZRBaseFmt::SQLReBuilder)
      .Method<&TfrmZRBaseFmt::PopupMenu1Popup>("PopupMenu1Popup")
      .Method<&TfrmZRBaseFmt::miDelClick>("miDelClick")
      .Method<&TfrmZRBaseFmt::DreamDesigner1DeleteComponent>("DreamDesigner1DeleteComponent")
      .Method<&TfrmZRBaseFmt::DreamDesigner1ShowProperty>("DreamDesigner1ShowProperty")
      .Method<&TfrmZRBaseFmt::OnBarCodeInvalidChar>("OnBarCodeInvalidChar")
      .Method<&TfrmZRBaseFmt::OnAsteriskPrint>("OnAsteriskPrint")
      .Method<&TfrmZRBaseFmt::OnDatePrint>("OnDatePrint")
      .Method<&TfrmZRBaseFmt::OnChinesePrint>("OnChinesePrint")
      .Method<&TfrmZRBaseFmt::OnDictionaryPrint>("OnDictionaryPrint")
      .Method<&TfrmZRBaseFmt::BindOnPrint>("BindOnPrint");
#endif
}
