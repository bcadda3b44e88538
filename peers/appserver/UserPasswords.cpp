/*
 * Stores salted scrypt verifiers for users and runs the server side of a challenge and proof
 * sign-in against them. SetUserPassword derives the keys and replaces the user's row. Challenge
 * loads and parses that row, then keeps the keys and the message to be signed in the
 * authenticator. Verify works only from that kept state, so it has to follow the Challenge it
 * answers, and a second Challenge overwrites the first.
 */
#include "peers/appserver/UserPasswords.h"

#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <mutex>
#include <sstream>

#include "peers/appserver/ServerText.h"
#include "peers/appserver/SqlText.h"
#include "platform/runtime/StrUtils.h"

namespace {

constexpr size_t SaltSize = 16;

struct TVerifier {
  TPasswordCost Cost;
  AnsiString Salt;
  TProof StoredKey{}, ServerKey{};
};

// Splits on colons and insists on seven fields, the first being "scrypt". Cost, salt and both key
// lengths are checked before either key is copied, so the keys change only when the whole text is
// valid.
bool ParseVerifier(const AnsiString& text, TVerifier& verifier) {
  std::vector<AnsiString> parts;
  std::istringstream stream(text);
  for (AnsiString part; std::getline(stream, part, ':');) parts.push_back(part);
  if (parts.size() != 7 || parts[0] != "scrypt") return false;
  if (!TryStrToInt(parts[1], verifier.Cost.LogN) || !TryStrToInt(parts[2], verifier.Cost.R) ||
      !TryStrToInt(parts[3], verifier.Cost.P) || !PasswordCostAccepted(verifier.Cost))
    return false;
  AnsiString storedKey, serverKey;
  if (!BytesOfHex(parts[4], verifier.Salt) || verifier.Salt.empty() || !BytesOfHex(parts[5], storedKey) ||
      storedKey.size() != ProofSize || !BytesOfHex(parts[6], serverKey) || serverKey.size() != ProofSize)
    return false;
  storedKey.copy(reinterpret_cast<char*>(verifier.StoredKey.data()), ProofSize);
  serverKey.copy(reinterpret_cast<char*>(verifier.ServerKey.data()), ProofSize);
  return true;
}

// The salt offered for a user without a password: keyed by a secret of this
// process, so it cannot be told from a real one.
AnsiString StandInSalt(const AnsiString& userId) {
  static unsigned char key[32];
  static std::once_flag made;
  std::call_once(made, [] { RAND_bytes(key, sizeof key); });
  unsigned char digest[32];
  unsigned int size = 0;
  // The HMAC depends only on the user id and the process key, so repeated challenges for one user
  // agree until a restart makes a new key.
  HMAC(EVP_sha256(), key, sizeof key, reinterpret_cast<const unsigned char*>(userId.data()), userId.size(), digest,
       &size);
  // The 32-byte digest is cut to 16 bytes, the same limit SetUserPassword puts on a real salt.
  return AnsiString(reinterpret_cast<const char*>(digest), SaltSize);
}

AnsiString KeyBytes(const TProof& key) { return AnsiString(reinterpret_cast<const char*>(key.data()), key.size()); }

AnsiString SystemTable(TStorage& storage) { return storage.SystemSchema() + ".SYSUSER"; }

AnsiString Statement(TStorage& storage, const AnsiString& sql) {
  return TranslateClientSql(sql, storage.SystemSchema(), storage.Dialect()).Text;
}

}  // namespace

void SetUserPassword(TStorage& storage, const AnsiString& userId, const AnsiString& password,
                     const TPasswordCost& cost) {
  AnsiString salt = RandomNonce().substr(0, SaltSize);
  // The keys are derived before the transaction opens, so the deliberately slow scrypt work does
  // not hold it open.
  TPasswordKeys keys = DerivePasswordKeys(password, salt, cost);
  AnsiString verifier = "scrypt:" + IntToStr(cost.LogN) + ":" + IntToStr(cost.R) + ":" + IntToStr(cost.P) + ":" +
                        HexOf(salt) + ":" + HexOf(KeyBytes(keys.StoredKey)) + ":" + HexOf(KeyBytes(keys.ServerKey));
  // Delete then insert serves a new user and a changed password alike; one transaction keeps the
  // two statements together.
  InTransaction(storage, [&] {
    storage.Execute(Statement(storage, "DELETE FROM " + SystemTable(storage) + " WHERE US001 = ?"),
                    {WideVariant(userId)});
    storage.Execute(Statement(storage, "INSERT INTO " + SystemTable(storage) + " (US001, US002) VALUES (?, ?)"),
                    {WideVariant(userId), WideVariant(verifier)});
  });
}

TUserChallenge TUserAuthenticator::Challenge(const AnsiString& userId, const AnsiString& clientNonce) {
  userId_ = userId;
  TRowSet rows = storage_.Query(Statement(storage_, "SELECT US002 FROM " + SystemTable(storage_) + " WHERE US001 = ?"),
                                {WideVariant(userId)}, TStatementOrigin::Server, 1);
  TVerifier verifier;
  // The row test comes first because Rows[0] may not be read when the query found nothing. A row
  // whose text does not parse counts as no password.
  known_ = !rows.Rows.empty() && ParseVerifier(Utf8Of(rows.Rows[0][0]), verifier);
  if (!known_) verifier.Salt = StandInSalt(userId);
  storedKey_ = verifier.StoredKey;
  serverKey_ = verifier.ServerKey;
  TUserChallenge challenge{verifier.Salt, verifier.Cost, RandomNonce()};
  // The message ties the user id, both nonces and the salt together, so a proof made for one
  // challenge does not fit another.
  message_ = UserAuthMessage(userId, clientNonce, challenge.ServerNonce, challenge.Salt);
  return challenge;
}

bool TUserAuthenticator::Verify(const TProof& proof, TProof& signature) {
  // The proof is computed for unknown users too, before known_ is looked at, so both cases go
  // through the same check. On false, signature is left as the caller passed it.
  bool matches = UserClientProofMatches(storedKey_, message_, proof);
  if (!known_ || !matches) return false;
  signature = UserServerSignature(serverKey_, message_);
  return true;
}
