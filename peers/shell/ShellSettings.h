#pragma once
// The shell's settings file, HarnorShell.ini in the client folder that the
// registry names (value ClientPath of Software\QXR\Dravello):
//
//   [Sign-in]          UserID, CompanyID, CompanyDB: the defaults of --user,
//                      --company, --db; Password: "env:NAME", "file:PATH"
//                      or, in a file only its owner may use, the password
//                      (ShellSignIn.h); Language: CHS, CHT or ENG
//   [Stand-alone]      StandAloneUserID, StandAloneCompanyID,
//                      StandAloneCompanyDB, StandAlonePassword: the sign-in
//                      of the stand-alone program; read only when no one
//                      but its owner may write the file
//   [System <company>] the company's system settings (Sys001=1, QXR002=...)
//   [Units <company>]  unit conversions: "<from>/<to>=factor", or for one
//                      product "<product>:<from>/<to>=factor"
#include <utility>
#include <vector>

#include "platform/runtime/Strings.h"

class TShellSettings {
 public:
  // The file the registry points at; empty settings when there is none.
  TShellSettings();
  explicit TShellSettings(AnsiString fileName);

  const AnsiString& FileName() const { return fileName_; }
  AnsiString Value(const AnsiString& section, const AnsiString& name, const AnsiString& defaultValue = "") const;
  // Name and value of every line of the section, in file order.
  std::vector<std::pair<AnsiString, AnsiString>> Section(const AnsiString& section) const;

  static AnsiString DefaultFileName();

 private:
  AnsiString fileName_;
};
