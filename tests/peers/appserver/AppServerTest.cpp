// The server object's members, on both storages, in-process and over loopback.
#include <gtest/gtest.h>

#include "peers/appserver/DataPacket.h"
#include "peers/appserver/WorkOrderStatement.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "tests/peers/appserver/ServerFixture.h"

namespace {

// Drives the server object by method name through Variant calls and checks what it answers, mostly
// against values that StoredValue reads with a statement of its own. Tests sign in through the
// fixture first, since a server without a sign-in refuses data requests. The suite is run once for
// each pair of storage and transport named at the end of the file, so a statement or an answer has
// to hold for both storages.
class AppServerTest : public TServerTest {
 protected:
  // The first work order of a type, by number.
  AnsiString FirstOrder(const char* type) {
    // The ascending order makes the lowest number the first row, so repeated calls name the same
    // order. The type goes between the quotes as it stands and has to be a plain literal such as
    // 5101.
    return StoredValue("SELECT TA002 FROM $$MOCTA WHERE TA001='" + AnsiString(type) + "' ORDER BY TA002").AsString();
  }
};

// The suite's own kind of statement: $$ tables, LEFT JOINs, bare columns,
// and ADMMF joined after CMSMF while both have MF001.
constexpr const char* OutsourcedOrders =
    "SELECT MOCTA.TA001 AS TA001,MOCTA.TA002 AS TA002,MOCTA.TA015 AS TA015,MOCTA.TA031 AS TA031,"
    "MOCTA.TA034 AS TA034,A.MB002 AS CMSMB002,MD002 AS CMSMD002,F.MA002 AS PURMA002,F.MA010 AS PURMA010,"
    "I.MF004 AS MF004,TB003,MOCTA.TA015*MOCTA.TA022 AS TOTALC,MOCTA.TA059 AS TA059,MOCTA.TA059 AS TA059,"
    "L.MF002 AS MF002C1 "
    "FROM $$MOCTA AS MOCTA LEFT JOIN $$MOCTB AS MOCTB ON MOCTA.TA001=TB001 AND MOCTA.TA002=TB002 "
    "LEFT JOIN $$CMSMB AS A ON MOCTA.TA019=A.MB001 LEFT JOIN $$CMSMD AS CMSMD ON MOCTA.TA021=MD001 "
    "LEFT JOIN $$PURMA AS F ON MOCTA.TA032=F.MA001 LEFT JOIN $$CMSMF AS I ON MOCTA.TA042=MF001 "
    "LEFT JOIN $$ADMMF AS L ON MOCTA.CREATOR=L.MF001 "
    " WHERE 1=1  and (MOCTA.TA030='2') ORDER BY TA001,TA002,TB003 ";

// Element 1 of the rights array is a comma text whose fourth item holds one Y or N per right. With
// fewer than four items the result is empty, so a comparison with the expected flags fails instead
// of reading past the list.
AnsiString RightsFlags(const Variant& power) {
  TStringList items;
  items.SetCommaText(power[1].AsString());
  return items.Count() > 3 ? items[3] : AnsiString();
}

// Compares names exactly, so case counts, and the first match wins. The answer -1 means that the
// column is missing and must not be used as an index.
int FieldIndex(const std::vector<TPacketField>& fields, const char16_t* name) {
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].Name == name) return static_cast<int>(i);
  return -1;
}

// A count of -1 asks for the whole result, 0 for the fields alone. params is taken by value so
// that there is a local variable to pass by reference, even for the empty default. The two output
// arguments are dropped; tests that need the number of rows sent call AS_GetRecords themselves.
Variant Records(const Variant& server, const char* provider, int count, const AnsiString& sql, Variant params = {}) {
  Variant recsOut, ownerData;
  return server.Call("AS_GetRecords", {Variant(provider), Variant(count), Variant::ByRef(recsOut), Variant(0),
                                       Variant(sql), Variant::ByRef(params), Variant::ByRef(ownerData)});
}

}  // namespace

TEST_P(AppServerTest, RefusedSignInRefusesEveryLaterCall) {
  // Each entry spoils one part of a sign-in that would otherwise work for U001, so a refusal can
  // be traced to that part.
  struct {
    const char* User;
    const char* Company;
    const char* Database;
  } refusals[] = {
      {"NOBODY", DemoCompanyID, DemoCompanyDB},  // unknown user
      {"U001", "ZZ99", DemoCompanyDB},           // unknown company
      {"U001", DemoCompanyID, "OTHERDB"},        // not the company's database
      {"U001", DemoCompanyID, "RJDEMO; DROP TABLE MOCTA"},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.User + AnsiString(" ") + refusal.Company + " " + refusal.Database);
    // A refusal sticks to the server object, so each case needs a new one; otherwise the second
    // case would fail because of the first.
    Variant server = NewServer();
    EXPECT_FALSE(server.Call("Connect", {SignInParams(refusal.User, refusal.Company, refusal.Database)}).AsBoolean());
    EXPECT_THROW(server.Get("PowerData"), EOleError);
    EXPECT_THROW(server.Call("RunFreeSQL", {Variant("SELECT * FROM $$CMSMB")}), EOleError);
    // These values are good ones, as the fresh server below shows. They are still refused here,
    // because a refused sign-in cannot be repeated on the same object.
    EXPECT_THROW(server.Call("Connect", {SignInParams("U001")}), EOleError);
  }
  Variant fresh = NewServer();
  // Asking for data before signing in fails too, but unlike a refused sign-in it leaves the object
  // usable: the Connect that follows succeeds.
  EXPECT_THROW(fresh.Call("AS_GetRecords", {Variant("Provider1"), Variant(-1)}), EOleError);
  EXPECT_TRUE(fresh.Call("Connect", {SignInParams("U001")}).AsBoolean());
}

TEST_P(AppServerTest, SignInHandsOutRightsAndSqlKind) {
  Variant full = SignedIn("U001");
  Variant power = full.Get("PowerData");
  // Six elements, 0 to 5, are read below, so a shorter array has to stop the test here.
  ASSERT_EQ(power.HighBound(), 5);
  EXPECT_EQ(RightsFlags(power), "YYYYYYYY");
  EXPECT_EQ(power[0].AsString(), "");
  EXPECT_EQ(power[4].AsString(), "N");
  // Element 5 is an array that starts with the number of its entries: 0 here, while U003 gets 1
  // followed by a single entry.
  EXPECT_EQ(power[5][0].AsInteger(), 0);
  EXPECT_EQ(power[3].AsWideString(), u"王建国");
  EXPECT_EQ(full.Get("SQLType").AsInteger(), 0);

  EXPECT_EQ(RightsFlags(SignedIn("U002").Get("PowerData")), "YYYYYYYN");  // no prices
  EXPECT_EQ(RightsFlags(SignedIn("DS").Get("PowerData")), "YYYYYYYY");    // super user

  // U003: the group's rights for this program, and the orders of factory 01 only.
  Variant limited = SignedIn("U003").Get("PowerData");
  EXPECT_EQ(RightsFlags(limited), "YNNYYYYN");
  EXPECT_EQ(limited[0].AsString(), "(MOCTA.TA019='01')");
  EXPECT_EQ(limited[4].AsString(), "Y");
  ASSERT_EQ(limited[5].HighBound(), 1);
  EXPECT_EQ(limited[5][0].AsInteger(), 1);
  // An entry is the table name, a blank and the bare condition. Element 0 carries the same
  // condition in parentheses, ready to be joined to others.
  EXPECT_EQ(limited[5][1].AsString(), "MOCTA MOCTA.TA019='01'");
  // The same user signed in with COPTC gets no such condition, so the restriction depends on this
  // argument and not on the user alone.
  EXPECT_EQ(SignedIn("U003", "COPTC").Get("PowerData")[0].AsString(), "");
}

TEST_P(AppServerTest, DataRequestOfAWorkOrderStatement) {
  Variant server = SignedIn();
  Variant packet = Records(server, "Provider1", -1, OutsourcedOrders);
  ASSERT_TRUE(IsDataPacket(packet));
  // Only the join to MOCTB is repeated here, because it is the one that can multiply rows. The
  // counts agree as long as each of the other joined tables gives at most one match per order. The
  // check for more than zero keeps two empty results from passing as equal.
  Variant expected = StoredValue(
      "SELECT COUNT(*) FROM $$MOCTA AS MOCTA LEFT JOIN $$MOCTB AS MOCTB ON MOCTA.TA001=MOCTB.TB001 AND "
      "MOCTA.TA002=MOCTB.TB002 WHERE MOCTA.TA030='2'");
  ASSERT_GT(expected.AsInteger(), 0);
  EXPECT_EQ(PacketRowCount(packet), expected.AsInteger());

  std::vector<TPacketField> fields = PacketFields(packet);
  int type = FieldIndex(fields, u"TA001"), quantity = FieldIndex(fields, u"TA015"),
      prints = FieldIndex(fields, u"TA031");
  int centre = FieldIndex(fields, u"CMSMD002"), supplier = FieldIndex(fields, u"PURMA002");
  // The index is used right below, and -1 would read outside the vector.
  ASSERT_GE(type, 0);
  EXPECT_EQ(fields[type].Kind, pfString);
  EXPECT_EQ(fields[type].Size, 4);
  EXPECT_EQ(fields[quantity].Kind, pfFloat);
  EXPECT_EQ(fields[quantity].Scale, 3);
  EXPECT_EQ(fields[prints].Kind, pfInteger);
  EXPECT_GE(FieldIndex(fields, u"TA059_1"), 0);  // the statement names TA059 twice
  EXPECT_GE(FieldIndex(fields, u"MF002C1"), 0);

  AnsiString previous;
  for (int r = 0; r < PacketRowCount(packet); ++r) {
    const Variant& row = PacketRow(packet, r);
    EXPECT_TRUE(row[centre].IsNull());  // outsourced orders have no work centre
    EXPECT_EQ(row[supplier].VarType(), varOleStr);
    EXPECT_FALSE(row[supplier].AsWideString().empty());
    AnsiString key = row[type].AsString() + row[FieldIndex(fields, u"TA002")].AsString();
    // Equal keys are allowed because an order with several material lines comes back as several
    // rows. Only a step backwards would break the order by type and number.
    EXPECT_LE(previous, key);
    previous = key;
  }
}

// The report's own statements find every column they name, on both storages.
TEST_P(AppServerTest, TheReportsStatementsRunOnTheSchema) {
  Variant server = SignedIn();
  Variant perLine = Records(server, "Provider1", -1, WorkOrderStatement(true));
  Variant perOrder = Records(server, "Provider1", -1, WorkOrderStatement(false));
  // One row per material line, and one for an order without lines.
  EXPECT_EQ(PacketRowCount(perLine),
            StoredValue("SELECT COUNT(*) FROM $$MOCTA AS MOCTA LEFT JOIN $$MOCTB AS MOCTB ON MOCTA.TA001=MOCTB.TB001 "
                        "AND MOCTA.TA002=MOCTB.TB002")
                .AsInteger());
  EXPECT_EQ(PacketRowCount(perOrder), DemoOrders);
  std::vector<TPacketField> fields = PacketFields(perOrder);
  for (const char16_t* name : {u"TOTALC", u"PURMA010", u"PURMA011", u"TC054", u"NA003", u"CMSNO002", u"TBC03"})
    EXPECT_GE(FieldIndex(fields, name), 0) << WideToAnsi(name);
  EXPECT_TRUE(PacketRow(perOrder, 0)[FieldIndex(fields, u"TB001")].IsNull());  // no line joins

  AnsiString number = FirstOrder("5101");
  // Named parameters are pairs of name and value. The pair TA001 fills :TA001 in the remarks
  // statement further down.
  Variant keys =
      VarArrayOf({VarArrayOf({Variant("TA001"), Variant("5101")}), VarArrayOf({Variant("TA002"), Variant(number)})});
  // Carriage returns inside the text and a table name without the $$ mark must both get through to
  // the storage.
  Variant voucher = Records(server, "Provider2", -1, " SELECT MB002 \r FROM ADMMB AS ADMMB \r WHERE MB001='KROP19' ");
  ASSERT_EQ(PacketRowCount(voucher), 1);
  EXPECT_EQ(PacketRow(voucher, 0)[0].AsWideString(), u"工单打印");
  Variant remarks =
      Records(server, "Provider2", -1,
              "SELECT TC056,TC057,TC015,TC052,TC053,TC054,TC055 FROM $$MOCTA AS MOCTA LEFT JOIN $$COPTC AS "
              "COPTC ON MOCTA.TA026=COPTC.TC001 AND MOCTA.TA027=COPTC.TC002 WHERE MOCTA.TA001=:TA001 AND "
              "MOCTA.TA002=:TA002",
              keys);
  EXPECT_EQ(PacketRowCount(remarks), 1);  // also for an order without customer order
}

TEST_P(AppServerTest, DataRequestsTakeParametersAndCounts) {
  Variant server = SignedIn();
  AnsiString number = FirstOrder("5101");
  // The second name is written with its colon and the first without; both forms have to find their
  // place in the statement.
  Variant params =
      VarArrayOf({VarArrayOf({Variant("TA001"), Variant("5101")}), VarArrayOf({Variant(":TA002"), Variant(number)})});
  Variant daily =
      Records(server, "Provider2", -1,
              "SELECT TY003,TY004,TY008,TY006,TY007,TY005 FROM $$MOCTY WHERE TY001=:TA001 AND TY002=:TA002", params);
  Variant stored = StoredValue("SELECT COUNT(*) FROM $$MOCTY WHERE TY001='5101' AND TY002='" + number + "'");
  ASSERT_GT(stored.AsInteger(), 0);
  EXPECT_EQ(PacketRowCount(daily), stored.AsInteger());

  // A statement handed over first, then opened with a row count.
  server.Call("AS_DataRequest", {Variant("Provider1"), Variant(OutsourcedOrders)});
  Variant recsOut, none;
  // No statement is passed here: the provider keeps the one from AS_DataRequest, and the call for
  // two rows below uses it again.
  Variant fieldsOnly = server.Call("AS_GetRecords", {Variant("Provider1"), Variant(0), Variant::ByRef(recsOut)});
  EXPECT_EQ(PacketRowCount(fieldsOnly), 0);
  // The statement selects fifteen columns, with TA059 counted twice, so a repeated name is kept as
  // a field of its own.
  EXPECT_EQ(PacketFields(fieldsOnly).size(), 15u);
  Variant two = server.Call("AS_GetRecords", {Variant("Provider1"), Variant(2), Variant::ByRef(recsOut)});
  EXPECT_EQ(PacketRowCount(two), 2);
  EXPECT_EQ(recsOut.AsInteger(), 2);
  EXPECT_THROW(server.Call("AS_GetRecords", {Variant("NoSuchProvider"), Variant(-1)}), EOleError);
  // A statement belongs to the provider it was handed to, so the one given to Provider1 does not
  // serve Provider3.
  EXPECT_THROW(server.Call("AS_GetRecords", {Variant("Provider3"), Variant(-1)}), EOleError);  // no statement
}

TEST_P(AppServerTest, DataRequestsOnlyRead) {
  Variant server = SignedIn();
  AnsiString before = StoredValue("SELECT COUNT(*) FROM $$MOCTA").AsString();
  // The third text begins with a harmless SELECT, so looking at the first word alone would let its
  // DELETE through.
  for (const char* sql : {"DELETE FROM $$MOCTA", "UPDATE $$MOCTA SET TA031 = 9", "SELECT 1; DELETE FROM $$MOCTA",
                          "ATTACH DATABASE '/tmp/other.db' AS OTHER", "DROP TABLE $$MOCTA"}) {
    SCOPED_TRACE(sql);
    EXPECT_THROW(Records(server, "Provider1", -1, sql), EOleError);
  }
  // RunFreeSQL does accept an INSERT, as the next test shows, so what is refused here is changing
  // the schema or the settings of the database.
  for (const char* sql : {"DROP TABLE $$MOCTA", "PRAGMA writable_schema=ON", "CREATE TABLE $$X (A INTEGER)"}) {
    SCOPED_TRACE(sql);
    EXPECT_THROW(server.Call("RunFreeSQL", {Variant(sql)}), EOleError);
  }
  // An exception alone does not prove that nothing ran, since a first statement could take effect
  // before a later one fails. The unchanged count rules out lost orders.
  EXPECT_EQ(StoredValue("SELECT COUNT(*) FROM $$MOCTA").AsString(), before);
}

TEST_P(AppServerTest, FreeSqlCountsFoundAndChangedRows) {
  Variant server = SignedIn();
  // A reference needs a variable to point to, hence the named Variant. The call after it passes
  // its text by value, and both ways must work.
  Variant registered(AnsiString("SELECT * FROM $$WXSMC WHERE MC002=") + "'5101'");
  EXPECT_GT(server.Call("RunFreeSQL", {Variant::ByRef(registered)}).AsInteger(), 0);
  EXPECT_EQ(server.Call("RunFreeSQL", {Variant("SELECT * FROM $$ADMMQ WHERE MQ002='9999'")}).AsInteger(), 0);

  // The send-out's log row, its values as parameters.
  Variant log = VarArrayOf({Variant(DemoCompanyID), Variant("U001"), Variant("G01"), Variant("20240301"),
                            Variant("KROP19"), Variant("S001"), Variant("Y"), Variant(u"Send e-Mail Complete !"),
                            Variant("10:20:30"), Variant("20240301")});
  EXPECT_EQ(server
                .Call("RunFreeSQL", {Variant("INSERT INTO $$ADMTA (COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG,TA001,"
                                             "TA002,TA003,TA004,TA005,TA006) VALUES (?,?,?,?,'1',?,?,?,?,?,?)"),
                                     log})
                .AsInteger(),
            1);
  EXPECT_EQ(StoredValue("SELECT TA004 FROM $$ADMTA WHERE TA002='S001'").AsString(), "Send e-Mail Complete !");
}

TEST_P(AppServerTest, PrintCountCountsOnePrintPerCall) {
  Variant server = SignedIn();
  AnsiString number = FirstOrder("5101");
  AnsiString condition = "TA001='5101' AND TA002='" + number + "'";
  AnsiString read = "SELECT TA031 FROM $$MOCTA WHERE " + condition;
  // The counter is read first, so the test holds whatever value the order starts with: two calls
  // must give before + 2.
  int before = StoredValue(read).AsInteger();
  Variant keys = VarArrayOf({Variant("$$MOCTA"), Variant("TA031"), Variant(condition)});
  // The answer is the number of rows changed, not the new counter; the condition names one order,
  // so it is 1 both times.
  EXPECT_EQ(server.Call("UpdatePrintCount", {Variant::ByRef(keys)}).AsInteger(), 1);
  EXPECT_EQ(server.Call("UpdatePrintCount", {Variant::ByRef(keys)}).AsInteger(), 1);
  EXPECT_EQ(StoredValue(read).AsInteger(), before + 2);

  // An answer of -1 means that the table or column was refused, 0 that the request was accepted
  // but changed no row.
  struct {
    const char* Table;
    const char* Column;
    const char* Condition;
    int Answer;
  } others[] = {
      {"$$MOCTA", "TC054", "TA001='5101'", -1},        // not a column of MOCTA: the send-out's column
      {"$$MOCTA", "TA034", "TA001='5101'", -1},        // not a number
      {"$$MOCTA", "COPTC.TA031", "TA001='5101'", -1},  // qualified by another table
      {"$$MOCTA", "MOCTA.TA200", "TA001='NONE'", 0},   // the send count, qualified by its own table
      {"$$NOTHERE", "TA031", "1=1", -1},
      {"$$MOCTA SET TA031=99 --", "TA031", "1=1", -1},
      {"$$MOCTA", "TA031", "", 0},
      {"$$MOCTA", "TA031", "TA001='NONE'", 0},
  };
  for (const auto& other : others) {
    SCOPED_TRACE(other.Table + AnsiString(" ") + other.Column + " " + other.Condition);
    Variant otherKeys = VarArrayOf({Variant(other.Table), Variant(other.Column), Variant(other.Condition)});
    EXPECT_EQ(server.Call("UpdatePrintCount", {Variant::ByRef(otherKeys)}).AsInteger(), other.Answer);
  }
  // Several of the refused requests had conditions that match this order too, so an unchanged
  // counter shows that none of them reached it.
  EXPECT_EQ(StoredValue(read).AsInteger(), before + 2);
}

TEST_P(AppServerTest, ConditionSchemeSavedListedRenamedDeleted) {
  Variant server = SignedIn();
  // LoadTable chooses whose schemes, and for which program, the provider hands out, so it has to
  // run before each reading. The request then goes out without a statement of its own.
  auto list = [&] {
    EXPECT_EQ(server.Call("LoadTable", {VarArrayOf({Variant("U001"), Variant("KROP19")})}).AsWideString(), u"");
    return Records(server, "pvdConSave", -1, "");
  };
  EXPECT_EQ(PacketFields(Records(server, "pvdConSave", -1, "")).size(), 6u);  // fields before LoadTable
  EXPECT_EQ(PacketRowCount(list()), 0);

  // The literal is cut after each \x03 because a hex escape takes in as many hex digits as follow:
  // \x03 directly before 5101 would be read as one number. The control characters and line ends
  // have to come back unchanged.
  const WideString values =
      u"sp_Range\x03"
      u"5101\x03"
      u"5199\r\nA\x01"
      u"A1\x04\r\n";
  // The order here is not that of the listing: the date is third when saving but sixth when
  // listed, and the text is sixth here but fifth there.
  auto scheme = [&](const WideString& name, const WideString& text, bool overwrite) {
    return VarArrayOf({Variant(name), Variant("U001"), Variant("20240315"), Variant("KROP19"),
                       Variant("splTA002.style;edtTA019.text;"), Variant(text), Variant(overwrite)});
  };
  EXPECT_EQ(server.Call("InsertConTable", {scheme(u"日常方案", values, false)}).AsWideString(), u"");
  // The same name again without the overwrite flag must not be answered like the first save, and
  // the stored text must stay as it was, which the listing below confirms.
  EXPECT_NE(server.Call("InsertConTable", {scheme(u"日常方案", u"other", false)}).AsWideString(), u"");
  Variant listed = list();
  ASSERT_EQ(PacketRowCount(listed), 1);
  std::vector<TPacketField> fields = PacketFields(listed);
  EXPECT_EQ(fields[0].Name, u"NCONDITION");
  EXPECT_EQ(PacketRow(listed, 0)[0].AsWideString(), u"日常方案");
  EXPECT_EQ(PacketRow(listed, 0)[4].AsWideString(), values);
  EXPECT_EQ(PacketRow(listed, 0)[5].AsWideString(), u"20240315");

  EXPECT_EQ(server.Call("InsertConTable", {scheme(u"日常方案", u"replaced\r\n", true)}).AsWideString(), u"");
  EXPECT_EQ(PacketRow(list(), 0)[4].AsWideString(), u"replaced\r\n");

  // Renaming and deleting find a scheme by name, user and program together.
  auto key = [](const WideString& name) { return VarArrayOf({Variant(name), Variant("U001"), Variant("KROP19")}); };
  EXPECT_EQ(server.Call("ChangeConName", {key(u"日常方案"), key(u"本月方案")}).AsWideString(), u"");
  EXPECT_EQ(PacketRow(list(), 0)[0].AsWideString(), u"本月方案");
  EXPECT_NE(server.Call("ChangeConName", {key(u"不存在的方案"), key(u"新方案")}).AsWideString(), u"");
  EXPECT_EQ(server.Call("DeleteConTable", {key(u"本月方案")}).AsWideString(), u"");
  EXPECT_EQ(PacketRowCount(list()), 0);
  EXPECT_NE(server.Call("DeleteConTable", {key(u"本月方案")}).AsWideString(), u"");

  // Names: 20 bytes in code page 936 at most; another user's schemes are out of reach.
  EXPECT_EQ(server.Call("InsertConTable", {scheme(u"一二三四五六七八九十", u"", false)}).AsWideString(), u"");
  // The ten characters above take two bytes each in code page 936, which is exactly 20. The added
  // A makes 21 and is refused, so the limit counts bytes and not characters.
  EXPECT_NE(server.Call("InsertConTable", {scheme(u"一二三四五六七八九十A", u"", false)}).AsWideString(), u"");
  Variant foreign = VarArrayOf({Variant(u"他人方案"), Variant("U002"), Variant("20240315"), Variant("KROP19"),
                                Variant(""), Variant(""), Variant(false)});
  EXPECT_NE(server.Call("InsertConTable", {foreign}).AsWideString(), u"");
  EXPECT_NE(server.Call("LoadTable", {VarArrayOf({Variant("U002"), Variant("KROP19")})}).AsWideString(), u"");
}

TEST_P(AppServerTest, QuotesInValuesCannotChangeAStatement) {
  Variant server = SignedIn();
  auto scheme = [](const WideString& name) {
    return VarArrayOf({Variant(name), Variant("U001"), Variant("20240315"), Variant("KROP19"), Variant(""),
                       Variant(u"O'Neil'); DELETE FROM CONSCHEME; --"), Variant(false)});
  };
  const WideString tricky = u"x' OR '1'='1";
  for (const WideString& name : {WideString(u"A"), WideString(u"B"), tricky})
    ASSERT_EQ(server.Call("InsertConTable", {scheme(name)}).AsWideString(), u"");
  // Deleting by a name that would match every row as text of the statement deletes none.
  Variant wide = VarArrayOf({Variant(u"y' OR 'a'='a"), Variant("U001"), Variant("KROP19")});
  // Pasted into the statement, this name would close its quote and add a condition true for each
  // row.
  EXPECT_NE(server.Call("DeleteConTable", {wide}).AsWideString(), u"");
  server.Call("LoadTable", {VarArrayOf({Variant("U001"), Variant("KROP19")})});
  Variant listed = Records(server, "pvdConSave", -1, "");
  // Three rows left show that neither the delete above nor the DELETE inside the saved texts was
  // carried out.
  ASSERT_EQ(PacketRowCount(listed), 3);
  EXPECT_EQ(PacketRow(listed, 2)[0].AsWideString(), tricky);
  EXPECT_EQ(PacketRow(listed, 2)[4].AsWideString(), u"O'Neil'); DELETE FROM CONSCHEME; --");

  // A quote in a parameter stays a value.
  Variant params = VarArrayOf({Variant("5101' OR '1'='1")});
  EXPECT_EQ(PacketRowCount(Records(server, "Provider1", -1, "SELECT TA001 FROM $$MOCTA WHERE TA001=?", params)), 0);
  Variant layoutKeys = VarArrayOf({Variant("T' OR '1'='1"), Variant("x")});
  EXPECT_EQ(server.Call("RunDeleteSQL", {layoutKeys}).AsInteger(), 0);
}

// The demo company keeps its mark pictures; a mark text that only reads
// like a key, or reads like SQL, finds nothing.
TEST_P(AppServerTest, MarkDocumentsAreFoundByTheirMarkText) {
  Variant server = SignedIn();
  Variant document;
  ASSERT_EQ(server.Call("GetMarkDocument", {Variant("MARK-DS"), Variant::ByRef(document)}).AsInteger(), 1);
  EXPECT_EQ(document[0].AsString(), "PNG");
  // Eight base64 characters stand for the first six of the signature's eight bytes.
  EXPECT_EQ(document[1].AsString().substr(0, 8), "iVBORw0K");  // the PNG signature in base64
  // The second text differs from the stored mark in case and by a trailing blank, so only an exact
  // match may count.
  for (const char* unknown : {"", "mark-ds ", "DS\r\nMADE IN CHINA\r\nC/NO.: 1-UP", "x' OR '1'='1"}) {
    SCOPED_TRACE(unknown);
    EXPECT_EQ(server.Call("GetMarkDocument", {Variant(unknown), Variant::ByRef(document)}).AsInteger(), 0);
    // The variable still held the picture found above when the loop began, so a miss has to clear
    // it and not just answer 0.
    EXPECT_TRUE(document.IsNull());
  }
  EXPECT_GT(StoredValue("SELECT COUNT(*) FROM $$COPTC WHERE TC056 = 'MARK-DS' OR TC056 = 'MARK-HOMEWELL'").AsInteger(),
            0);
}

TEST_P(AppServerTest, StoredLayoutWrittenReadBackReplacedDeleted) {
  Variant server = SignedIn();
  const Variant layoutKeys = VarArrayOf({Variant("TfrmKrop19Fmt_1"), Variant(u"我的格式")});
  Variant result;
  EXPECT_EQ(server.Call("GetBlobField", {layoutKeys, Variant::ByRef(result)}).AsInteger(), 0);

  Variant lines =
      VarArrayOf({Variant("inherited frmKrop19Fmt_1: TfrmKrop19Fmt_1"), Variant(u"  inherited lblTitle: TQRLabel"),
                  Variant(u"    Caption = '工单'"), Variant("  end"), Variant("end")});
  Variant size(1);
  // A new layout's header has the group third and the class name fourth. The header for a replace,
  // further down, puts the new version fourth and moves the class name and layout name back by
  // one.
  Variant header = VarArrayOf({Variant(DemoCompanyID), Variant("U001"), Variant("G01"), Variant("TfrmKrop19Fmt_1"),
                               Variant(u"我的格式"), Variant(""), Variant("")});
  EXPECT_EQ(
      server.Call("RunInsUpdSQL", {Variant(false), Variant::ByRef(lines), header, Variant::ByRef(size)}).AsInteger(),
      1);
  EXPECT_EQ(
      server.Call("RunInsUpdSQL", {Variant(false), Variant::ByRef(lines), header, Variant::ByRef(size)}).AsInteger(),
      -1);  // stored already
  ASSERT_EQ(server.Call("GetBlobField", {layoutKeys, Variant::ByRef(result)}).AsInteger(), 1);
  EXPECT_EQ(result[0].AsString(), "1");
  // The lines come back as one text, joined by line ends with none after the last.
  EXPECT_EQ(result[1].AsWideString(),
            u"inherited frmKrop19Fmt_1: TfrmKrop19Fmt_1\r\n  inherited lblTitle: TQRLabel\r\n"
            u"    Caption = '工单'\r\n  end\r\nend");

  // A replace needs the lock on the version read; another user cannot take it meanwhile.
  Variant changed = VarArrayOf({Variant("inherited frmKrop19Fmt_1: TfrmKrop19Fmt_1"), Variant("end")});
  Variant replace = VarArrayOf({Variant(DemoCompanyID), Variant("U001"), Variant(""), Variant("2"),
                                Variant("TfrmKrop19Fmt_1"), Variant(u"我的格式"), Variant("")});
  // The version is sent both as a number and as text, followed by the two keys of the layout.
  auto lock = [](const char* version) {
    return VarArrayOf({Variant(StrToInt(version)), Variant(version), Variant("TfrmKrop19Fmt_1"), Variant(u"我的格式")});
  };
  EXPECT_EQ(
      server.Call("RunInsUpdSQL", {Variant(true), Variant::ByRef(changed), replace, Variant::ByRef(size)}).AsInteger(),
      -1);                                                               // no lock
  EXPECT_EQ(server.Call("RunUpdFlagSQL", {lock("7")}).AsInteger(), -1);  // not the stored version
  EXPECT_EQ(server.Call("RunUpdFlagSQL", {lock("1")}).AsInteger(), 1);
  // The first server holds the lock at this point, so a second user is refused even with the right
  // version.
  EXPECT_EQ(SignedIn("U002").Call("RunUpdFlagSQL", {lock("1")}).AsInteger(), -1);
  // This is the very call that failed before; only the lock taken in between makes it succeed, so
  // the order of these steps matters.
  EXPECT_EQ(
      server.Call("RunInsUpdSQL", {Variant(true), Variant::ByRef(changed), replace, Variant::ByRef(size)}).AsInteger(),
      1);
  ASSERT_EQ(server.Call("GetBlobField", {layoutKeys, Variant::ByRef(result)}).AsInteger(), 1);
  EXPECT_EQ(result[0].AsString(), "2");
  EXPECT_EQ(result[1].AsWideString(), u"inherited frmKrop19Fmt_1: TfrmKrop19Fmt_1\r\nend");

  EXPECT_EQ(server.Call("RunDeleteSQL", {layoutKeys}).AsInteger(), 1);
  EXPECT_EQ(server.Call("GetBlobField", {layoutKeys, Variant::ByRef(result)}).AsInteger(), 0);
}

TEST_P(AppServerTest, WorkflowSignOffOfApprovedOrders) {
  Variant server = SignedIn();
  // Taking the number from WXSIGN makes sure that the order has sign-off rows to return.
  AnsiString number = StoredValue("SELECT SG002 FROM $$WXSIGN WHERE SG001='5101' ORDER BY SG002").AsString();
  ASSERT_FALSE(number.empty());
  Variant request("<FormSet>  <Form wfProgramID=''  wfFormType='5101'  wfSheetNo ='" + number +
                  "'  wfParameter3=''  wfParameter4='' /> \r\n  <Form wfProgramID=''  wfFormType='5101'  wfSheetNo "
                  "='NONE'  wfParameter3=''  wfParameter4='' /> \r\n</FormSet> ");
  Variant reply = server.Call("GetWXData", {Variant::ByRef(request)});
  // Two forms were asked for, but NONE matches no order, so only one record is counted.
  ASSERT_EQ(reply[0].AsInteger(), 1);
  const Variant& record = reply[1];
  EXPECT_EQ(record[1].AsString(), "5101");
  EXPECT_EQ(record[2].AsString(), number);
  const Variant& rows = record[5];
  // The first index picks the field, up to 12, and the second the sign-off row, up to 2.
  ASSERT_EQ(rows.DimCount(), 2);
  EXPECT_EQ(rows.HighBound(1), 12);
  EXPECT_EQ(rows.HighBound(2), 2);
  EXPECT_EQ(rows.At(10, 2).AsWideString(), u"王建国");
  EXPECT_EQ(rows.At(12, 2).AsWideString(), u"厂长");
  EXPECT_FALSE(rows.At(5, 2).AsString().empty());

  Variant program("KROP19");
  WideString xml =
      server.Call("GetWebserviceWXData", {Variant::ByRef(request), Variant::ByRef(program)}).AsWideString();
  // The request has a blank before the equals sign and the reply has none, so this finds text the
  // server wrote itself and not an echo of the request.
  EXPECT_NE(xml.find(u"wfSheetNo='" + AnsiToWide(number) + u"'"), WideString::npos);
  EXPECT_NE(xml.find(u"||"), WideString::npos);
  EXPECT_NE(xml.find(u"||已核准</Form></FormSet>"), WideString::npos);
  EXPECT_EQ(xml.find(u"NONE"), WideString::npos);

  Variant garbage("no request");
  // Text that is no request at all raises an error, whereas an unknown sheet number is merely left
  // out of the reply.
  EXPECT_THROW(server.Call("GetWXData", {Variant::ByRef(garbage)}), EOleError);
}

// Two storages times two transports give four runs of each test, named by ServerCaseName.
INSTANTIATE_TEST_SUITE_P(Storages, AppServerTest,
                         testing::Values(TServerCase{TStorageUnderTest::Sqlite, TTransport::InProcess},
                                         TServerCase{TStorageUnderTest::Sqlite, TTransport::Loopback},
                                         TServerCase{TStorageUnderTest::Postgres, TTransport::InProcess},
                                         TServerCase{TStorageUnderTest::Postgres, TTransport::Loopback}),
                         ServerCaseName);
