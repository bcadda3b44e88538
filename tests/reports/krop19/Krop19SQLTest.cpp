// The work-order statement's texts in both dialects, from the form's
// conditions and from the host's keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/runtime/Variant.h"
#include "reports/krop19/Krop19SQL.h"

namespace {

// The select list of dialect 0, compared character by character, so its uneven spacing and
// repeated columns count. The literal is cut at a fixed width, often inside a name: "MOCTA.TA0"
// and "06 AS TA006" join to MOCTA.TA006. An edit must not add a space at such a cut.
constexpr const char* GoldenSelect0 =
    "SELECT MOCTA.TA001 AS TA001,MOCTA.TA002 AS TA002,MOCTA.TA003 AS TA003,MOCTA.TA004 AS TA004,MOCTA.TA0"
    "06 AS TA006,MOCTA.TA007 AS TA007,MOCTA.TA009 AS TA009,MOCTA.TA010 AS TA010,MOCTA.TA011 AS TA011  ,MO"
    "CTA.TA012 AS TA012,MOCTA.TA014 AS TA014 ,MOCTA.TA015 AS TA015,MOCTA.TA016 AS TA016,MOCTA.TA019 AS TA"
    "019 ,MOCTA.TA017 AS TA017,MOCTA.TA018 AS TA018,MOCTA.TA020 AS TA020,MOCTA.TA021 AS TA021,MOCTA.TA022"
    " AS TA022,MOCTA.TA023 AS TA023,MOCTA.TA024 AS TA024,MOCTA.TA025 AS TA025,MOCTA.TA026 AS TA026  ,MOCT"
    "A.TA027 AS TA027,MOCTA.TA028 AS TA028,MOCTA.TA029 AS TA029,MOCTA.TA030 AS TA030, MOCTA.TA013 AS TA01"
    "3 ,MOCTA.TA031 AS TA031,MOCTA.TA032 AS TA032,MOCTA.TA034 AS TA034,MOCTA.TA035 AS TA035,MOCTA.TA036 A"
    "S TA036,MOCTA.TA037 AS TA037,MOCTA.TA038 AS TA038,MOCTA.TA039 AS TA039,TC012 AS COPTC012,TC004 AS CO"
    "PTC004,E.MA002 AS COPMA002,TD014 AS COPTD014,MOCTA.TA050 AS TA050,MOCTA.TA051 AS TA051,MOCTA.TA052 A"
    "S TA052,MOCTA.TA053 AS TA053,MOCTA.TA055 AS TA055,MOCTA.TA059 AS TA059,TC056,TC057,TC015,TC052,TC053"
    ",TC054,TC055,A.MB002 AS CMSMB002,H.MC002 AS CMSMC002A,MD002 AS CMSMD002,F.MA002 AS PURMA002,TB001,TB"
    "003,TB017,TB007,TB004,TB005,TB006,TB009,TB011,TB012,TB013,G.MC002 AS CMSMC002B,E.MA003 AS COPMA003,F"
    ".MA003 AS PURMA003,MOCTA.TA040 AS TA040,MOCTA.TA042 AS TA042,MOCTA.TA043 AS TA043,MOCTA.TA044 AS TA0"
    "44,MOCTA.TA049 AS TA049,MOCTA.TA045 AS TA045,MOCTA.TA048 AS TA048,TB019,TB020,TB021,F.MA008 AS PURMA"
    "008,F.MA010 AS PURMA010,F.MA013 AS PURMA013,F.MA014 AS PURMA014,F.MA015 AS PURMA015,F.MA046 AS PURMA"
    "046,MOCTA.TA015*MOCTA.TA022 AS TOTALC,I.MF004 AS MF004 ,F.MA009 AS PURMA009,F.MA012 AS PURMA012,F.MA"
    "048 AS PURMA048,F.MA049 AS PURMA049,F.MA050 AS PURMA050,F.MA051 AS PURMA051,F.MA052 AS PURMA052,F.MA"
    "011 AS PURMA011 ,K.MB002 AS JMOCTA006,K.MB003 AS KINVMB003,K.MB029 AS KINVMB029,MOCTA.TA005 AS TA005"
    " ,MOCTA.TA062 AS TA062 ,CMSMW.MW002 AS CMSMW002 ,MOCTA.TA056 AS TA056, MOCTA.TA057 AS TA057, MOCTA.T"
    "A058 AS TA058, MOCTA.TA059 AS TA059 ,MOCTA.TA033 AS TA033 ,MOCTA.TA041 AS TA041, MOCTA.TA046 AS TA04"
    "6,MOCTA.TA047 AS TA047,MOCTA.TA056 AS TA056,MOCTA.TA060 AS TA060 ,MOCTA.TA061 AS TA061,MOCTA.CREATOR"
    " AS CREATOR,L.MF002 AS MF002C1,M.MF002 AS MF002C2,TB010,TB014,TB015,TB016,TB018 ,COPMG.MG005 AS COPM"
    "G005,COPMG.MG006 AS COPMG006,MOCTA.TA071 AS TA071,MOCTA.TA072 AS TA072,NA003  ,MOCTA.UDF01 AS UDF01M"
    ", MOCTA.UDF02 AS UDF02M, MOCTA.UDF03 AS UDF03M, MOCTA.UDF04 AS UDF04M, MOCTA.UDF05 AS UDF05M, MOCTA."
    "UDF06 AS UDF06M,  MOCTA.UDF51 AS UDF51M, MOCTA.UDF52 AS UDF52M, MOCTA.UDF53 AS UDF53M, MOCTA.UDF54 A"
    "S UDF54M, MOCTA.UDF55 AS UDF55M, MOCTA.UDF56 AS UDF56M,  MOCTB.UDF01 AS UDF01D, MOCTB.UDF02 AS UDF02"
    "D, MOCTB.UDF03 AS UDF03D, MOCTB.UDF04 AS UDF04D, MOCTB.UDF05 AS UDF05D, MOCTB.UDF06 AS UDF06D,  MOCT"
    "B.UDF51 AS UDF51D, MOCTB.UDF52 AS UDF52D, MOCTB.UDF53 AS UDF53D, MOCTB.UDF54 AS UDF54D, MOCTB.UDF55 "
    "AS UDF55D, MOCTB.UDF56 AS UDF56D ,TB030,TB031 ,MOCTA.TA073 AS TA073,MOCTA.TA074 AS TA074 ,TQ003 ,MOC"
    "TA.TA064 AS TA064C,CMSME.ME002 AS ME002C ,CMSMQ.MQ002 AS CMSMQ002 ,MOCTB.TB027 AS TB027 ,MOCTA.TAC01"
    " AS TAC01 ,MOCTB.TBC03 AS TBC03  ,MOCTA.TA083 AS TA083,CMSNO.NO002 AS CMSNO002 ";

constexpr const char* GoldenJoinsWithLines0 =
    "LEFT JOIN $$MOCTB AS MOCTB ON MOCTA.TA001=TB001 AND MOCTA.TA002=TB002 LEFT JOIN $$CMSMQ AS CMSMQ ON "
    "MOCTA.TA001=MQ001 LEFT JOIN $$CMSMB AS A ON MOCTA.TA019=A.MB001 LEFT JOIN $$CMSMC AS H ON MOCTA.TA02"
    "0=H.MC001 LEFT JOIN $$CMSMD AS CMSMD ON MOCTA.TA021=MD001 LEFT JOIN $$INVMB AS B ON MOCTA.TA006=B.MB"
    "001 LEFT JOIN $$INVMB AS C ON TB003=C.MB001 LEFT JOIN $$COPTC AS D ON MOCTA.TA026=D.TC001 AND MOCTA."
    "TA027=D.TC002 LEFT JOIN $$COPMA AS E ON D.TC004=E.MA001 LEFT JOIN $$PURMA AS F ON MOCTA.TA032=F.MA00"
    "1 LEFT JOIN $$COPTD AS COPTD ON MOCTA.TA026=TD001 AND MOCTA.TA027=TD002 AND MOCTA.TA028=TD003 LEFT J"
    "OIN $$CMSMC AS G ON TB009=G.MC001 LEFT JOIN $$CMSMF AS I ON MOCTA.TA042=MF001 LEFT JOIN $$MOCTA AS J"
    " ON MOCTA.TA024=J.TA001 AND MOCTA.TA025=J.TA002 LEFT JOIN $$INVMB AS K ON J.TA006=K.MB001   LEFT JOI"
    "N $$ADMMF AS L ON MOCTA.CREATOR=L.MF001  LEFT JOIN $$ADMMF AS M ON MOCTA.TA041=M.MF001  LEFT JOIN $$"
    "CMSMW AS CMSMW ON CMSMW.MW001=MOCTB.TB006  LEFT JOIN $$COPMG AS COPMG ON MG001=D.TC004 AND MG002=COP"
    "TD.TD004 AND MG003=COPTD.TD014  LEFT JOIN $$CMSME AS CMSME ON CMSME.ME001=MOCTA.TA064  LEFT JOIN $$C"
    "MSNA AS CMSNA ON MOCTA.TA071=NA002 AND NA001='1'  LEFT JOIN $$COPTQ AS COPTQ ON COPTQ.TQ001=MOCTA.TA"
    "006 AND COPTQ.TQ002=MOCTA.TA073  LEFT JOIN $$CMSNO AS CMSNO ON MOCTA.TA083=CMSNO.NO001 ";

// Dialect 1 has a shorter list of its own that ends at KINVMB029, without the UDF columns and
// other later additions of dialect 0. A column added to one dialect is therefore not expected in
// the other.
constexpr const char* GoldenSelect1 =
    "SELECT MOCTA.TA001 AS TA001,MOCTA.TA002 AS TA002,MOCTA.TA003 AS TA003,MOCTA.TA004 AS TA004,MOCTA.TA0"
    "06 AS TA006,MOCTA.TA007 AS TA007,MOCTA.TA009 AS TA009,MOCTA.TA010 AS TA010,MOCTA.TA011 AS TA011,MOCT"
    "A.TA015 AS TA015,MOCTA.TA019 AS TA019,MOCTA.TA020 AS TA020,MOCTA.TA021 AS TA021,MOCTA.TA022 AS TA022"
    ",MOCTA.TA023 AS TA023,MOCTA.TA024 AS TA024,MOCTA.TA025 AS TA025,MOCTA.TA026 AS TA026,MOCTA.TA027 AS "
    "TA027,MOCTA.TA028 AS TA028,MOCTA.TA029 AS TA029,MOCTA.TA030 AS TA030, MOCTA.TA013 AS TA013,MOCTA.TA0"
    "32 AS TA032,MOCTA.TA034 AS TA034,MOCTA.TA035 AS TA035,TC012 AS COPTC012,TC004 AS COPTC004,E.MA002 AS"
    " COPMA002,TD014 AS COPTD014,MOCTA.TA050 AS TA050,MOCTA.TA051 AS TA051,MOCTA.TA052 AS TA052,MOCTA.TA0"
    "53 AS TA053,MOCTA.TA055 AS TA055,TC056,TC057,TC015,TC052,TC053,TC054,TC055,A.MB002 AS CMSMB002,H.MC0"
    "02 AS CMSMC002A,MD002 AS CMSMD002,F.MA002 AS PURMA002,TB001,TB003,TB017,TB007,TB004,TB005,TB006,TB00"
    "9,TB011,TB012,TB013,G.MC002 AS CMSMC002B,E.MA003 AS COPMA003,F.MA003 AS PURMA003,MOCTA.TA040 AS TA04"
    "0,MOCTA.TA042 AS TA042,MOCTA.TA043 AS TA043,MOCTA.TA044 AS TA044,MOCTA.TA049 AS TA049,MOCTA.TA045 AS"
    " TA045,MOCTA.TA048 AS TA048,TB019,TB020,TB021,F.MA008 AS PURMA008,F.MA010 AS PURMA010,F.MA013 AS PUR"
    "MA013,F.MA014 AS PURMA014,F.MA015 AS PURMA015,F.MA046 AS PURMA046,MOCTA.TA015*MOCTA.TA022 AS TOTALC,"
    "I.MF004 AS MF004 ,F.MA009 AS PURMA009,F.MA012 AS PURMA012,F.MA048 AS PURMA048,F.MA049 AS PURMA049,F."
    "MA050 AS PURMA050,F.MA051 AS PURMA051,F.MA052 AS PURMA052,F.MA011 AS PURMA011 ,K.MB002 AS JMOCTA006,"
    "K.MB003 AS KINVMB003,K.MB029 AS KINVMB029 ";

// The marker \x04 tells the builder that two ends follow. A01 and A03 give Between 'A01' and
// 'A03', equal ends give ='A01', one empty end gives >= or <=, and two empty ends give no
// condition.
Variant Range(const AnsiString& from, const AnsiString& to) {
  return VarArrayOf({Variant("\x04"), Variant(from), Variant(to)});
}
// The marker \x05 is followed by the chosen rows, each wrapped in an array of one value. S001 and
// S005 become IN ('S001', 'S005').
Variant List(std::initializer_list<const char*> rows) {
  std::vector<Variant> items{Variant("\x05")};
  for (const char* row : rows) items.push_back(VarArrayOf({Variant(row)}));
  return VarArrayOf(items);
}

// The form's condition values 0..11 for an in-house run of type 5101 with
// the form's defaults: status 未生产, approved, not printed.
std::vector<Variant> DefaultValues() {
  // The index decides the column: 1 TA030, 2 TA001, 3 TA002, 4 TA009, 5 TA019, 6 TA021, 7 TA032, 8
  // TA011, 9 TA013, 10 TA031, 11 TA040. Single values are fragments that the builder puts behind
  // the column name unchanged, so ='Y' with its trailing space becomes (MOCTA.TA013='Y' ). An
  // empty value adds nothing.
  return {Variant(),     Variant("='1'"), Variant("='5101'"), Range("", ""),    Range("", ""),   Variant(""),
          Range("", ""), Range("", ""),   Variant("='1'"),    Variant("='Y' "), Variant("= 0 "), Range("", "")};
}

// "功" in BIG5 is A5 5C: its trail byte is a backslash.
const AnsiString Big5("\xA5\x5C", 2);

// Runs the four combinations of the two switches. They change the first join and nothing else:
// select list, conditions and sort order stay the same.
TEST(Krop19SQLTest, DialectZeroJoinsLinesOnlyForDetailWithoutDailyPlan) {
  struct {
    bool Detail, Daily, Lines;
  } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}, {false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Detail << c.Daily);
    TKrop19SQLChoices choices;
    choices.DetailPrint = c.Detail;
    choices.DailyPrint = c.Daily;
    TKrop19SQLParts parts = BuildKrop19SQL(choices, 0, VarArrayOf(DefaultValues()));
    EXPECT_EQ(parts.Select, GoldenSelect0);
    EXPECT_EQ(parts.From, "FROM $$MOCTA AS MOCTA ");
    AnsiString joins = GoldenJoinsWithLines0;
    // 17 is the length of "MOCTA.TA002=TB002", so the addition goes to the end of the first join's
    // condition. That condition then asks for TA001 both equal to and different from TB001 and
    // matches no line. The left join still keeps the order, which comes out once with null line
    // columns.
    if (!c.Lines) joins.insert(joins.find("MOCTA.TA002=TB002") + 17, " AND TA001<>TB001");
    EXPECT_EQ(parts.Extra, joins);
    EXPECT_EQ(parts.Where,
              "WHERE 1=1  and (MOCTA.TA030='1') and (MOCTA.TA001='5101') and (MOCTA.TA011='1') and "
              "(MOCTA.TA013='Y' ) and (MOCTA.TA031= 0 ) ");
    EXPECT_EQ(parts.OrderBy, "ORDER BY TA001,TA002,TB003 ");
    // The parts are joined without separators, so each part that holds text has to end in its own
    // space.
    EXPECT_EQ(parts.Statement(), parts.Select + parts.From + parts.Extra + parts.Where + parts.OrderBy);
    EXPECT_EQ(parts.Statement().find("GROUP BY"), AnsiString::npos);
  }
}

// Dialect 1 lists its tables in FROM and marks outer joins with (+) in the WHERE text. Unlike
// dialect 0 it keeps the lines when detail and daily plan are both on, as the second case shows.
TEST(Krop19SQLTest, DialectOneJoinsByMarkersAndIgnoresTheDailySwitch) {
  struct {
    bool Detail, Daily, Lines;
  } cases[] = {{true, false, true}, {true, true, true}, {false, false, false}, {false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Detail << c.Daily);
    TKrop19SQLChoices choices;
    choices.SQLKind = 1;
    choices.DetailPrint = c.Detail;
    choices.DailyPrint = c.Daily;
    TKrop19SQLParts parts = BuildKrop19SQL(choices, 0, VarArrayOf(DefaultValues()));
    EXPECT_EQ(parts.Select, GoldenSelect1);
    EXPECT_EQ(parts.From,
              "FROM $$MOCTA MOCTA,$$MOCTB MOCTB,$$CMSMQ CMSMQ,$$CMSMB A,$$CMSMC H, $$CMSMD CMSMD,$$INVMB B,$$INVMB "
              "C,$$COPTC D,$$COPMA E,$$PURMA F, $$COPTD COPTD,$$CMSMC G ,$$CMSMF I, $$MOCTA J,$$INVMB K ");
    EXPECT_EQ(parts.Extra, "");  // never set in this dialect
    // The same contradiction as in dialect 0 switches the lines off. It carries the (+) marker
    // too, because a plain condition on TB001 would turn the outer join into a filter and drop the
    // orders themselves.
    AnsiString lines = c.Lines ? "" : "MOCTA.TA001<>TB001(+) AND ";
    // The join conditions open the WHERE text, so the form's conditions can follow with "and" and
    // no 1=1 is needed.
    EXPECT_EQ(parts.Where, "WHERE  MOCTA.TA001=TB001(+) AND MOCTA.TA002=TB002(+) AND " + lines +
                               "MOCTA.TA001=MQ001(+)  AND MOCTA.TA019=A.MB001(+) AND MOCTA.TA020=H.MC001(+) AND "
                               "MOCTA.TA021=MD001(+)  AND MOCTA.TA006=B.MB001(+) AND TB003=C.MB001(+) AND "
                               "MOCTA.TA026=D.TC001(+) AND MOCTA.TA027=D.TC002(+)  AND D.TC004=E.MA001(+) AND "
                               "MOCTA.TA032=F.MA001(+) AND MOCTA.TA026=TD001(+) AND MOCTA.TA027=TD002(+)  AND "
                               "MOCTA.TA028=TD003(+) AND TB009=G.MC001(+) AND MOCTA.TA042=MF001(+)  AND "
                               "MOCTA.TA024=J.TA001(+) AND MOCTA.TA025=J.TA002(+) AND J.TA006=K.MB001(+)  and "
                               "(MOCTA.TA030='1') and (MOCTA.TA001='5101') and (MOCTA.TA011='1') and "
                               "(MOCTA.TA013='Y' ) and (MOCTA.TA031= 0 ) ");
    EXPECT_EQ(parts.OrderBy, "ORDER BY TA001,TA002,TB003 ");
  }
}

// With an unknown dialect the conditions are still built. As no WHERE text precedes them, the
// first one opens with " Where " where the other dialects have " and ".
TEST(Krop19SQLTest, OtherDialectsBuildNoStatementBody) {
  TKrop19SQLChoices choices;
  choices.SQLKind = 2;
  TKrop19SQLParts parts = BuildKrop19SQL(choices, 0, VarArrayOf(DefaultValues()));
  EXPECT_EQ(parts.Select, "");
  EXPECT_EQ(parts.From, "");
  EXPECT_EQ(parts.Extra, "");
  EXPECT_EQ(parts.Where,
            " Where (MOCTA.TA030='1') and (MOCTA.TA001='5101') and (MOCTA.TA011='1') and (MOCTA.TA013='Y' ) and "
            "(MOCTA.TA031= 0 ) ");
}

// The WHERE text after "WHERE 1=1 " for the work-centre and supplier panels
// under each kind; every text keeps its parentheses balanced.
TEST(Krop19SQLTest, WorkCentreAndSupplierConditionsByKind) {
  // Kind 0 uses the centres, kind 1 the suppliers, and -1 both, joined by "or". Without a kind, a
  // centre condition opens an outer parenthesis that closes after the supplier condition, or at
  // once if there is none; suppliers alone get no outer pair. An upper bound on the centres also
  // accepts a null TA021, while one on the suppliers adds no such test. The uneven spaces are part
  // of the expected text.
  struct {
    const char* Name;
    int Kind;
    Variant Centres, Suppliers;
    const char* Where;
  } cases[] = {
      {"in-house ignores suppliers", 0, Range("A01", "A03"), Range("S001", "S002"),
       " and (MOCTA.TA030='1') and  (MOCTA.TA021 Between 'A01' and 'A03') "},
      {"outsourced ignores centres", 1, Range("A01", "A03"), Range("S001", "S002"),
       " and (MOCTA.TA030='2') and  (MOCTA.TA032 Between 'S001' and 'S002') "},
      {"no kind, both ranges", -1, Range("A01", "A03"), Range("S001", "S002"),
       " and  (( MOCTA.TA021 Between 'A01' and 'A03')  or  (MOCTA.TA032 Between 'S001' and 'S002')) "},
      {"no kind, centres alone", -1, Range("A01", "A03"), Range("", ""),
       " and  (( MOCTA.TA021 Between 'A01' and 'A03') ) "},
      {"no kind, supplier from", -1, Range("A01", "A01"), Range("S003", ""),
       " and  (( MOCTA.TA021='A01')  or  (MOCTA.TA032 >= 'S003')) "},
      {"no kind, supplier to", -1, Range("A02", ""), Range("", "S004"),
       " and  (( MOCTA.TA021>= 'A02') or  (MOCTA.TA032 <= 'S004')) "},
      {"no kind, centre upper bound alone", -1, Range("", "A02"), Range("", ""),
       " and ( (MOCTA.TA021<= 'A02' OR MOCTA.TA021 IS NULL )) "},
      {"no kind, centre upper bound and suppliers", -1, Range("", "A02"), Range("S001", "S002"),
       " and ( (MOCTA.TA021<= 'A02' OR MOCTA.TA021 IS NULL ) or  (MOCTA.TA032 Between 'S001' and 'S002')) "},
      {"no kind, supplier list", -1, Range("A01", "A03"), List({"S001", "S005"}),
       " and  (( MOCTA.TA021 Between 'A01' and 'A03')  or  (MOCTA.TA032 IN ('S001', 'S005'))) "},
      {"no kind, suppliers alone", -1, Range("", ""), Range("S001", "S002"),
       " and  (MOCTA.TA032 Between 'S001' and 'S002') "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TKrop19SQLChoices choices;
    choices.KindIndex = c.Kind;
    // The default values still hold a status and an approval; an index of -1 keeps both out of the
    // text. Together with the emptied type and print values below, this leaves the kind and the
    // two panels.
    choices.StatusIndex = choices.ApprovalIndex = -1;
    std::vector<Variant> values = DefaultValues();
    // Without a kind the value stays null, so no condition on TA030 appears.
    values[1] = c.Kind == 1 ? Variant("='2'") : c.Kind == 0 ? Variant("='1'") : Variant();
    values[2] = Variant("");
    values[6] = c.Centres;
    values[7] = c.Suppliers;
    values[10] = Variant("");
    AnsiString where = BuildKrop19SQL(choices, 0, VarArrayOf(values)).Where;
    EXPECT_EQ(where, AnsiString("WHERE 1=1 ") + c.Where);
    EXPECT_EQ(std::count(where.begin(), where.end(), '('), std::count(where.begin(), where.end(), ')'));
  }
}

// The conditions do not follow the index order: the TA040 range at index 11 comes right after the
// TA009 range at index 4, ahead of TA019. The supplier range stays empty and leaves no trace.
TEST(Krop19SQLTest, EveryFormConditionInItsPlace) {
  std::vector<Variant> values = DefaultValues();
  values[3] = Range("20240101001", "20240131999");
  values[4] = Range("20240105", "");
  values[5] = Variant("='01'");
  values[6] = List({"A01", "A02"});
  // With only an upper end, rows whose TA040 is null are accepted as well.
  values[11] = Range("", "20240331");
  EXPECT_EQ(BuildKrop19SQL(TKrop19SQLChoices{}, 0, VarArrayOf(values)).Where,
            "WHERE 1=1  and (MOCTA.TA030='1') and (MOCTA.TA001='5101') and  (MOCTA.TA002 Between '20240101001' and "
            "'20240131999')  and  (MOCTA.TA009>= '20240105') and  (MOCTA.TA040<= '20240331' OR MOCTA.TA040 IS NULL "
            ") and (MOCTA.TA019='01') and (MOCTA.TA021 IN ('A01', 'A02')) and (MOCTA.TA011='1') and "
            "(MOCTA.TA013='Y' ) and (MOCTA.TA031= 0 ) ");
}

TEST(Krop19SQLTest, ChoicesOfAllAddNoCondition) {
  // The first case passes empty values with the indexes 5 and 3, and the second passes real values
  // with 4 and 2. The third shows that an index of -1 outweighs a value that is filled in. The
  // print condition has no index here, so its value alone decides.
  struct {
    int Status, Approval;
    const char* StatusValue;
    const char* ApprovalValue;
    const char* PrintValue;
    const char* Where;
  } cases[] = {
      {5, 3, "", "", "", "WHERE 1=1  and (MOCTA.TA030='1') and (MOCTA.TA001='5101') "},
      {4, 2, "='y'", "='V' ", "<> 0 ",
       "WHERE 1=1  and (MOCTA.TA030='1') and (MOCTA.TA001='5101') and (MOCTA.TA011='y') and (MOCTA.TA013='V' ) "
       "and (MOCTA.TA031<> 0 ) "},
      // No selection in the status and approval lists ignores their values.
      {-1, -1, "='1'", "='Y' ", "", "WHERE 1=1  and (MOCTA.TA030='1') and (MOCTA.TA001='5101') "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Where);
    TKrop19SQLChoices choices;
    choices.StatusIndex = c.Status;
    choices.ApprovalIndex = c.Approval;
    std::vector<Variant> values = DefaultValues();
    values[8] = Variant(c.StatusValue);
    values[9] = Variant(c.ApprovalValue);
    values[10] = Variant(c.PrintValue);
    EXPECT_EQ(BuildKrop19SQL(choices, 0, VarArrayOf(values)).Where, c.Where);
  }
}

// With 1 as the second argument the values are the order's type and number, and the form's default
// conditions are absent. A quote is doubled, so 51'1 becomes '51''1', and a semicolon stays inside
// its literal. The backslash byte of the double-byte character is left single. An empty or absent
// key drops its condition, down to a bare WHERE 1=1.
TEST(Krop19SQLTest, HostKeysAreQuotedLiterals) {
  struct {
    Variant Keys;
    AnsiString Where;
  } cases[] = {
      {VarArrayOf({Variant("5101"), Variant("20240102001")}),
       "WHERE 1=1  and (MOCTA.TA001='5101') and (MOCTA.TA002='20240102001') "},
      {VarArrayOf({Variant("51'1"), Variant("1; DELETE FROM $$MOCTA")}),
       "WHERE 1=1  and (MOCTA.TA001='51''1') and (MOCTA.TA002='1; DELETE FROM $$MOCTA') "},
      {VarArrayOf({Variant(Big5), Variant("x" + Big5 + "'")}),
       "WHERE 1=1  and (MOCTA.TA001='" + Big5 + "') and (MOCTA.TA002='x" + Big5 + "''') "},
      {VarArrayOf({Variant(""), Variant("20240102001")}), "WHERE 1=1  and (MOCTA.TA002='20240102001') "},
      {VarArrayOf({Variant("5101")}), "WHERE 1=1  and (MOCTA.TA001='5101') "},
      {VarArrayOf({Variant(""), Variant("")}), "WHERE 1=1 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Where);
    // Default choices are passed along with the keys, yet no kind, status, approval or print
    // condition comes out of them.
    TKrop19SQLParts parts = BuildKrop19SQL(TKrop19SQLChoices{}, 1, c.Keys);
    EXPECT_EQ(parts.Where, c.Where);
    EXPECT_EQ(parts.Select, GoldenSelect0);
  }
  // With 2 as the second argument the given key is ignored and no condition is added.
  EXPECT_EQ(BuildKrop19SQL(TKrop19SQLChoices{}, 2, VarArrayOf({Variant("5101")})).Where, "WHERE 1=1 ");
}

// The literals of the form's panels follow the same quoting as the host's keys. No kind is chosen,
// so one text covers both panels.
TEST(Krop19SQLTest, PanelValuesAreQuotedLiterals) {
  TKrop19SQLChoices choices;
  choices.KindIndex = -1;
  std::vector<Variant> values = DefaultValues();
  values[1] = Variant();
  // The quote stands directly before the double-byte character: it is doubled, while the bytes A5
  // 5C behind it pass through unchanged.
  values[6] = Range("", "A'" + Big5);
  values[7] = Range("S';1", "S" + Big5);
  EXPECT_EQ(BuildKrop19SQL(choices, 0, VarArrayOf(values)).Where,
            "WHERE 1=1  and (MOCTA.TA001='5101') and ( (MOCTA.TA021<= 'A''" + Big5 +
                "' OR MOCTA.TA021 IS NULL ) or  (MOCTA.TA032 Between 'S'';1' and 'S" + Big5 +
                "'))  and (MOCTA.TA011='1') and (MOCTA.TA013='Y' ) and (MOCTA.TA031= 0 ) ");
  // The helper adds the outer quotes itself, so empty text gives a pair of quotes, a valid empty
  // literal, and not an empty string.
  EXPECT_EQ(QuotedSQLText("it's"), "'it''s'");
  EXPECT_EQ(QuotedSQLText(""), "''");
}

}  // namespace
