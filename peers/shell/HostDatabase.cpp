#include "peers/shell/HostDatabase.h"

#include "peers/appserver/ServerProfile.h"
#include "peers/appserver/SqlText.h"
#include "peers/appserver/Storage.h"
#include "platform/runtime/StrUtils.h"

THostDatabase::THostDatabase() : THostDatabase(OpenServerStorage(LoadServerSettings())) {}

THostDatabase::THostDatabase(std::unique_ptr<TStorage> storage) : storage_(std::move(storage)) {}

THostDatabase::~THostDatabase() = default;

std::vector<Variant> THostDatabase::Query(const AnsiString& companyDb, const AnsiString& sql,
                                          const std::vector<Variant>& values, int maxRows, TStatementOrigin origin) {
  std::lock_guard<std::mutex> guard(lock_);
  storage_->UseCompany(companyDb);
  bool fenced = origin != TStatementOrigin::Server;
  // The host is no user: its fenced queries see every row of the company.
  if (fenced && !SameText(fencedCompanyDb_, companyDb)) {
    storage_->LimitClientRows(companyDb, {});
    fencedCompanyDb_ = companyDb;
  }
  const AnsiString schema = fenced ? storage_->ClientQuerySchema(companyDb) : storage_->CompanySchema(companyDb);
  const TClientStatement statement = TranslateClientSql(sql, schema, storage_->Dialect());
  return storage_->Query(statement.Text, values, origin, maxRows).Rows;
}

bool THostDatabase::MayBeSignedIn(const AnsiString& user, const AnsiString& company, const AnsiString& companyDb) {
  try {
    const auto companies = Query(companyDb, "SELECT CP001 FROM SYSCOMPANY WHERE CP001=? AND CP002=?",
                                 {Variant(company), Variant(companyDb)}, 1, TStatementOrigin::Server);
    if (companies.empty()) return false;
    return !Query(companyDb, "SELECT MF001 FROM $$ADMMF WHERE MF001=?", {Variant(user)}, 1, TStatementOrigin::Server)
                .empty();
  } catch (const std::exception&) {
    return false;
  }
}
