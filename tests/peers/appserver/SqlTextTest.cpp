/*
 * Runs client SQL through TranslateClientSql and compares the text it gives for SQLite with the
 * text it gives for PostgreSQL. Two small wrappers fix the company database to RJDEMO and keep
 * just the translated text, so a test can put one client statement beside both results. Where the
 * keyword or the parameter names matter, a test calls the translator itself. The remaining checks
 * cover the refusal of a second statement, the table names added to ON conditions for SQLite, and
 * the quoting and identifier helpers.
 */
#include <gtest/gtest.h>

#include "peers/appserver/SqlText.h"
#include "platform/runtime/Exceptions.h"

namespace {

AnsiString Sqlite(const AnsiString& sql) { return TranslateClientSql(sql, "RJDEMO", TSqlDialect::Sqlite).Text; }
AnsiString Postgres(const AnsiString& sql) { return TranslateClientSql(sql, "RJDEMO", TSqlDialect::Postgres).Text; }

}  // namespace

TEST(SqlTextTest, RewritesTablesHintsAndPlaceholdersOutsideTexts) {
  struct {
    const char* Client;
    const char* Sqlite;
    const char* Postgres;
  } cases[] = {
      {"SELECT * FROM $$MOCTA A WHERE TA001='5101'", "SELECT * FROM RJDEMO.MOCTA A WHERE TA001='5101'",
       "SELECT * FROM RJDEMO.MOCTA A WHERE TA001='5101'"},
      {"SELECT * FROM RJDEMO..MOCTA", "SELECT * FROM RJDEMO.MOCTA", "SELECT * FROM RJDEMO.MOCTA"},
      {"SELECT '$$MOCTA', \"$$X\" /* $$Z */ FROM T -- $$Y", "SELECT '$$MOCTA', \"$$X\" /* $$Z */ FROM T",
       "SELECT '$$MOCTA', \"$$X\" /* $$Z */ FROM T"},
      {"SELECT 'it''s ?' FROM $$CMSMB WITH (NOLOCK) WHERE MB001=?",
       "SELECT 'it''s ?' FROM RJDEMO.CMSMB   WHERE MB001=?1", "SELECT 'it''s ?' FROM RJDEMO.CMSMB   WHERE MB001=$1"},
      {"WHERE TY001=:TA001 AND TY002=:TA002 OR TY001=:ta001 AND X=?",
       "WHERE TY001=?1 AND TY002=?2 OR TY001=?1 AND X=?3", "WHERE TY001=$1 AND TY002=$2 OR TY001=$1 AND X=$3"},
      {"SELECT A::TEXT, [TA001] FROM T;", "SELECT A::TEXT, TA001 FROM T", "SELECT A::TEXT, TA001 FROM T"},
  };
  // The same client text goes through both dialects, which differ in these cases just in the
  // placeholder: the third value is ?3 on SQLite and $3 on PostgreSQL. A name used twice keeps its
  // first number whatever its case, so :TA001, :TA002, :ta001, ? become 1, 2, 1, 3.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Client);
    EXPECT_EQ(Sqlite(c.Client), c.Sqlite);
    EXPECT_EQ(Postgres(c.Client), c.Postgres);
  }
  // The keyword is found behind blanks and an opening parenthesis and comes back in upper case. :a
  // shares the slot of :A, while the ? takes a slot of its own with an empty name, so three
  // placeholders leave two entries.
  TClientStatement statement = TranslateClientSql(" ( select :A, ?, :a )", "RJDEMO", TSqlDialect::Sqlite);
  EXPECT_EQ(statement.Keyword, "SELECT");
  ASSERT_EQ(statement.ParamNames.size(), 2u);
  EXPECT_EQ(statement.ParamNames[0], "A");
  EXPECT_EQ(statement.ParamNames[1], "");
}

TEST(SqlTextTest, RefusesASecondStatement) {
  EXPECT_THROW(Sqlite("SELECT 1; DELETE FROM $$MOCTA"), EOleError);
  // An empty statement in between does not hide the second one.
  EXPECT_THROW(Sqlite("SELECT 1;;SELECT 2"), EOleError);
  // A semicolon inside a text ends nothing, and a closing one may be followed by blanks.
  EXPECT_NO_THROW(Sqlite("SELECT ';' FROM T ;  "));
}

// SQLite scopes ON conditions to the whole FROM list; the suite's statements
// count on the tables joined so far.
TEST(SqlTextTest, GivesAmbiguousOnColumnsTheTableInScopeOnSqlite) {
  const AnsiString sql =
      "SELECT I.MF004 FROM $$MOCTA AS MOCTA LEFT JOIN $$MOCTB AS MOCTB ON MOCTA.TA002=TB002 AND TA001<>TB001 "
      "LEFT JOIN $$CMSMF AS I ON MOCTA.TA042=MF001 LEFT JOIN $$MOCTA AS J ON MOCTA.TA024=J.TA001 "
      "LEFT JOIN $$ADMMF AS L ON MOCTA.CREATOR=L.MF001 WHERE MOCTA.TA001='1'";
  EXPECT_EQ(Sqlite(sql),
            "SELECT I.MF004 FROM RJDEMO.MOCTA AS MOCTA LEFT JOIN RJDEMO.MOCTB AS MOCTB ON MOCTA.TA002=TB002 AND "
            "MOCTA.TA001<>TB001 LEFT JOIN RJDEMO.CMSMF AS I ON MOCTA.TA042=I.MF001 LEFT JOIN RJDEMO.MOCTA AS J ON "
            "MOCTA.TA024=J.TA001 LEFT JOIN RJDEMO.ADMMF AS L ON MOCTA.CREATOR=L.MF001 WHERE MOCTA.TA001='1'");
  // PostgreSQL scopes them itself.
  EXPECT_EQ(Postgres(sql).find("I.MF001"), AnsiString::npos);
  // A derived table hides its columns: nothing is guessed.
  AnsiString derived =
      "SELECT * FROM (SELECT 1 AS MF001) X LEFT JOIN $$CMSMF AS I ON 1=MF001 LEFT JOIN $$ADMMF L ON 1=1";
  // MF001 could come from X here, so it must stay without a table name.
  EXPECT_EQ(Sqlite(derived).find("I.MF001"), AnsiString::npos);
}

TEST(SqlTextTest, QuotesAndIdentifiers) {
  EXPECT_EQ(QuoteSqlText("O'Neil"), "'O''Neil'");
  EXPECT_EQ(QuoteSqlText(""), "''");
  EXPECT_TRUE(IsSqlIdentifier("RJDEMO"));
  EXPECT_TRUE(IsSqlIdentifier("_db2"));
  for (const char* name : {"", "2DB", "RJ DEMO", "RJDEMO;", "x\"y", "a.b"}) EXPECT_FALSE(IsSqlIdentifier(name)) << name;
  EXPECT_FALSE(IsSqlIdentifier(AnsiString(64, 'a')));
}
