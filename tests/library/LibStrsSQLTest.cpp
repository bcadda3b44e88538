/*
 * Checks the builders of SQL text: conditions made from variant values, the reading of table
 * aliases, and the data-rights clauses added to a statement. SPSQLStr sorts a value into range or
 * list, returns its condition and also grows the caller's where text. MakeBasePower looks for each
 * restricted table in the statement, takes the alias that follows it and rewrites the right's
 * condition for that alias. Results are compared as exact text, so blanks inside the expected
 * strings count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "library/LibStrs.h"
#include "platform/runtime/Variant.h"

namespace {

// Builds a marked range value: code 4 in element zero, then the lower and the upper bound.
Variant Range(const Variant& from, const Variant& to) { return VarArrayOf({Variant("\x04"), from, to}); }

// The text between FROM and WHERE of the work-order statement, as the
// data-rights rewrite hands it over, in the LEFT JOIN dialect ...
const AnsiString JoinDialect =
    " $$MOCTA AS MOCTA LEFT JOIN $$MOCTB AS MOCTB ON MOCTA.TA001=TB001 AND MOCTA.TA002=TB002 LEFT JOIN $$CMSMQ "
    "AS CMSMQ ON MOCTA.TA001=MQ001 LEFT JOIN $$CMSMB AS A ON MOCTA.TA019=A.MB001 LEFT JOIN $$CMSMC AS H ON "
    "MOCTA.TA020=H.MC001 LEFT JOIN $$CMSMD AS CMSMD ON MOCTA.TA021=MD001 LEFT JOIN $$INVMB AS B ON "
    "MOCTA.TA006=B.MB001 LEFT JOIN $$INVMB AS C ON TB003=C.MB001 LEFT JOIN $$COPTC AS D ON MOCTA.TA026=D.TC001 "
    "AND MOCTA.TA027=D.TC002 LEFT JOIN $$COPMA AS E ON D.TC004=E.MA001 LEFT JOIN $$PURMA AS F ON "
    "MOCTA.TA032=F.MA001 LEFT JOIN $$COPTD AS COPTD ON MOCTA.TA026=TD001 AND MOCTA.TA027=TD002 AND "
    "MOCTA.TA028=TD003 LEFT JOIN $$CMSMC AS G ON TB009=G.MC001 LEFT JOIN $$CMSMF AS I ON MOCTA.TA042=MF001 LEFT "
    "JOIN $$MOCTA AS J ON MOCTA.TA024=J.TA001 AND MOCTA.TA025=J.TA002 LEFT JOIN $$INVMB AS K ON "
    "J.TA006=K.MB001   LEFT JOIN $$ADMMF AS L ON MOCTA.CREATOR=L.MF001  LEFT JOIN $$ADMMF AS M ON "
    "MOCTA.TA041=M.MF001  LEFT JOIN $$CMSMW AS CMSMW ON CMSMW.MW001=MOCTB.TB006  LEFT JOIN $$COPMG AS COPMG ON "
    "MG001=D.TC004 AND MG002=COPTD.TD004 AND MG003=COPTD.TD014  LEFT JOIN $$CMSME AS CMSME ON "
    "CMSME.ME001=MOCTA.TA064  LEFT JOIN $$CMSNA AS CMSNA ON MOCTA.TA071=NA002 AND NA001='1'  LEFT JOIN $$COPTQ AS "
    "COPTQ ON COPTQ.TQ001=MOCTA.TA006 AND COPTQ.TQ002=MOCTA.TA073  LEFT JOIN $$CMSNO AS CMSNO ON "
    "MOCTA.TA083=CMSNO.NO001  ";
// ... and in the dialect of comma-separated tables with outer-join markers.
const AnsiString CommaDialect =
    " $$MOCTA MOCTA,$$MOCTB MOCTB,$$CMSMQ CMSMQ,$$CMSMB A,$$CMSMC H, $$CMSMD CMSMD,$$INVMB B,$$INVMB C,$$COPTC "
    "D,$$COPMA E,$$PURMA F, $$COPTD COPTD,$$CMSMC G ,$$CMSMF I, $$MOCTA J,$$INVMB K ";

// Code 4 in element zero marks a range and answers 0, code 5 marks a list and answers 1, and the
// rest answers -1. The mark has to be the whole of element zero, so two code 4 characters do not
// count, and a lone text holding the mark is no array and does not count either. A mark without
// values after it is still recognised.
TEST(LibStrsSQLTest, ConditionKindByTheMarkInElementZero) {
  EXPECT_EQ(ConditionKind(Range("A", "B")), 0);
  EXPECT_EQ(ConditionKind(VarArrayOf({Variant(u"\x04"), Variant("A")})), 0);
  EXPECT_EQ(ConditionKind(VarArrayOf({Variant("\x05"), Variant("P1")})), 1);
  EXPECT_EQ(ConditionKind(VarArrayOf({Variant("\x05")})), 1);
  EXPECT_EQ(ConditionKind(VarArrayOf({Variant("A"), Variant("B")})), -1);
  EXPECT_EQ(ConditionKind(VarArrayOf({Variant("\x04\x04")})), -1);
  EXPECT_EQ(ConditionKind(VarArrayOf({Variant::Null()})), -1);
  EXPECT_EQ(ConditionKind(Variant("\x04")), -1);
  EXPECT_EQ(ConditionKind(Variant()), -1);
}

TEST(LibStrsSQLTest, SPSQLStrWritesBoundsListsAndQuotedValues) {
  struct Case {
    Variant Value;
    AnsiString Condition;
  };
  // Equal bounds shrink to "=", and a missing bound leaves a one-sided comparison. The upper-only
  // form adds IS NULL, because a null column would otherwise fail the "<=" test and drop out. A
  // value without a mark is read as a range, a single one as its lower bound. A list takes the
  // first element of each nested array, so (P1, x) gives P1, and skips nulls and empty texts; if
  // nothing is left there is no condition. Quotes inside values are doubled.
  const std::vector<Case> cases = {
      {Range("A001", "A009"), " (F Between 'A001' and 'A009') "},
      {Range("A001", ""), " (F>= 'A001')"},
      {Range("", "A009"), " (F<= 'A009' OR F IS NULL )"},
      {Range("A001", "A001"), " (F='A001') "},
      {Range("a001", "A001"), " (F Between 'a001' and 'A001') "},  // compared case-sensitively
      {Range(" ", ""), " (F>= ' ')"},                              // not trimmed
      {Range("", ""), ""},
      {Range(Variant::Null(), Variant::Null()), ""},
      {VarArrayOf({Variant("\x04"), Variant("A001")}), " (F>= 'A001')"},  // a missing bound counts as empty
      {Range("O'Neil", "O'Neil"), " (F='O''Neil') "},
      {Range(Variant(u"甲"), Variant(u"乙")), " (F Between '\xBC\xD7' and '\xD2\xD2') "},
      {VarArrayOf({Variant("X1"), Variant("X3")}), " (F Between 'X1' and 'X3') "},  // a plain array
      {Variant("X1"), " (F>= 'X1')"},
      {Variant(12), " (F>= '12')"},
      {Variant::Null(), ""},
      {Variant(), ""},
      {VarArrayOf(
           {Variant("\x05"), VarArrayOf({Variant("P1"), Variant("x")}), VarArrayOf({Variant("P2"), Variant("y")})}),
       "(F IN ('P1', 'P2'))"},
      {VarArrayOf({Variant("\x05"), Variant("P1"), Variant::Null(), Variant(""), VarArrayOf({Variant("it's")}),
                   VarArrayOf({Variant::Null()}), Variant()}),
       "(F IN ('P1', 'it''s'))"},
      {VarArrayOf({Variant("\x05")}), ""},
      {VarArrayOf({Variant("\x05"), Variant(""), Variant::Null()}), ""},
  };
  for (const Case& c : cases) {
    AnsiString where;
    EXPECT_EQ(SPSQLStr(where, "F", c.Value, 1), c.Condition) << c.Condition;
    // With no condition the where text has to stay empty, since a bare "Where" would break the
    // statement.
    EXPECT_EQ(where, c.Condition.empty() ? "" : "Where " + c.Condition);
  }
}

TEST(LibStrsSQLTest, SPSQLStrAppendsFurtherConditionsWithAnd) {
  AnsiString where;
  EXPECT_EQ(SPSQLStr(where, "MOCTA.TA002", Range("A001", "A009"), 1), " (MOCTA.TA002 Between 'A001' and 'A009') ");
  EXPECT_EQ(where, "Where  (MOCTA.TA002 Between 'A001' and 'A009') ");
  // An empty range adds nothing, not even the joining "and".
  SPSQLStr(where, "MOCTA.TA009", Range("", ""), 1);
  EXPECT_EQ(where, "Where  (MOCTA.TA002 Between 'A001' and 'A009') ");
  // The first condition ends in a blank and the joint begins with one, which is why two blanks
  // stand before "and" in the expected text.
  SPSQLStr(where, "MOCTA.TA021", VarArrayOf({Variant("\x05"), Variant("W1")}), 1);
  EXPECT_EQ(where, "Where  (MOCTA.TA002 Between 'A001' and 'A009')  and (MOCTA.TA021 IN ('W1'))");
}

TEST(LibStrsSQLTest, GetTableAliasReadsAsJoinsAndCommaLists) {
  struct Case {
    AnsiString Rest, Alias;
  };
  // The word after the table name is its alias only if an end, a comma, a bracket or a keyword
  // follows it, which is why "A B C" falls back to the table name. So does a text where a keyword,
  // a comma or nothing comes first. An alias after AS keeps its letters, as "w" shows, while one
  // without AS comes back in upper case: "a inner join" gives "A".
  const std::vector<Case> cases = {
      {" A LEFT JOIN $$MOCTB B ON", "A"},
      {" AS w WHERE x=1", "w"},
      {" WHERE x=1", "MOCTA"},
      {" A WITH (NOLOCK) WHERE", "A"},
      {" A WITH(NOLOCK)", "A"},
      {" a inner join $$X", "A"},
      {" A JOIN $$MOCTB B ON", "A"},
      {" A, $$MOCTB B", "A"},
      {" MOCTA,$$MOCTB MOCTB", "MOCTA"},
      {" G ,$$CMSMF I", "G"},
      {" H, $$CMSMD CMSMD", "H"},
      {" K ", "K"},
      {" AS COPTD ON MOCTA.TA026=TD001", "COPTD"},
      {" AS", "MOCTA"},
      {" AS ,X", "MOCTA"},
      {",$$MOCTB B", "MOCTA"},
      {"", "MOCTA"},
      {" A ORDER BY 1", "A"},
      {" A)", "A"},
      {" A\r\nLEFT JOIN", "A"},
      {" A B C", "MOCTA"},  // two ordinary words in a row
  };
  for (const Case& c : cases) EXPECT_EQ(GetTableAlias("MOCTA", c.Rest), c.Alias) << c.Rest;
}

TEST(LibStrsSQLTest, MakeBasePowerGivesOneClausePerAppearance) {
  // Element zero holds the number of entries that follow. Each entry is a table name, a blank and
  // a condition written with that table name as prefix; the prefix is exchanged for the alias
  // found in the statement.
  Variant rights = VarArrayOf({Variant(1), Variant("MOCTA MOCTA.TA019='01'")});
  AnsiString sql = "SELECT * FROM $$MOCTA A LEFT JOIN $$MOCTA B ON A.TA024=B.TA001";
  // The "is null" half keeps rows for which an outer join found no partner; without it the
  // restriction would remove them. In the cases of these tests the column tested is made of the
  // table name's last two letters and 001, so MOCTA gives TA001.
  EXPECT_EQ(MakeBasePower(rights, "DB01", sql, ""),
            "(( A.TA019='01' ) or (A.TA001 is null)) and (( B.TA019='01' ) or (B.TA001 is null))");
  // The last argument lists aliases to leave out, separated by semicolons; one that does not
  // occur, like X below, does no harm.
  EXPECT_EQ(MakeBasePower(rights, "DB01", sql, "B"), "(( A.TA019='01' ) or (A.TA001 is null))");
  EXPECT_EQ(MakeBasePower(rights, "DB01", sql, "X;A;B"), "");
  EXPECT_EQ(MakeBasePower(rights, "DB01", "SELECT * FROM $$COPTC C", ""), "");
  // The count rules, not the length of the array: with 0 the entry behind it is ignored.
  EXPECT_EQ(MakeBasePower(VarArrayOf({Variant(0), Variant("MOCTA MOCTA.TA019='01'")}), "DB01", sql, ""), "");
}

TEST(LibStrsSQLTest, MakeBasePowerFindsTablesByCompanyPrefixWithoutDollars) {
  Variant rights = VarArrayOf({Variant(1), Variant("MOCTA MOCTA.TA019='01'")});
  const AnsiString expected = "(( A.TA019='01' ) or (A.TA001 is null))";
  // Besides the "$$" mark, a table is found by its database name and two dots. The caller may pass
  // the name with or without the dots, and a table of another database is passed over.
  EXPECT_EQ(MakeBasePower(rights, "DB01", "FROM DB01..MOCTA A WHERE", ""), expected);
  EXPECT_EQ(MakeBasePower(rights, "DB01..", "FROM DB01..MOCTA A WHERE", ""), expected);
  EXPECT_EQ(MakeBasePower(rights, "DB02", "FROM DB01..MOCTA A WHERE", ""), "");
  // Line breaks separate words just as blanks do.
  EXPECT_EQ(MakeBasePower(rights, "DB01", "FROM\r\n$$MOCTA\r\nA\r\nWHERE", ""), expected);
}

TEST(LibStrsSQLTest, MakeBasePowerCoversBothDialectsOfTheWorkOrderStatement) {
  Variant rights = VarArrayOf({Variant(3), Variant("MOCTA MOCTA.TA019='01'"), Variant("INVMB INVMB.MB025='P'"),
                               Variant("CMSMC CMSMC.MC004='1' AND CMSMC.MC005<>'N'")});
  // Clauses follow the order of the rights first and the order in the statement second: MOCTA and
  // its second appearance J, then B, C and K for INVMB, then H and G for CMSMC. The prefix is
  // exchanged at each place in a condition, so both MC004 and MC005 carry the alias.
  const AnsiString expected =
      "(( MOCTA.TA019='01' ) or (MOCTA.TA001 is null)) and (( J.TA019='01' ) or (J.TA001 is null)) and "
      "(( B.MB025='P' ) or (B.MB001 is null)) and (( C.MB025='P' ) or (C.MB001 is null)) and "
      "(( K.MB025='P' ) or (K.MB001 is null)) and "
      "(( H.MC004='1' AND H.MC005<>'N' ) or (H.MC001 is null)) and "
      "(( G.MC004='1' AND G.MC005<>'N' ) or (G.MC001 is null))";
  EXPECT_EQ(MakeBasePower(rights, "DB01", JoinDialect, ""), expected);
  EXPECT_EQ(MakeBasePower(rights, "DB01", CommaDialect, ""), expected);
  // Five of the seven aliases are left out, so J and G remain.
  EXPECT_EQ(MakeBasePower(rights, "DB01", CommaDialect, "MOCTA;B;C;K;H"),
            "(( J.TA019='01' ) or (J.TA001 is null)) and (( G.MC004='1' AND G.MC005<>'N' ) or (G.MC001 is null))");
}

TEST(LibStrsSQLTest, MakeBasePowerEndsForAliasesHoldingTheTableName) {
  // Exchanging "MOCTA." for "XMOCTA." leaves text that still holds "MOCTA.", so a replacement that
  // searched its own result again would never end. The condition names the table twice to show
  // that both places change exactly once.
  Variant rights = VarArrayOf({Variant(1), Variant("MOCTA MOCTA.TA019='01' OR MOCTA.TA020=''")});
  EXPECT_EQ(MakeBasePower(rights, "DB01", " $$MOCTA XMOCTA WHERE", ""),
            "(( XMOCTA.TA019='01' OR XMOCTA.TA020='' ) or (XMOCTA.TA001 is null))");
  // The second appearance has the table's own name as alias, so its condition has to come out
  // unchanged.
  EXPECT_EQ(MakeBasePower(rights, "DB01", " $$MOCTA AS MOCTA_1, $$MOCTA MOCTA", ""),
            "(( MOCTA_1.TA019='01' OR MOCTA_1.TA020='' ) or (MOCTA_1.TA001 is null)) and "
            "(( MOCTA.TA019='01' OR MOCTA.TA020='' ) or (MOCTA.TA001 is null))");
}

TEST(LibStrsSQLTest, MakeBasePowerSkipsLongerTableNamesAndEmptyEntries) {
  // "MOCTB" has no condition and " x" has no table name, so neither yields a clause although the
  // count includes them. $$MOCTAB must not match MOCTA: the name has to end where the table name
  // ends.
  Variant rights = VarArrayOf({Variant(3), Variant("MOCTA MOCTA.TA019='01'"), Variant("MOCTB"), Variant(" x")});
  EXPECT_EQ(MakeBasePower(rights, "DB01", " $$MOCTAB B, $$MOCTA A, $$MOCTB", ""),
            "(( A.TA019='01' ) or (A.TA001 is null))");
}

}  // namespace
