/*
 * Runs the server's storage on one SQLite connection, with system.db as "main" and at most one
 * company's file attached beside it. Statements other than a rollback pass through Compile, which
 * starts the time limit and lets the Authorize callback judge a client's access, then through
 * BindAll, and are stepped by QueryInto or Finish. The callbacks read the object's own fields:
 * compiling_, attached_ and limited_ decide what a client may touch, and stopped_ carries the
 * reason for an interruption from Progress to Fail. LimitClientRows has to run before a client's
 * query, since it makes the temp views such queries name.
 */
#include "peers/appserver/SqliteStorage.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "peers/appserver/ClientWrites.h"
#include "peers/appserver/ServerText.h"
#include "peers/appserver/SqlText.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"

namespace {

constexpr const char* SystemFileName = "system.db";
// Virtual-machine steps between two looks at the clock and the cancel.
constexpr int ProgressSteps = 1000;

AnsiString MessageOf(const char* utf8) {
  AnsiString text = utf8 ? utf8 : "unknown SQLite error";
  return WideToAnsi(WideFromUtf8(text.data(), text.size()));
}

// The kind of a column from its declared type; false when it has none (an expression).
bool KindOfDeclared(const char* declared, TResultColumn& column) {
  if (!declared) return false;
  AnsiString type = UpperCase(declared);
  // Reads digits from a position and answers their value with the position after them:
  // NUMERIC(16,3) gives 16 and the place of the comma, from which the scale 3 is read.
  auto number = [&](size_t from) {
    int value = 0;
    while (from < type.size() && std::isdigit(static_cast<unsigned char>(type[from])))
      value = value * 10 + (type[from++] - '0');
    return std::make_pair(value, from);
  };
  size_t open = type.find('(');
  if (type.find("CHAR") != AnsiString::npos || type.find("CLOB") != AnsiString::npos || type == "TEXT") {
    column.Kind = open == AnsiString::npos ? pfMemo : pfString;
    if (open != AnsiString::npos) column.Size = number(open + 1).first;
  } else if (type.find("INT") != AnsiString::npos) {
    column.Kind = type.find("BIG") != AnsiString::npos ? pfLargeint : pfInteger;
  } else if (type.find("NUMERIC") != AnsiString::npos || type.find("DECIMAL") != AnsiString::npos) {
    auto [precision, next] = open == AnsiString::npos ? std::make_pair(18, open) : number(open + 1);
    int scale = 0;
    if (next != AnsiString::npos && next < type.size() && type[next] == ',') scale = number(next + 1).first;
    SetNumericKind(column, precision, scale);
  } else if (type.find("REAL") != AnsiString::npos || type.find("FLOA") != AnsiString::npos ||
             type.find("DOUB") != AnsiString::npos) {
    column.Kind = pfFloat;
  } else if (type.find("BOOL") != AnsiString::npos) {
    column.Kind = pfBoolean;
  } else if (type.find("BLOB") != AnsiString::npos) {
    column.Kind = pfBlob;
  } else {
    column.Kind = pfMemo;
  }
  return true;
}

// A cell is read through its value object: one lookup per cell instead of one
// per question. The value is unprotected, which is sound because a
// connection serves one thread at a time (SQLITE_OPEN_NOMUTEX).
// A declared column's value is read in its column's form; an expression's
// in the form SQLite holds it, its column's kind decided once every row is read.
void ReadCell(sqlite3_value* value, bool declared, TStorageCell::TType form, TStorageCell& cell) {
  // The stored type is asked first, because SQLite leaves it undefined once the value has been
  // converted.
  int stored = sqlite3_value_type(value);
  if (stored == SQLITE_NULL) {
    cell.Type = TStorageCell::Null;
    return;
  }
  if (!declared)
    form = stored == SQLITE_INTEGER ? TStorageCell::Largeint
           : stored == SQLITE_FLOAT ? TStorageCell::Float
           : stored == SQLITE_TEXT  ? TStorageCell::Text
                                    : TStorageCell::Blob;
  cell.Type = form;
  switch (form) {
    case TStorageCell::Integer:
    case TStorageCell::Largeint:
    case TStorageCell::Boolean:
      cell.Number = sqlite3_value_int64(value);
      return;
    case TStorageCell::Float:
      cell.Real = sqlite3_value_double(value);
      return;
    case TStorageCell::Text: {
      // The text is fetched before its size, since fetching may convert the value and the size
      // must be that of the UTF-8 form. The pointer belongs to SQLite and holds only until the
      // next step, so the sink has to use or copy the bytes before then.
      const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      cell.Bytes = text ? text : "";
      cell.Size = static_cast<size_t>(sqlite3_value_bytes(value));
      return;
    }
    case TStorageCell::Blob:
      cell.Bytes = static_cast<const char*>(sqlite3_value_blob(value));
      cell.Size = static_cast<size_t>(sqlite3_value_bytes(value));
      return;
    case TStorageCell::Null:
      return;
  }
}

class TSqliteStatement;

class TSqliteStorage : public TStorage {
 public:
  TSqliteStorage(const AnsiString& folder, bool create, TStatementLimits limits)
      : folder_(MapPath(folder)), limits_(std::move(limits)) {
    std::filesystem::path system = std::filesystem::path(folder_) / SystemFileName;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create) {
      std::error_code ignored;
      std::filesystem::create_directories(folder_, ignored);
      flags |= SQLITE_OPEN_CREATE;
    } else if (!std::filesystem::exists(system)) {
      throw EStorageError("The server's storage " + system.string() + " does not exist");
    }
    if (sqlite3_open_v2(system.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      // Even a failed open can leave a handle to close, and the message is read from it before
      // that.
      AnsiString message = MessageOf(sqlite3_errmsg(db_));
      sqlite3_close(db_);
      throw EStorageError("Cannot open " + system.string() + ": " + message);
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Waits up to ten seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 10000);
    // Both callbacks are installed before the first Run, so that statement already goes through
    // them. They keep this pointer, so the object must stay at its address while the connection is
    // open.
    sqlite3_set_authorizer(db_, &TSqliteStorage::Authorize, this);
    sqlite3_progress_handler(db_, ProgressSteps, &TSqliteStorage::Progress, this);
    Run("PRAGMA main.journal_mode=WAL");
    Tune("main");
  }

  // close_v2 allows a prepared statement to be finalized after this, but it must not be executed
  // any more, as it refers to the storage.
  ~TSqliteStorage() override { sqlite3_close_v2(db_); }

  TSqlDialect Dialect() const override { return TSqlDialect::Sqlite; }
  AnsiString SystemSchema() const override { return "main"; }
  AnsiString CompanySchema(const AnsiString& companyDb) const override { return companyDb; }

  void CreateSystem() override {
    for (const TTableDef& table : SchemaTables())
      if (table.Home == TTableHome::System)
        for (const AnsiString& statement : CreateTableStatements(table, "main", TSqlDialect::Sqlite)) Run(statement);
  }

  void CreateCompany(const AnsiString& companyDb) override {
    Attach(companyDb, true);
    // The WAL mode is stored in the file, so it is set once here and not in UseCompany.
    Run("PRAGMA " + companyDb + ".journal_mode=WAL");
    for (const TTableDef& table : SchemaTables())
      if (table.Home == TTableHome::Company)
        for (const AnsiString& statement : CreateTableStatements(table, companyDb, TSqlDialect::Sqlite)) Run(statement);
  }

  void UseCompany(const AnsiString& companyDb) override { Attach(companyDb, false); }

  // Every company table gets a view of the same name in "temp", which
  // unqualified names find first; the authorizer lets a client read a
  // limited table only through its view.
  void LimitClientRows(const AnsiString& companyDb, const std::map<AnsiString, AnsiString>& rowLimits) override {
    Attach(companyDb, false);
    // Cleared and rebuilt together with the views, so that a second call, for other rights or
    // another company, leaves nothing of the first. Temp views belong to this connection alone, so
    // one session's limits do not reach another's.
    limited_.clear();
    for (const TTableDef& table : SchemaTables()) {
      if (table.Home != TTableHome::Company) continue;
      auto limit = rowLimits.find(table.Name);
      Run("DROP VIEW IF EXISTS temp." + table.Name);
      // With company DEMO and the condition TA001='1', MOCTA becomes a view that selects from
      // DEMO.MOCTA AS MOCTA WHERE (TA001='1'). The alias lets a condition also write MOCTA.TA001.
      AnsiString view =
          "CREATE TEMP VIEW " + table.Name + " AS SELECT * FROM " + companyDb + "." + table.Name + " AS " + table.Name;
      if (limit != rowLimits.end()) {
        view += " WHERE (" + limit->second + ")";
        limited_.push_back(table.Name);
      }
      Run(view);
    }
  }

  AnsiString ClientQuerySchema(const AnsiString&) const override { return "temp"; }

  // A negative maxRows reads all rows, and zero gives the sink only the columns. The statement is
  // finalized on each way out, also when the sink throws.
  void QueryInto(const AnsiString& sql, const std::vector<Variant>& values, TStatementOrigin origin, int maxRows,
                 TRowSink& sink) override {
    sqlite3_stmt* statement = Compile(sql, origin);
    TAnswerMeter meter(limits_.MaxAnswerBytes);
    try {
      BindAll(statement, values);
      int count = sqlite3_column_count(statement);
      std::vector<TResultColumn> columns;
      std::vector<bool> declared;
      for (int i = 0; i < count; ++i) {
        TResultColumn column;
        column.Name = sqlite3_column_name(statement, i);
        declared.push_back(KindOfDeclared(sqlite3_column_decltype(statement, i), column));
        columns.push_back(column);
      }
      sink.Start(columns, declared);
      std::vector<TStorageCell::TType> forms;
      for (const TResultColumn& column : columns) forms.push_back(CellTypeOf(column.Kind));
      std::vector<TStorageCell> cells(static_cast<size_t>(count));  // every row's, read over
      for (int rows = 0; maxRows < 0 || rows < maxRows; ++rows) {
        int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) Fail();
        for (int i = 0; i < count; ++i) ReadCell(sqlite3_column_value(statement, i), declared[i], forms[i], cells[i]);
        meter.Add(cells.data(), cells.size());
        sink.RowCells(cells.data(), cells.size());
      }
    } catch (...) {
      sqlite3_finalize(statement);
      throw;
    }
    sqlite3_finalize(statement);
  }

  // The answer counts rows only after an INSERT, UPDATE or DELETE. After other statements SQLite's
  // counter still holds the last such change, so Run ignores it.
  int64_t Execute(const AnsiString& sql, const std::vector<Variant>& values, TStatementOrigin origin) override {
    sqlite3_stmt* statement = Compile(sql, origin);
    try {
      BindAll(statement, values);
      Finish(statement);
    } catch (...) {
      sqlite3_finalize(statement);
      throw;
    }
    sqlite3_finalize(statement);
    return sqlite3_changes64(db_);
  }

  std::unique_ptr<TStorageStatement> Prepare(const AnsiString& sql) override;

  // Takes the write lock at the start, so that waiting for another writer happens here and not in
  // the middle of the transaction.
  void Begin() override { Run("BEGIN IMMEDIATE"); }
  void Commit() override { Run("COMMIT"); }
  void Rollback() override {
    // SQLite may have rolled back by itself after an error; then no transaction is open and a
    // ROLLBACK would fail.
    if (sqlite3_get_autocommit(db_)) return;
    // A rollback must finish also after a cancel.
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_progress_handler(db_, ProgressSteps, &TSqliteStorage::Progress, this);
  }

 private:
  // Clients' statements read the company's tables (a limited one only
  // through its view) and, for updates, change what ClientWrites.h lists;
  // nothing else, and no function that reaches outside the SQL.
  static int Authorize(void* self, int action, const char* first, const char* second, const char* database,
                       const char* view) {
    // SQLite calls this while it compiles, for each column read, function used or other action,
    // and a refusal fails the whole statement in Compile. For a read or an update, first is the
    // table and second the column; for a function, second is its name.
    auto& storage = *static_cast<TSqliteStorage*>(self);
    TStatementOrigin origin = storage.compiling_;
    if (origin == TStatementOrigin::Server) return SQLITE_OK;
    auto inCompany = [&] { return database && !storage.attached_.empty() && SameText(database, storage.attached_); };
    bool update = origin == TStatementOrigin::ClientUpdate;
    switch (action) {
      case SQLITE_SELECT:
      case SQLITE_RECURSIVE:
        return SQLITE_OK;
      case SQLITE_READ:
        // "temp" holds only the views LimitClientRows made; clients make none.
        // No database: a common table expression or a subquery of the statement.
        if (view || !database || std::strcmp(database, "temp") == 0) return SQLITE_OK;
        if (database && std::strcmp(database, "main") == 0) return ClientMayReadSystem(first) ? SQLITE_OK : SQLITE_DENY;
        return inCompany() && !storage.IsLimited(first) ? SQLITE_OK : SQLITE_DENY;
      case SQLITE_FUNCTION:
        return RefusedFunction(second) ? SQLITE_DENY : SQLITE_OK;
      case SQLITE_INSERT:
        return update && inCompany() && ClientMayInsert(first) ? SQLITE_OK : SQLITE_DENY;
      case SQLITE_UPDATE:
        return update && inCompany() && ClientMayUpdate(first, second) ? SQLITE_OK : SQLITE_DENY;
      default:
        return SQLITE_DENY;
    }
  }

  // Functions that load code, touch files or hand out addresses.
  static bool RefusedFunction(const char* name) {
    if (!name) return true;
    for (const char* refused : {"fts3_tokenizer", "load_extension", "readfile", "writefile", "edit"})
      if (SameText(name, refused)) return true;
    return false;
  }

  bool IsLimited(const char* table) const {
    return table &&
           std::any_of(limited_.begin(), limited_.end(), [&](const AnsiString& name) { return SameText(name, table); });
  }

  // Stops the running statement when its time is up or its client has gone.
  static int Progress(void* self) {
    // A nonzero answer makes SQLite end the step with SQLITE_INTERRUPT. That code is the same for
    // both reasons, so stopped_ records which it was. A StatementMs of zero or less means no time
    // limit.
    auto* storage = static_cast<TSqliteStorage*>(self);
    if (storage->limits_.Cancel && storage->limits_.Cancel->Cancelled()) {
      storage->stopped_ = TStop::Cancelled;
      return 1;
    }
    if (storage->limits_.StatementMs > 0 && TClock::now() > storage->deadline_) {
      storage->stopped_ = TStop::TimedOut;
      return 1;
    }
    return 0;
  }

  // Clears the last stop reason, so that an old one cannot label a new error. There is one
  // deadline per connection: starting a second statement while the first is still being read moves
  // the first one's deadline too.
  void StartStatement() {
    stopped_ = TStop::No;
    deadline_ = TClock::now() + std::chrono::milliseconds(limits_.StatementMs);
  }

  sqlite3_stmt* Compile(const AnsiString& sql, TStatementOrigin origin) {
    StartStatement();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    // Set only for the compilation and put back before anything can throw, so that the server's
    // own statements are not judged by a client's rules.
    compiling_ = origin;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, &tail);
    compiling_ = TStatementOrigin::Server;
    if (rc != SQLITE_OK) Fail();
    if (!statement) throw EStorageError("The statement is empty");
    // Only blanks and semicolons may follow the first statement: "SELECT 1; " passes and "SELECT
    // 1; SELECT 2" is refused.
    bool rest = tail && std::any_of(tail, sql.c_str() + sql.size(),
                                    [](char c) { return !std::isspace(static_cast<unsigned char>(c)) && c != ';'; });
    if (rest || (origin == TStatementOrigin::ClientQuery && !sqlite3_stmt_readonly(statement))) {
      sqlite3_finalize(statement);
      throw EStorageError(rest ? "Only one SQL statement may be run at a time" : "A data request may only read");
    }
    return statement;
  }

  void Run(const AnsiString& sql) { Execute(sql, {}, TStatementOrigin::Server); }

  // A negative cache size counts KiB, here 64 MiB for each database. Both settings belong to the
  // connection, not the file, so Attach repeats them. SQLite refuses to change synchronous inside
  // a transaction, so a new company must be attached outside one.
  void Tune(const AnsiString& schema) {
    Run("PRAGMA " + schema + ".cache_size=-65536");
    Run("PRAGMA " + schema + ".synchronous=NORMAL");
  }

  // One company database is attached at a time, under its own name.
  void Attach(const AnsiString& companyDb, bool create) {
    // Checked first, because the name goes into the file's path and, unquoted, into the statements
    // below.
    if (!IsSqlIdentifier(companyDb)) throw EStorageError("Invalid company database name");
    if (SameText(attached_, companyDb)) return;
    std::filesystem::path file = std::filesystem::path(folder_) / (companyDb + ".db");
    // Tested before the detach, so that a missing file leaves the present company attached. On a
    // connection opened with create, ATTACH would otherwise make an empty database.
    if (!create && !std::filesystem::exists(file))
      throw EStorageError("The company database " + companyDb + " does not exist");
    if (!attached_.empty()) Run("DETACH DATABASE " + attached_);
    // Emptied before the attach, so that a failed one leaves no name for Authorize to match.
    attached_.clear();
    Execute("ATTACH DATABASE ?1 AS " + companyDb, {Variant(WideFromUtf8(file.string().data(), file.string().size()))},
            TStatementOrigin::Server);
    attached_ = companyDb;
    Tune(companyDb);
  }

  [[noreturn]] void Fail() {
    if (sqlite3_errcode(db_) == SQLITE_INTERRUPT && stopped_ == TStop::Cancelled)
      throw EStorageError("The statement was cancelled");
    if (sqlite3_errcode(db_) == SQLITE_INTERRUPT && stopped_ == TStop::TimedOut)
      throw EStorageError("The statement ran longer than the server's limit of " +
                          IntToStr(limits_.StatementMs / 1000) + " seconds");
    throw EStorageError(MessageOf(sqlite3_errmsg(db_)));
  }

  // Steps a statement to its end.
  void Finish(sqlite3_stmt* statement) {
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (step != SQLITE_DONE) Fail();
  }

  // Binds the values to ?1, ?2, ...; text travels as UTF-8.
  void BindAll(sqlite3_stmt* statement, const std::vector<Variant>& values) {
    // The count is the highest slot number, so "?1, ?1" needs one value. Extra values are ignored;
    // a missing one is refused, as SQLite would take the unbound slot for NULL.
    int slots = sqlite3_bind_parameter_count(statement);
    if (static_cast<int>(values.size()) < slots) throw EStorageError("The statement needs more parameters");
    for (int i = 0; i < slots; ++i)
      if (Bind(statement, i + 1, values[i].Deref()) != SQLITE_OK) Fail();
  }

  static int Bind(sqlite3_stmt* statement, int slot, const Variant& value) {
    if (VarIsInteger(value)) return sqlite3_bind_int64(statement, slot, value.AsInt64());
    switch (value.VarType()) {
      case varEmpty:
      case varNull:
        return sqlite3_bind_null(statement, slot);
      case varBoolean:
        return sqlite3_bind_int(statement, slot, value.AsBoolean() ? 1 : 0);
      case varSingle:
      case varDouble:
      case varCurrency:
        return sqlite3_bind_double(statement, slot, value.AsDouble());
      default: {
        if (value.IsArray() || value.VarType() == varDispatch)
          throw EStorageError("A parameter of type " + VarTypeName(value.VarType()) + " cannot be bound");
        AnsiString text = Utf8Of(value);
        // SQLITE_TRANSIENT makes SQLite copy the text, which ends with this function while the
        // statement runs later.
        return sqlite3_bind_text(statement, slot, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      }
    }
  }

  using TClock = std::chrono::steady_clock;
  enum class TStop { No, Cancelled, TimedOut };

  sqlite3* db_ = nullptr;
  AnsiString folder_;
  TStatementLimits limits_;
  TClock::time_point deadline_;
  TStop stopped_ = TStop::No;
  // Empty when no company is attached; Authorize then matches no database as the company's.
  AnsiString attached_;
  std::vector<AnsiString> limited_;  // tables a client reads only through their views
  TStatementOrigin compiling_ = TStatementOrigin::Server;

  friend class TSqliteStatement;
};

class TSqliteStatement : public TStorageStatement {
 public:
  TSqliteStatement(TSqliteStorage& storage, sqlite3_stmt* statement) : storage_(storage), statement_(statement) {}
  ~TSqliteStatement() override { sqlite3_finalize(statement_); }

  int64_t Execute(const std::vector<Variant>& values) override {
    // SQLite takes no new values for a statement that was stepped and not reset. The old values
    // need no clearing, as BindAll sets each slot again.
    sqlite3_reset(statement_);
    storage_.StartStatement();
    storage_.BindAll(statement_, values);
    storage_.Finish(statement_);
    return sqlite3_changes64(storage_.db_);
  }

 private:
  TSqliteStorage& storage_;
  sqlite3_stmt* statement_;
};

std::unique_ptr<TStorageStatement> TSqliteStorage::Prepare(const AnsiString& sql) {
  return std::make_unique<TSqliteStatement>(*this, Compile(sql, TStatementOrigin::Server));
}

}  // namespace

// Made on the heap, where it stays put for the callbacks that hold its address. Raises
// EStorageError when create is false and system.db is missing, or when it cannot be opened.
std::unique_ptr<TStorage> OpenSqliteStorage(const AnsiString& folder, bool create, TStatementLimits limits) {
  return std::make_unique<TSqliteStorage>(folder, create, std::move(limits));
}
