#pragma once
// A user's proof of the password to the application server, in the manner of
// SCRAM-SHA-256 with scrypt as the slow hash:
//
//   salted     = scrypt(password, salt, 2^LogN, R, P)
//   client key = HMAC(salted, "Client Key"), stored key = SHA-256(client key)
//   server key = HMAC(salted, "Server Key")
//   message    = user id, client nonce, server nonce and salt
//   proof      = client key XOR HMAC(stored key, message)
//   signature  = HMAC(server key, message)
//
// The server keeps only salt, cost, stored key and server key; neither the
// password nor anything that signs in without it crosses the wire.
#include "platform/data/Wire.h"

struct TPasswordCost {
  int LogN = 15;
  int R = 8;
  int P = 1;
};

// Costs a client computes: enough to be slow, small enough that a server
// cannot make it spend gigabytes.
bool PasswordCostAccepted(const TPasswordCost& cost);

struct TPasswordKeys {
  TProof ClientKey{}, StoredKey{}, ServerKey{};
  ~TPasswordKeys();
};

// Raises EWireError for a cost PasswordCostAccepted refuses.
TPasswordKeys DerivePasswordKeys(const AnsiString& password, const AnsiString& salt, const TPasswordCost& cost);

AnsiString UserAuthMessage(const AnsiString& userId, const AnsiString& clientNonce, const AnsiString& serverNonce,
                           const AnsiString& salt);
TProof UserClientProof(const TPasswordKeys& keys, const AnsiString& message);
bool UserClientProofMatches(const TProof& storedKey, const AnsiString& message, const TProof& proof);
TProof UserServerSignature(const TProof& serverKey, const AnsiString& message);

// Who signs in; the password stays in memory only.
struct TUserCredentials {
  AnsiString UserID;
  AnsiString Password;
};

// What the server sends for a user: the salt and cost of the user's hash and
// its own nonce.
struct TUserChallenge {
  AnsiString Salt;
  TPasswordCost Cost;
  AnsiString ServerNonce;
};

// The client's answer to a challenge; expectedSignature is what the server
// must send back to show it knows the user's keys. Raises EWireError for a
// challenge whose cost is refused.
TProof AnswerUserChallenge(const TUserCredentials& credentials, const AnsiString& clientNonce,
                           const TUserChallenge& challenge, TProof& expectedSignature);

// How the wire carries them: bytes as lower-case hex text, a challenge as
// [salt, LogN, R, P, server nonce]. BytesOfHex and ChallengeOfVariant answer
// false for a malformed value.
AnsiString HexOf(const AnsiString& bytes);
bool BytesOfHex(const AnsiString& hex, AnsiString& bytes);
Variant ChallengeVariant(const TUserChallenge& challenge);
bool ChallengeOfVariant(const Variant& value, TUserChallenge& challenge);

// The members the client calls on appserverd before its server object is
// made: UserChallenge(user id, client nonce) answers the challenge,
// UserProof(proof) the server's signature or SignInRefusedText.
inline constexpr const char* UserChallengeMember = "UserChallenge";
inline constexpr const char* UserProofMember = "UserProof";

// Runs the exchange on a server object that answers those two members
// (appserverd before it makes the object, an object made in this process
// itself) and checks the server's signature. Raises EWireError when an
// answer is malformed or the server does not know the user's keys; a
// refusal raises as the server's member does.
void ProveUserToServer(IDispatch& server, const TUserCredentials& user);

// The one text every refused sign-in gives, whichever of the two was wrong.
inline constexpr const char* SignInRefusedText = "The user ID or the password is not right";
