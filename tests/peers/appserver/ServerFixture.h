#pragma once
// The server under test: a storage of either kind holding a small demo
// company (made once per test process), reached in-process through
// "Karvesto.Class1" or over loopback through appserverd's listener.
#include <gtest/gtest.h>

#include <memory>

#include "peers/appserver/AppServerListener.h"
#include "peers/appserver/DemoData.h"

enum class TStorageUnderTest { Sqlite, Postgres };
enum class TTransport { InProcess, Loopback };

struct TServerCase {
  TStorageUnderTest Storage;
  TTransport Transport;
};

std::string ServerCaseName(const testing::TestParamInfo<TServerCase>& info);
void PrintTo(const TServerCase& serverCase, std::ostream* out);

inline constexpr const char* TestSecret = "loopback-test-secret-0123456789";
inline constexpr int DemoOrders = 40;

// The settings of the process's demo storage of that kind, its demo company
// made afresh and its condition schemes gone, so each test starts from the
// same rows; null (and a skip or failure reason) when it cannot be had.
const TServerSettings* DemoSettings(TStorageUnderTest kind, AnsiString& reason);

class TServerTest : public testing::TestWithParam<TServerCase> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new server object of the user, who proved the password
  // (TestUsers.h) but has not called Connect.
  Variant NewServer(const char* user = "U001");
  // A new server object signed in on the demo company for KROP19.
  Variant SignedIn(const char* user = "U001", const char* mainTable = "MOCTA");
  // One value of the demo storage, read past the server object.
  Variant StoredValue(const AnsiString& sql);

  TServerSettings settings_;
  std::unique_ptr<TAppServerListener> listener_;
};

// [program, user, company, company database, main table] as the option forms send it.
Variant SignInParams(const char* user, const char* company = DemoCompanyID, const char* database = DemoCompanyDB,
                     const char* mainTable = "MOCTA");
