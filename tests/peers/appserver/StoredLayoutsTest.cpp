// The stored-layout members against two clients at once, and the column
// catalogue the clients read the layout names' length from.
#include "platform/runtime/StrUtils.h"
#include "tests/peers/appserver/ServerFixture.h"

namespace {

class StoredLayoutsTest : public TServerTest {
 protected:
  // The two values that name the layout. Lock and Store repeat them, so a change here must be made
  // there too, or the helpers would work on different layouts.
  static Variant Keys() { return VarArrayOf({Variant("TfrmKrop19Fmt_2"), Variant(u"共用")}); }
  // The version goes in twice, first as a number and then as text, ahead of the layout's two
  // names.
  static Variant Lock(const char* version) {
    return VarArrayOf({Variant(StrToInt(version)), Variant(version), Variant("TfrmKrop19Fmt_2"), Variant(u"共用")});
  }
  // Both headers have seven elements but in a different order: an update puts the version before
  // the layout's names, while an insert has no version and ends in two empty texts instead. The
  // version argument is therefore ignored for an insert. The lines and the size are passed by
  // reference and need variables of their own.
  static int Store(const Variant& server, bool update, const char* text, const char* version = "") {
    Variant lines = VarArrayOf({Variant(text)});
    Variant size(0);
    Variant header = update ? VarArrayOf({Variant(DemoCompanyID), Variant("U001"), Variant(""), Variant(version),
                                          Variant("TfrmKrop19Fmt_2"), Variant(u"共用"), Variant("")})
                            : VarArrayOf({Variant(DemoCompanyID), Variant("U001"), Variant(""),
                                          Variant("TfrmKrop19Fmt_2"), Variant(u"共用"), Variant(""), Variant("")});
    return server.Call("RunInsUpdSQL", {Variant(update), Variant::ByRef(lines), header, Variant::ByRef(size)})
        .AsInteger();
  }
  // Gives the stored version and text as one string, so a test can check both at once: version 2
  // with text b reads "2:b". An answer other than 1 from the server reads "(none)".
  static AnsiString Stored(const Variant& server) {
    Variant result;
    if (server.Call("GetBlobField", {Keys(), Variant::ByRef(result)}).AsInteger() != 1) return "(none)";
    return result[0].AsString() + ":" + result[1].AsString();
  }
};

TEST_P(StoredLayoutsTest, TheCatalogueGivesTheLayoutNamesLength) {
  // The layout name's length is 20; the next line reads another column's entry, so an answer that
  // is the same for every column would fail.
  EXPECT_EQ(StoredValue("SELECT CC003 FROM $$ADMCC WHERE CC001 = 'WARRANT' AND CC002 = 'NT002'").AsInteger(), 20);
  EXPECT_EQ(StoredValue("SELECT CC003 FROM $$ADMCC WHERE CC001 = 'MOCTA' AND CC002 = 'TA001'").AsInteger(), 4);
}

TEST_P(StoredLayoutsTest, OfTwoClientsOfOneUserReplacingTheSameVersionOnlyTheFirstReplaceCounts) {
  Variant first = SignedIn("U001");
  Variant second = SignedIn("U001");
  // The insert creates version 1, which both clients go on to lock.
  ASSERT_EQ(Store(first, false, "a"), 1);
  // Both read version 1 and lock it; the user's lock is one lock.
  EXPECT_EQ(first.Call("RunUpdFlagSQL", {Lock("1")}).AsInteger(), 1);
  EXPECT_EQ(second.Call("RunUpdFlagSQL", {Lock("1")}).AsInteger(), 1);
  // The second client replaces version 1 and stores its text as version 2. The first client's
  // replace then finds version 1 gone and gets -1 instead of overwriting b with c.
  EXPECT_EQ(Store(second, true, "b", "2"), 1);
  EXPECT_EQ(Store(first, true, "c", "2"), -1);
  // Version 1 can no longer be locked either, so a client holding an old copy learns of the change
  // before it writes.
  EXPECT_EQ(first.Call("RunUpdFlagSQL", {Lock("1")}).AsInteger(), -1);
  EXPECT_EQ(Stored(first), "2:b");
}

INSTANTIATE_TEST_SUITE_P(Storages, StoredLayoutsTest,
                         testing::Values(TServerCase{TStorageUnderTest::Sqlite, TTransport::InProcess},
                                         TServerCase{TStorageUnderTest::Sqlite, TTransport::Loopback},
                                         TServerCase{TStorageUnderTest::Postgres, TTransport::InProcess},
                                         TServerCase{TStorageUnderTest::Postgres, TTransport::Loopback}),
                         ServerCaseName);

}  // namespace
