#pragma once
// One connection to the server's storage: SQLite files (the embedded
// default) or a PostgreSQL database (Schema.h says where the tables live).
// Statements are in the storage's own SQL with numbered placeholders
// ("?1", "$1"); values are Variants, converted at this boundary: text
// arguments to UTF-8, text results to wide text.
#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "peers/appserver/DataPacket.h"
#include "peers/appserver/Schema.h"
#include "platform/runtime/Exceptions.h"

class EStorageError : public Exception {
  using Exception::Exception;
};

// Who wrote a statement. A client's statement runs fenced: no attaching
// files, no settings, no schema changes, no system table, and a query
// cannot write; an update changes only what ClientWrites.h lists.
enum class TStatementOrigin { Server, ClientQuery, ClientUpdate };

struct TResultColumn {
  AnsiString Name;  // as the storage reports it
  TPacketFieldKind Kind = pfString;
  int32_t Size = 0;
  int32_t Precision = 0;
  int32_t Scale = 0;
};

// A NUMERIC(precision, scale) column: an integer kind when it holds whole
// numbers that fit one, else a float keeping its precision and scale.
inline void SetNumericKind(TResultColumn& column, int32_t precision, int32_t scale) {
  if (scale == 0 && precision <= 9) {
    column.Kind = pfInteger;
  } else if (scale == 0 && precision <= 18) {
    column.Kind = pfLargeint;
  } else {
    column.Kind = pfFloat;
    column.Precision = precision;
    column.Scale = scale;
  }
}

struct TRowSet {
  std::vector<TResultColumn> Columns;
  std::vector<Variant> Rows;  // each a variant array [0..columns-1]
};

// One value of a row as the storage holds it, in the form of the Variant it
// becomes: a declared column's cells take the form of its kind
// (CellTypeOf), an expression's cells the form the storage gives the value
// (integers as Largeint). Text is UTF-8; Bytes stays valid only during the
// call that hands the cell over.
struct TStorageCell {
  enum TType : uint8_t { Null, Integer, Largeint, Boolean, Float, Text, Blob };
  TType Type = Null;
  int64_t Number = 0;           // Integer, Largeint, Boolean (not 0: true)
  double Real = 0;              // Float
  const char* Bytes = nullptr;  // Text, Blob
  size_t Size = 0;
};

// The form of a declared column's cells that are not Null.
TStorageCell::TType CellTypeOf(TPacketFieldKind kind);
// The Variant of a cell, as a data packet holds it (DataPacket.h).
Variant CellVariant(const TStorageCell& cell);

// Takes a query's rows one at a time, as the storage reads them.
class TRowSink {
 public:
  virtual ~TRowSink() = default;
  // Before the first row. A column not declared is an expression's: the
  // sink settles its kind from its values (SettleExpressionColumn).
  virtual void Start(const std::vector<TResultColumn>& columns, const std::vector<bool>& declared) = 0;
  virtual void Row(std::vector<Variant>&& cells) = 0;
  // A row as the storage's own cells, valid only during the call; by
  // default their Variants go to Row.
  virtual void RowCells(const TStorageCell* cells, size_t count);
};

// An expression column is a blob when every value is one; else text when
// any value is text or a blob, else a float when any value is one, else a
// large integer. Its values are converted to that kind.
void SettleExpressionColumn(TRowSet& rows, int index);

// Keeps the rows as a row set.
class TRowCollector : public TRowSink {
 public:
  void Start(const std::vector<TResultColumn>& columns, const std::vector<bool>& declared) override;
  void Row(std::vector<Variant>&& cells) override;
  // The rows, their expression columns settled.
  TRowSet Finish();

 private:
  TRowSet rows_;
  std::vector<bool> declared_;
};

// A statement prepared once and run many times (loading demo data).
class TStorageStatement {
 public:
  virtual ~TStorageStatement() = default;
  virtual int64_t Execute(const std::vector<Variant>& values) = 0;
};

class TStorage {
 public:
  virtual ~TStorage() = default;

  virtual TSqlDialect Dialect() const = 0;
  // The schema names statements use for the system tables and for a
  // company database's tables.
  virtual AnsiString SystemSchema() const = 0;
  virtual AnsiString CompanySchema(const AnsiString& companyDb) const = 0;

  // Setting up: the system tables, and a company database with its tables.
  virtual void CreateSystem() = 0;
  virtual void CreateCompany(const AnsiString& companyDb) = 0;
  // Makes companyDb's tables reachable under CompanySchema(companyDb), and
  // unprefixed names find company tables before system tables. Raises
  // EStorageError when the company database does not exist.
  virtual void UseCompany(const AnsiString& companyDb) = 0;

  // From now on a client's statements reach only the company's tables, the
  // tables of rowLimits only through views of this connection that keep
  // the rows each condition selects (SQL on <TABLE>.<column>, from the
  // user's data rights). "$$" of a client's query stands for
  // ClientQuerySchema, where those views and the other tables are found.
  virtual void LimitClientRows(const AnsiString& companyDb, const std::map<AnsiString, AnsiString>& rowLimits) = 0;
  virtual AnsiString ClientQuerySchema(const AnsiString& companyDb) const = 0;

  // maxRows < 0 fetches every row; 0 only the columns.
  TRowSet Query(const AnsiString& sql, const std::vector<Variant>& values,
                TStatementOrigin origin = TStatementOrigin::Server, int maxRows = -1) {
    TRowCollector rows;
    QueryInto(sql, values, origin, maxRows, rows);
    return rows.Finish();
  }
  // Hands each row to the sink as it is read; the answer is metered on the way.
  virtual void QueryInto(const AnsiString& sql, const std::vector<Variant>& values, TStatementOrigin origin,
                         int maxRows, TRowSink& sink) = 0;
  // The number of rows the statement changed.
  virtual int64_t Execute(const AnsiString& sql, const std::vector<Variant>& values,
                          TStatementOrigin origin = TStatementOrigin::Server) = 0;
  virtual std::unique_ptr<TStorageStatement> Prepare(const AnsiString& sql) = 0;

  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
};

// Runs a block in a transaction: commits when it returns, rolls back when it raises.
template <class F>
auto InTransaction(TStorage& storage, F&& block) {
  storage.Begin();
  try {
    if constexpr (std::is_void_v<decltype(block())>) {
      block();
      storage.Commit();
    } else {
      auto result = block();
      storage.Commit();
      return result;
    }
  } catch (...) {
    storage.Rollback();
    throw;
  }
}
