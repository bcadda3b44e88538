#include "peers/shell/ProbeCommand.h"

#include <cstdio>

#include "contract/PluginController.h"
#include "peers/shell/HostApplication.h"
#include "peers/shell/ModuleLoader.h"
#include "peers/shell/PrintingUIDriver.h"
#include "peers/shell/ShellSignIn.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"

namespace {
// Module texts are narrow text in the machine's code page; the terminal reads UTF-8.
std::string ForTerminal(const AnsiString& text) { return ConvertCodePage(text, CP_ACP, CP_UTF8); }

std::string Hex(int32_t code) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "$%X", static_cast<unsigned>(code));
  return buffer;
}

class TNotificationPrinter {
 public:
  explicit TNotificationPrinter(std::ostream& out) : out_(out) {}
  void Notify(int32_t code, TPluginController*) { out_ << "notify " << Hex(code) << "\n"; }

 private:
  std::ostream& out_;
};

// The host receives module exceptions as they are; the probe reports their text.
template <class F>
bool ReportFailure(std::ostream& out, const char* call, F&& f) {
  try {
    f();
    return false;
  } catch (const std::exception& e) {
    out << call << " raised: " << ForTerminal(e.what()) << "\n";
    return true;
  }
}
}  // namespace

int RunProbe(const TProbeOptions& options, std::ostream& out, std::ostream& err) {
  // The user proves the password before the module connects, as for "open";
  // a refusal is reported and the probe goes on to show what the module does.
  const TShellSettings settings;
  AnsiString password, why;
  if (!ReadSignInPassword(settings, "Sign-in", "Password", password, why) ||
      !SignInShellUser({options.User, password}, why))
    err << "harnor-shell: sign-in refused for " << options.User << ": " << ForTerminal(why) << "\n";

  TModuleLoader loader;
  if (!loader.Load(options.Module)) {
    err << "harnor-shell: " << loader.Error() << "\n";
    return 1;
  }
  out << "module: " << options.Module << "\n";

  TPluginController* controller = nullptr;
  if (ReportFailure(out, "GetController", [&] { controller = loader.GetController()(); })) return 1;

  TNotificationPrinter printer(out);
  TPrintingUIDriver dialogs(out);
  struct TDriverScope {
    TUIDriver* Previous;
    ~TDriverScope() { SetUIDriver(Previous); }
  } driverScope{SetUIDriver(&dialogs)};
  controller->HostApp = Variant(static_cast<IDispatch*>(new THostApplication));
  controller->OnNotify = TDLLNotifyEvent::Bind<&TNotificationPrinter::Notify>(&printer);

  out << "GetVersion: " << WideToUtf8(controller->GetVersion()) << "\n";
  out << "IsEmpty: " << (controller->IsEmpty() ? "true" : "false") << "\n";
  out << "GetVisible: " << controller->GetVisible() << "\n";
  out << "GetHandle: " << controller->GetHandle() << "\n";

  // A host hands texts over as wide strings.
  const Variant initParams = VarArrayOf({Variant(Utf8ToWide(options.User)), Variant(Utf8ToWide(options.Company)),
                                         Variant(Utf8ToWide(options.CompanyDB))});
  ReportFailure(out, "Initialize", [&] {
    const int32_t answer = controller->Initialize(initParams);
    out << "Initialize: " << answer << "\n";
  });

  ReportFailure(out, "GetLoginInfo", [&] {
    Variant info;
    if (controller->GetLoginInfo(info) != 0) return;
    out << "GetLoginInfo:";
    for (int i = info.LowBound(); i <= info.HighBound(); ++i) out << " [" << WideToUtf8(info[i].AsWideString()) << "]";
    out << "\n";
  });

  ReportFailure(out, "Free", [&] { controller->Free(); });
  out << "controller freed\n";
  return 0;
}
