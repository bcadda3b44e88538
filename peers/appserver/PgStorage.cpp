/*
 * Runs SQL over one libpq connection and turns PostgreSQL's text results into Variants for a row
 * sink. The server's own statements keep the connection's role; a client's statement takes a
 * company role inside a transaction, and that needs LimitClientRows to have run first. Queries
 * stream row by row through ReadRows, other statements go through Exec or Run, and Check turns a
 * failed result into EStorageError. Prepared statements borrow the storage and its connection, so
 * they must be destroyed before it.
 */
#include "peers/appserver/PgStorage.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>

#include "peers/appserver/ClientWrites.h"
#include "peers/appserver/ServerText.h"
#include "peers/appserver/SqlText.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/StrUtils.h"

namespace {

// Type numbers of the PostgreSQL catalog.
constexpr Oid BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, OidOid = 26, Float4Oid = 700,
              Float8Oid = 701, BpcharOid = 1042, VarcharOid = 1043, NumericOid = 1700;

// Reads the message as UTF-8, trims the line break libpq puts at its end and converts it for the
// exception text. A null pointer gives the fixed text.
AnsiString MessageOf(const char* utf8) {
  AnsiString text = utf8 ? utf8 : "unknown PostgreSQL error";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return WideToAnsi(WideFromUtf8(text.data(), text.size()));
}

// Picks the packet kind from the column's catalog type and its type modifier, which is -1 for a
// type declared without length or precision. Types not listed become memos and are read as text.
TResultColumn ColumnOf(const PGresult* result, int index) {
  TResultColumn column;
  column.Name = PQfname(result, index);
  int modifier = PQfmod(result, index);
  switch (PQftype(result, index)) {
    case BoolOid:
      column.Kind = pfBoolean;
      break;
    case ByteaOid:
      column.Kind = pfBlob;
      break;
    case Int8Oid:
      column.Kind = pfLargeint;
      break;
    case Int2Oid:
    case Int4Oid:
    case OidOid:
      column.Kind = pfInteger;
      break;
    case Float4Oid:
    case Float8Oid:
      column.Kind = pfFloat;
      break;
    case NumericOid: {
      if (modifier < 4) {
        column.Kind = pfFloat;
        break;
      }
      // The modifier of NUMERIC(p,s) is p * 65536 + s + 4. NUMERIC(16,3) arrives as 1048583; less
      // 4, the upper half is 16 and the lower half 3.
      SetNumericKind(column, ((modifier - 4) >> 16) & 0xFFFF, (modifier - 4) & 0xFFFF);
      break;
    }
    case BpcharOid:
    case VarcharOid:
      // The modifier is the declared length plus 4, so VARCHAR(20) arrives as 24 and gets Size 20.
      // Without a length there is no Size to give, so the column becomes a memo.
      column.Kind = modifier >= 4 ? pfString : pfMemo;
      if (modifier >= 4) column.Size = modifier - 4;
      break;
    default:
      column.Kind = pfMemo;
  }
  return column;
}

// Setting bit 0x20 makes a capital letter small, so 'F' and 'f' both give 15. The argument must be
// a hex digit; nothing is checked here.
int HexDigit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// kind must be the one ColumnOf chose for the same column, since it decides how the text is
// parsed. Null is asked for first because PQgetvalue gives an empty string for it, which would
// read as 0 or as empty text.
Variant ValueOf(const PGresult* result, int row, int index, TPacketFieldKind kind) {
  if (PQgetisnull(result, row, index)) return Variant::Null();
  const char* text = PQgetvalue(result, row, index);
  switch (kind) {
    case pfInteger:
      return Variant(static_cast<int32_t>(std::strtol(text, nullptr, 10)));
    case pfLargeint:
      return Variant(static_cast<int64_t>(std::strtoll(text, nullptr, 10)));
    case pfFloat:
      return Variant(std::strtod(text, nullptr));
    case pfBoolean:
      return Variant(text[0] == 't');
    case pfBlob: {
      // The hex form: "\x" and two digits per byte.
      int length = PQgetlength(result, row, index);
      // "\x4142" has length 6 and gives 2 bytes, 0x41 and 0x42. An empty value gives no bytes
      // instead of a negative size.
      int size = length >= 2 ? (length - 2) / 2 : 0;
      AnsiString bytes(static_cast<size_t>(size), '\0');
      for (int i = 0; i < size; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(HexDigit(text[2 + 2 * i]) * 16 + HexDigit(text[3 + 2 * i]));
      return Variant::FromBytes(std::move(bytes));
    }
    default:
      return WideVariant(text, static_cast<size_t>(PQgetlength(result, row, index)));
  }
}

// Parameters travel as text of unknown type; PostgreSQL gives them the type their place asks for.
class TParamTexts {
 public:
  // Works in two passes: the pointers are taken only when texts_ is complete, because a string
  // that moved while the vector grew could leave its pointer dangling. The object must outlive the
  // libpq call that is given Values().
  explicit TParamTexts(const std::vector<Variant>& values) {
    texts_.reserve(values.size());
    for (const Variant& item : values) {
      const Variant& value = item.Deref();
      switch (value.VarType()) {
        case varEmpty:
        case varNull:
          // A null still takes a place in texts_, so that texts_ and nulls_ keep the same index.
          // Its pointer becomes nullptr, which libpq sends as SQL NULL and not as an empty string.
          texts_.emplace_back();
          nulls_.push_back(true);
          continue;
        case varBoolean:
          // PostgreSQL reads "1" and "0" both as booleans and as numbers, so the value fits either
          // kind of column.
          texts_.push_back(value.AsBoolean() ? "1" : "0");
          break;
        case varSingle:
        case varDouble:
        case varCurrency: {
          char buffer[40];
          // 17 significant digits bring a double back unchanged. The longest such text has 24
          // characters, well within the buffer.
          std::snprintf(buffer, sizeof buffer, "%.17g", value.AsDouble());
          texts_.push_back(buffer);
          break;
        }
        default:
          if (value.IsArray() || value.VarType() == varDispatch)
            throw EStorageError("A parameter of type " + VarTypeName(value.VarType()) + " cannot be bound");
          texts_.push_back(Utf8Of(value));
      }
      nulls_.push_back(false);
    }
    for (size_t i = 0; i < texts_.size(); ++i) pointers_.push_back(nulls_[i] ? nullptr : texts_[i].c_str());
  }

  int Count() const { return static_cast<int>(pointers_.size()); }
  const char* const* Values() const { return pointers_.data(); }

 private:
  std::vector<AnsiString> texts_;
  std::vector<bool> nulls_;
  std::vector<const char*> pointers_;
};

// Frees a result when it leaves scope.
struct TResult {
  // Owns its result; a copy would clear it a second time, so it is used as a local and not passed
  // on. PQclear accepts null.
  PGresult* Handle;
  ~TResult() { PQclear(Handle); }
};

// Replaces libpq's default, which prints notices to stderr; the IF EXISTS and IF NOT EXISTS
// statements below would cause many.
void IgnoreNotice(void*, const char*) {}

class TPgStatement;

class TPgStorage : public TStorage {
 public:
  // When the connection fails, the message is copied before PQfinish frees its text. The
  // connection is closed by hand there, because the destructor does not run for a constructor that
  // throws.
  TPgStorage(const AnsiString& connection, TStatementLimits limits) : limits_(std::move(limits)) {
    conn_ = PQconnectdb(connection.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
      AnsiString message = MessageOf(PQerrorMessage(conn_));
      PQfinish(conn_);
      throw EStorageError("Cannot reach the PostgreSQL storage: " + message);
    }
    PQsetClientEncoding(conn_, "UTF8");
    PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
    Run(AnsiString("SET search_path TO ") + SystemSchemaName);
    Run("SET statement_timeout = " + IntToStr(limits_.StatementMs));
    if (limits_.Cancel) {
      cancel_ = PQgetCancel(conn_);
      PGcancel* cancel = cancel_;
      // The interrupt is meant for a moment when this connection is busy waiting, so it holds just
      // the cancel handle, which PQcancel can use from another thread.
      limits_.Cancel->SetInterrupt([cancel] {
        char error[256];
        PQcancel(cancel, error, sizeof error);
      });
    }
  }

  ~TPgStorage() override {
    // The interrupt goes first, since it would otherwise be left holding a freed cancel handle.
    if (limits_.Cancel) limits_.Cancel->SetInterrupt({});
    if (cancel_) PQfreeCancel(cancel_);
    PQfinish(conn_);
  }

  TSqlDialect Dialect() const override { return TSqlDialect::Postgres; }
  AnsiString SystemSchema() const override { return SystemSchemaName; }
  AnsiString CompanySchema(const AnsiString& companyDb) const override { return companyDb; }

  void CreateSystem() override {
    Run(AnsiString("CREATE SCHEMA IF NOT EXISTS ") + SystemSchemaName);
    CreateTables(TTableHome::System, SystemSchemaName);
    // Else a client role could set itself back to the server's own role.
    Run("REVOKE EXECUTE ON FUNCTION pg_catalog.set_config(text, text, boolean) FROM PUBLIC");
  }

  // The company's client role: no login, no superuser, nothing inherited,
  // no table of its own to read (it reads through the session's views) and
  // only the writes ClientWrites.h lists.
  void CreateCompany(const AnsiString& companyDb) override {
    // The name is spliced into the statements below, where an identifier cannot be a parameter, so
    // it is checked before the first of them.
    CheckName(companyDb);
    Run("CREATE SCHEMA IF NOT EXISTS " + companyDb);
    CreateTables(TTableHome::Company, companyDb);
    AnsiString role = ClientRole(companyDb);
    // CREATE ROLE has no IF NOT EXISTS, hence the block. Roles belong to the whole server and not
    // to one database, so the role can exist although the schema is new.
    Run("DO $KR$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '" + role + "') THEN CREATE ROLE " + role +
        " NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT NOREPLICATION NOBYPASSRLS; END IF; END $KR$");
    // Membership lets a connection that is no superuser take the role with SET ROLE.
    Run("GRANT " + role + " TO CURRENT_USER");
    // Revoking comes before the grants below, so that a repeated call leaves just the current
    // list; the other way round it would take the new grants away.
    Run("REVOKE ALL ON ALL TABLES IN SCHEMA " + companyDb + " FROM " + role);
    Run("GRANT USAGE ON SCHEMA " + companyDb + " TO " + role);
    for (const TClientWrite& write : ClientWrites())
      Run("GRANT " + (write.Column.empty() ? AnsiString("INSERT") : "UPDATE (" + write.Column + ")") + " ON " +
          companyDb + "." + write.Table + " TO " + role);
  }

  void UseCompany(const AnsiString& companyDb) override {
    CheckName(companyDb);
    // Asked for explicitly because SET search_path accepts a schema that does not exist. lower()
    // matches the way PostgreSQL stores unquoted names: a schema created as Demo is found as demo.
    TRowSet found = Query("SELECT 1 FROM pg_namespace WHERE nspname = lower($1)", {Variant(companyDb)},
                          TStatementOrigin::Server, 1);
    if (found.Rows.empty()) throw EStorageError("The company database " + companyDb + " does not exist");
    // The company's schema stands first, so a table name found in both schemas means the company's
    // table.
    Run("SET search_path TO " + companyDb + ", " + SystemSchemaName);
  }

  // Views of the session's temporary schema, which "$$" of a client's query
  // names and the client role alone may read; from now on a client's
  // statement runs as that role with the company's schema as its path.
  void LimitClientRows(const AnsiString& companyDb, const std::map<AnsiString, AnsiString>& rowLimits) override {
    CheckName(companyDb);
    AnsiString role = ClientRole(companyDb);
    // The limits on the client role hold only while it cannot call set_config, which CreateSystem
    // takes from PUBLIC. This asks the database itself before any view is made; a missing answer
    // is refused like a yes.
    TRowSet escapes =
        Query("SELECT has_function_privilege($1, 'pg_catalog.set_config(text, text, boolean)', 'EXECUTE')",
              {Variant(role)}, TStatementOrigin::Server, 1);
    if (escapes.Rows.empty() || escapes.Rows[0][0].AsBoolean())
      throw EStorageError("The client role " + role + " may leave its fence; set the storage up as a superuser");
    for (const TTableDef& table : SchemaTables()) {
      bool company = table.Home == TTableHome::Company;
      if (!company && !ClientMayReadSystem(table.Name)) continue;
      // The limit is SQL text under the table's name in exactly the schema's spelling. The view's
      // alias lets it qualify columns with the bare table name. A table without an entry shows all
      // its rows.
      auto limit = rowLimits.find(table.Name);
      // A second call in the same session would otherwise fail on the view the first one made.
      Run("DROP VIEW IF EXISTS pg_temp." + table.Name);
      Run("CREATE TEMP VIEW " + table.Name + " AS SELECT * FROM " +
          (company ? companyDb : AnsiString(SystemSchemaName)) + "." + table.Name + " AS " + table.Name +
          (limit == rowLimits.end() ? AnsiString() : " WHERE (" + limit->second + ")"));
      // A view reads its table with the rights of the view's owner, so the client role needs no
      // grant on the table itself.
      Run("GRANT SELECT ON pg_temp." + table.Name + " TO " + role);
    }
    // Set last: if a view fails on the first call, the role stays empty and EnterClientRole goes
    // on refusing client statements.
    clientRole_ = role;
    clientPath_ = companyDb;
  }

  AnsiString ClientQuerySchema(const AnsiString&) const override { return "pg_temp"; }

  void QueryInto(const AnsiString& sql, const std::vector<Variant>& values, TStatementOrigin origin, int maxRows,
                 TRowSink& sink) override {
    // A client's query runs in a read-only transaction, so that no function
    // or data-modifying WITH clause can write.
    bool fence = origin == TStatementOrigin::ClientQuery && !inTransaction_;
    // Sent through Run and not Begin, so inTransaction_ stays false and ReadRows knows it may
    // cancel. Ending this transaction also undoes the SET LOCAL role and path.
    if (fence) Run("START TRANSACTION READ ONLY");
    try {
      if (origin != TStatementOrigin::Server) EnterClientRole();
      // After a cancel or an error the role is not left by hand: the transaction may have failed
      // and would refuse RESET ROLE, and the rollback restores the role anyway.
      if (!ReadRows(sql, values, maxRows, sink) && origin != TStatementOrigin::Server) LeaveClientRole();
    } catch (...) {
      if (fence) Run("ROLLBACK");
      throw;
    }
    if (fence) Run("ROLLBACK");  // nothing to keep: it only read
  }

  // Answers the number of rows touched. PQcmdTuples gives it as text, empty for a statement that
  // counts none, which reads as 0.
  int64_t Execute(const AnsiString& sql, const std::vector<Variant>& values, TStatementOrigin origin) override {
    if (origin == TStatementOrigin::Server) {
      TResult result{Exec(sql, values)};
      return std::strtoll(PQcmdTuples(result.Handle), nullptr, 10);
    }
    // EnterClientRole relies on SET LOCAL, which has effect only inside a transaction. The role is
    // left before the work ends, so that later statements of an enclosing transaction run as the
    // server again.
    return InTransaction(*this, [&] {
      EnterClientRole();
      TResult result{Exec(sql, values)};
      LeaveClientRole();
      return static_cast<int64_t>(std::strtoll(PQcmdTuples(result.Handle), nullptr, 10));
    });
  }

  std::unique_ptr<TStorageStatement> Prepare(const AnsiString& sql) override;

  void Begin() override {
    Run("BEGIN");
    inTransaction_ = true;
  }
  void Commit() override {
    // Cleared before the statement is sent, so a COMMIT that raises does not leave the storage
    // believing it is still in a transaction.
    inTransaction_ = false;
    Run("COMMIT");
  }
  void Rollback() override {
    inTransaction_ = false;
    // The result is not checked: a failed ROLLBACK does not raise, so this can be called while
    // another error is being handled.
    TResult result{PQexec(conn_, "ROLLBACK")};
  }

 private:
  // Runs a statement and answers its result; raises for a failed one.
  PGresult* Check(PGresult* result) {
    // On success the caller owns the result; on failure it is freed here, after its message is
    // copied. A null result counts as failed, and then the connection holds the message.
    ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    AnsiString message = MessageOf(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
    PQclear(result);
    throw EStorageError(message);
  }

  PGresult* Exec(const AnsiString& sql, const std::vector<Variant>& values) {
    RefuseWhenCancelled();
    TParamTexts params(values);
    return Check(PQexecParams(conn_, sql.c_str(), params.Count(), nullptr, params.Values(), nullptr, nullptr, 0));
  }

  // Takes no notice of the cancel flag, so that a ROLLBACK or a change of role still goes out
  // after a cancel.
  void Run(const AnsiString& sql) { TResult result{Check(PQexec(conn_, sql.c_str()))}; }

  // Rows arrive one at a time (single-row mode), so an answer is metered
  // as it comes instead of after the whole of it is in memory. True when
  // the statement was cancelled after maxRows, which outside a transaction
  // of the caller's may have ended the fence's transaction with it.
  bool ReadRows(const AnsiString& sql, const std::vector<Variant>& values, int maxRows, TRowSink& sink) {
    RefuseWhenCancelled();
    TParamTexts params(values);
    if (!PQsendQueryParams(conn_, sql.c_str(), params.Count(), nullptr, params.Values(), nullptr, nullptr, 0))
      throw EStorageError(MessageOf(PQerrorMessage(conn_)));
    // Has effect only between sending the query and fetching its first result.
    PQsetSingleRowMode(conn_);
    TAnswerMeter meter(limits_.MaxAnswerBytes);
    AnsiString failure;
    bool described = false;
    std::vector<TResultColumn> columns;
    size_t rows = 0;
    try {
      // Reads on until null even after a failure, because the connection takes no new command
      // before that. The first failure is kept and raised after the loop.
      while (PGresult* handle = PQgetResult(conn_)) {
        TResult result{handle};
        ExecStatusType status = PQresultStatus(handle);
        if (status == PGRES_COMMAND_OK) continue;  // a statement without rows
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
          if (failure.empty()) failure = MessageOf(PQresultErrorMessage(handle));
          continue;
        }
        // Single-row mode ends a set with a result of no rows. For an empty answer it is the only
        // one, so the sink still learns the columns.
        if (!described) {
          for (int i = 0; i < PQnfields(handle); ++i) columns.push_back(ColumnOf(handle, i));
          // PostgreSQL gives every result column a type, expressions too, so all count as declared
          // and none is settled afterwards.
          sink.Start(columns, std::vector<bool>(columns.size(), true));
          described = true;
        }
        if (status != PGRES_SINGLE_TUPLE) continue;
        // A negative maxRows means no limit. With maxRows 2 the third row brings the stop, so an
        // answer of exactly two rows ends in the normal way.
        if (maxRows >= 0 && rows >= static_cast<size_t>(maxRows)) {
          // A cancel would end the caller's transaction with it; there the
          // rest is read and dropped.
          if (inTransaction_) continue;
          Abandon();
          return true;
        }
        std::vector<Variant> cells;
        cells.reserve(columns.size());
        for (size_t i = 0; i < columns.size(); ++i)
          cells.push_back(ValueOf(handle, 0, static_cast<int>(i), columns[i].Kind));
        // Counted before the sink gets the row, since the next line moves the cells away.
        meter.Add(cells);
        sink.Row(std::move(cells));
        ++rows;
      }
    } catch (...) {
      // The meter or the sink may raise with rows still on the way; they are cleared so that the
      // caller's ROLLBACK can be sent.
      Abandon();
      throw;
    }
    if (!failure.empty()) throw EStorageError(failure);
    return false;
  }

  // Stops a statement that is still sending rows and reads what is left of it.
  void Abandon() {
    // Takes a handle of its own, because cancel_ exists only when the limits carry a cancel.
    // Without a handle the remaining rows are simply read to their end.
    if (PGcancel* cancel = PQgetCancel(conn_)) {
      char error[256];
      PQcancel(cancel, error, sizeof error);
      PQfreeCancel(cancel);
    }
    while (PGresult* left = PQgetResult(conn_)) PQclear(left);
  }

  // Lower case, because CreateCompany compares the name as a string with pg_roles, where unquoted
  // names stand in lower case.
  static AnsiString ClientRole(const AnsiString& companyDb) { return "kr_client_" + LowerCase(companyDb); }

  // Within the transaction a client's statement runs in; a failed statement
  // ends it, and with it the role and the path.
  void EnterClientRole() {
    if (clientRole_.empty()) throw EStorageError("No company is open for a client's statement");
    Run("SET LOCAL ROLE " + clientRole_);
    Run("SET LOCAL search_path TO " + clientPath_);
  }
  void LeaveClientRole() {
    Run("RESET ROLE");
    // Gives the server's later statements in the same transaction the path that UseCompany set.
    Run("SET LOCAL search_path TO " + clientPath_ + ", " + SystemSchemaName);
  }

  void RefuseWhenCancelled() const {
    if (limits_.Cancel && limits_.Cancel->Cancelled()) throw EStorageError("The statement was cancelled");
  }

  static void CheckName(const AnsiString& companyDb) {
    if (!IsSqlIdentifier(companyDb)) throw EStorageError("Invalid company database name");
  }

  void CreateTables(TTableHome home, const AnsiString& schema) {
    for (const TTableDef& table : SchemaTables())
      if (table.Home == home)
        for (const AnsiString& statement : CreateTableStatements(table, schema, TSqlDialect::Postgres)) Run(statement);
  }

  PGconn* conn_ = nullptr;
  AnsiString clientRole_, clientPath_;  // set by LimitClientRows
  TStatementLimits limits_;
  PGcancel* cancel_ = nullptr;
  // Numbers the prepared statements, so that their names differ on this connection.
  int statements_ = 0;
  // True between Begin and Commit or Rollback; the read-only transaction of QueryInto does not set
  // it.
  bool inTransaction_ = false;

  friend class TPgStatement;
};

class TPgStatement : public TStorageStatement {
 public:
  // Prepares at once, so faulty SQL raises here and not at the first Execute. Names run "krs1",
  // "krs2" and so on; parameter types are left to the server.
  TPgStatement(TPgStorage& storage, const AnsiString& sql)
      : storage_(storage), name_("krs" + IntToStr(++storage.statements_)) {
    TResult result{storage.Check(PQprepare(storage.conn_, name_.c_str(), sql.c_str(), 0, nullptr))};
  }
  // The result is only freed and not checked, since a destructor must not raise.
  ~TPgStatement() override { TResult result{PQexec(storage_.conn_, ("DEALLOCATE " + name_).c_str())}; }

  // Enters no client role: the statement runs with whatever role the connection has at that
  // moment.
  int64_t Execute(const std::vector<Variant>& values) override {
    storage_.RefuseWhenCancelled();
    TParamTexts params(values);
    TResult result{storage_.Check(
        PQexecPrepared(storage_.conn_, name_.c_str(), params.Count(), params.Values(), nullptr, nullptr, 0))};
    return std::strtoll(PQcmdTuples(result.Handle), nullptr, 10);
  }

 private:
  TPgStorage& storage_;
  AnsiString name_;
};

// Defined after TPgStatement, which must be complete here. The statement keeps a reference to this
// storage.
std::unique_ptr<TStorageStatement> TPgStorage::Prepare(const AnsiString& sql) {
  return std::make_unique<TPgStatement>(*this, sql);
}

}  // namespace

std::unique_ptr<TStorage> OpenPgStorage(const AnsiString& connection, TStatementLimits limits) {
  return std::make_unique<TPgStorage>(connection, std::move(limits));
}
