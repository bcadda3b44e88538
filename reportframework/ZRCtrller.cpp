/*
 * Drives one option form for a host. Initialize creates the form from frmZRBaseOptClass, and the
 * other operations forward to it or give a neutral or failing answer while there is none.
 * OptionForm is the state they share: it is set in Initialize and becomes null again in
 * FormDestroyed. The form's own show, hide and destroy handlers are kept and run before those of
 * the base controller.
 */
#include "reportframework/ZRCtrller.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/SysInfo.h"
#include "reportframework/ZRBaseOptF.h"

KR_IMPLEMENT_CLASS(TDLLZRCtrller)

TClass frmZRBaseOptClass = nullptr;

namespace {
// The program code and the stand-alone check come from this path, so it is
// the full path of the file that holds this code, as the loader has it.
AnsiString OwnModulePath() { return GetModuleFileNameOf(reinterpret_cast<const void*>(&OwnModulePath)); }

constexpr int32_t ExportDefaultDPI = 96;
}  // namespace

void InitializeZRCtrller() { DLLControllerClass = TDLLZRCtrller::StaticClass(); }

TDLLZRCtrller::~TDLLZRCtrller() {
  if (OptionForm) FreeForm();
}

WideString TDLLZRCtrller::GetVersion() {
  if (!OptionForm) return WideString();
  return AnsiToWide(OptionForm->VersionStamp);
}

// True is -1, the COM convention for booleans; a missing form counts as hidden.
int32_t TDLLZRCtrller::GetVisible() { return OptionForm && OptionForm->Visible() ? -1 : 0; }

void TDLLZRCtrller::SetVisible(int16_t value) {
  if (!OptionForm) return;
  if (value != 0) {
    // A minimized form is restored first, so that showing it brings up a usable window.
    if (OptionForm->WindowState() == wsMinimized) OptionForm->SetWindowState(wsNormal);
    OptionForm->SetVisible(true);
    SetForegroundWindow(OptionForm->Handle());
  } else {
    OptionForm->SetVisible(false);
  }
}

HWND TDLLZRCtrller::GetHandle() { return OptionForm ? OptionForm->Handle() : 0; }

int32_t TDLLZRCtrller::Initialize(const Variant& params) {
  if (!OptionForm) {
    // The form class has to be set before the first Initialize.
    if (!frmZRBaseOptClass) throw Exception("QXR DLL Internal Error :\rNot Assign \"frmZRBaseOptClass\" varible");
    // The form gets no owner, so this controller has to free it.
    OptionForm = static_cast<TfrmZRBaseOpt*>(frmZRBaseOptClass->Create(nullptr));
    OptionForm->SetModulePath(OwnModulePath());
    OptionForm->HostApp = HostApp;
    FormCreated(OptionForm);
    HookFormEvents();
  }
  // While the form lives, another call only hands it the new parameters; it is neither created nor
  // hooked again.
  return OptionForm->Initialize(params) ? 0 : -1;
}

// Must run once per form. A second run would save the controller's own handlers as the form's, and
// FormShown would then call itself without end.
void TDLLZRCtrller::HookFormEvents() {
  SavedOnShow = OptionForm->OnShow;
  SavedOnHide = OptionForm->OnHide;
  SavedOnDestroy = OptionForm->OnDestroy;
  OptionForm->OnShow = TNotifyEvent::Bind<&TDLLZRCtrller::FormShown>(this);
  OptionForm->OnHide = TNotifyEvent::Bind<&TDLLZRCtrller::FormHidden>(this);
  OptionForm->OnDestroy = TNotifyEvent::Bind<&TDLLZRCtrller::FormDestroyed>(this);
}

int32_t TDLLZRCtrller::SetParamValues(const Variant& params) {
  if (!OptionForm || params.IsNull()) return -1;
  try {
    OptionForm->SetParamValues(params);
    return 0;
  } catch (...) {
    // A failure in the form reaches the host as -1, not as an exception.
    return -1;
  }
}

int32_t TDLLZRCtrller::ExecuteCommand(int32_t command, int32_t, const Variant& params) {
  if (!OptionForm) return -1;
  bool done = false;
  switch (command) {
    case 5:
      done = OptionForm->RunReport(params[0].AsBoolean());
      break;
    case 6:
      done = OptionForm->RunReportByHost(params[1], params[0].AsBoolean());
      break;
    case 11: {
      int32_t dpi = ExportDefaultDPI;
      // The fourth and fifth elements are optional. An array of three has the high bound 2, so the
      // resolution stays 96 and extra is empty. A resolution that cannot be read as a number also
      // falls back to 96 and does not stop the export.
      if (params.HighBound() >= 3) {
        try {
          dpi = params[3].AsInteger();
        } catch (const Exception&) {
          dpi = ExportDefaultDPI;
        }
      }
      const AnsiString extra = params.HighBound() >= 4 ? params[4].AsString() : AnsiString();
      done = OptionForm->ExportByHost(params[0], params[1].AsInteger(), dpi, params[2].AsString(), extra);
      break;
    }
    default:
      return -1;
  }
  return done ? 0 : -1;
}

Variant TDLLZRCtrller::ShowModal() {
  if (!OptionForm) return Variant(int32_t(mrCancel));
  return Variant(int32_t(OptionForm->ShowModal()));
}

void TDLLZRCtrller::FreeForm() {
  // A form already being destroyed must not be freed twice. OptionForm is not cleared here, as
  // FormDestroyed still needs it.
  if (!OptionForm || OptionForm->ComponentState().Contains(csDestroying)) return;
  OptionForm->Free();
}

int32_t TDLLZRCtrller::GetLoginInfo(Variant& info) {
  if (!OptionForm) return -1;
  info = Variant::CreateArray({{0, 3}});
  info[0] = AnsiToWide(OptionForm->UserID);
  info[1] = AnsiToWide(OptionForm->CompanyID);
  info[2] = AnsiToWide(OptionForm->ProgramCode);
  info[3] = AnsiToWide(OptionForm->ProgramName);
  return 0;
}

bool TDLLZRCtrller::IsEmpty() { return OptionForm == nullptr; }

void TDLLZRCtrller::FormShown(TObject* sender) {
  SavedOnShow(sender);
  TDLLBaseController::FormShown(sender);
}

void TDLLZRCtrller::FormHidden(TObject* sender) {
  SavedOnHide(sender);
  TDLLBaseController::FormHidden(sender);
}

void TDLLZRCtrller::FormDestroyed(TObject* sender) {
  if (OptionForm) {
    // The results are copied while the form still exists, so they can be read from the controller
    // afterwards.
    ResultCode = OptionForm->ResultCode;
    ResultData = OptionForm->ResultData;
    SavedOnDestroy(sender);
    TDLLBaseController::FormDestroyed(sender);
  }
  // Cleared last: from here IsEmpty is true and Initialize can create a new form.
  OptionForm = nullptr;
}

void TDLLZRCtrller::CloseDesignForm() {
  if (OptionForm) OptionForm->CloseDesignForm();
}
