/*
 * Serves one connection's requests against the storage. Connect has to succeed first: it checks
 * the user and company, binds the storage to the company database and loads the rights that later
 * statements run under. Client SQL then passes through RequireSignedIn, translation to the
 * storage's schema and dialect, and parameter binding before it is executed with a client origin.
 * The server's own statements go through Query, QueryInto and Execute with the origin Server and
 * need no sign-in, because Connect itself depends on them.
 */
#include "peers/appserver/ServerSession.h"

#include "peers/appserver/ClientWrites.h"
#include "peers/appserver/ServerText.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/StrUtils.h"

TServerSession::TServerSession(TServerSettings settings, AnsiString authenticatedUser)
    : settings_(std::move(settings)), authenticatedUser_(std::move(authenticatedUser)) {}

TServerSession::~TServerSession() = default;

AnsiString TServerSession::Today() { return FormatDateTime("yyyymmdd", Now()); }

// Returns false so that Connect can return the refusal directly. The stored reason is what
// RequireSignedIn reports to later calls.
bool TServerSession::Refuse(const AnsiString& reason) {
  signedIn_ = false;
  refusal_ = reason;
  return false;
}

bool TServerSession::Connect(const Variant& params) {
  // A refusal is final for the session. Refuse clears signedIn_ whenever it sets a reason, so
  // RequireSignedIn throws here with the first refusal's text.
  if (!refusal_.empty()) RequireSignedIn();
  std::vector<Variant> items = ArrayItems(params);
  if (items.size() < 4) return Refuse("the sign-in needs program, user, company and company database");
  AnsiString programCode = UpperCase(ItemText(items, 0)), userId = ItemText(items, 1);
  AnsiString companyId = ItemText(items, 2), companyDb = ItemText(items, 3), mainTable = ItemText(items, 4);
  // The comparison is exact, including case, and a connection without an authenticated user is
  // refused whatever id it sends.
  if (authenticatedUser_.empty() || userId != authenticatedUser_)
    return Refuse("the user " + userId + " is not the one who signed in on this connection");
  // A signed-in connection may call Connect again, for instance for another program, as long as
  // the company and its database stay the same.
  if (signedIn_ && (companyId != companyId_ || !SameText(companyDb, companyDb_)))
    return Refuse("this connection is signed in on company " + companyId_ + " already");

  // Opened after the identity check and kept for later Connect calls, so a mismatched user never
  // causes a storage to be opened.
  if (!storage_) storage_ = OpenServerStorage(settings_);
  TRowSet company = Query("SELECT CP002 FROM SYSCOMPANY WHERE CP001 = ?", {WideVariant(companyId)}, 1);
  if (company.Rows.empty()) return Refuse("unknown company " + companyId);
  AnsiString registeredDb = Utf8Of(company.Rows[0][0]);
  // From here on the registered spelling is used, not the client's. It must be a plain identifier
  // because it becomes the schema name inside SQL text.
  if (!SameText(registeredDb, companyDb) || !IsSqlIdentifier(registeredDb))
    return Refuse("company " + companyId + " keeps no database " + companyDb);
  try {
    storage_->UseCompany(registeredDb);
  } catch (const EStorageError&) {
    return Refuse("the company database " + registeredDb + " is not available");
  }
  // Must be set before the next query: Translate puts this name in place of $$, and until now it
  // would have used "main".
  companyDb_ = registeredDb;

  TRowSet user = Query("SELECT MF002, MF004, MF005 FROM $$ADMMF WHERE MF001 = ?", {WideVariant(userId)}, 1);
  if (user.Rows.empty()) return Refuse("unknown user " + userId);
  programCode_ = programCode;
  userId_ = userId;
  userName_ = Utf8Of(user.Rows[0][0]);
  userGroup_ = Utf8Of(user.Rows[0][1]);
  companyId_ = companyId;
  mainTable_ = UpperCase(mainTable);
  bool superUser = SameText(Utf8Of(user.Rows[0][2]), "Y");
  // LoadRights reads the user, group, program and main table fields, so they are assigned first.
  // It fills rowLimits_, which the storage receives next. signedIn_ is set last, so a first
  // sign-in that throws midway leaves the session not signed in.
  LoadRights(superUser);
  storage_->LimitClientRows(companyDb_, rowLimits_);
  signedIn_ = true;
  refusal_.clear();
  return true;
}

void TServerSession::LoadRights(bool superUser) {
  // The most particular rights row wins: the user's for the program, the
  // user's for every program ("*"), then the same for the user's group.
  // Nobody gets a right by default.
  AnsiString flags = "NNNNNNNN";
  if (superUser) {
    flags = "YYYYYYYY";
  } else {
    // The ORDER BY ranks the rows 0 for user and program, 1 for user and '*', 2 for group and
    // program, 3 for group and '*'. The row limit of 1 then keeps the lowest rank.
    TRowSet rights = Query(
        "SELECT RT003 FROM $$ADMRT WHERE RT001 IN (?, ?) AND RT002 IN (?, '*') "
        "ORDER BY CASE WHEN RT001 = ? THEN 0 ELSE 2 END + CASE WHEN RT002 = '*' THEN 1 ELSE 0 END",
        {WideVariant(userId_), WideVariant(userGroup_), WideVariant(programCode_), WideVariant(userId_)}, 1);
    if (!rights.Rows.empty()) flags = Utf8Of(rights.Rows[0][0]);
  }

  std::vector<AnsiString> entries;
  AnsiString mainCondition;
  rowLimits_.clear();
  // A super user has no data rights read, which leaves the row limits and the main condition
  // empty.
  if (!superUser) {
    TRowSet dataRights =
        Query("SELECT DR002, DR003 FROM $$ADMDR WHERE DR001 = ? ORDER BY DR004", {WideVariant(userId_)});
    for (const Variant& row : dataRights.Rows) {
      AnsiString table = UpperCase(Trim(Utf8Of(row[0]))), condition = Trim(Utf8Of(row[1]));
      if (table.empty() || condition.empty()) continue;
      entries.push_back(table + " " + condition);
      // Several conditions on one table must all hold. Each is put in parentheses so that an "or"
      // inside it stays contained: "a or b" and "c" become "(a or b) and (c)".
      AnsiString& limit = rowLimits_[table];
      limit += (limit.empty() ? "" : " and ") + ("(" + condition + ")");
      if (table == mainTable_) mainCondition += (mainCondition.empty() ? "" : " and ") + ("(" + condition + ")");
    }
  }
  // Element 0 holds the number of entries and the entries start at 1, so with no data rights the
  // list is still an array, holding just 0.
  Variant list = Variant::CreateArray({{0, static_cast<int>(entries.size())}});
  list[0] = Variant(static_cast<int32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) list[static_cast<int>(i + 1)] = WideVariant(entries[i]);

  // Readers go by position: 0 the main table's condition, 1 the joined user text such as
  // "U1,G1,N,YYYYYYYY", 2 the group, 3 the user name, 4 whether there are data rights, 5 their
  // list.
  powerData_ =
      VarArrayOf({WideVariant(mainCondition),
                  WideVariant(userId_ + "," + userGroup_ + "," + (superUser ? "Y" : "N") + "," + flags),
                  WideVariant(userGroup_), WideVariant(userName_), WideVariant(entries.empty() ? "N" : "Y"), list});
}

void TServerSession::RequireSignedIn() const {
  if (signedIn_) return;
  if (refusal_.empty()) throw EOleError("Not signed in on the application server");
  throw EOleError("The sign-in was refused: " + WideToAnsi(WideFromUtf8(refusal_.data(), refusal_.size())));
}

// Resolves $$ to the company database itself, for the server's statements and for client writes.
TClientStatement TServerSession::Translate(const AnsiString& sql) const {
  return TranslateClientSql(sql, companyDb_.empty() ? AnsiString("main") : companyDb_, storage_->Dialect());
}

// Here the storage chooses the schema for client reads, which may differ from the company database
// that Translate uses.
TClientStatement TServerSession::TranslateQuery(const AnsiString& sql) const {
  return TranslateClientSql(sql, storage_->ClientQuerySchema(companyDb_), storage_->Dialect());
}

TRowSet TServerSession::Query(const AnsiString& sql, const std::vector<Variant>& values, int maxRows) {
  TRowCollector rows;
  QueryInto(sql, values, maxRows, rows);
  return rows.Finish();
}

void TServerSession::QueryInto(const AnsiString& sql, const std::vector<Variant>& values, int maxRows, TRowSink& sink) {
  storage_->QueryInto(Translate(sql).Text, values, TStatementOrigin::Server, maxRows, sink);
}

int64_t TServerSession::Execute(const AnsiString& sql, const std::vector<Variant>& values) {
  return storage_->Execute(Translate(sql).Text, values, TStatementOrigin::Server);
}

// Returns one value for each placeholder, in statement order. With ":A" and "?" in the statement
// and the parameters ("A", 5) and 7, the result is 5, 7. Parameters left over are ignored.
std::vector<Variant> TServerSession::BindParams(const TClientStatement& statement, const Variant& params) const {
  struct TParam {
    AnsiString Name;
    Variant Value;
  };
  std::vector<TParam> given;
  for (const Variant& item : ArrayItems(params)) {
    std::vector<Variant> pair = ArrayItems(item);
    if (pair.size() >= 2) {
      AnsiString name = Trim(Utf8Of(pair[0]));
      // The client may send ":A" or "A"; both match the placeholder A.
      if (!name.empty() && name[0] == ':') name.erase(0, 1);
      given.push_back({name, pair[1]});
    } else {
      given.push_back({"", item});
    }
  }
  // Positional placeholders take the parameters without a name, in order;
  // when every parameter has a name, they take them all in order.
  std::vector<const TParam*> positional;
  // These pointers refer to elements of given, which must not change from here on.
  for (const TParam& param : given)
    if (param.Name.empty()) positional.push_back(&param);
  if (positional.empty())
    for (const TParam& param : given) positional.push_back(&param);
  std::vector<Variant> values;
  size_t next = 0;
  for (const AnsiString& name : statement.ParamNames) {
    const TParam* match = nullptr;
    // The loop runs to the end, so the last of several parameters with the same name is used.
    for (const TParam& param : given)
      if (!name.empty() && SameText(param.Name, name)) match = &param;
    // A named placeholder without a match also takes the next positional value; the error comes
    // once those run out.
    if (!match) {
      if (next >= positional.size())
        throw EOleError("No value for the parameter " + (name.empty() ? AnsiString("?") : ":" + name));
      match = positional[next++];
    }
    values.push_back(match->Value);
  }
  return values;
}

TRowSet TServerSession::QueryClient(const AnsiString& sql, const Variant& params, int maxRows) {
  TRowCollector rows;
  QueryClientInto(sql, params, maxRows, rows);
  return rows.Finish();
}

void TServerSession::QueryClientInto(const AnsiString& sql, const Variant& params, int maxRows, TRowSink& sink) {
  RequireSignedIn();
  TClientStatement statement = TranslateQuery(sql);
  // The keyword is checked before any parameter is bound or the storage is reached.
  if (statement.Keyword != "SELECT" && statement.Keyword != "WITH") throw EOleError("A data request must be a query");
  storage_->QueryInto(statement.Text, BindParams(statement, params), TStatementOrigin::ClientQuery, maxRows, sink);
}

// Returns the number of affected rows for a write, and for a query the number of rows it would
// give, without fetching them.
int64_t TServerSession::RunClient(const AnsiString& sql, const Variant& params) {
  RequireSignedIn();
  TClientStatement statement = Translate(sql);
  std::vector<Variant> values = BindParams(statement, params);
  if (statement.Keyword == "SELECT" || statement.Keyword == "WITH") {
    // The query is translated again for the schema of client reads. The values bound above still
    // fit, because both translations start from the same text and have the same placeholders.
    statement = TranslateQuery(sql);
    TRowSet count = storage_->Query("SELECT COUNT(*) FROM (" + statement.Text + ") AS FREESQL", values,
                                    TStatementOrigin::ClientQuery);
    return count.Rows[0][0].AsInt64();
  }
  if (statement.Keyword == "INSERT" || statement.Keyword == "UPDATE" || statement.Keyword == "DELETE")
    return storage_->Execute(statement.Text, values, TStatementOrigin::ClientUpdate);
  throw EOleError("Only SELECT, INSERT, UPDATE and DELETE statements are run");
}

// Adds one to a counter column in the rows that the client's condition selects. Returns -1 when
// the table or column is not acceptable, 0 when there is nothing to count, otherwise the number of
// rows updated.
int TServerSession::UpdatePrintCount(const Variant& keys) {
  RequireSignedIn();
  std::vector<Variant> items = ArrayItems(keys);
  AnsiString table = ItemText(items, 0), column = ItemText(items, 1), condition = ItemText(items, 2);
  if (table.rfind("$$", 0) == 0) table.erase(0, 2);
  const TTableDef* definition = FindTable(table);
  if (!definition || definition->Home != TTableHome::Company) return -1;
  // A column may be qualified by its own table ("MOCTA.TA200"), as the
  // report names its send-count column; any other qualifier is refused.
  const size_t dot = column.find('.');
  if (dot != AnsiString::npos) {
    if (!SameText(column.substr(0, dot), definition->Name)) return -1;
    // For "MOCTA.TA200" the dot is at 5, so six characters go and TA200 remains.
    column.erase(0, dot + 1);
  }
  const TColumnDef* counter = definition->FindColumn(column);
  if (!counter || !counter->IsNumeric() || !ClientMayUpdate(definition->Name, counter->Name)) return -1;
  // Without a condition no rows are named, and without a key the picked rows could not be
  // addressed one by one.
  if (condition.empty() || definition->Key.empty()) return 0;
  // The client's condition picks the keys among the rows the user may read;
  // the server then counts those rows. Names come from the schema, never
  // from the client's text.
  AnsiString keyList, match;
  // A key of TA001 and TA002 gives the list "TA001, TA002" and the match "TA001 = ? AND TA002 =
  // ?". The shared order lets each picked row serve directly as the update's parameters.
  for (const AnsiString& key : definition->Key) {
    keyList += (keyList.empty() ? "" : ", ") + key;
    match += (match.empty() ? "" : " AND ") + key + " = ?";
  }
  TClientStatement pick = TranslateQuery("SELECT " + keyList + " FROM $$" + definition->Name + " WHERE " + condition);
  TRowSet picked = storage_->Query(pick.Text, {}, TStatementOrigin::ClientQuery);
  // The increment is computed in SQL from the column's current value, so no count read earlier is
  // written back.
  AnsiString update = Translate("UPDATE $$" + definition->Name + " SET " + counter->Name + " = " + counter->Name +
                                " + 1 WHERE " + match)
                          .Text;
  return static_cast<int>(InTransaction(*storage_, [&] {
    int64_t counted = 0;
    for (const Variant& row : picked.Rows) counted += storage_->Execute(update, ArrayItems(row));
    return counted;
  }));
}
