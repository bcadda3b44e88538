/*
 * Runs the shell's queries on an application server object, signing in when first needed. Query
 * and SchemeExists both go through Server, which makes sure of the sign-in and the company
 * database before handing out the connection. The outcome of the first attempt is kept, so later
 * calls repeat the same answer without contacting the server again. Stored texts are UTF-8, while
 * raised errors and the database names passed in use the ANSI code page.
 */
#include "peers/shell/HostDatabase.h"

#include "peers/shell/ProfileServer.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"

// The empty Variant marks that no server was given, which makes SignIn connect by the client
// profile.
THostDatabase::THostDatabase(AnsiString user, AnsiString company, AnsiString companyDb)
    : THostDatabase(Variant(), std::move(user), std::move(company), std::move(companyDb)) {}

THostDatabase::THostDatabase(Variant server, AnsiString user, AnsiString company, AnsiString companyDb)
    : user_(std::move(user)),
      company_(std::move(company)),
      companyDb_(std::move(companyDb)),
      server_(std::move(server)) {}

bool THostDatabase::SignIn(AnsiString& why) {
  if (!tried_) {
    // Set before the attempt, so a failure counts as the answer too and is not retried; a new
    // object is needed to try again.
    tried_ = true;
    try {
      if (server_.IsEmpty()) server_ = ConnectProfileServer();
      // The host runs no program of its own and reads no main table.
      const Variant signIn = VarArrayOf({Variant(u""), Variant(Utf8ToWide(user_)), Variant(Utf8ToWide(company_)),
                                         Variant(Utf8ToWide(companyDb_)), Variant(u"")});
      if (!server_.Call("Connect", {signIn}).AsBoolean())
        refusal_ = "the application server refused " + user_ + " in " + company_ + " (" + companyDb_ + ")";
    } catch (const std::exception& error) {
      // Exception texts are ANSI and are converted here, so refusal_ is UTF-8 whichever way the
      // sign-in failed.
      refusal_ = ConvertCodePage(error.what(), CP_ACP, CP_UTF8);
    }
    // A server that refused is let go, so server_ holds a connection only after a successful
    // sign-in.
    if (!refusal_.empty()) server_ = Variant();
  }
  why = refusal_;
  return refusal_.empty();
}

const Variant& THostDatabase::Server(const AnsiString& companyDb) {
  AnsiString why;
  if (!SignIn(why)) throw EOleError(ConvertCodePage(why, CP_UTF8, CP_ACP));
  const AnsiString signedIn = ConvertCodePage(companyDb_, CP_UTF8, CP_ACP);
  // The stored name is converted first so that both sides are in the same code page; case is
  // ignored.
  if (!SameText(companyDb, signedIn))
    throw EOleError("The host is signed in on the company database " + signedIn + ", not " + companyDb);
  return server_;
}

std::vector<Variant> THostDatabase::Query(const AnsiString& companyDb, const AnsiString& sql,
                                          const std::vector<Variant>& values, int maxRows) {
  const Variant answer = Server(companyDb).Call(
      "HostQuery", {Variant(AnsiToWide(sql)), VarArrayOf(values), Variant(static_cast<int32_t>(maxRows))});
  std::vector<Variant> rows;
  // An answer that is not an array yields an empty list, so callers see no rows instead of an
  // error.
  if (answer.IsArray())
    for (int i = answer.LowBound(); i <= answer.HighBound(); ++i) rows.push_back(answer[i]);
  return rows;
}

bool THostDatabase::SchemeExists(const AnsiString& companyDb, const std::vector<Variant>& keys) {
  return Server(companyDb).Call("ExistConTable", {VarArrayOf(keys)}).AsBoolean();
}
