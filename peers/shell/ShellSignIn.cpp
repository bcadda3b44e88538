/*
 * Finds the password and presents the user to the application server. ReadSignInPassword picks the
 * source by the form of the settings entry, and asks on the terminal when there is no entry.
 * SignInShellUser then hands the credentials to the socket connections and, with an in-process
 * server, proves them there. Failures are told through why.
 */
#include "peers/shell/ShellSignIn.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "peers/shell/InProcessServer.h"
#include "peers/shell/ProfileServer.h"
#include "platform/automation/ComObj.h"
#include "platform/data/AppServerClass.h"
#include "platform/data/SocketConnection.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"

namespace {

bool StartsWithNoCase(const AnsiString& text, const char* head) {
  AnsiString prefix(head);
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

bool OnlyOwnerMayUse(const AnsiString& fileName) {
  // Needs a regular file of the effective user with no rights for group or others: mode 0600
  // passes, 0640 does not. A file that stat cannot find fails too.
  struct stat info {};
  return ::stat(MapPath(fileName).c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool PasswordFromFile(const AnsiString& fileName, AnsiString& password, AnsiString& why) {
  if (!OnlyOwnerMayUse(fileName) || !ReadFileBytes(fileName, password)) {
    why = "the password file " + fileName + " is missing or may be used by others than its owner";
    return false;
  }
  // The line feed must go first, or a carriage return before it would not be last. Two line breaks
  // at the end leave one.
  if (!password.empty() && password.back() == '\n') password.pop_back();
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return true;
}

bool PasswordFromTerminal(const AnsiString& prompt, AnsiString& password, AnsiString& why) {
  // The controlling terminal is opened by name, so the question also works with stdin and stdout
  // redirected.
  FILE* terminal = std::fopen("/dev/tty", "r+");
  if (!terminal) {
    why = "no password is given and there is no terminal to ask for it";
    return false;
  }
  int fd = ::fileno(terminal);
  termios saved{};
  bool quiet = ::tcgetattr(fd, &saved) == 0;
  // Echo is turned off only when the old settings could be read, because they are put back after
  // the input.
  if (quiet) {
    termios silent = saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(fd, TCSAFLUSH, &silent);
  }
  std::fprintf(terminal, "%s", prompt.c_str());
  std::fflush(terminal);
  password.clear();
  for (int c; (c = std::fgetc(terminal)) != EOF && c != '\n';) password += static_cast<char>(c);
  if (quiet) ::tcsetattr(fd, TCSAFLUSH, &saved);
  // The Enter was typed without echo, so the line break is written here.
  std::fprintf(terminal, "\n");
  std::fclose(terminal);
  return true;
}

}  // namespace

bool ReadSignInPassword(const TShellSettings& settings, const AnsiString& section, const AnsiString& name,
                        AnsiString& password, AnsiString& why) {
  AnsiString stored = settings.Value(section, name, "");
  if (stored.empty()) return PasswordFromTerminal("Password: ", password, why);
  if (StartsWithNoCase(stored, "env:")) {
    const char* value = std::getenv(stored.substr(4).c_str());
    if (!value) {
      why = "the environment variable " + stored.substr(4) + " of the password is not set";
      return false;
    }
    password = value;
    return true;
  }
  if (StartsWithNoCase(stored, "file:")) return PasswordFromFile(stored.substr(5), password, why);
  // Here the entry is the password itself, so the settings file must meet the same rule as a
  // password file.
  if (!OnlyOwnerMayUse(settings.FileName())) {
    why = "the settings file " + settings.FileName() + " holds a password but may be used by others than its owner";
    return false;
  }
  password = stored;
  return true;
}

bool SignInShellUser(const TUserCredentials& user, AnsiString& why) {
  // Comes before the early return, because socket connections take the user from here. In that
  // case true says only that the credentials were handed on, not that a server accepted them.
  TSocketConnection::SetSignedInUser(user);
  if (!ReadProfileServer().InProcess()) return true;
  if (!RegisterInProcessServer(why)) return false;
  try {
    Variant server = CreateOleObject(AppServerClassName);
    ProveUserToServer(*server.AsDispatch(), user);
    return true;
  } catch (const Exception& error) {
    why = error.Message;
    return false;
  }
}
