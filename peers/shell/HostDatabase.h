#pragma once
// The shell's way into the companies' data: a server object of the
// application server, signed in as the shell's user on the user's company,
// as a module's connection is. Statements are in the suite's SQL ("$$TABLE"
// for a company table, "?" for a value) and run as the client's queries
// (AppServer.h HostQuery): the company's tables and the programs, the rows
// the user's data rights allow, never a write. Values are always bound,
// never written into the statement.
#include <vector>

#include "platform/runtime/Variant.h"

class THostDatabase {
 public:
  // The texts in UTF-8, as the shell's command line and settings give them.
  // Connects on first use to the server the client profile names
  // (ProfileServer.h).
  THostDatabase(AnsiString user, AnsiString company, AnsiString companyDb);
  // Signs in on the server object given instead.
  THostDatabase(Variant server, AnsiString user, AnsiString company, AnsiString companyDb);

  // Connects and signs in on the first call; later calls answer as it did.
  // False, with why, when the server cannot be reached or refuses the user
  // or the company.
  bool SignIn(AnsiString& why);

  // Each row a variant array of the columns; text columns as wide text.
  // maxRows < 0 reads every row. Raises EOleError when the sign-in fails,
  // companyDb is not the company's database, or the server refuses the
  // statement.
  std::vector<Variant> Query(const AnsiString& companyDb, const AnsiString& sql, const std::vector<Variant>& values,
                             int maxRows = -1);
  // The user keeps a condition scheme of that name for the program
  // (ExistConTable); the same refusals as Query.
  bool SchemeExists(const AnsiString& companyDb, const std::vector<Variant>& keys);

 private:
  const Variant& Server(const AnsiString& companyDb);

  AnsiString user_, company_, companyDb_;
  Variant server_;
  bool tried_ = false;
  AnsiString refusal_;  // why the sign-in failed; empty while it did not
};
