#pragma once
// The users' passwords, kept by the server in the system table SYSUSER
// (US001 user id, US002 the verifier): never the password, only its salt,
// cost and the two keys the proof is checked with (platform/data/UserProof.h),
// as "scrypt:<LogN>:<R>:<P>:<salt>:<stored key>:<server key>" in hex.
// A user without a row cannot sign in.
#include "peers/appserver/Storage.h"
#include "platform/data/UserProof.h"

// Sets (or replaces) the user's password with a fresh salt.
void SetUserPassword(TStorage& storage, const AnsiString& userId, const AnsiString& password,
                     const TPasswordCost& cost = {});

// One sign-in: Challenge, then Verify. A user without a password gets a
// challenge of the same shape (a salt that stays the same for that user
// while the process runs), so that the answers never tell which of user or
// password was wrong.
class TUserAuthenticator {
 public:
  explicit TUserAuthenticator(TStorage& storage) : storage_(storage) {}

  TUserChallenge Challenge(const AnsiString& userId, const AnsiString& clientNonce);
  // True when the proof answers the challenge; signature then proves the
  // server to the client.
  bool Verify(const TProof& proof, TProof& signature);
  const AnsiString& UserID() const { return userId_; }

 private:
  TStorage& storage_;
  AnsiString userId_, message_;
  bool known_ = false;
  TProof storedKey_{}, serverKey_{};
};
