#pragma once
// One client's session on the application server: its storage connection,
// its sign-in and the statements it runs. Every member of the server object
// but Connect asks RequireSignedIn first; a refused sign-in refuses every
// later call, Connect included, so a client that was turned away must
// create a new server object. A session belongs to the user who proved the
// password when it was made (UserPasswords.h) and, once signed in, to one
// company.
#include <map>
#include <memory>
#include <vector>

#include "peers/appserver/ServerProfile.h"
#include "peers/appserver/SqlText.h"
#include "platform/runtime/Variant.h"

class TServerSession {
 public:
  // authenticatedUser: who proved the password; empty for nobody, whose
  // every Connect is refused.
  TServerSession(TServerSettings settings, AnsiString authenticatedUser);
  ~TServerSession();

  // Params: [ProgramCode, UserID, CompanyID, CompanyDB, MainTable]. False
  // for a user who is not the authenticated one, an unknown company, a
  // company database that is not the company's, or a user the company does
  // not know. Once signed in, a Connect for the same user and company signs
  // in again (program and main table may change); any other is refused.
  bool Connect(const Variant& params);
  void RequireSignedIn() const;

  const AnsiString& ProgramCode() const { return programCode_; }
  const AnsiString& UserID() const { return userId_; }
  const AnsiString& UserGroup() const { return userGroup_; }
  const AnsiString& CompanyID() const { return companyId_; }
  const AnsiString& CompanyDB() const { return companyDb_; }
  // [0] the data-rights condition of the main table, [1] "user,group,super
  // flag,rights flags" (the option forms read the fourth item), [2] the
  // user's group, [3] the user's name, [4] "Y" when per-table data rights
  // apply, [5] the rights list [N, "TABLE condition", ...].
  const Variant& PowerData() const { return powerData_; }

  // The server's own statements: "$$NAME" for company tables, plain names
  // for system tables, "?" for the values. A client's statements (below)
  // reach only the company's tables and, through the storage's views, only
  // the rows the user's data rights allow (Storage.h).
  TRowSet Query(const AnsiString& sql, const std::vector<Variant>& values, int maxRows = -1);
  void QueryInto(const AnsiString& sql, const std::vector<Variant>& values, int maxRows, TRowSink& sink);
  int64_t Execute(const AnsiString& sql, const std::vector<Variant>& values);
  TStorage& Storage() { return *storage_; }

  // A client's query (SELECT or WITH), with its parameters: empty, or an
  // array whose items are values or [name, value, ...] arrays (the name with
  // or without ":"). A named placeholder takes the parameter of its name;
  // "?", and a name no parameter has, take the next parameter without a
  // name (or, when all have names, the next parameter).
  TRowSet QueryClient(const AnsiString& sql, const Variant& params, int maxRows = -1);
  void QueryClientInto(const AnsiString& sql, const Variant& params, int maxRows, TRowSink& sink);
  // RunFreeSQL: a query answers its number of rows, INSERT, UPDATE and
  // DELETE the number of rows they changed; other statements are refused.
  int64_t RunClient(const AnsiString& sql, const Variant& params);
  // Keys [table, column, key condition]: adds one to the numeric column of
  // the company table for the rows the condition selects among the user's
  // rows and answers how many; 0 for an empty condition, -1 for a table or
  // column that is not one or that clients may not count in
  // (ClientWrites.h), for refusing with an error would end every send-out.
  int UpdatePrintCount(const Variant& keys);

  // Today as "YYYYMMDD", from the platform clock.
  static AnsiString Today();

 private:
  TClientStatement Translate(const AnsiString& sql) const;
  // A client's query: "$$" names the storage's views of the user's rows.
  TClientStatement TranslateQuery(const AnsiString& sql) const;
  std::vector<Variant> BindParams(const TClientStatement& statement, const Variant& params) const;
  bool Refuse(const AnsiString& reason);
  void LoadRights(bool superUser);

  TServerSettings settings_;
  AnsiString authenticatedUser_;
  std::unique_ptr<TStorage> storage_;
  bool signedIn_ = false;
  AnsiString refusal_;  // why the sign-in was refused; empty before any Connect
  AnsiString programCode_, userId_, userName_, userGroup_, companyId_, companyDb_, mainTable_;
  Variant powerData_;
  // Table -> the condition of the user's data rights on it; none for a super user.
  std::map<AnsiString, AnsiString> rowLimits_;
};
