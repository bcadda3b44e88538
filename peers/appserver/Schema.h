#pragma once
// The tables the application server keeps. System tables (companies,
// programs, condition schemes) live once per server: the SQLite file
// system.db opened as "main", or the PostgreSQL schema krsys. Company
// tables live once per company database: the file <CompanyDB>.db attached
// under the company database's name, or the PostgreSQL schema of that name,
// so that a client's "$$MOCTA" becomes "<CompanyDB>.MOCTA".
//
// Columns follow the suite's scheme (two letters of the table and a number,
// MOCTA.TA001). Text columns are NOT NULL with '' as default and numbers
// NOT NULL with 0, as the suite's tables are; only outer joins give Null.
// Business tables also carry the suite's record columns COMPANY, CREATOR,
// USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE and FLAG.
//
// Rows the host's validator and lookups read by position (the host writes
// its own queries; the positions below are what the option forms expect):
//   ADMMB  programs: MB001 code, MB002 title, MB006 'Y' when the program
//          writes its log, MB009 English title (row MB002..MB009: title at 0,
//          log flag at 4, English title at 7).
//   CMSML  company: ML001 id, ML002 name (row ML001.. : name at 1).
//   CMSMT  program settings: MT001 program; MT002..MT014 give the row the
//          option forms read: MT002 note id (0), MT003 note flag (1),
//          MT008 sign-off id (6), MT009 sign-off flag (7), MT014 default
//          layout name (12).
//   CMSMS  notes (MS001 '1') and sign-off lines (MS001 '2'): MS002 id,
//          MS003 description, MS004..MS006 the three lines.
//   WARRANT stored layouts: NT001 layout class, NT002 layout name (20),
//          NT003 version text, NT004 layout text, NT005 size in KB,
//          NT006 option values, NT007 and NT008 the lock (user, time).
//   DOCMA  shipping-mark pictures: MA001 mark text, MA002 file type,
//          MA003 the bytes in base64 (MarkDocuments.h).
//   ADMCC  column catalogue: CC001 table, CC002 column, CC003 the declared
//          length of every text column of the company tables.
// Users and rights (company tables): ADMMF users (MF001 id, MF002 name,
// MF004 group, MF005 'Y' for a super user), ADMRT program rights (RT001
// user id or group id, RT002 program code or '*', RT003 the flags
// "YYYYYYYY": 2 design, 3 delete layouts, 6 print and preview, 7, 8 prices
// and amounts), ADMDR data rights (DR001 user id, DR002 table, DR003 a
// condition on <table>.<column>). Workflow: ADMMQ and WXSMC registrations
// (MQ002, MC002 document type), WXSIGN sign-off rows (SG001 form type,
// SG002 sheet number, SG003 and SG004 parameters 3 and 4, SG005 gate,
// SG006 branch, SG007 serial, SG008 role, SG009 received, SG010 signed,
// SG011 state, SG012/SG013 recipient id and name, SG014/SG015 signer id and
// name, SG016 department and position, SG017 signer's title, SG018 opinion).
// System tables: SYSCOMPANY (CP001 company id, CP002 company database,
// CP003 name), SYSUSER the users' password verifiers (US001 user id, US002
// the verifier, UserPasswords.h), CONSCHEME condition schemes (NCONDITION, CREATOR, PROGRAMME,
// SCONDITION, VCONDITION, CREATE_DATE).
#include <vector>

#include "platform/runtime/Strings.h"

enum class TSqlDialect { Sqlite, Postgres };

enum class TColumnType {
  Text,      // VARCHAR(Size), Size in characters
  LongText,  // TEXT
  Number,    // NUMERIC(Precision, Scale)
  Integer,   // INTEGER
};

struct TColumnDef {
  AnsiString Name;
  TColumnType Type = TColumnType::Text;
  int Size = 0;
  int Precision = 0;
  int Scale = 0;

  bool IsNumeric() const { return Type == TColumnType::Number || Type == TColumnType::Integer; }
};

enum class TTableHome { System, Company };

struct TTableDef {
  AnsiString Name;
  TTableHome Home = TTableHome::Company;
  std::vector<TColumnDef> Columns;
  std::vector<AnsiString> Key;
  std::vector<std::vector<AnsiString>> Indexes;
  // The schema writes the rows itself when it creates the table (the column
  // catalogue): they are no company data.
  bool SchemaRows = false;

  const TColumnDef* FindColumn(const AnsiString& name) const;  // without regard to case
};

// The PostgreSQL schema of the system tables.
inline constexpr const char* SystemSchemaName = "krsys";

const std::vector<TTableDef>& SchemaTables();
const TTableDef* FindTable(const AnsiString& name);  // without regard to case

// CREATE TABLE and CREATE INDEX statements of one table in schema.
std::vector<AnsiString> CreateTableStatements(const TTableDef& table, const AnsiString& schema, TSqlDialect dialect);
