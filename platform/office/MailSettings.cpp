/*
 * Collects the mail settings by going from the registry to the client folder, its profile and the
 * section [Mail]. ReadMailSettings fills the caller's structure step by step and stops with a
 * reason at the first thing that is missing, so after a failure the structure may be partly
 * filled. ResolveSecret fetches the password from the environment or a file.
 */
#include "platform/office/MailSettings.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/runtime/Files.h"
#include "platform/runtime/IniFiles.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/StrUtils.h"

namespace {

std::string ClientProfile() {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  std::string clientPath;
  if (registry.OpenKeyReadOnly("Software\\QXR\\Dravello")) clientPath = registry.ReadString("ClientPath");
  if (clientPath.empty()) return {};
  if (clientPath.back() != '\\' && clientPath.back() != '/') clientPath += "\\";
  return clientPath + "DravelloC.ini";
}

}  // namespace

bool ResolveSecret(const std::string& reference, std::string& secret, std::string& error) {
  // rfind with position 0 looks at the start of the text alone, so this is a test for the prefix.
  if (reference.rfind("env:", 0) == 0) {
    const char* value = std::getenv(reference.substr(4).c_str());
    // A variable that is set but empty passes and gives an empty secret.
    if (!value) {
      error = "The mail password's variable " + reference.substr(4) + " is not set";
      return false;
    }
    secret = value;
    return true;
  }
  if (reference.rfind("file:", 0) == 0) {
    std::string file = reference.substr(5);
    struct stat info {};
    // 077 covers the rights of group and others: mode 0600 leaves 0 and passes, 0640 leaves 040
    // and is refused. The file must also belong to the user running the process.
    if (::stat(MapPath(file).c_str(), &info) != 0 || (info.st_mode & 077) != 0 || info.st_uid != ::getuid()) {
      error = "The mail password's file " + file + " is missing or others may read it";
      return false;
    }
    AnsiString bytes;
    if (!ReadFileBytes(file, bytes)) {
      error = "The mail password's file " + file + " cannot be read";
      return false;
    }
    // Cuts the line end that editors leave after the password; blanks in front stay part of it.
    secret = TrimRight(bytes);
    return true;
  }
  // The message does not repeat the value, which could be a password entered directly.
  error = "The mail password is no reference (env:NAME or file:PATH)";
  return false;
}

bool ReadMailSettings(TMailSettings& settings, std::string& error) {
  std::string profile = ClientProfile();
  if (profile.empty()) {
    error = "No client path in the registry";
    return false;
  }
  TIniFile ini(profile);
  settings.Server = Trim(ini.ReadString("Mail", "Server", ""));
  settings.From = Trim(ini.ReadString("Mail", "From", ""));
  settings.RequireTLS = SameText(Trim(ini.ReadString("Mail", "StartTLS", "")), "Required");
  settings.CAFile = Trim(ini.ReadString("Mail", "CAFile", ""));
  settings.User = Trim(ini.ReadString("Mail", "User", ""));
  // The lower-case copy serves the scheme test; Server keeps its spelling.
  std::string lower = LowerCase(settings.Server);
  if (lower.rfind("smtp://", 0) != 0 && lower.rfind("smtps://", 0) != 0) {
    error = "No mail server (smtp:// or smtps://) in " + profile;
    return false;
  }
  if (settings.From.empty()) {
    error = "No sender (From) for the mail server in " + profile;
    return false;
  }
  std::string reference = Trim(ini.ReadString("Mail", "Password", ""));
  // The password is resolved only when a user is named, so without one a bad reference causes no
  // failure.
  if (!settings.User.empty() && !ResolveSecret(reference, settings.Password, error)) return false;
  return true;
}
