#pragma once
// A PostgreSQL server of the test process's own: a cluster made by initdb in
// a temporary folder and a postmaster listening only on a socket in that
// folder, run as the user "postgres" when the tests run as root (as CI
// does). The postmaster dies with the test process; the folder goes when
// the process ends.
#include "platform/runtime/Strings.h"

class TPgTestServer {
 public:
  // The server, started on first use; null when it could not start, with
  // the reason in FailureReason. BinariesMissing tells the one reason that
  // skips the PostgreSQL tests instead of failing them.
  static TPgTestServer* Instance();
  static const AnsiString& FailureReason();
  static bool BinariesMissing();

  const AnsiString& ConnectionString() const { return connection_; }

  ~TPgTestServer();

 private:
  TPgTestServer() = default;
  bool Start(AnsiString& reason);

  AnsiString folder_;
  AnsiString connection_;
  int postmaster_ = -1;
};
