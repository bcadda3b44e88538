#pragma once
// "harnor-shell open": signs in to a company through a module with the
// suite's services over the company's data, and shows the module's option
// form. Notifications, dialogs and modal forms are written to the output;
// dialog answers come from the command line.
#include <ostream>
#include <string>

struct TSignInOptions {
  std::string Module;
  // Empty: the shell's settings, else DS, RJ01 and RJDEMO.
  std::string User;
  std::string Company;
  std::string CompanyDB;
  // The host window handed as InitParams element 3; none when negative.
  long long HostWindow = -1;
  // Comma-separated answers of the scripted UI driver.
  std::string Answers;
};

// 0 when the module signed in and its form was shown, else 1.
int RunSignIn(const TSignInOptions& options, std::ostream& out, std::ostream& err);
