/*
 * Checks the password exchange without a network: keys derived from a password and salt, a
 * client's answer to a challenge, and the server's signature that the client expects in return.
 * Both sides build the same message from the user, the two nonces and the salt, so a change in one
 * of them must break the match. Further tests cover the limits on the hash cost and the decoding
 * of challenges.
 */
#include <gtest/gtest.h>

#include "platform/data/UserProof.h"
#include "platform/runtime/StrUtils.h"

namespace {

// Keeps the tests fast while staying in bounds: a LogN of 9 is already refused below.
constexpr TPasswordCost Cheap{10, 8, 1};

TEST(UserProofTest, OnlyTheRightPasswordAnswersTheChallengeAndTheServerProvesItKnowsTheKeys) {
  const AnsiString salt = "0123456789abcdef", clientNonce = RandomNonce(), serverNonce = RandomNonce();
  TPasswordKeys stored = DerivePasswordKeys("right one", salt, Cheap);
  const AnsiString message = UserAuthMessage("U001", clientNonce, serverNonce, salt);
  TUserChallenge challenge{salt, Cheap, serverNonce};

  // AnswerUserChallenge fills this with the signature the client will demand from the server,
  // while its return value is the client's own proof.
  TProof expected{};
  TProof proof = AnswerUserChallenge({"U001", "right one"}, clientNonce, challenge, expected);
  EXPECT_TRUE(UserClientProofMatches(stored.StoredKey, message, proof));
  EXPECT_TRUE(SameProof(expected, UserServerSignature(stored.ServerKey, message)));

  // One case each for a wrong password, another user with the right password, and an empty
  // password.
  for (const TUserCredentials& wrong :
       {TUserCredentials{"U001", "wrong one"}, TUserCredentials{"U002", "right one"}, TUserCredentials{"U001", ""}}) {
    SCOPED_TRACE(wrong.UserID + " " + wrong.Password);
    TProof other = AnswerUserChallenge(wrong, clientNonce, challenge, expected);
    EXPECT_FALSE(UserClientProofMatches(stored.StoredKey, message, other));
  }
  // A proof answers its own challenge only.
  EXPECT_FALSE(
      UserClientProofMatches(stored.StoredKey, UserAuthMessage("U001", clientNonce, RandomNonce(), salt), proof));
}

TEST(UserProofTest, AClientComputesNoHashAtACostOutOfBounds) {
  // Each entry breaks one bound and keeps the other two values acceptable: LogN 9 and 21, R 0 and
  // 64, P 0 and 9.
  for (const TPasswordCost& cost : {TPasswordCost{9, 8, 1}, TPasswordCost{21, 8, 1}, TPasswordCost{15, 0, 1},
                                    TPasswordCost{15, 64, 1}, TPasswordCost{15, 8, 0}, TPasswordCost{15, 8, 9}}) {
    SCOPED_TRACE(IntToStr(cost.LogN) + " " + IntToStr(cost.R) + " " + IntToStr(cost.P));
    TProof expected{};
    EXPECT_THROW(AnswerUserChallenge({"U001", "x"}, RandomNonce(), {"salt", cost, RandomNonce()}, expected),
                 EWireError);
  }
}

TEST(UserProofTest, MalformedChallengesAreRefused) {
  TUserChallenge challenge{"salt", Cheap, RandomNonce()}, read;
  // A valid challenge must be read first; otherwise a decoder that refuses everything would pass
  // the loop below.
  ASSERT_TRUE(ChallengeOfVariant(ChallengeVariant(challenge), read));
  EXPECT_EQ(read.Salt, challenge.Salt);
  EXPECT_EQ(read.ServerNonce, challenge.ServerNonce);
  EXPECT_EQ(read.Cost.LogN, Cheap.LogN);
  // An Empty value, a text instead of an array, a salt that is not hexadecimal, and a nonce of a
  // single byte.
  for (const Variant& bad :
       {Variant(), Variant("text"),
        VarArrayOf({Variant("zz"), Variant(10), Variant(8), Variant(1), Variant(HexOf(RandomNonce()))}),
        VarArrayOf({Variant("00"), Variant(10), Variant(8), Variant(1), Variant("00")})}) {
    EXPECT_FALSE(ChallengeOfVariant(bad, read));
  }
}

}  // namespace
