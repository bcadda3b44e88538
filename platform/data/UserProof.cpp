/*
 * Derives a user's keys from the password and runs the challenge exchange in which client and
 * server each prove they know them. ProveUserToServer drives the client: it sends a fresh nonce,
 * takes the server's salt, cost and nonce, answers through AnswerUserChallenge and checks the
 * signature that comes back. UserClientProofMatches is the counterpart for a side that holds only
 * the stored key. Both sides must build the same UserAuthMessage, byte for byte.
 */
#include "platform/data/UserProof.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include "platform/runtime/CodePage.h"

namespace {

// scrypt takes about 128 * R * 2^LogN bytes: the default cost of LogN 15 and R 8 needs 32 MB.
constexpr uint64_t ScryptMemoryLimit = uint64_t{1} << 31;

TProof Hmac(const void* key, size_t keySize, const AnsiString& message) {
  TProof out{};
  unsigned int size = 0;
  HMAC(EVP_sha256(), key, static_cast<int>(keySize), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), out.data(), &size);
  return out;
}

}  // namespace

bool PasswordCostAccepted(const TPasswordCost& cost) {
  return cost.LogN >= 10 && cost.LogN <= 20 && cost.R >= 1 && cost.R <= 16 && cost.P >= 1 && cost.P <= 4;
}

TPasswordKeys::~TPasswordKeys() {
  // A plain memset just before the object dies could be optimized away; OPENSSL_cleanse is not.
  OPENSSL_cleanse(ClientKey.data(), ClientKey.size());
  OPENSSL_cleanse(ServerKey.data(), ServerKey.size());
}

TPasswordKeys DerivePasswordKeys(const AnsiString& password, const AnsiString& salt, const TPasswordCost& cost) {
  // Checked before any work: the cost can come from the server, and the check also bounds the
  // shift by LogN.
  if (!PasswordCostAccepted(cost)) throw EWireError("The password hash's cost is out of bounds");
  TProof salted{};
  if (EVP_PBE_scrypt(password.data(), password.size(), reinterpret_cast<const unsigned char*>(salt.data()), salt.size(),
                     uint64_t{1} << cost.LogN, static_cast<uint64_t>(cost.R), static_cast<uint64_t>(cost.P),
                     ScryptMemoryLimit, salted.data(), salted.size()) != 1)
    throw EWireError("The password hash cannot be computed");
  TPasswordKeys keys;
  // Two labels give two separate keys from one slow hash, so scrypt runs once.
  keys.ClientKey = Hmac(salted.data(), salted.size(), "Client Key");
  keys.ServerKey = Hmac(salted.data(), salted.size(), "Server Key");
  SHA256(keys.ClientKey.data(), keys.ClientKey.size(), keys.StoredKey.data());
  OPENSSL_cleanse(salted.data(), salted.size());
  return keys;
}

AnsiString UserAuthMessage(const AnsiString& userId, const AnsiString& clientNonce, const AnsiString& serverNonce,
                           const AnsiString& salt) {
  // Lengths first, so that no two different tuples give the same message.
  TWireWriter message;
  for (const AnsiString* part : {&userId, &clientNonce, &serverNonce, &salt}) message.Text(*part);
  return message.Take();
}

TProof UserClientProof(const TPasswordKeys& keys, const AnsiString& message) {
  TProof proof = Hmac(keys.StoredKey.data(), keys.StoredKey.size(), message);
  // The proof hides the client key under an HMAC that changes with the nonces, so it is of no use
  // in another exchange.
  for (size_t i = 0; i < proof.size(); ++i) proof[i] ^= keys.ClientKey[i];
  return proof;
}

bool UserClientProofMatches(const TProof& storedKey, const AnsiString& message, const TProof& proof) {
  TProof clientKey = Hmac(storedKey.data(), storedKey.size(), message);
  // XOR with the same HMAC undoes the client's XOR and leaves the client key; its SHA-256 must
  // then equal the stored key.
  for (size_t i = 0; i < clientKey.size(); ++i) clientKey[i] ^= proof[i];
  TProof stored{};
  SHA256(clientKey.data(), clientKey.size(), stored.data());
  OPENSSL_cleanse(clientKey.data(), clientKey.size());
  return SameProof(stored, storedKey);
}

TProof UserServerSignature(const TProof& serverKey, const AnsiString& message) {
  return Hmac(serverKey.data(), serverKey.size(), message);
}

TProof AnswerUserChallenge(const TUserCredentials& credentials, const AnsiString& clientNonce,
                           const TUserChallenge& challenge, TProof& expectedSignature) {
  TPasswordKeys keys = DerivePasswordKeys(credentials.Password, challenge.Salt, challenge.Cost);
  AnsiString message = UserAuthMessage(credentials.UserID, clientNonce, challenge.ServerNonce, challenge.Salt);
  expectedSignature = UserServerSignature(keys.ServerKey, message);
  return UserClientProof(keys, message);
}

AnsiString HexOf(const AnsiString& bytes) {
  static const char digits[] = "0123456789abcdef";
  AnsiString text;
  // unsigned char keeps the shift from going negative for bytes above 127: 0xAF gives 10 and 15,
  // so "af".
  for (unsigned char byte : bytes) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

bool BytesOfHex(const AnsiString& hex, AnsiString& bytes) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (hex.size() % 2 != 0) return false;
  // hex and bytes must be different strings, since the result is emptied first. On a bad digit
  // bytes keeps what was decoded so far.
  bytes.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = digit(hex[i]), low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

Variant ChallengeVariant(const TUserChallenge& challenge) {
  return VarArrayOf({Variant(HexOf(challenge.Salt)), Variant(int32_t{challenge.Cost.LogN}),
                     Variant(int32_t{challenge.Cost.R}), Variant(int32_t{challenge.Cost.P}),
                     Variant(HexOf(challenge.ServerNonce))});
}

bool ChallengeOfVariant(const Variant& value, TUserChallenge& challenge) {
  try {
    // A distance of 4 between the bounds means five elements, whatever the low bound.
    if (!value.IsArray() || value.HighBound() - value.LowBound() != 4) return false;
    int low = value.LowBound();
    // The cost's range is left to DerivePasswordKeys; a conversion that raises counts as
    // malformed. On false, challenge may be partly filled.
    challenge.Cost = {value[low + 1].AsInteger(), value[low + 2].AsInteger(), value[low + 3].AsInteger()};
    return BytesOfHex(value[low].AsString(), challenge.Salt) &&
           BytesOfHex(value[low + 4].AsString(), challenge.ServerNonce) && challenge.ServerNonce.size() == NonceSize;
  } catch (const Exception&) {
    return false;
  }
}

void ProveUserToServer(IDispatch& server, const TUserCredentials& user) {
  AnsiString clientNonce = RandomNonce();
  std::vector<Variant> first{Variant(AnsiToWide(user.UserID)), Variant(HexOf(clientNonce))};
  TUserChallenge challenge;
  if (!ChallengeOfVariant(server.Invoke(UserChallengeMember, TInvokeKind::Method, first), challenge))
    throw EWireError("the application server's challenge is malformed");
  TProof expected{};
  TProof proof = AnswerUserChallenge(user, clientNonce, challenge, expected);
  std::vector<Variant> second{Variant(HexOf(AnsiString(reinterpret_cast<const char*>(proof.data()), proof.size())))};
  AnsiString answer;
  TProof signature{};
  // Text that is not hex of a signature's length, such as the refusal text, ends the sign-in
  // before any comparison.
  if (!BytesOfHex(server.Invoke(UserProofMember, TInvokeKind::Method, second).AsString(), answer) ||
      answer.size() != signature.size())
    throw EWireError("the application server does not know the user");
  answer.copy(reinterpret_cast<char*>(signature.data()), signature.size());
  // The signature needs the user's server key and covers the nonce made above, so an answer from
  // an earlier exchange does not pass.
  if (!SameProof(expected, signature)) throw EWireError("the application server does not know the user");
}
