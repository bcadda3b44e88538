/*
 * Builds the work-order statement in parts, in one of two dialects: SQLKind 0 puts LEFT JOIN text
 * in Extra, SQLKind 1 puts outer joins marked (+) in Where. BuildKrop19SQL has SetDialectParts
 * fill the parts and open the condition text, then appends the form's conditions in mode 0 or the
 * host's keys in mode 1. That text is one string handed by reference from helper to helper, so the
 * order of calls is the order of the conditions. Where and OrderBy are set last, once it is
 * complete.
 */
#include "reports/krop19/Krop19SQL.h"

#include <string>

#include "frame/Edition.h"
#include "library/LibStrs.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/Variant.h"

namespace {

// The one-letter prefixes are aliases given by the joins, so this list works only together with
// LineJoins or NoLineJoins. The order's own TA columns are qualified because MOCTA is joined a
// second time as J. TOTALC is computed here as TA015 times TA022.
constexpr const char* SelectList0 =
    "SELECT MOCTA.TA001 AS TA001,MOCTA.TA002 AS TA002,MOCTA.TA003 AS TA003,MOCTA.TA004 AS TA004,MOCTA"
    ".TA006 AS TA006,MOCTA.TA007 AS TA007,MOCTA.TA009 AS TA009,MOCTA.TA010 AS TA010,MOCTA.TA011 AS TA"
    "011  ,MOCTA.TA012 AS TA012,MOCTA.TA014 AS TA014 ,MOCTA.TA015 AS TA015,MOCTA.TA016 AS TA016,MOCTA"
    ".TA019 AS TA019 ,MOCTA.TA017 AS TA017,MOCTA.TA018 AS TA018,MOCTA.TA020 AS TA020,MOCTA.TA021 AS T"
    "A021,MOCTA.TA022 AS TA022,MOCTA.TA023 AS TA023,MOCTA.TA024 AS TA024,MOCTA.TA025 AS TA025,MOCTA.T"
    "A026 AS TA026  ,MOCTA.TA027 AS TA027,MOCTA.TA028 AS TA028,MOCTA.TA029 AS TA029,MOCTA.TA030 AS TA"
    "030, MOCTA.TA013 AS TA013 ,MOCTA.TA031 AS TA031,MOCTA.TA032 AS TA032,MOCTA.TA034 AS TA034,MOCTA."
    "TA035 AS TA035,MOCTA.TA036 AS TA036,MOCTA.TA037 AS TA037,MOCTA.TA038 AS TA038,MOCTA.TA039 AS TA0"
    "39,TC012 AS COPTC012,TC004 AS COPTC004,E.MA002 AS COPMA002,TD014 AS COPTD014,MOCTA.TA050 AS TA05"
    "0,MOCTA.TA051 AS TA051,MOCTA.TA052 AS TA052,MOCTA.TA053 AS TA053,MOCTA.TA055 AS TA055,MOCTA.TA05"
    "9 AS TA059,TC056,TC057,TC015,TC052,TC053,TC054,TC055,A.MB002 AS CMSMB002,H.MC002 AS CMSMC002A,MD"
    "002 AS CMSMD002,F.MA002 AS PURMA002,TB001,TB003,TB017,TB007,TB004,TB005,TB006,TB009,TB011,TB012,"
    "TB013,G.MC002 AS CMSMC002B,E.MA003 AS COPMA003,F.MA003 AS PURMA003,MOCTA.TA040 AS TA040,MOCTA.TA"
    "042 AS TA042,MOCTA.TA043 AS TA043,MOCTA.TA044 AS TA044,MOCTA.TA049 AS TA049,MOCTA.TA045 AS TA045"
    ",MOCTA.TA048 AS TA048,TB019,TB020,TB021,F.MA008 AS PURMA008,F.MA010 AS PURMA010,F.MA013 AS PURMA"
    "013,F.MA014 AS PURMA014,F.MA015 AS PURMA015,F.MA046 AS PURMA046,MOCTA.TA015*MOCTA.TA022 AS TOTAL"
    "C,I.MF004 AS MF004 ,F.MA009 AS PURMA009,F.MA012 AS PURMA012,F.MA048 AS PURMA048,F.MA049 AS PURMA"
    "049,F.MA050 AS PURMA050,F.MA051 AS PURMA051,F.MA052 AS PURMA052,F.MA011 AS PURMA011 ,K.MB002 AS "
    "JMOCTA006,K.MB003 AS KINVMB003,K.MB029 AS KINVMB029,MOCTA.TA005 AS TA005 ,MOCTA.TA062 AS TA062 ,"
    "CMSMW.MW002 AS CMSMW002 ,MOCTA.TA056 AS TA056, MOCTA.TA057 AS TA057, MOCTA.TA058 AS TA058, MOCTA"
    ".TA059 AS TA059 ,MOCTA.TA033 AS TA033 ,MOCTA.TA041 AS TA041, MOCTA.TA046 AS TA046,MOCTA.TA047 AS"
    " TA047,MOCTA.TA056 AS TA056,MOCTA.TA060 AS TA060 ,MOCTA.TA061 AS TA061,MOCTA.CREATOR AS CREATOR,"
    "L.MF002 AS MF002C1,M.MF002 AS MF002C2,TB010,TB014,TB015,TB016,TB018 ,COPMG.MG005 AS COPMG005,COP"
    "MG.MG006 AS COPMG006,MOCTA.TA071 AS TA071,MOCTA.TA072 AS TA072,NA003 ";

constexpr const char* FromText0 = " FROM $$MOCTA AS MOCTA";

// Each table hangs on a LEFT JOIN, so an order without lines, customer order or supplier still
// gives a row. Lines multiply the rows: an order with three MOCTB lines comes back three times.
constexpr const char* LineJoins =
    " LEFT JOIN $$MOCTB AS MOCTB ON MOCTA.TA001=TB001 AND MOCTA.TA002=TB002 LEFT JOIN $$CMSMQ AS CMSM"
    "Q ON MOCTA.TA001=MQ001 LEFT JOIN $$CMSMB AS A ON MOCTA.TA019=A.MB001 LEFT JOIN $$CMSMC AS H ON M"
    "OCTA.TA020=H.MC001 LEFT JOIN $$CMSMD AS CMSMD ON MOCTA.TA021=MD001 LEFT JOIN $$INVMB AS B ON MOC"
    "TA.TA006=B.MB001 LEFT JOIN $$INVMB AS C ON TB003=C.MB001 LEFT JOIN $$COPTC AS D ON MOCTA.TA026=D"
    ".TC001 AND MOCTA.TA027=D.TC002 LEFT JOIN $$COPMA AS E ON D.TC004=E.MA001 LEFT JOIN $$PURMA AS F "
    "ON MOCTA.TA032=F.MA001 LEFT JOIN $$COPTD AS COPTD ON MOCTA.TA026=TD001 AND MOCTA.TA027=TD002 AND"
    " MOCTA.TA028=TD003 LEFT JOIN $$CMSMC AS G ON TB009=G.MC001 LEFT JOIN $$CMSMF AS I ON MOCTA.TA042"
    "=MF001 LEFT JOIN $$MOCTA AS J ON MOCTA.TA024=J.TA001 AND MOCTA.TA025=J.TA002 LEFT JOIN $$INVMB A"
    "S K ON J.TA006=K.MB001   LEFT JOIN $$ADMMF AS L ON MOCTA.CREATOR=L.MF001  LEFT JOIN $$ADMMF AS M"
    " ON MOCTA.TA041=M.MF001  LEFT JOIN $$CMSMW AS CMSMW ON CMSMW.MW001=MOCTB.TB006  LEFT JOIN $$COPM"
    "G AS COPMG ON MG001=D.TC004 AND MG002=COPTD.TD004 AND MG003=COPTD.TD014  LEFT JOIN $$CMSME AS CM"
    "SME ON CMSME.ME001=MOCTA.TA064  LEFT JOIN $$CMSNA AS CMSNA ON MOCTA.TA071=NA002 AND NA001='1' ";

// The first join asks for TA001=TB001 and TA001<>TB001 at once, which no line can meet. The order
// therefore keeps a single row with its TB columns null, and the select list needs no second
// version. The joins that hang on TB003, TB006 and TB009 find nothing either.
constexpr const char* NoLineJoins =
    " LEFT JOIN $$MOCTB AS MOCTB ON MOCTA.TA001=TB001 AND MOCTA.TA002=TB002 AND TA001<>TB001 LEFT JOI"
    "N $$CMSMQ AS CMSMQ ON MOCTA.TA001=MQ001 LEFT JOIN $$CMSMB AS A ON MOCTA.TA019=A.MB001 LEFT JOIN "
    "$$CMSMC AS H ON MOCTA.TA020=H.MC001 LEFT JOIN $$CMSMD AS CMSMD ON MOCTA.TA021=MD001 LEFT JOIN $$"
    "INVMB AS B ON MOCTA.TA006=B.MB001 LEFT JOIN $$INVMB AS C ON TB003=C.MB001 LEFT JOIN $$COPTC AS D"
    " ON MOCTA.TA026=D.TC001 AND MOCTA.TA027=D.TC002 LEFT JOIN $$COPMA AS E ON D.TC004=E.MA001 LEFT J"
    "OIN $$PURMA AS F ON MOCTA.TA032=F.MA001 LEFT JOIN $$COPTD AS COPTD ON MOCTA.TA026=TD001 AND MOCT"
    "A.TA027=TD002 AND MOCTA.TA028=TD003 LEFT JOIN $$CMSMC AS G ON TB009=G.MC001 LEFT JOIN $$CMSMF AS"
    " I ON MOCTA.TA042=MF001 LEFT JOIN $$MOCTA AS J ON MOCTA.TA024=J.TA001 AND MOCTA.TA025=J.TA002 LE"
    "FT JOIN $$INVMB AS K ON J.TA006=K.MB001   LEFT JOIN $$ADMMF AS L ON MOCTA.CREATOR=L.MF001  LEFT "
    "JOIN $$ADMMF AS M ON MOCTA.TA041=M.MF001  LEFT JOIN $$CMSMW AS CMSMW ON CMSMW.MW001=MOCTB.TB006 "
    " LEFT JOIN $$COPMG AS COPMG ON MG001=D.TC004 AND MG002=COPTD.TD004 AND MG003=COPTD.TD014  LEFT J"
    "OIN $$CMSME AS CMSME ON CMSME.ME001=MOCTA.TA064  LEFT JOIN $$CMSNA AS CMSNA ON MOCTA.TA071=NA002"
    " AND NA001='1' ";

// Supplies TQ003 of the column groups; without this join that column would have no table.
constexpr const char* ConfigurationJoin =
    " LEFT JOIN $$COPTQ AS COPTQ ON COPTQ.TQ001=MOCTA.TA006 AND COPTQ.TQ002=MOCTA.TA073 ";

// Supplies CMSNO.NO002, the last of the column groups.
constexpr const char* ProjectJoin = " LEFT JOIN $$CMSNO AS CMSNO ON MOCTA.TA083=CMSNO.NO001 ";

// Edition 7 reads no measure and no project: its joins lack CMSME and CMSNO.
constexpr const char* MeasureJoin = "LEFT JOIN $$CMSME AS CMSME ON CMSME.ME001=MOCTA.TA064  ";
constexpr const char* ConfigurationJoin7 = " LEFT JOIN $$COPTQ AS COPTQ ON TQ001=MOCTA.TA006 AND TQ002=MOCTA.TA073 ";

// The condition is true for every row. It lets AndCondition put " and " before each further
// condition and keeps the statement valid when none follows.
constexpr const char* WhereStart0 = " WHERE 1=1 ";

// Shorter than the list of kind 0, and neither the user columns nor the column groups are added to
// it. Its aliases come from FromText1.
constexpr const char* SelectList1 =
    "SELECT MOCTA.TA001 AS TA001,MOCTA.TA002 AS TA002,MOCTA.TA003 AS TA003,MOCTA.TA004 AS TA004,MOCTA"
    ".TA006 AS TA006,MOCTA.TA007 AS TA007,MOCTA.TA009 AS TA009,MOCTA.TA010 AS TA010,MOCTA.TA011 AS TA"
    "011,MOCTA.TA015 AS TA015,MOCTA.TA019 AS TA019,MOCTA.TA020 AS TA020,MOCTA.TA021 AS TA021,MOCTA.TA"
    "022 AS TA022,MOCTA.TA023 AS TA023,MOCTA.TA024 AS TA024,MOCTA.TA025 AS TA025,MOCTA.TA026 AS TA026"
    ",MOCTA.TA027 AS TA027,MOCTA.TA028 AS TA028,MOCTA.TA029 AS TA029,MOCTA.TA030 AS TA030, MOCTA.TA01"
    "3 AS TA013,MOCTA.TA032 AS TA032,MOCTA.TA034 AS TA034,MOCTA.TA035 AS TA035,TC012 AS COPTC012,TC00"
    "4 AS COPTC004,E.MA002 AS COPMA002,TD014 AS COPTD014,MOCTA.TA050 AS TA050,MOCTA.TA051 AS TA051,MO"
    "CTA.TA052 AS TA052,MOCTA.TA053 AS TA053,MOCTA.TA055 AS TA055,TC056,TC057,TC015,TC052,TC053,TC054"
    ",TC055,A.MB002 AS CMSMB002,H.MC002 AS CMSMC002A,MD002 AS CMSMD002,F.MA002 AS PURMA002,TB001,TB00"
    "3,TB017,TB007,TB004,TB005,TB006,TB009,TB011,TB012,TB013,G.MC002 AS CMSMC002B,E.MA003 AS COPMA003"
    ",F.MA003 AS PURMA003,MOCTA.TA040 AS TA040,MOCTA.TA042 AS TA042,MOCTA.TA043 AS TA043,MOCTA.TA044 "
    "AS TA044,MOCTA.TA049 AS TA049,MOCTA.TA045 AS TA045,MOCTA.TA048 AS TA048,TB019,TB020,TB021,F.MA00"
    "8 AS PURMA008,F.MA010 AS PURMA010,F.MA013 AS PURMA013,F.MA014 AS PURMA014,F.MA015 AS PURMA015,F."
    "MA046 AS PURMA046,MOCTA.TA015*MOCTA.TA022 AS TOTALC,I.MF004 AS MF004 ,F.MA009 AS PURMA009,F.MA01"
    "2 AS PURMA012,F.MA048 AS PURMA048,F.MA049 AS PURMA049,F.MA050 AS PURMA050,F.MA051 AS PURMA051,F."
    "MA052 AS PURMA052,F.MA011 AS PURMA011 ,K.MB002 AS JMOCTA006,K.MB003 AS KINVMB003,K.MB029 AS KINV"
    "MB029";

// The tables stand side by side without join conditions. Those are in the two Where texts below,
// and without one of them the tables would be multiplied with each other.
constexpr const char* FromText1 =
    " FROM $$MOCTA MOCTA,$$MOCTB MOCTB,$$CMSMQ CMSMQ,$$CMSMB A,$$CMSMC H, $$CMSMD CMSMD,$$INVMB B,$$I"
    "NVMB C,$$COPTC D,$$COPMA E,$$PURMA F, $$COPTD COPTD,$$CMSMC G ,$$CMSMF I, $$MOCTA J,$$INVMB K";

// The (+) marks the side that may be missing, so an order stays in the result without a matching
// row there.
constexpr const char* WhereWithLines1 =
    " WHERE  MOCTA.TA001=TB001(+) AND MOCTA.TA002=TB002(+) AND MOCTA.TA001=MQ001(+)  AND MOCTA.TA019="
    "A.MB001(+) AND MOCTA.TA020=H.MC001(+) AND MOCTA.TA021=MD001(+)  AND MOCTA.TA006=B.MB001(+) AND T"
    "B003=C.MB001(+) AND MOCTA.TA026=D.TC001(+) AND MOCTA.TA027=D.TC002(+)  AND D.TC004=E.MA001(+) AN"
    "D MOCTA.TA032=F.MA001(+) AND MOCTA.TA026=TD001(+) AND MOCTA.TA027=TD002(+)  AND MOCTA.TA028=TD00"
    "3(+) AND TB009=G.MC001(+) AND MOCTA.TA042=MF001(+)  AND MOCTA.TA024=J.TA001(+) AND MOCTA.TA025=J"
    ".TA002(+) AND J.TA006=K.MB001(+) ";

// Uses the same contradiction on TB001 as NoLineJoins. The <> condition needs its (+) as well:
// without it the comparison with a null TB001 would remove the order itself.
constexpr const char* WhereWithoutLines1 =
    " WHERE  MOCTA.TA001=TB001(+) AND MOCTA.TA002=TB002(+) AND MOCTA.TA001<>TB001(+) AND MOCTA.TA001="
    "MQ001(+)  AND MOCTA.TA019=A.MB001(+) AND MOCTA.TA020=H.MC001(+) AND MOCTA.TA021=MD001(+)  AND MO"
    "CTA.TA006=B.MB001(+) AND TB003=C.MB001(+) AND MOCTA.TA026=D.TC001(+) AND MOCTA.TA027=D.TC002(+) "
    " AND D.TC004=E.MA001(+) AND MOCTA.TA032=F.MA001(+) AND MOCTA.TA026=TD001(+) AND MOCTA.TA027=TD00"
    "2(+)  AND MOCTA.TA028=TD003(+) AND TB009=G.MC001(+) AND MOCTA.TA042=MF001(+)  AND MOCTA.TA024=J."
    "TA001(+) AND MOCTA.TA025=J.TA002(+) AND J.TA006=K.MB001(+) ";

// TA001 and TA002 are the names given in the select list; the tables MOCTA and J both have such
// columns. TB003 then sorts the lines within an order.
constexpr const char* OrderByText = " ORDER BY TA001,TA002,TB003 ";

// The commas make these texts depend on their order: the first begins with one to follow the
// select list, the first three end with one, and the last ends without, because each column group
// brings its own.
constexpr const char* UserColumns[] = {
    " ,MOCTA.UDF01 AS UDF01M, MOCTA.UDF02 AS UDF02M, MOCTA.UDF03 AS UDF03M, MOCTA.UDF04 AS UDF04M, MO"
    "CTA.UDF05 AS UDF05M, MOCTA.UDF06 AS UDF06M, ",
    " MOCTA.UDF51 AS UDF51M, MOCTA.UDF52 AS UDF52M, MOCTA.UDF53 AS UDF53M, MOCTA.UDF54 AS UDF54M, MOC"
    "TA.UDF55 AS UDF55M, MOCTA.UDF56 AS UDF56M, ",
    " MOCTB.UDF01 AS UDF01D, MOCTB.UDF02 AS UDF02D, MOCTB.UDF03 AS UDF03D, MOCTB.UDF04 AS UDF04D, MOC"
    "TB.UDF05 AS UDF05D, MOCTB.UDF06 AS UDF06D, ",
    " MOCTB.UDF51 AS UDF51D, MOCTB.UDF52 AS UDF52D, MOCTB.UDF53 AS UDF53D, MOCTB.UDF54 AS UDF54D, MOC"
    "TB.UDF55 AS UDF55D, MOCTB.UDF56 AS UDF56D "};

// Each group begins with a comma and can be appended to any complete list. The ME002, TQ003 and
// NO002 columns need the CMSME, COPTQ and CMSNO joins, so a group and its join have to be added or
// removed together.
constexpr const char* ColumnGroups[] = {",TB030,TB031 ",
                                        ",MOCTA.TA073 AS TA073,MOCTA.TA074 AS TA074 ",
                                        ",TQ003 ",
                                        ",MOCTA.TA064 AS TA064C,CMSME.ME002 AS ME002C ",
                                        ",CMSMQ.MQ002 AS CMSMQ002 ",
                                        ",MOCTB.TB027 AS TB027 ",
                                        ",MOCTA.TAC01 AS TAC01 ,MOCTB.TBC03 AS TBC03",
                                        " ,MOCTA.TA083 AS TA083,CMSNO.NO002 AS CMSNO002 "};

// Edition 7 selects the configuration columns alone.
constexpr const char* ColumnGroups7[] = {ColumnGroups[1], ColumnGroups[2]};

// Searches for the exact text, including its two trailing blanks, so an edit to the CMSME join in
// LineJoins or NoLineJoins must be repeated in MeasureJoin. If the text is not found, the joins
// come back unchanged.
AnsiString WithoutMeasureJoin(AnsiString joins) {
  const size_t at = joins.find(MeasureJoin);
  if (at != AnsiString::npos) joins.erase(at, std::char_traits<char>::length(MeasureJoin));
  return joins;
}

// Puts a part into standard form: no outer blanks, its keyword in front, one blank at the end. "
// WHERE 1=1 " becomes "WHERE 1=1 ", while a text without the keyword gets it added. The upper-case
// copy serves the test alone, so literals inside the part keep their letter case.
AnsiString PartText(const AnsiString& keyword, const char* test, const AnsiString& text) {
  AnsiString trimmed = Trim(text);
  if (!UpperCase(trimmed).starts_with(test)) trimmed = keyword + trimmed;
  return trimmed + " ";
}

// The element at Index, or Empty past the array's end.
AnsiString ParamText(const Variant& params, int index) {
  // The index is the array's own, not an offset from its lower bound, and an index below the lower
  // bound also gives an empty text.
  const Variant& list = params.Deref();
  if (!list.IsArray() || index < list.LowBound() || index > list.HighBound()) return {};
  return VarToStr(list[index]);
}

// Returns the element itself instead of its text, because a range or list is an array in its own
// right and SPSQLStr needs it whole. Outside the bounds the result is an Empty Variant.
Variant Param(const Variant& params, int index) {
  const Variant& list = params.Deref();
  if (!list.IsArray() || index < list.LowBound() || index > list.HighBound()) return {};
  return list[index];
}

// A range with an upper bound alone: its condition names the field twice.
bool IsUpperBoundOnly(const Variant& value) {
  // In such a value element 1 is the lower bound and element 2 the upper one: an empty element 1
  // with W200 in element 2 answers true.
  return ConditionKind(value) == 0 && ParamText(value, 1).empty() && !ParamText(value, 2).empty();
}

// The work-centre condition that leaves exactly one parenthesis open for
// AppendOrRangeCondition to close; answers whether it made one.
bool OpenWorkCentreCondition(AnsiString& where, const Variant& value) {
  // The parenthesis travels as part of the field's name, which works as long as the condition
  // names the field once. An empty result means that no condition was added and no parenthesis is
  // open.
  if (!IsUpperBoundOnly(value)) return !SPSQLStr(where, "( MOCTA.TA021", value, 1).empty();
  // With the field named twice, the same trick would open two parentheses. The condition is
  // therefore built against a scratch string, given one parenthesis by hand and joined to the real
  // text below.
  AnsiString unused;
  AnsiString condition = "(" + SPSQLStr(unused, "MOCTA.TA021", value, 1);
  where = where.empty() ? "Where " + condition : where + " and " + condition;
  return true;
}

void SetDialectParts(const TKrop19SQLChoices& choices, TKrop19SQLParts& parts, AnsiString& where) {
  switch (choices.SQLKind) {
    case 0:
      // SetSelect can be called repeatedly on its own growing result: the text already starts with
      // SELECT, so no second keyword is added, and the blanks at the end shrink to one each time.
      parts.SetSelect(SelectList0);
      {
        AnsiString columns = parts.Select;
        for (const char* text : UserColumns) columns += text;
        parts.SetSelect(columns);
      }
      if constexpr (Edition7) {
        for (const char* group : ColumnGroups7) parts.SetSelect(parts.Select + group);
        parts.SetFrom(FromText0);
        parts.SetExtra(WithoutMeasureJoin(choices.DetailPrint ? LineJoins : NoLineJoins));
        parts.SetExtra(parts.Extra + ConfigurationJoin7);
      } else {
        for (const char* group : ColumnGroups) parts.SetSelect(parts.Select + group);
        parts.SetFrom(FromText0);
        // The daily layouts get one row per order even when detail printing is ticked. The edition
        // 7 branch has no such test, as its form always reports daily printing as off.
        parts.SetExtra(choices.DetailPrint && !choices.DailyPrint ? LineJoins : NoLineJoins);
        parts.SetExtra(parts.Extra + ConfigurationJoin);
        parts.SetExtra(parts.Extra + ProjectJoin);
      }
      where = WhereStart0;
      break;
    // Extra stays empty in this dialect, and the condition text starts with the joins, so the
    // form's conditions must be appended to it and not replace it.
    case 1:
      parts.SetSelect(SelectList1);
      parts.SetFrom(FromText1);
      where = choices.DetailPrint ? WhereWithLines1 : WhereWithoutLines1;
      break;
    // For any other kind Select, From and Extra stay empty, and the condition text starts empty as
    // well.
    default:
      break;
  }
}

// Reads the values by the numbers that the option form gave them, 1 to 11. A text value already
// holds its operator, while ranges and lists are passed whole to SPSQLStr.
void AddFormConditions(const TKrop19SQLChoices& choices, const Variant& params, AnsiString& where) {
  AnsiString part;
  if (choices.KindIndex == 0 || choices.KindIndex == 1) AndCondition(where, "MOCTA.TA030", part, ParamText(params, 1));
  if (!ParamText(params, 2).empty()) AndCondition(where, "MOCTA.TA001", part, ParamText(params, 2));
  SPSQLStr(where, "MOCTA.TA002", Param(params, 3), 1);
  SPSQLStr(where, "MOCTA.TA009", Param(params, 4), 1);
  SPSQLStr(where, "MOCTA.TA040", Param(params, 11), 1);
  if (!ParamText(params, 5).empty()) AndCondition(where, "MOCTA.TA019", part, ParamText(params, 5));
  // An in-house order is selected by work centre and an outsourced one by supplier. With neither
  // kind chosen an order may match either, so the two ranges are joined with "or" in one pair of
  // parentheses.
  switch (choices.KindIndex) {
    case 0:
      SPSQLStr(where, "MOCTA.TA021", Param(params, 6), 1);
      break;
    case 1:
      SPSQLStr(where, "MOCTA.TA032", Param(params, 7), 1);
      break;
    default:
      // With no work-centre condition there is no parenthesis to close, and the supplier range is
      // added like any other condition.
      if (OpenWorkCentreCondition(where, Param(params, 6)))
        AppendOrRangeCondition(where, "MOCTA.TA032", part, Param(params, 7));
      else
        SPSQLStr(where, "MOCTA.TA032", Param(params, 7), 1);
  }
  // Index 5 passes this test, but the form stores an empty text for it, which AndCondition
  // ignores.
  if (choices.StatusIndex >= 0 && choices.StatusIndex <= 5)
    AndCondition(where, "MOCTA.TA011", part, ParamText(params, 8));
  if (choices.ApprovalIndex >= 0 && choices.ApprovalIndex <= 2)
    AndCondition(where, "MOCTA.TA013", part, ParamText(params, 9));
  // Needs no test of the choice, since the form's entry for "all" is an empty text and adds
  // nothing.
  AndCondition(where, "MOCTA.TA031", part, ParamText(params, 10));
}

// The host names an order by plain values, so the operator and the quotes are added here. An empty
// or absent key adds no condition of its own.
void AddHostConditions(const Variant& keys, AnsiString& where) {
  AnsiString part;
  if (!ParamText(keys, 0).empty()) AndCondition(where, "MOCTA.TA001", part, "=" + QuotedSQLText(ParamText(keys, 0)));
  if (!ParamText(keys, 1).empty()) AndCondition(where, "MOCTA.TA002", part, "=" + QuotedSQLText(ParamText(keys, 1)));
}

}  // namespace

void TKrop19SQLParts::SetSelect(const AnsiString& text) { Select = PartText("Select ", "SELECT ", text); }
void TKrop19SQLParts::SetFrom(const AnsiString& text) { From = PartText(" From ", "FROM ", text); }
// The joins bring their own LEFT JOIN words, so no keyword is tested or added.
void TKrop19SQLParts::SetExtra(const AnsiString& text) { Extra = Trim(text) + " "; }
void TKrop19SQLParts::SetWhere(const AnsiString& text) { Where = PartText(" Where ", "WHERE ", text); }
void TKrop19SQLParts::SetOrderBy(const AnsiString& text) { OrderBy = PartText(" Order by ", "ORDER BY ", text); }

// The parts can be joined without separators because each setter leaves one blank at the end.
AnsiString TKrop19SQLParts::Statement() const { return Select + From + Extra + Where + OrderBy; }

// Doubles each apostrophe so that it stays inside the literal: O'Neil becomes 'O''Neil'. An empty
// text gives ''.
AnsiString QuotedSQLText(const AnsiString& text) {
  AnsiString result = "'";
  for (char c : text) result += c == '\'' ? AnsiString("''") : AnsiString(1, c);
  return result + "'";
}

// Appends one parenthesised condition. TA030 with ='1' turns WHERE 1=1 into WHERE 1=1 and
// (MOCTA.TA030='1'), and an empty text receives the condition without "and". An empty field or
// condition changes neither where nor part.
void AndCondition(AnsiString& where, const AnsiString& field, AnsiString& part, const AnsiString& condition) {
  if (field.empty() || condition.empty()) return;
  part = "(" + field + condition + ")";
  where = where.empty() ? part : where + " and " + part;
}

// Expects exactly one open parenthesis in the text, left by OpenWorkCentreCondition, and closes it
// in every branch. The bounds S1 and S5 give: or (MOCTA.TA032 Between 'S1' and 'S5')), where the
// second parenthesis is the closing one.
void AppendOrRangeCondition(AnsiString& where, const AnsiString& field, AnsiString& part, const Variant& value) {
  part.clear();
  // A list is built against a scratch string, because SPSQLStr would otherwise add it to the real
  // condition text itself instead of leaving the "or" to this function.
  if (ConditionKind(value) == 1) {
    AnsiString unused;
    AnsiString list = SPSQLStr(unused, field, value, 1);
    if (!list.empty()) part = " " + list + ")";
  } else {
    AnsiString from = ParamText(value, 1), to = ParamText(value, 2);
    if (!from.empty() && !to.empty())
      part = " (" + field + " Between " + QuotedSQLText(from) + " and " + QuotedSQLText(to) + ")) ";
    else if (!from.empty())
      part = " (" + field + " >= " + QuotedSQLText(from) + "))";
    else if (!to.empty())
      part = " (" + field + " <= " + QuotedSQLText(to) + "))";
  }
  // Without a supplier value the parenthesis must still be closed, which leaves the work-centre
  // condition standing alone.
  if (part.empty())
    where += ")";
  else
    where = where.empty() ? part : where + " or " + part;
}

// The dialect comes first because it supplies the start of the condition text. With SQLKind 0,
// mode 1 and the keys 5101 and 0001, the Where part reads WHERE 1=1 and (MOCTA.TA001='5101') and
// (MOCTA.TA002='0001'). A mode other than 0 or 1 adds no conditions.
TKrop19SQLParts BuildKrop19SQL(const TKrop19SQLChoices& choices, int32_t mode, const Variant& params) {
  TKrop19SQLParts parts;
  AnsiString where;
  SetDialectParts(choices, parts, where);
  if (mode == 0)
    AddFormConditions(choices, params, where);
  else if (mode == 1)
    AddHostConditions(params, where);
  parts.SetWhere(where);
  parts.SetOrderBy(OrderByText);
  return parts;
}
