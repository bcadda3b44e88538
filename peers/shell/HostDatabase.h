#pragma once
// The shell's way into the companies' data: the storage the server profile
// names, read with statements in the suite's SQL ("$$TABLE" for a company
// table, "?" for a value). Values are always bound, never written into the
// statement.
#include <memory>
#include <mutex>
#include <vector>

#include "peers/appserver/Storage.h"
#include "platform/runtime/Variant.h"

class THostDatabase {
 public:
  // Opens the storage of the registry's server profile; raises Exception
  // when there is none.
  THostDatabase();
  explicit THostDatabase(std::unique_ptr<TStorage> storage);
  ~THostDatabase();

  // Each row a variant array of the columns; text columns as wide text.
  // maxRows < 0 reads every row. Raises when companyDb does not exist.
  // A module's statement runs fenced as a client's query (company tables
  // only, reading); the shell's own fixed queries, which read system
  // tables too, as the server's (HostQueries.h).
  std::vector<Variant> Query(const AnsiString& companyDb, const AnsiString& sql, const std::vector<Variant>& values,
                             int maxRows = -1, TStatementOrigin origin = TStatementOrigin::ClientQuery);
  // The user exists in the company, whose database is companyDb.
  bool MayBeSignedIn(const AnsiString& user, const AnsiString& company, const AnsiString& companyDb);

 private:
  std::mutex lock_;
  std::unique_ptr<TStorage> storage_;
  AnsiString fencedCompanyDb_;  // the company the storage's client views are made for
};
