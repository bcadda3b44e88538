// KROP19CX: the work-order report as a program of its own. The option form
// signs itself in with the stand-alone settings of the shell's settings file
// and is shown (as a window on a desktop, DisplayChoice.h); the suite's host object is created by its class name, as
// the form asks for it.
#include <cstring>
#include <iostream>
#include <memory>

#include "contract/PluginController.h"
#include "peers/shell/DisplayChoice.h"
#include "peers/shell/HostApplication.h"
#include "peers/shell/HostDatabase.h"
#include "peers/shell/InProcessServer.h"
#include "peers/shell/PrintingUIDriver.h"
#include "peers/shell/ShellDocumentSession.h"
#include "peers/shell/ShellSignIn.h"
#include "platform/automation/ComObj.h"
#include "platform/office/OfficeServers.h"
#include "platform/runtime/CodePage.h"
#include "platform/toolkit/Display.h"

int main(int argc, char** argv) {
  AnsiString answers;
  for (int i = 1; i < argc; i += 2) {
    if (std::strcmp(argv[i], "--answers") != 0 || i + 1 >= argc) {
      std::cerr << "usage: KROP19CX [--answers A,B,...]\n";
      return 1;
    }
    answers = argv[i + 1];
  }
  AnsiString why;
  RegisterInProcessServer(why);
  // The form signs itself in with the stand-alone user; the server must know that user first.
  const TShellSettings settings;
  AnsiString password;
  const AnsiString user = settings.Value("Stand-alone", "StandAloneUserID", "");
  const AnsiString company = settings.Value("Stand-alone", "StandAloneCompanyID", "");
  const AnsiString companyDB = settings.Value("Stand-alone", "StandAloneCompanyDB", "");
  RegisterAutomationClass("BrennixWorkCenter.Manager", [=] {
    return new THostApplication(std::make_shared<THostDatabase>(user, company, companyDB), settings, std::cout);
  });
  if (!user.empty() && (!ReadSignInPassword(settings, "Stand-alone", "StandAlonePassword", password, why) ||
                        !SignInShellUser({user, password}, why)))
    std::cout << "sign-in refused for " << user << ": " << ConvertCodePage(why, CP_ACP, CP_UTF8) << "\n";
  RegisterOfficeServers(CurrentDocumentSession);
  const TShellDocumentSession documents(user, company, companyDB);
  TPrintingUIDriver dialogs(std::cout, answers);
  // On a desktop the forms are windows for the user; otherwise the script answers.
  std::unique_ptr<TDisplay> display = OpenDisplayWhenPresent(!answers.empty());
  std::unique_ptr<TDisplayUIDriver> windows = display ? std::make_unique<TDisplayUIDriver>(*display) : nullptr;
  SetUIDriver(windows ? static_cast<TUIDriver*>(windows.get()) : &dialogs);

  int exitCode = 1;
  try {
    TPluginController* controller = GetController();
    try {
      controller->HostApp = CreateOleObject("BrennixWorkCenter.Manager");
    } catch (const std::exception& e) {
      std::cout << "no host: " << ConvertCodePage(e.what(), CP_ACP, CP_UTF8) << "\n";
    }
    // The form signed itself in while it was created; this call only makes it.
    controller->Initialize(Variant());
    Variant info;
    if (controller->GetLoginInfo(info) == 0 && !info[1].AsWideString().empty()) {
      std::cout << "signed in:";
      for (int i = info.LowBound(); i <= info.HighBound(); ++i)
        std::cout << " [" << WideToUtf8(info[i].AsWideString()) << "]";
      std::cout << "\n";
      const int32_t modalResult = controller->ShowModal().AsInteger();
      std::cout << "ShowModal: " << modalResult << "\n";
      exitCode = 0;
    } else {
      std::cout << "the stand-alone sign-in was not taken\n";
    }
    controller->Free();
  } catch (const std::exception& e) {
    std::cout << "raised: " << ConvertCodePage(e.what(), CP_ACP, CP_UTF8) << "\n";
  }
  SetUIDriver(nullptr);
  return exitCode;
}
