// The work-order statement of the LEFT JOIN dialect on the application
// server over the demo company: it selects the rows a hand-written query
// over the same tables selects, on both storages.
#include <gtest/gtest.h>

#include <algorithm>

#include "library/LibStrs.h"
#include "peers/appserver/DataPacket.h"
#include "peers/appserver/ServerText.h"
#include "peers/appserver/SqlText.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Variant.h"
#include "reports/krop19/Krop19DailyQueries.h"
#include "reports/krop19/Krop19SQL.h"
#include "tests/peers/appserver/ServerFixture.h"

namespace {

using TKeys = std::vector<AnsiString>;

// A range value is the marker \x04 followed by its two ends. An empty end leaves that side open,
// and two empty ends add no condition.
Variant Range(const AnsiString& from, const AnsiString& to) {
  return VarArrayOf({Variant("\x04"), Variant(from), Variant(to)});
}

// Condition values 1..11 with nothing chosen but the type.
std::vector<Variant> TypeOnly(const char* type) {
  // Tests overwrite single entries by index, so the order is fixed: 1 is compared with TA030, 2
  // with TA001, 6 with TA021, 7 with TA032 and 9 with TA013. A chosen value is an SQL fragment
  // that carries its own operator, such as ='5101'.
  return {Variant(),     Variant(),     Variant("='" + AnsiString(type) + "'"),
          Range("", ""), Range("", ""), Variant(""),
          Range("", ""), Range("", ""), Variant(""),
          Variant(""),   Variant(""),   Range("", "")};
}

// A null item becomes empty text, so a row without a line reads "5101|X1|" whichever of the two
// paths it was read by.
AnsiString KeyText(const Variant& type, const Variant& number, const Variant& item) {
  return VarToStr(type) + "|" + VarToStr(number) + "|" + (item.IsNull() ? AnsiString() : VarToStr(item));
}

// Compares two ways to the same rows: ReportKeys sends the built statement through the server's
// provider call, StoredKeys runs a hand-written one directly on the storage. Both reduce a row to
// the text of KeyText, so the lists can be compared although their columns differ.
class Krop19SQLServerTest : public TServerTest {
 protected:
  // Type, number and item of every row the report's statement answers.
  TKeys ReportKeys(const AnsiString& sql, Variant params = {}) {
    Variant server = SignedIn();
    Variant recsOut, ownerData;
    Variant packet =
        server.Call("AS_GetRecords", {Variant("Provider1"), Variant(-1), Variant::ByRef(recsOut), Variant(0),
                                      Variant(sql), Variant::ByRef(params), Variant::ByRef(ownerData)});
    EXPECT_TRUE(IsDataPacket(packet));
    std::vector<TPacketField> fields = PacketFields(packet);
    // The report's select list is long, so columns are found by name. A missing name records a
    // failure and falls back to column 0, which lets the test go on to its other checks.
    auto index = [&](const char16_t* name) {
      for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].Name == name) return i;
      ADD_FAILURE() << WideToAnsi(name);
      return size_t{0};
    };
    size_t type = index(u"TA001"), number = index(u"TA002"), item = index(u"TB003");
    TKeys keys;
    for (int r = 0; r < PacketRowCount(packet); ++r) {
      const Variant& row = PacketRow(packet, r);
      keys.push_back(KeyText(row[type], row[number], row[item]));
    }
    return keys;
  }
  // The same keys from a statement that names TA001, TA002 and TB003, read
  // past the server.
  TKeys StoredKeys(const AnsiString& sql) {
    std::unique_ptr<TStorage> storage = OpenServerStorage(settings_);
    storage->UseCompany(DemoCompanyDB);
    // The translation gets the company's schema and the storage's dialect, so one text with $$
    // table names serves both storages.
    TRowSet rows =
        storage->Query(TranslateClientSql(sql, storage->CompanySchema(DemoCompanyDB), storage->Dialect()).Text, {});
    TKeys keys;
    // Columns are read by position here, so a hand-written statement must select type, number and
    // item in this order.
    for (const Variant& row : rows.Rows) keys.push_back(KeyText(row[0], row[1], row[2]));
    return keys;
  }
  void Store(const AnsiString& sql, const std::vector<Variant>& values = {}) {
    std::unique_ptr<TStorage> storage = OpenServerStorage(settings_);
    storage->UseCompany(DemoCompanyDB);
    storage->Execute(TranslateClientSql(sql, storage->CompanySchema(DemoCompanyDB), storage->Dialect()).Text, values);
  }
  // The hand-written result must not be empty, or two empty lists would count as equal. Order is
  // checked on the report's rows before both lists are sorted, because the hand-written statements
  // have no ORDER BY. Duplicates stay in the lists, so a row that a join multiplies fails the
  // comparison.
  void ExpectSameKeys(const AnsiString& report, const AnsiString& handWritten, bool ordered) {
    TKeys got = ReportKeys(report), expected = StoredKeys(handWritten);
    EXPECT_FALSE(expected.empty());
    if (ordered) EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
  }
};

// The left join keeps an order that has no lines as one row with a null item. The text ends in
// WHERE, so each test appends its condition.
constexpr const char* PerLine =
    "SELECT MOCTA.TA001, MOCTA.TA002, TB003 FROM $$MOCTA AS MOCTA LEFT JOIN $$MOCTB AS MOCTB ON "
    "MOCTA.TA001=MOCTB.TB001 AND MOCTA.TA002=MOCTB.TB002 WHERE ";
// NULL stands in for the item, giving StoredKeys the third column it reads.
constexpr const char* PerOrder = "SELECT TA001, TA002, NULL FROM $$MOCTA AS MOCTA WHERE ";

// The daily plan outranks the detail switch: with both on, the report answers one row for each
// order, just as with detail off.
TEST_P(Krop19SQLServerTest, OneRowPerLineOrPerOrder) {
  struct {
    const char* Name;
    bool Detail, Daily;
    const char* HandWritten;
  } cases[] = {
      {"lines", true, false, PerLine},
      {"orders", false, false, PerOrder},
      {"daily plan", true, true, PerOrder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TKrop19SQLChoices choices;
    choices.DetailPrint = c.Detail;
    choices.DailyPrint = c.Daily;
    choices.StatusIndex = 5;
    std::vector<Variant> values = TypeOnly("5101");
    values[1] = Variant("='1'");
    values[9] = Variant("='Y' ");
    AnsiString sql = BuildKrop19SQL(choices, 0, VarArrayOf(values)).Statement();
    ExpectSameKeys(sql, AnsiString(c.HandWritten) + "MOCTA.TA030='1' AND MOCTA.TA001='5101' AND MOCTA.TA013='Y'",
                   c.Detail && !c.Daily);
  }
}

TEST_P(Krop19SQLServerTest, RangesOfEveryKind) {
  // A kind ignores the other panel's range, so the first two cases fill both ranges but compare
  // with one column. Without a kind the two are joined by OR. For an upper bound alone the report
  // also accepts a null TA021, which the hand-written condition leaves out; the two agree as long
  // as no 5201 order outside S002 to S006 has a null centre.
  struct {
    const char* Name;
    int Kind;
    const char* Type;
    Variant Centres, Suppliers;
    const char* HandWritten;
  } cases[] = {
      {"in-house centres", 0, "5101", Range("A01", "A03"), Range("S001", "S010"),
       "TA001='5101' AND TA021 BETWEEN 'A01' AND 'A03'"},
      {"outsourced suppliers", 1, "5201", Range("A01", "A03"), Range("S001", "S004"),
       "TA001='5201' AND TA032 BETWEEN 'S001' AND 'S004'"},
      {"no kind, centre upper bound and suppliers", -1, "5201", Range("", "A02"), Range("S002", "S006"),
       "TA001='5201' AND (TA021 <= 'A02' OR TA032 BETWEEN 'S002' AND 'S006')"},
      {"no kind, centres from", -1, "5101", Range("B01", ""), Range("", ""), "TA001='5101' AND TA021 >= 'B01'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TKrop19SQLChoices choices;
    choices.DetailPrint = false;
    choices.KindIndex = c.Kind;
    choices.StatusIndex = choices.ApprovalIndex = -1;
    std::vector<Variant> values = TypeOnly(c.Type);
    // The kind is given twice, as an index in the choices and as a fragment for TA030, and the two
    // have to agree.
    values[1] = c.Kind == 0 ? Variant("='1'") : c.Kind == 1 ? Variant("='2'") : Variant();
    values[6] = c.Centres;
    values[7] = c.Suppliers;
    ExpectSameKeys(BuildKrop19SQL(choices, 0, VarArrayOf(values)).Statement(), AnsiString(PerOrder) + c.HandWritten,
                   false);
  }
}

// The send-status condition on the dedicated column and the per-table rights
// clause of a user limited to factory 01, put into the WHERE text as the
// report framework puts them.
TEST_P(Krop19SQLServerTest, SendStatusAndDataRightsFilters) {
  TKrop19SQLChoices choices;
  choices.DetailPrint = false;
  choices.KindIndex = -1;
  choices.StatusIndex = choices.ApprovalIndex = -1;
  std::vector<Variant> values = TypeOnly("");
  // TypeOnly("") yields the fragment ='', which would ask for orders with a blank type; an empty
  // value drops the condition.
  values[2] = Variant("");
  TKrop19SQLParts parts = BuildKrop19SQL(choices, 0, VarArrayOf(values));
  AnsiString where = parts.Where, part;
  AndCondition(where, "MOCTA.TA200", part, "<> 0 ");
  parts.SetWhere(where);
  AnsiString sql = parts.Statement();
  AnsiString rights = MakeBasePower(VarArrayOf({Variant(1), Variant("MOCTA MOCTA.TA019='01'")}), DemoCompanyDB,
                                    sql.substr(sql.find("FROM ")), "");
  // 6 is the length of "WHERE ", so the rights clause lands directly behind the keyword and is
  // joined by AND to the conditions that follow.
  sql.insert(sql.find("WHERE ") + 6, rights + " AND ");
  ExpectSameKeys(sql, AnsiString(PerOrder) + "TA200 <> 0 AND TA019='01'", false);
}

TEST_P(Krop19SQLServerTest, QuotesAndSemicolonsSelectByTheirValue) {
  Store("INSERT INTO $$MOCTA (TA001, TA002, TA021, TA030, TA031) VALUES ('5101', 'Q''1;2', 'A''9;', '1', 0)");
  Store("INSERT INTO $$MOCTB (TB001, TB002, TB003, TB006) VALUES ('5101', 'Q''1;2', 'M0001', '0010')");
  TKrop19SQLChoices choices;
  std::vector<Variant> values = TypeOnly("5101");
  values[1] = Variant("='1'");
  // Equal ends select the single value. The stored number is Q'1;2, since the doubled quote in the
  // INSERT stands for one.
  values[3] = Range("Q'1;2", "Q'1;2");
  values[6] = Range("A'9;", "");
  EXPECT_EQ(ReportKeys(BuildKrop19SQL(choices, 0, VarArrayOf(values)).Statement()), TKeys{"5101|Q'1;2|M0001"});
  EXPECT_EQ(ReportKeys(BuildKrop19SQL(choices, 1, VarArrayOf({Variant("5101"), Variant("Q'1;2")})).Statement()),
            TKeys{"5101|Q'1;2|M0001"});
  // Here the keys hold a quote and a second statement as text. They match no order, and the last
  // check shows that the orders are still there.
  EXPECT_EQ(
      ReportKeys(
          BuildKrop19SQL(choices, 1, VarArrayOf({Variant("5101'"), Variant("1; DELETE FROM $$MOCTA")})).Statement()),
      TKeys{});
  EXPECT_FALSE(StoredKeys(AnsiString(PerOrder) + "1=1").empty());
}

// The daily layouts' own queries, the order's keys as parameters.
TEST_P(Krop19SQLServerTest, TheDailyLayoutsQueriesOfOneOrder) {
  const TKeys orders = StoredKeys(AnsiString(PerOrder) + "TA001='5101'");
  ASSERT_FALSE(orders.empty());
  // A key looks like "5101|X1|": the number starts at 5, behind the type and its bar, and runs to
  // the next bar at 7, so the length is 7 - 5 = 2.
  const AnsiString number = orders.front().substr(5, orders.front().find('|', 5) - 5);
  const Variant keys =
      VarArrayOf({VarArrayOf({Variant("TA001"), Variant("5101")}), VarArrayOf({Variant("TA002"), Variant(number)})});
  const AnsiString order = "TA001='5101' AND MOCTA.TA002='" + number + "'";
  // Neither list is sorted here, so both statements must also answer the lines in the same order.
  EXPECT_EQ(ReportKeys(DailyMaterialLinesQuery(true), keys), StoredKeys(AnsiString(PerLine) + "MOCTA." + order));
  EXPECT_EQ(ReportKeys(DailyMaterialLinesQuery(false), keys), TKeys{});

  Variant server = SignedIn();
  Variant recsOut, params = keys, ownerData;
  Variant plan =
      server.Call("AS_GetRecords", {Variant("Provider2"), Variant(-1), Variant::ByRef(recsOut), Variant(0),
                                    Variant(DailyPlanQuery()), Variant::ByRef(params), Variant::ByRef(ownerData)});
  EXPECT_EQ(PacketRowCount(plan),
            StoredValue("SELECT COUNT(*) FROM $$MOCTY WHERE TY001='5101' AND TY002='" + number + "'").AsInteger());
  ASSERT_EQ(PacketFields(plan).size(), 6u);
  EXPECT_EQ(PacketFields(plan)[0].Name, u"TY003");
  Variant none;
  Variant voucher =
      server.Call("AS_GetRecords", {Variant("Provider2"), Variant(-1), Variant::ByRef(recsOut), Variant(0),
                                    Variant(DailyVoucherNameQuery()), Variant::ByRef(none), Variant::ByRef(ownerData)});
  ASSERT_EQ(PacketRowCount(voucher), 1);
}

// A double-byte character whose trail byte is a backslash (81 5C in the
// machine's code page 936, as 功 is A5 5C in BIG5): inside a quoted literal
// it stays a value whatever the storage makes of backslashes.
TEST_P(Krop19SQLServerTest, AValueWithABackslashTrailByteSelectsByItself) {
  const AnsiString number = AnsiString("B\x81\x5C'1;", 6);
  ASSERT_EQ(WideToAnsi(AnsiToWide(number)), number);  // the machine's code page keeps the bytes
  // The number is bound as a parameter, so storing it does not depend on the quoting that the
  // report's literals are tested for.
  Store("INSERT INTO $$MOCTA (TA001, TA002, TA030, TA031) VALUES ('5101', ?, '1', 0)", {Variant(AnsiToWide(number))});
  TKrop19SQLChoices choices;
  choices.DetailPrint = false;
  choices.StatusIndex = choices.ApprovalIndex = -1;
  std::vector<Variant> values = TypeOnly("5101");
  values[1] = Variant("='1'");
  values[3] = Range(number, number);
  // The key ends in a bar because detail is off and the item is therefore null.
  EXPECT_EQ(ReportKeys(BuildKrop19SQL(choices, 0, VarArrayOf(values)).Statement()), TKeys{"5101|" + number + "|"});
  EXPECT_EQ(ReportKeys(BuildKrop19SQL(choices, 1, VarArrayOf({Variant("5101"), Variant(number)})).Statement()),
            TKeys{"5101|" + number + "|"});
}

// Each test above runs twice, on SQLite with the server in process and on PostgreSQL over a
// loopback connection.
INSTANTIATE_TEST_SUITE_P(Storages, Krop19SQLServerTest,
                         testing::Values(TServerCase{TStorageUnderTest::Sqlite, TTransport::InProcess},
                                         TServerCase{TStorageUnderTest::Postgres, TTransport::Loopback}),
                         ServerCaseName);

}  // namespace
