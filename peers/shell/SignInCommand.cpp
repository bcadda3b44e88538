#include "peers/shell/SignInCommand.h"

#include <cstdio>

#include "contract/PluginController.h"
#include "peers/shell/HostApplication.h"
#include "peers/shell/HostDatabase.h"
#include "peers/shell/ModuleLoader.h"
#include "peers/shell/PrintingUIDriver.h"
#include "peers/shell/ShellDocumentSession.h"
#include "peers/shell/ShellSignIn.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"

namespace {
std::string ForTerminal(const AnsiString& text) { return ConvertCodePage(text, CP_ACP, CP_UTF8); }

class TNotificationPrinter {
 public:
  explicit TNotificationPrinter(std::ostream& out) : out_(out) {}
  void Notify(int32_t code, TPluginController*) {
    char text[16];
    std::snprintf(text, sizeof text, "$%X", static_cast<unsigned>(code));
    out_ << "notify " << text << "\n";
  }

 private:
  std::ostream& out_;
};

std::string Chosen(const std::string& given, const TShellSettings& settings, const char* name, const char* fallback) {
  if (!given.empty()) return given;
  return settings.Value("Sign-in", name, fallback);
}
}  // namespace

int RunSignIn(const TSignInOptions& options, std::ostream& out, std::ostream& err) {
  const TShellSettings settings;
  const std::string user = Chosen(options.User, settings, "UserID", "DS");
  const std::string company = Chosen(options.Company, settings, "CompanyID", "RJ01");
  const std::string companyDB = Chosen(options.CompanyDB, settings, "CompanyDB", "RJDEMO");

  AnsiString password, why;
  if (!ReadSignInPassword(settings, "Sign-in", "Password", password, why) || !SignInShellUser({user, password}, why)) {
    err << "harnor-shell: sign-in refused for " << user << ": " << ForTerminal(why) << "\n";
    return 1;
  }

  std::shared_ptr<THostDatabase> database;
  try {
    database = std::make_shared<THostDatabase>();
  } catch (const std::exception& e) {
    err << "harnor-shell: no company data: " << ForTerminal(e.what()) << "\n";
    return 1;
  }
  if (!database->MayBeSignedIn(user, company, companyDB)) {
    err << "harnor-shell: sign-in refused for " << user << " in " << company << " (" << companyDB << ")\n";
    return 1;
  }

  const TShellDocumentSession documents(user, company, companyDB);

  TModuleLoader loader;
  if (!loader.Load(options.Module)) {
    err << "harnor-shell: " << loader.Error() << "\n";
    return 1;
  }
  out << "module: " << options.Module << "\n";
  out << "sign-in: " << user << " " << company << " " << companyDB << "\n";

  TPrintingUIDriver dialogs(out, options.Answers);
  struct TDriverScope {
    TUIDriver* Previous;
    ~TDriverScope() { SetUIDriver(Previous); }
  } driverScope{SetUIDriver(&dialogs)};
  TNotificationPrinter printer(out);
  try {
    TPluginController* controller = loader.GetController()();
    controller->HostApp = Variant(static_cast<IDispatch*>(new THostApplication(database, settings, out)));
    controller->OnNotify = TDLLNotifyEvent::Bind<&TNotificationPrinter::Notify>(&printer);

    std::vector<Variant> initParams{Variant(Utf8ToWide(user)), Variant(Utf8ToWide(company)),
                                    Variant(Utf8ToWide(companyDB))};
    if (options.HostWindow >= 0) initParams.push_back(Variant(static_cast<int32_t>(options.HostWindow)));
    const int32_t answer = controller->Initialize(VarArrayOf(initParams));
    out << "Initialize: " << answer << "\n";
    Variant info;
    if (controller->GetLoginInfo(info) == 0) {
      out << "GetLoginInfo:";
      for (int i = info.LowBound(); i <= info.HighBound(); ++i)
        out << " [" << WideToUtf8(info[i].AsWideString()) << "]";
      out << "\n";
    }
    if (answer == 0) {
      const int32_t modalResult = controller->ShowModal().AsInteger();
      out << "ShowModal: " << modalResult << "\n";
    }
    controller->Free();
    out << "controller freed\n";
    return answer == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    out << "the module raised: " << ForTerminal(e.what()) << "\n";
    return 1;
  }
}
