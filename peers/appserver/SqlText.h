#pragma once
// What a client's SQL text becomes before the server runs it. Clients write
// the suite's SQL: tables as "$$MOCTA" or "<CompanyDB>..MOCTA", joins as
// LEFT JOIN, SQL Server table hints, parameters as ":NAME" or "?". The
// server keeps the statement as it is and changes only these, outside
// quoted texts and comments:
//   "$$NAME" and "X..NAME"  -> "<schema>.NAME" and "X.NAME";
//   "WITH (NOLOCK)"         -> removed;
//   "[NAME]"                -> NAME;
//   placeholders            -> the storage's numbered form ("?1", "$1"), one
//                              slot per distinct name and per "?";
//   on SQLite, a bare column of an ON condition that more than one table of
//   the FROM list has, but only one table joined so far, gets that table's
//   alias: SQL Server and PostgreSQL scope an ON condition to the tables
//   before it, SQLite to the whole FROM list, and the suite's statements
//   rely on the former ("LEFT JOIN $$CMSMF AS I ON MOCTA.TA042=MF001" while
//   ADMMF, joined later, has MF001 too).
// One statement per call: a ";" with more text after it is refused, so a
// value cannot smuggle a second statement in.
#include <vector>

#include "peers/appserver/Schema.h"
#include "platform/runtime/Strings.h"

struct TClientStatement {
  AnsiString Text;                     // in the storage's own form
  std::vector<AnsiString> ParamNames;  // one per slot, in slot order; empty for "?"
  AnsiString Keyword;                  // the first word, upper case ("SELECT", "WITH", ...)
};

// Raises EOleError for a text that holds more than one statement.
TClientStatement TranslateClientSql(const AnsiString& sql, const AnsiString& companySchema, TSqlDialect dialect);

// The standard SQL text literal: in single quotes, each quote inside doubled.
AnsiString QuoteSqlText(const AnsiString& value);
// A plain identifier: a letter or "_", then letters, digits and "_", at most 63 bytes.
bool IsSqlIdentifier(const AnsiString& name);
