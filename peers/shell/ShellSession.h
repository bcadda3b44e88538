#pragma once
// One signed-in session of the shell with a module: the module loaded, its
// controller given the host's services and signed in to the company; every
// notification and modal result is written to the output in words, and
// every dialog too while the shell works headless (on a display the user
// reads the dialogs in their windows).
#include <memory>
#include <ostream>
#include <string>

#include "platform/runtime/Variant.h"

class TPluginController;
class THostDatabase;
class TModuleLoader;
class TPrintingUIDriver;
class TShellDocumentSession;
class TUIDriver;
class TDisplay;
class TDisplayUIDriver;

struct TSessionOptions {
  std::string Module;
  // Empty: the shell's settings, else DS, RJ01 and RJDEMO.
  std::string User;
  std::string Company;
  std::string CompanyDB;
  // The host window handed as InitParams element 3; none when negative.
  long long HostWindow = -1;
  // Comma-separated answers of the scripted UI driver.
  std::string Answers;
  // Where modal forms and dialogs run: as windows on the X display ($DISPLAY)
  // for a user to work in when one can be opened and no answers are
  // scripted, always there (--display), or never; else headless.
  enum class TDisplayUse { WhenPresent, Always, Never };
  TDisplayUse Display = TDisplayUse::WhenPresent;
};

class TShellSession {
 public:
  TShellSession(std::ostream& out, std::ostream& err);
  ~TShellSession();
  TShellSession(const TShellSession&) = delete;
  TShellSession& operator=(const TShellSession&) = delete;

  // Loads the module and signs in; false with the reason written to err.
  bool Open(const TSessionOptions& options);
  // The controller's sign-in data as GetLoginInfo answers them.
  void PrintLoginInfo();
  // Shows the module's form until the user (or the script) closes it; the modal result is written in words.
  int32_t ShowModal();
  // A controller command with its answer written as "command N: answer (done|failed)"; true when done.
  bool Command(int32_t command, const Variant& params);
  // Sets the option control of the module's form named name as the host's
  // condition values would; false with the reason written to err.
  bool SetOption(const std::string& name, const std::string& value);
  // Clicks the control of the module's form named name, as a user would;
  // false with the reason written to err.
  bool Click(const std::string& name);
  // Frees the controller and reports scripted answers no dialog asked for; false when some were left.
  bool Close();

  static const char* NotificationName(int32_t code);
  static const char* ModalResultName(int32_t result);

 private:
  void Notify(int32_t code, TPluginController* sender);

  std::ostream& out_;
  std::ostream& err_;
  // The document server's way to the marks of the signed-in company.
  std::unique_ptr<TShellDocumentSession> documents_;
  std::unique_ptr<TModuleLoader> loader_;
  std::unique_ptr<TPrintingUIDriver> dialogs_;
  std::unique_ptr<TDisplay> display_;
  std::unique_ptr<TDisplayUIDriver> windows_;
  TUIDriver* previousDriver_ = nullptr;
  TPluginController* controller_ = nullptr;
};
