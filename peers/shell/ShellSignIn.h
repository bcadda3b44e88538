#pragma once
// The user's sign-in on the application server, before a module connects:
// the password from the shell's settings or the terminal, proved to the
// in-process server (when the client profile names "127.0.0.1") and handed
// to every socket connection of this process (UserProof.h).
#include "peers/shell/ShellSettings.h"
#include "platform/data/UserProof.h"

// The password entry name of section: "env:NAME" (an environment
// variable), "file:PATH" (a file only its owner may use, one final line
// break dropped), or the password itself when only the owner may use the
// settings file. Without an entry it is asked on the terminal, without
// echo. False, with why (never the password), when none can be had.
bool ReadSignInPassword(const TShellSettings& settings, const AnsiString& section, const AnsiString& name,
                        AnsiString& password, AnsiString& why);

// False, with why, when the in-process server refuses the user or is not
// there (InProcessServer.h).
bool SignInShellUser(const TUserCredentials& user, AnsiString& why);
