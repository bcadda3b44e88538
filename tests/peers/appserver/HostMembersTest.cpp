// The members the host's data services call, and the sign-in members only
// an object made in this process answers.
#include <gtest/gtest.h>

#include "peers/appserver/AppServer.h"
#include "platform/automation/ComObj.h"
#include "platform/data/Wire.h"
#include "tests/peers/appserver/ServerFixture.h"
#include "tests/peers/appserver/TestUsers.h"
#include "tests/support/ExpectRaises.h"

namespace {

// Runs each case on both storages and both transports; the sign-in case branches on the transport,
// as the two differ there.
class HostMembersTest : public TServerTest {};

// The first object has not signed in, so both members must throw. The signed-in one then answers
// HostQuery with an array of rows.
TEST_P(HostMembersTest, HostQueryAndExistConTableNeedASignIn) {
  Variant server = NewServer("U001");
  EXPECT_THROW(server.Call("HostQuery", {Variant("SELECT MB001 FROM $$CMSMB")}), EOleError);
  EXPECT_THROW(server.Call("ExistConTable", {VarArrayOf({Variant("A"), Variant("U001"), Variant("KROP19")})}),
               EOleError);
  server = SignedIn("U001");
  // The second argument supplies the value for the question mark, so it is bound and not written
  // into the text.
  const Variant rows = server.Call(
      "HostQuery", {Variant("SELECT MB001, MB002 FROM $$CMSMB WHERE MB001 = ?"), VarArrayOf({Variant("01")})});
  ASSERT_TRUE(rows.IsArray());
  // Both bounds are inclusive, so a difference of 0 means exactly one row. The lower bound is read
  // and not assumed to be 0.
  EXPECT_EQ(rows.HighBound() - rows.LowBound(), 0);
  EXPECT_EQ(rows[rows.LowBound()][0].AsWideString(), u"01");
  // No match gives an Empty value, not an array without rows, so callers must test for it before
  // asking for bounds.
  EXPECT_TRUE(server.Call("HostQuery", {Variant("SELECT MB001 FROM $$CMSMB WHERE MB001 = '99'")}).IsEmpty());
}

TEST_P(HostMembersTest, OnlyAnObjectMadeInThisProcessAnswersTheSignInMembers) {
  if (GetParam().Transport == TTransport::Loopback) {
    // A client of appserverd signs in before its object is made; afterwards
    // it cannot sign anybody in.
    Variant server = SignedIn("U001");
    EXPECT_THROW(server.Call(UserChallengeMember, {Variant("U002"), Variant(HexOf(RandomNonce()))}), EOleError);
    EXPECT_THROW(server.Call(UserProofMember, {Variant(AnsiString(64, '0'))}), EOleError);
    return;
  }
  Variant prover = CreateOleObject(AppServerClassName);
  // No challenge came before this proof, so it is refused, with the text for a refused sign-in.
  ExpectRaises<EOleError>([&] { prover.Call(UserProofMember, {Variant(AnsiString(64, '0'))}); }, SignInRefusedText);
  // The proof is made on one object, yet a different, newly created one accepts Connect for that
  // user. The proven user thus outlives the single object.
  ProveUserToServer(*prover.AsDispatch(), TestUser("U002"));
  EXPECT_TRUE(CreateOleObject(AppServerClassName).Call("Connect", {SignInParams("U002")}).AsBoolean());
  // A wrong password must also undo the earlier success: the same Connect that answered true now
  // answers false, without an exception.
  EXPECT_THROW(ProveUserToServer(*prover.AsDispatch(), {"U002", "wrong"}), EOleError);
  EXPECT_FALSE(CreateOleObject(AppServerClassName).Call("Connect", {SignInParams("U002")}).AsBoolean())
      << "after a refused sign-in the objects belong to nobody";
}

INSTANTIATE_TEST_SUITE_P(Storages, HostMembersTest,
                         testing::Values(TServerCase{TStorageUnderTest::Sqlite, TTransport::InProcess},
                                         TServerCase{TStorageUnderTest::Sqlite, TTransport::Loopback},
                                         TServerCase{TStorageUnderTest::Postgres, TTransport::InProcess},
                                         TServerCase{TStorageUnderTest::Postgres, TTransport::Loopback}),
                         ServerCaseName);

}  // namespace
