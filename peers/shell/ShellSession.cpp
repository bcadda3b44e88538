/*
 * Opens a session in steps: settings and password, the user's sign-in, the company database, the
 * module, the driver for dialogs, and last the module's controller. Open must succeed before
 * ShowModal, Command, SetOption or Click, which use the controller without a null check;
 * PrintLoginInfo and Close may also follow a failed Open. Exceptions from Initialize, a modal run,
 * a command, a set value or a click become a message and a failed result. Texts are UTF-8 on the
 * shell's side and in the ANSI code page on the module's side.
 */
#include "peers/shell/ShellSession.h"

#include <cstdio>

#include "contract/PluginController.h"
#include "peers/shell/DisplayChoice.h"
#include "peers/shell/HostApplication.h"
#include "peers/shell/HostDatabase.h"
#include "peers/shell/ModuleLoader.h"
#include "peers/shell/PrintingUIDriver.h"
#include "peers/shell/ShellDocumentSession.h"
#include "peers/shell/ShellSettings.h"
#include "peers/shell/ShellSignIn.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Display.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/TypInfo.h"

namespace {
std::string ForTerminal(const AnsiString& text) { return ConvertCodePage(text, CP_ACP, CP_UTF8); }

// A command line value wins over the [Sign-in] entry, and that over the fallback: with neither
// --user nor UserID the user is DS.
std::string Chosen(const std::string& given, const TShellSettings& settings, const char* name, const char* fallback) {
  if (!given.empty()) return given;
  return settings.Value("Sign-in", name, fallback);
}

// The form whose window the controller names.
TForm* FormOfHandle(HWND handle) {
  // The form object is found by comparing the handle with that of each form on the screen; null
  // when none has it.
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Handle() == handle) return Screen->Forms(i);
  return nullptr;
}
}  // namespace

TShellSession::TShellSession(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

TShellSession::~TShellSession() {
  // The controller goes first, while the driver its last dialogs may need is still installed and
  // the loader still lives. After Close it is null and not freed twice.
  if (controller_) controller_->Free();
  // A set dialogs_ stands for a replaced driver, which is put back here.
  if (dialogs_) SetUIDriver(previousDriver_);
}

const char* TShellSession::NotificationName(int32_t code) {
  switch (code) {
    case 0x100:
      return "ncFormCreated";
    case 0x110:
      return "ncFormShown";
    case 0x120:
      return "ncFormHidden";
    case 0x130:
      return "ncFormDestroyed";
    case 0x140:
      return "ncHostNotify";
    default:
      return "unknown";
  }
}

const char* TShellSession::ModalResultName(int32_t result) {
  static const char* const names[] = {"None", "OK", "Cancel", "Abort",   "Retry",   "Ignore",
                                      "Yes",  "No", "All",    "NoToAll", "YesToAll"};
  // The result is the index into names: 1 gives OK, 6 gives Yes, while 11 or a negative number
  // gives unknown.
  return result >= 0 && result < static_cast<int32_t>(std::size(names)) ? names[result] : "unknown";
}

void TShellSession::Notify(int32_t code, TPluginController*) {
  // Sixteen bytes hold the dollar sign, up to eight hex digits and the closing zero. Code 0x110 is
  // written as "notify $110 ncFormShown".
  char text[16];
  std::snprintf(text, sizeof text, "$%X", static_cast<unsigned>(code));
  out_ << "notify " << text << " " << NotificationName(code) << "\n";
}

bool TShellSession::Open(const TSessionOptions& options) {
  const TShellSettings settings;
  const std::string user = Chosen(options.User, settings, "UserID", "DS");
  const std::string company = Chosen(options.Company, settings, "CompanyID", "RJ01");
  const std::string companyDB = Chosen(options.CompanyDB, settings, "CompanyDB", "RJDEMO");
  AnsiString password, why;
  // The sign-in is tried only once a password was found. Either step leaves its reason in why, so
  // one message serves both.
  if (!ReadSignInPassword(settings, "Sign-in", "Password", password, why) || !SignInShellUser({user, password}, why)) {
    err_ << "harnor-shell: sign-in refused for " << user << ": " << ForTerminal(why) << "\n";
    return false;
  }
  auto database = std::make_shared<THostDatabase>(user, company, companyDB);
  if (!database->SignIn(why)) {
    err_ << "harnor-shell: sign-in refused for " << user << " in " << company << " (" << companyDB
         << "): " << ForTerminal(why) << "\n";
    return false;
  }
  // In place before the module is loaded, so that mark pictures wanted by the module's documents
  // find the signed-in user.
  documents_ = std::make_unique<TShellDocumentSession>(user, company, companyDB);
  loader_ = std::make_unique<TModuleLoader>();
  if (!loader_->Load(options.Module)) {
    err_ << "harnor-shell: " << loader_->Error() << "\n";
    return false;
  }
  out_ << "module: " << options.Module << "\n";
  out_ << "sign-in: " << user << " " << company << " " << companyDB << "\n";
  // Typed answers reach the module's controls in its code page, as --set values do.
  dialogs_ = std::make_unique<TPrintingUIDriver>(out_, ConvertCodePage(options.Answers, CP_UTF8, CP_ACP));
  using TDisplayUse = TSessionOptions::TDisplayUse;
  if (options.Display == TDisplayUse::Always) {
    try {
      display_ = std::make_unique<TDisplay>();
    } catch (const Exception& e) {
      err_ << "harnor-shell: " << ForTerminal(e.what()) << "\n";
      // The driver has not been replaced yet. Dropping dialogs_ keeps the destructor from
      // installing the null previousDriver_, and Close from counting answers that had no chance to
      // be used.
      dialogs_.reset();
      return false;
    }
  } else if (options.Display == TDisplayUse::WhenPresent) {
    display_ = OpenDisplayWhenPresent(!options.Answers.empty());
  }
  // The window driver works on *display_, so it is made only when a display was opened; otherwise
  // the printing driver is installed below.
  if (display_) windows_ = std::make_unique<TDisplayUIDriver>(*display_);
  previousDriver_ = SetUIDriver(windows_ ? static_cast<TUIDriver*>(windows_.get()) : dialogs_.get());
  try {
    // GetController() gives the module's function, and the second call makes the controller. The
    // host's services and the notification handler are attached before Initialize, so the module
    // has both while it signs in.
    controller_ = loader_->GetController()();
    controller_->HostApp = Variant(static_cast<IDispatch*>(new THostApplication(database, settings, out_)));
    controller_->OnNotify = TDLLNotifyEvent::Bind<&TShellSession::Notify>(this);
    const int32_t answer = controller_->Initialize(
        VarArrayOf({Variant(Utf8ToWide(user)), Variant(Utf8ToWide(company)), Variant(Utf8ToWide(companyDB))}));
    out_ << "Initialize: " << answer << (answer == 0 ? " (signed in)" : " (failed)") << "\n";
    // Zero is success. After a failure the controller stays in controller_, to be freed by Close
    // or the destructor.
    if (answer != 0) {
      err_ << "harnor-shell: the module did not sign in\n";
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    out_ << "the module raised: " << ForTerminal(e.what()) << "\n";
    err_ << "harnor-shell: the module raised during the sign-in\n";
    return false;
  }
}

void TShellSession::PrintLoginInfo() {
  Variant info;
  if (!controller_ || controller_->GetLoginInfo(info) != 0) return;
  out_ << "GetLoginInfo:";
  for (int i = info.LowBound(); i <= info.HighBound(); ++i) out_ << " [" << WideToUtf8(info[i].AsWideString()) << "]";
  out_ << "\n";
}

int32_t TShellSession::ShowModal() {
  try {
    const int32_t result = controller_->ShowModal().AsInteger();
    out_ << "ShowModal: " << result << " (" << ModalResultName(result) << ")\n";
    return result;
  } catch (const std::exception& e) {
    out_ << "the module raised: " << ForTerminal(e.what()) << "\n";
    // A raise is answered as mrNone; the output line tells it from a form that ended with None.
    return mrNone;
  }
}

bool TShellSession::Command(int32_t command, const Variant& params) {
  try {
    const int32_t answer = controller_->ExecuteCommand(command, 0, params);
    out_ << "command " << command << ": " << answer << (answer == 0 ? " (done)" : " (failed)") << "\n";
    if (answer != 0) err_ << "harnor-shell: command " << command << " failed\n";
    return answer == 0;
  } catch (const std::exception& e) {
    out_ << "the module raised: " << ForTerminal(e.what()) << "\n";
    err_ << "harnor-shell: command " << command << " raised\n";
    return false;
  }
}

bool TShellSession::SetOption(const std::string& name, const std::string& value) {
  // The handle is asked for on each call, so the form is the one the controller has now. A missing
  // form gives the same message as an unknown control name.
  TForm* form = FormOfHandle(controller_->GetHandle());
  TComponent* control = form ? form->FindComponent(ConvertCodePage(name, CP_UTF8, CP_ACP)) : nullptr;
  if (!control) {
    err_ << "harnor-shell: the option form has no control named " << name << "\n";
    return false;
  }
  const AnsiString text = ConvertCodePage(value, CP_UTF8, CP_ACP);
  // The first property found decides how the text is read: 2 selects the third item by ItemIndex,
  // TRUE or 1 sets Checked and other text clears it. Text that is no number raises in StrToInt and
  // ends as not taken.
  try {
    // The same properties, in the same order, as the host's condition values take.
    if (GetPropInfo(control, "ItemIndex"))
      SetPropValue(control, "ItemIndex", Variant(StrToInt(text)));
    else if (GetPropInfo(control, "Checked"))
      SetPropValue(control, "Checked", Variant(SameText(text, "true") || text == "1"));
    else if (GetPropInfo(control, "Text"))
      SetPropValue(control, "Text", Variant(text));
    else if (GetPropInfo(control, "Lines"))
      SetPropValue(control, "Lines", Variant(text));
    else {
      err_ << "harnor-shell: the control " << name << " takes no value\n";
      return false;
    }
  } catch (const std::exception& e) {
    err_ << "harnor-shell: " << name << "=" << value << " not taken: " << ForTerminal(e.what()) << "\n";
    return false;
  }
  out_ << "set " << name << "=" << value << "\n";
  return true;
}

bool TShellSession::Click(const std::string& name) {
  TForm* form = FormOfHandle(controller_->GetHandle());
  auto* control = form ? As<TControl>(form->FindComponent(ConvertCodePage(name, CP_UTF8, CP_ACP))) : nullptr;
  if (!control) {
    err_ << "harnor-shell: the option form has no control named " << name << "\n";
    return false;
  }
  // A user could not click a hidden or disabled control, so it is refused before its Click is
  // called.
  if (!control->Visible() || !control->Enabled()) {
    err_ << "harnor-shell: the control " << name << " cannot be clicked: it is hidden or disabled\n";
    return false;
  }
  // Written before the click, so that output caused by the click follows this line.
  out_ << "click " << name << "\n";
  try {
    control->Click();
  } catch (const std::exception& e) {
    err_ << "harnor-shell: clicking " << name << " failed: " << ForTerminal(e.what()) << "\n";
    return false;
  }
  return true;
}

bool TShellSession::Close() {
  // Freed before the answers are counted, since freeing can switch off a designer that asks
  // whether to save the layout, and that question uses up an answer.
  if (controller_) {
    controller_->Free();
    controller_ = nullptr;
    out_ << "controller freed\n";
  }
  // Without dialogs_ Open ended early and took in no answers, so none can be left over.
  if (!dialogs_ || dialogs_->Remaining() == 0) return true;
  err_ << "harnor-shell: " << dialogs_->Remaining() << " scripted answer(s) were not used\n";
  return false;
}
