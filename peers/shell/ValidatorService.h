#pragma once
// The host's validator service (HostApp.Com_Validator): checks a value
// against a table and answers its row (CheckValue), or answers the rows of a
// query (QueryData), by table and query number (HostQueries.h).
#include <memory>

#include "platform/automation/AutoObject.h"

class THostDatabase;

class THostValidatorService : public TAutoObject {
 public:
  explicit THostValidatorService(std::shared_ptr<THostDatabase> database);

  // True with answer the first row (CheckValue) or every row (QueryData);
  // false with answer empty when there is none. An unknown table or query
  // number raises EOleError.
  bool Check(const AnsiString& table, const AnsiString& key, const AnsiString& companyDb, const Variant& params,
             bool allRows, Variant& answer) const;

  int32_t ProductID = 0;
  WideString BaseLimited;

 private:
  std::shared_ptr<THostDatabase> database_;
};
