#pragma once
// The demo users' passwords in the tests' storages, hashed at the cheapest
// cost a client accepts so that signing in stays quick.
#include "peers/appserver/DemoData.h"

inline constexpr TPasswordCost TestPasswordCost{10, 8, 1};

inline TUserCredentials TestUser(const AnsiString& userId) { return {userId, "pass-of-" + userId + "-for-tests"}; }

// Every demo user's password, for TDemoOptions::Passwords.
inline void SetTestPasswords(TDemoOptions& options) {
  for (const AnsiString& user : DemoUserIDs()) options.Passwords[user] = TestUser(user).Password;
  options.PasswordCost = TestPasswordCost;
}
