#pragma once
// The application server for the data layer's tests: a SQLite demo company
// made once per test process, served in-process as "Karvesto.Class1" and
// over loopback by appserverd's listener, with the client's secret file.
#include <memory>

#include "peers/appserver/ServerProfile.h"
#include "platform/runtime/Variant.h"

class TTestServer {
 public:
  static TTestServer& Instance();

  const TServerSettings& Settings() const { return settings_; }
  int Port() const { return port_; }
  const AnsiString& SecretFile() const { return secretFile_; }
  // The first value of a statement run on the demo company past the server
  // object; "$$" stands for the company's tables.
  Variant StoredValue(const AnsiString& sql, const std::vector<Variant>& values = {});

  // Signs the user in (with the test password, tests/peers/appserver/TestUsers.h)
  // for the in-process server objects made from now on and for every socket
  // connection; the server signs U001 in when it starts.
  static void SignInAs(const AnsiString& userId);

  // Stops the listener; called when the test program ends.
  static void Shutdown();

 private:
  TTestServer();
  struct TListener;

  TServerSettings settings_;
  std::unique_ptr<TListener> listener_;
  int port_ = 0;
  AnsiString secretFile_;
};

inline constexpr const char* ClientSecret = "data-layer-test-secret-0123456789";

// A port nobody listens on: one the system gave out and took back.
int ClosedPort();

// [program, user, company, company database, main table] as the option forms send it.
Variant SignInParams(const char* user = "U001");
