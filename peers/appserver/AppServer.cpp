/*
 * Puts a late-bound member table over one session and its data providers, and lets this process
 * create such objects for itself. The constructor fills the table through Member, which checks the
 * argument count and turns storage errors into automation errors; EncodeResult is a second route
 * to AS_GetRecords that writes the packet into a wire writer. In-process creation draws on one
 * shared record of settings loader, cached settings and signed-in user. A user has to be proved,
 * by Challenge and then Verify on the same object, before the object meant for work is made,
 * because an object takes its user at construction.
 */
#include "peers/appserver/AppServer.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "peers/appserver/MarkDocuments.h"
#include "peers/appserver/ServerText.h"
#include "peers/appserver/StoredLayouts.h"
#include "peers/appserver/UserPasswords.h"
#include "peers/appserver/WorkflowData.h"
#include "platform/automation/ComObj.h"
#include "platform/data/Wire.h"
#include "platform/runtime/StrUtils.h"

namespace {

constexpr const char* GetRecordsMember = "AS_GetRecords";

// Missing and Empty arguments both give the fallback, so a caller can skip an optional argument in
// the middle by passing Empty.
int IntegerArg(const TAutoObject::Args& args, size_t index, int fallback) {
  return index < args.size() && !args[index].Deref().IsEmpty() ? args[index].Deref().AsInteger() : fallback;
}

AnsiString TextArg(const TAutoObject::Args& args, size_t index) {
  return index < args.size() ? Utf8Of(args[index]) : AnsiString();
}

}  // namespace

void TAppServer::Member(const AnsiString& name, size_t minArgs, size_t maxArgs, MethodFunc func) {
  Method(name, [minArgs, maxArgs, func = std::move(func)](Args& args) {
    // Checked before func runs, so func may index the first minArgs arguments freely but has to
    // test args.size() for the optional ones after them.
    CheckArgCount(args, minArgs, maxArgs);
    try {
      return func(args);
    } catch (const EStorageError& error) {
      throw EOleError(error.Message);
    }
  });
}

bool TAppServer::EncodeResult(const AnsiString& name, TInvokeKind kind, Args& a, TWireWriter& out,
                              const TRowsSender& sendAhead) {
  // Tested before the argument count: for another member this must answer false and not raise, so
  // that the caller can still go through Invoke.
  if (!SameText(name, GetRecordsMember) || (kind != TInvokeKind::Method && kind != TInvokeKind::MethodOrGet))
    return false;
  // The limits, the argument positions and the -1 default repeat those of the AS_GetRecords member
  // in the constructor; change both together, or the two routes will answer differently.
  CheckArgCount(a, 2, 7);
  try {
    int recordsOut = 0;
    Variant params = a.size() > 5 ? a[5].Deref() : Variant();
    providers_.EncodeRecords(TextArg(a, 0), IntegerArg(a, 1, -1), TextArg(a, 4), params, out, recordsOut, sendAhead);
    // The count goes back only through a by-reference third argument; one passed by value is left
    // alone.
    if (a.size() > 2 && a[2].IsByRef()) a[2].Deref() = Variant(static_cast<int32_t>(recordsOut));
  } catch (const EStorageError& error) {
    throw EOleError(error.Message);
  }
  return true;
}

// providers_ is built on session_, so session_ must stay declared first in the class. The lambdas
// hold this and are therefore tied to this one object.
TAppServer::TAppServer(TServerSettings settings, AnsiString authenticatedUser)
    : session_(std::move(settings), std::move(authenticatedUser)), providers_(session_) {
  Member("Connect", 1, 1, [this](Args& a) { return Variant(session_.Connect(a[0])); });
  Property("PowerData", [this] {
    // Raises until Connect has signed a user in, so the rights record is not handed out before
    // that.
    session_.RequireSignedIn();
    return session_.PowerData();
  });
  // Both storages speak the LEFT JOIN form of the report SQL.
  Property("SQLType", [this] {
    session_.RequireSignedIn();
    return Variant(int32_t{0});
  });

  Member("AS_GetProviderNames", 0, 0, [this](Args&) {
    session_.RequireSignedIn();
    return providers_.ProviderNames();
  });
  Member("AS_DataRequest", 2, 2, [this](Args& a) {
    providers_.DataRequest(TextArg(a, 0), a[1]);
    return Variant();
  });
  Member(GetRecordsMember, 2, 7, [this](Args& a) {
    int recordsOut = 0;
    Variant params = a.size() > 5 ? a[5].Deref() : Variant();
    Variant packet = providers_.GetRecords(TextArg(a, 0), IntegerArg(a, 1, -1), TextArg(a, 4), params, recordsOut);
    if (a.size() > 2 && a[2].IsByRef()) a[2].Deref() = Variant(static_cast<int32_t>(recordsOut));
    return packet;
  });

  Member("UpdatePrintCount", 1, 1,
         [this](Args& a) { return Variant(static_cast<int32_t>(session_.UpdatePrintCount(a[0]))); });
  Member("RunFreeSQL", 1, 2, [this](Args& a) {
    Variant params = a.size() > 1 ? a[1].Deref() : Variant();
    return Variant(static_cast<int32_t>(session_.RunClient(TextArg(a, 0), params)));
  });
  Member("RunDeleteSQL", 1, 1, [this](Args& a) { return Variant(static_cast<int32_t>(RunDeleteSQL(session_, a[0]))); });

  Member("InsertConTable", 1, 1, [this](Args& a) { return InsertConTable(session_, a[0]); });
  Member("LoadTable", 1, 1, [this](Args& a) { return LoadTable(session_, providers_, a[0]); });
  Member("DeleteConTable", 1, 1, [this](Args& a) { return DeleteConTable(session_, a[0]); });
  Member("ChangeConName", 2, 2, [this](Args& a) { return ChangeConName(session_, a[0], a[1]); });

  // The answer is built in a local and moved into the caller's variable only after the call has
  // returned, so an error leaves that variable unchanged. It is assigned whatever the count, even
  // 0.
  Member("GetBlobField", 2, 2, [this](Args& a) {
    Variant result;
    int found = GetBlobField(session_, a[0], result);
    a[1].Deref() = std::move(result);
    return Variant(static_cast<int32_t>(found));
  });
  Member("GetMarkDocument", 2, 2, [this](Args& a) {
    Variant result;
    int found = GetMarkDocument(session_, a[0], result);
    a[1].Deref() = std::move(result);
    return Variant(static_cast<int32_t>(found));
  });
  Member("RunUpdFlagSQL", 1, 1,
         [this](Args& a) { return Variant(static_cast<int32_t>(RunUpdFlagSQL(session_, a[0]))); });
  Member("RunInsUpdSQL", 4, 4, [this](Args& a) {
    return Variant(
        static_cast<int32_t>(RunInsUpdSQL(session_, a[0].Deref().AsBoolean(), a[1], a[2], IntegerArg(a, 3, 0))));
  });

  Member("GetWXData", 1, 1, [this](Args& a) { return GetWXData(session_, a[0]); });
  Member("GetWebserviceWXData", 2, 2, [this](Args& a) { return GetWebserviceWXData(session_, a[0], a[1]); });

  // No rows give Empty and not an array of length 0, so a caller has to test for Empty before
  // indexing. Without a third argument the limit is -1, which means every row.
  Member("HostQuery", 1, 3, [this](Args& a) {
    Variant params = a.size() > 1 ? a[1].Deref() : Variant();
    TRowSet rows = session_.QueryClient(TextArg(a, 0), params, IntegerArg(a, 2, -1));
    return rows.Rows.empty() ? Variant() : VarArrayOf(rows.Rows);
  });
  Member("ExistConTable", 1, 1, [this](Args& a) { return ExistConTable(session_, a[0]); });
}

// Uses the raising check as a test: an Exception of whatever kind counts as not signed in.
bool TAppServer::SignedIn() const {
  try {
    session_.RequireSignedIn();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

namespace {

// The in-process server: its settings, read once when first needed, and the
// user signed in for the objects made from now on.
struct TInProcessServer {
  // Guards the three fields below, which object creation and sign-in both use.
  std::mutex Lock;
  std::function<TServerSettings()> Load;
  std::optional<TServerSettings> Settings;
  AnsiString SignedInUser;

  // The caller must hold Lock. If Load raises, Settings stays empty and the next object creation
  // tries again.
  TServerSettings CurrentSettings() {
    if (!Settings) Settings = Load();
    return *Settings;
  }
  // Takes Lock itself, and the mutex is not recursive: a call made with Lock already held would
  // deadlock.
  void SetSignedInUser(const AnsiString& user) {
    std::lock_guard<std::mutex> guard(Lock);
    SignedInUser = user;
  }
};

TInProcessServer& InProcessServer() {
  static TInProcessServer server;
  return server;
}

// Malformed hex or a wrong length gives an all-zero proof with wellFormed false, so the flag must
// be tested before the proof is used.
TProof ProofOfHex(const Variant& hex, bool& wellFormed) {
  TProof proof{};
  AnsiString bytes;
  wellFormed = BytesOfHex(Utf8Of(hex), bytes) && bytes.size() == proof.size();
  if (wellFormed) bytes.copy(reinterpret_cast<char*>(proof.data()), proof.size());
  return proof;
}

// A server object made in this process: the sign-in members run the
// challenge and response against the server's own users.
class TInProcessAppServer final : public TAppServer {
 public:
  // The base gets its own copy of the settings; settings_ is kept because Challenge opens a
  // storage of its own with it.
  TInProcessAppServer(const TServerSettings& settings, AnsiString authenticatedUser)
      : TAppServer(settings, std::move(authenticatedUser)), settings_(settings) {
    Member(UserChallengeMember, 2, 2, [this](Args& a) { return Challenge(Utf8Of(a[0]), Utf8Of(a[1])); });
    Member(UserProofMember, 1, 1, [this](Args& a) { return Verify(a[0].Deref()); });
  }

 private:
  // A new sign-in leaves the objects made meanwhile to nobody.
  Variant Challenge(const AnsiString& userId, const AnsiString& nonceHex) {
    InProcessServer().SetSignedInUser("");
    // The old authenticator was built on *storage_, so it has to go before storage_ is replaced
    // below.
    authenticator_.reset();
    AnsiString clientNonce;
    if (!BytesOfHex(nonceHex, clientNonce) || clientNonce.size() != NonceSize)
      throw EOleError("The sign-in's nonce is malformed");
    storage_ = OpenServerStorage(settings_);
    authenticator_ = std::make_unique<TUserAuthenticator>(*storage_);
    return ChallengeVariant(authenticator_->Challenge(userId, clientNonce));
  }

  Variant Verify(const Variant& proofHex) {
    // Taking both out of the object makes a challenge good for one attempt: a second proof, or a
    // proof without a challenge, finds no authenticator and is refused.
    std::unique_ptr<TUserAuthenticator> authenticator = std::move(authenticator_);
    std::unique_ptr<TStorage> storage = std::move(storage_);
    bool wellFormed = false;
    TProof proof = ProofOfHex(proofHex, wellFormed), signature{};
    // One text covers a missing challenge, a malformed proof and a wrong one, so the caller cannot
    // tell them apart.
    if (!authenticator || !wellFormed || !authenticator->Verify(proof, signature)) throw EOleError(SignInRefusedText);
    InProcessServer().SetSignedInUser(authenticator->UserID());
    return Variant(HexOf(AnsiString(reinterpret_cast<const char*>(signature.data()), signature.size())));
  }

  TServerSettings settings_;
  std::unique_ptr<TStorage> storage_;
  std::unique_ptr<TUserAuthenticator> authenticator_;
};

void Register(std::function<TServerSettings()> load) {
  TInProcessServer& server = InProcessServer();
  {
    // Registering again drops the cached settings and the signed-in user along with the old
    // loader. The block ends before the class is registered, since the factory takes the same
    // lock.
    std::lock_guard<std::mutex> guard(server.Lock);
    server.Load = std::move(load);
    server.Settings.reset();
    server.SignedInUser.clear();
  }
  // Settings and user are read under one lock, and the user is fixed in the new object: one made
  // before a sign-in stays with nobody afterwards. The constructor runs with Lock held, so it must
  // not call SetSignedInUser.
  RegisterAutomationClass(AppServerClassName, [] {
    TInProcessServer& current = InProcessServer();
    std::lock_guard<std::mutex> guard(current.Lock);
    return new TInProcessAppServer(current.CurrentSettings(), current.SignedInUser);
  });
}

}  // namespace

void RegisterAppServer(const TServerSettings& settings) {
  Register([settings] { return settings; });
}

// The loader is passed on without being called, so the profile is not read until the first object
// is created.
void RegisterAppServer() { Register(LoadServerSettings); }

extern "C" void RegisterAppServerClasses() { RegisterAppServer(); }

bool SignInInProcessServer(const TUserCredentials& credentials, AnsiString& reason) {
  TInProcessServer& server = InProcessServer();
  {
    // This guard must end before CreateOleObject, whose factory locks the same mutex.
    std::lock_guard<std::mutex> guard(server.Lock);
    server.SignedInUser.clear();
    if (!server.Load) {
      reason = "No application server is registered in this process";
      return false;
    }
  }
  try {
    // Made while nobody is signed in, this object serves only to run the challenge and proof; on
    // success its Verify records the user for later objects.
    Variant object = CreateOleObject(AppServerClassName);
    ProveUserToServer(*object.AsDispatch(), credentials);
    return true;
  } catch (const Exception& error) {
    // Clears the user again in case the error came after Verify had already set it.
    server.SetSignedInUser("");
    reason = error.Message;
    return false;
  }
}
