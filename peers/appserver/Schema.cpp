/*
 * Turns a compact text description of the tables into TTableDef values and writes the SQL that
 * creates them. BuildTables parses the text once, SchemaTables keeps the result for the whole run,
 * and the lookups and CreateTableStatements read from it. One table also receives rows that are
 * derived from the other definitions.
 */
#include "peers/appserver/Schema.h"

#include <sstream>

#include "platform/runtime/StrUtils.h"

namespace {

// One table as written below: "NAME:type" items, type C<n> text, M long
// text, N<p>[.<s>] number, I integer.
struct TTableText {
  const char* Name;
  TTableHome Home;
  // True adds the columns of RecordColumnText after the table's own.
  bool RecordColumns;
  AnsiString Columns;
  // Column names parted by blanks, in key order; an empty text means no primary key.
  const char* Key;
  // Each string is one index, with its column names parted by blanks.
  std::vector<const char*> Indexes = {};
};

constexpr const char* RecordColumnText =
    "COMPANY:C10 CREATOR:C10 USR_GROUP:C10 CREATE_DATE:C8 MODIFIER:C10 MODI_DATE:C8 FLAG:N3";

// Begins with a blank because it is appended to a list that ends without one; otherwise "TA200:N5"
// and "UDF01:C255" would run together into one item.
constexpr const char* UdfText =
    " UDF01:C255 UDF02:C255 UDF03:C255 UDF04:C255 UDF05:C255 UDF06:C255"
    " UDF51:N16.6 UDF52:N16.6 UDF53:N16.6 UDF54:N16.6 UDF55:N16.6 UDF56:N16.6";

// The table is recognised by this name when BuildTables marks it for its rows, and the same name
// goes into the INSERT.
constexpr const char* CatalogTable = "ADMCC";

// The tables are created with IF NOT EXISTS, so a column added or changed here reaches new
// databases only; a table that already exists keeps its old columns. Key and index names must be
// columns of their table: nothing here checks them, and the database would refuse the statement.
std::vector<TTableText> TableTexts() {
  const AnsiString moctaColumns =
      AnsiString(
          "TA001:C4 TA002:C11 TA003:C8 TA004:C8 TA005:C10 TA006:C20 TA007:C4 TA009:C8 TA010:C8"
          " TA011:C1 TA012:C8 TA013:C1 TA014:C8 TA015:N16.3 TA016:N16.3 TA017:N16.3 TA018:N16.3"
          " TA019:C10 TA020:C10 TA021:C10 TA022:N16.6 TA023:C4 TA024:C4 TA025:C11 TA026:C4"
          " TA027:C11 TA028:C4 TA029:C255 TA030:C1 TA031:N5 TA032:C10 TA033:C20 TA034:C60"
          " TA035:C60 TA036:N16.3 TA037:N16.3 TA038:N16.3 TA039:N16.3 TA040:C8 TA041:C10"
          " TA042:C4 TA043:N13.6 TA044:C1 TA045:N16.3 TA046:N16.3 TA047:N16.3 TA048:C4"
          " TA049:C1 TA050:N16.3 TA051:N16.3 TA052:N16.3 TA053:N16.3 TA055:C1 TA056:C1"
          " TA057:C20 TA058:C255 TA059:C20 TA060:C20 TA061:C20 TA062:C20 TA064:C10 TA071:C4"
          " TA072:N8.4 TA073:C20 TA074:C255 TA083:C20 TAC01:C1 TA200:N5") +
      UdfText;
  const AnsiString moctbColumns =
      AnsiString(
          "TB001:C4 TB002:C11 TB003:C20 TB004:N16.3 TB005:N16.3 TB006:C10 TB007:C4 TB009:C10"
          " TB010:C20 TB011:C1 TB012:C60 TB013:C60 TB014:C20 TB015:C8 TB016:N16.3 TB017:C255"
          " TB018:C1 TB019:N16.3 TB020:N16.3 TB021:N16.3 TB027:N16.3 TB030:C20 TB031:C20 TBC03:C1") +
      UdfText;
  using H = TTableHome;
  return {
      {"SYSCOMPANY", H::System, false, "CP001:C10 CP002:C30 CP003:C60", "CP001"},
      {"ADMMB", H::System, false,
       "MB001:C10 MB002:C40 MB003:C4 MB004:C10 MB005:C10 MB006:C1 MB007:C10 MB008:C10 MB009:C60", "MB001"},
      {"SYSUSER", H::System, false, "US001:C10 US002:C255", "US001"},
      {"CONSCHEME",
       H::System,
       false,
       "NCONDITION:C20 CREATOR:C10 PROGRAMME:C10 SCONDITION:M VCONDITION:M CREATE_DATE:C8",
       "NCONDITION CREATOR PROGRAMME",
       {"CREATOR PROGRAMME"}},

      {"MOCTA", H::Company, true, moctaColumns, "TA001 TA002", {"TA026 TA027 TA028", "TA003"}},
      {"MOCTB", H::Company, true, moctbColumns, "TB001 TB002 TB003 TB006"},
      {"MOCTY", H::Company, true, "TY001:C4 TY002:C11 TY003:C8 TY004:N16.3 TY005:N16.3 TY006:N16.3 TY007:C4 TY008:C255",
       "TY001 TY002 TY003"},
      {"CMSMQ", H::Company, true, "MQ001:C4 MQ002:C30 MQ003:C2 MQ017:C1", "MQ001"},
      {"CMSMB", H::Company, true, "MB001:C10 MB002:C30 MB003:C120", "MB001"},
      {"CMSMC", H::Company, true, "MC001:C10 MC002:C30 MC003:C10", "MC001"},
      {"CMSMD", H::Company, true, "MD001:C10 MD002:C30 MD003:C10", "MD001"},
      {"INVMB", H::Company, true, "MB001:C20 MB002:C60 MB003:C60 MB004:C4 MB025:C1 MB029:C20", "MB001"},
      {"COPTC", H::Company, true,
       "TC001:C4 TC002:C11 TC003:C8 TC004:C10 TC012:C30 TC015:C255 TC052:C255 TC053:C255 TC054:C255"
       " TC055:C255 TC056:M TC057:M",
       "TC001 TC002"},
      {"COPTD", H::Company, true, "TD001:C4 TD002:C11 TD003:C4 TD004:C20 TD008:N16.3 TD013:C8 TD014:C30",
       "TD001 TD002 TD003"},
      {"COPMA", H::Company, true, "MA001:C10 MA002:C20 MA003:C60 MA006:C20", "MA001"},
      {"PURMA", H::Company, true,
       "MA001:C10 MA002:C20 MA003:C60 MA008:C20 MA009:C20 MA010:C20 MA011:C60 MA012:C20 MA013:C20"
       " MA014:C120 MA015:C120 MA046:C10 MA048:C60 MA049:C60 MA050:C60 MA051:C60 MA052:C60",
       "MA001"},
      {"CMSMF", H::Company, true, "MF001:C4 MF002:C20 MF003:N3 MF004:N3", "MF001"},
      {"ADMMF", H::Company, true, "MF001:C10 MF002:C20 MF004:C10 MF005:C1", "MF001"},
      {"CMSMW", H::Company, true, "MW001:C10 MW002:C30", "MW001"},
      {"COPMG", H::Company, true, "MG001:C10 MG002:C20 MG003:C30 MG005:C60 MG006:C60", "MG001 MG002 MG003"},
      {"CMSME", H::Company, true, "ME001:C10 ME002:C30", "ME001"},
      {"CMSNA", H::Company, true, "NA001:C1 NA002:C4 NA003:C30 NA004:N8.4", "NA001 NA002"},
      {"COPTQ", H::Company, true, "TQ001:C20 TQ002:C20 TQ003:C255", "TQ001 TQ002"},
      {"CMSNO", H::Company, true, "NO001:C20 NO002:C60", "NO001"},
      {"CMSML", H::Company, true, "ML001:C10 ML002:C60 ML003:C120 ML004:C120 ML005:C20 ML006:C20 ML007:C20", "ML001"},
      {"CMSMT", H::Company, true,
       "MT001:C10 MT002:C10 MT003:C1 MT004:C1 MT005:C1 MT006:C1 MT007:C1 MT008:C10 MT009:C1 MT010:C1"
       " MT011:C1 MT012:C1 MT013:C1 MT014:C20",
       "MT001"},
      {"CMSMS", H::Company, true, "MS001:C1 MS002:C10 MS003:C30 MS004:C255 MS005:C255 MS006:C255", "MS001 MS002"},
      {"ADMTA", H::Company, true, "TA001:C10 TA002:C60 TA003:C1 TA004:C255 TA005:C8 TA006:C8", "", {"TA001 TA006"}},
      {"WARRANT", H::Company, true, "NT001:C40 NT002:C20 NT003:C10 NT004:M NT005:I NT006:M NT007:C10 NT008:C14",
       "NT001 NT002"},
      {"DOCMA", H::Company, true, "MA001:C255 MA002:C4 MA003:M", "MA001"},
      {CatalogTable, H::Company, false, "CC001:C30 CC002:C30 CC003:I", "CC001 CC002"},
      {"ADMMQ", H::Company, true, "MQ001:C10 MQ002:C4 MQ003:C30", "MQ001 MQ002", {"MQ002"}},
      {"WXSMC", H::Company, true, "MC001:C10 MC002:C4 MC003:C30", "MC001 MC002", {"MC002"}},
      {"WXSIGN", H::Company, true,
       "SG001:C4 SG002:C20 SG003:C20 SG004:C20 SG005:C4 SG006:C4 SG007:C10 SG008:C30 SG009:C19 SG010:C19"
       " SG011:C10 SG012:C10 SG013:C20 SG014:C10 SG015:C20 SG016:C20 SG017:C30 SG018:C255",
       "SG001 SG002 SG003 SG004 SG005 SG006 SG007"},
      {"ADMRT", H::Company, true, "RT001:C10 RT002:C10 RT003:C20", "RT001 RT002"},
      {"ADMDR", H::Company, true, "DR001:C10 DR002:C20 DR003:C255 DR004:C4", "DR001 DR004"},
  };
}

// Any run of white space parts two words, so doubled blanks do no harm. An empty text gives an
// empty list, which is how a table without a key gets an empty Key.
std::vector<AnsiString> Words(const AnsiString& text) {
  std::vector<AnsiString> words;
  std::istringstream stream(text);
  for (AnsiString word; stream >> word;) words.push_back(word);
  return words;
}

// "TA015:N16.3" splits at the colon into the name TA015 and the type N16.3, giving Precision 16
// and Scale 3. "TA031:N5" has no point and gets Scale 0. The item must have a colon and a type
// letter after it; StrToInt is given the rest as it stands.
TColumnDef ParseColumn(const AnsiString& item) {
  size_t colon = item.find(':');
  TColumnDef column;
  column.Name = item.substr(0, colon);
  AnsiString type = item.substr(colon + 1);
  // Empty for M and I, which do not read it.
  AnsiString size = type.substr(1);
  switch (type[0]) {
    case 'C':
      column.Type = TColumnType::Text;
      column.Size = StrToInt(size);
      break;
    case 'M':
      column.Type = TColumnType::LongText;
      break;
    case 'I':
      column.Type = TColumnType::Integer;
      break;
    default: {
      column.Type = TColumnType::Number;
      size_t point = size.find('.');
      column.Precision = StrToInt(size.substr(0, point));
      column.Scale = point == AnsiString::npos ? 0 : StrToInt(size.substr(point + 1));
    }
  }
  return column;
}

// Keeps the order of the text, which becomes the order of the tables and of their columns in the
// CREATE statements.
std::vector<TTableDef> BuildTables() {
  std::vector<TTableDef> tables;
  for (const TTableText& text : TableTexts()) {
    TTableDef table;
    table.Name = text.Name;
    table.Home = text.Home;
    for (const AnsiString& item : Words(text.Columns)) table.Columns.push_back(ParseColumn(item));
    // Added before the key and the indexes are used, so those may name these columns too.
    if (text.RecordColumns)
      for (const AnsiString& item : Words(RecordColumnText)) table.Columns.push_back(ParseColumn(item));
    table.Key = Words(text.Key);
    for (const char* index : text.Indexes) table.Indexes.push_back(Words(index));
    table.SchemaRows = table.Name == CatalogTable;
    tables.push_back(std::move(table));
  }
  return tables;
}

// Each type is NOT NULL with a default, so an INSERT that leaves a column out stores an empty text
// or 0 and a reader meets no null. N16.3 becomes NUMERIC(16,3) NOT NULL DEFAULT 0.
AnsiString TypeText(const TColumnDef& column) {
  switch (column.Type) {
    case TColumnType::Text:
      return "VARCHAR(" + IntToStr(column.Size) + ") NOT NULL DEFAULT ''";
    case TColumnType::LongText:
      return "TEXT NOT NULL DEFAULT ''";
    case TColumnType::Integer:
      return "INTEGER NOT NULL DEFAULT 0";
    case TColumnType::Number:
      return "NUMERIC(" + IntToStr(column.Precision) + "," + IntToStr(column.Scale) + ") NOT NULL DEFAULT 0";
  }
  return "";
}

// The names TA001 and TA002 give "TA001, TA002"; an empty list gives an empty text.
AnsiString JoinNames(const std::vector<AnsiString>& names) {
  AnsiString text;
  for (const AnsiString& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The declared lengths of the company tables' text columns, for clients
// that check a value's length before they store it.
AnsiString CatalogRowsStatement(const AnsiString& schema) {
  // Collects one row per text column, such as ('MOCTA', 'TA001', 4), into a single INSERT. The
  // catalog table is itself a company table, so its two text columns are listed as well. This
  // calls SchemaTables and therefore must not be used while BuildTables runs, which would enter
  // the same static's initialization again.
  AnsiString rows;
  for (const TTableDef& table : SchemaTables()) {
    if (table.Home != TTableHome::Company) continue;
    for (const TColumnDef& column : table.Columns)
      if (column.Type == TColumnType::Text)
        rows += AnsiString(rows.empty() ? "" : ", ") + "('" + table.Name + "', '" + column.Name + "', " +
                IntToStr(column.Size) + ")";
  }
  // On a repeated run the rows are already there; the conflict clause then writes the current
  // length over the old one instead of failing on the key.
  return "INSERT INTO " + schema + "." + CatalogTable + " (CC001, CC002, CC003) VALUES " + rows +
         " ON CONFLICT (CC001, CC002) DO UPDATE SET CC003 = excluded.CC003";
}

}  // namespace

// Compares without regard to case and answers nullptr when there is no such column. The pointer
// leads into Columns and lasts as long as that vector is unchanged.
const TColumnDef* TTableDef::FindColumn(const AnsiString& name) const {
  for (const TColumnDef& column : Columns)
    if (SameText(column.Name, name)) return &column;
  return nullptr;
}

const std::vector<TTableDef>& SchemaTables() {
  // Built at the first call, and only once even when several threads come at the same time.
  // Callers may keep references and pointers into it, as it does not change afterwards.
  static const std::vector<TTableDef> tables = BuildTables();
  return tables;
}

// Ignores case like FindColumn; nullptr means the schema has no such table. A found pointer stays
// good for the rest of the run.
const TTableDef* FindTable(const AnsiString& name) {
  for (const TTableDef& table : SchemaTables())
    if (SameText(table.Name, name)) return &table;
  return nullptr;
}

// The statements must run in the order given: the table first, then its rows, then its indexes.
// All can be repeated on an existing schema. The schema name goes into the SQL unquoted and
// unchecked, so the caller must have checked it.
std::vector<AnsiString> CreateTableStatements(const TTableDef& table, const AnsiString& schema, TSqlDialect dialect) {
  AnsiString create = "CREATE TABLE IF NOT EXISTS " + schema + "." + table.Name + " (";
  for (size_t i = 0; i < table.Columns.size(); ++i)
    create += (i ? ", " : "") + table.Columns[i].Name + " " + TypeText(table.Columns[i]);
  // ADMTA has no key; an empty PRIMARY KEY () would be a syntax error.
  if (!table.Key.empty()) create += ", PRIMARY KEY (" + JoinNames(table.Key) + ")";
  create += ")";
  std::vector<AnsiString> statements{create};
  // Its ON CONFLICT clause names CC001 and CC002, which works because they are this table's
  // primary key.
  if (table.SchemaRows) statements.push_back(CatalogRowsStatement(schema));
  for (size_t i = 0; i < table.Indexes.size(); ++i) {
    // Named by position, so MOCTA's second index is IX_MOCTA_2. Add new indexes at the end of a
    // table's list: one put in front would shift the names, and IF NOT EXISTS would keep the old
    // index under a name now meant for another.
    AnsiString name = "IX_" + table.Name + "_" + IntToStr(static_cast<int64_t>(i + 1));
    // SQLite wants the schema before the index name and the table bare; PostgreSQL wants it before
    // the table and puts the index into the table's schema.
    if (dialect == TSqlDialect::Sqlite)
      statements.push_back("CREATE INDEX IF NOT EXISTS " + schema + "." + name + " ON " + table.Name + " (" +
                           JoinNames(table.Indexes[i]) + ")");
    else
      statements.push_back("CREATE INDEX IF NOT EXISTS " + name + " ON " + schema + "." + table.Name + " (" +
                           JoinNames(table.Indexes[i]) + ")");
  }
  return statements;
}
