#pragma once
// The demo company: basic data, customer orders, work orders with their
// material lines and daily plans, users and rights, workflow sign-offs. The
// same options give the same rows (a seeded generator of our own, no clock).
//
// Sign-in: company DemoCompanyID with database DemoCompanyDB, program
// KROP19. Users: DS (super user), U001 and U004 (all rights), U002 (no
// price rights: flag 8 "N"), U003 (prints only, orders of factory 01 only).
// Work-order types: 5101, 5102, 5103 in-house (MQ003 '51'), 5201, 5202
// outsourced ('52'); 5101 and 5201 are registered for workflow sign-off.
#include <cstdint>
#include <map>
#include <vector>

#include "peers/appserver/Storage.h"
#include "platform/data/UserProof.h"

inline constexpr const char* DemoCompanyID = "RJ01";
inline constexpr const char* DemoCompanyDB = "RJDEMO";

struct TDemoOptions {
  int Orders = 300;
  uint64_t Seed = 19;
  AnsiString CompanyID = DemoCompanyID;
  AnsiString CompanyDB = DemoCompanyDB;
  // The users' passwords to set (UserPasswords.h); a user left out keeps
  // the one it has, or has none and cannot sign in.
  std::map<AnsiString, AnsiString> Passwords;
  TPasswordCost PasswordCost;
};

// The demo company's user ids.
std::vector<AnsiString> DemoUserIDs();

struct TDemoSummary {
  int Orders = 0, MaterialLines = 0, DailyPlans = 0, CustomerOrders = 0;
};

// Creates (or empties and fills again) the company database in storage,
// whose system tables must exist, and registers the company.
TDemoSummary GenerateDemoCompany(TStorage& storage, const TDemoOptions& options);
