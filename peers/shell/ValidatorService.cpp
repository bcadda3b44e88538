/*
 * Answers the module's lookups by finding a prepared query for table and number, filling in its
 * values and running it on the company database named in the call. CheckValue and QueryData share
 * Check and differ only in the allRows flag.
 */
#include "peers/shell/ValidatorService.h"

#include "peers/shell/HostDatabase.h"
#include "peers/shell/HostQueries.h"
#include "platform/runtime/Exceptions.h"

THostValidatorService::THostValidatorService(std::shared_ptr<THostDatabase> database) : database_(std::move(database)) {
  Property(
      "ProductID", [this] { return Variant(ProductID); }, [this](const Variant& v) { ProductID = v.AsInteger(); });
  Property(
      "BaseLimited", [this] { return Variant(BaseLimited); },
      [this](const Variant& v) { BaseLimited = v.AsWideString(); });
  // Both methods take five arguments. The flag is captured by value, so each keeps its own, and
  // the fifth argument is dereferenced because the answer is written back through it.
  for (const bool allRows : {false, true})
    Method(allRows ? "QueryData" : "CheckValue", 5, [this, allRows](Args& a) {
      return Variant(Check(a[0].AsString(), a[1].AsString(), a[2].AsString(), a[3], allRows, a[4].Deref()));
    });
}

bool THostValidatorService::Check(const AnsiString& table, const AnsiString& key, const AnsiString& companyDb,
                                  const Variant& params, bool allRows, Variant& answer) const {
  // Emptied first, so that no earlier value remains when nothing is found or an error is raised.
  answer = Variant();
  const THostQuery* query = FindValidatorQuery(table, key);
  if (!query) throw EOleError("The validator has no query " + key + " of table " + table);
  const std::vector<Variant> values = QueryValues(*query, params);
  if (!query->Sql) {
    // The scheme's name is its one column.
    if (!database_->SchemeExists(companyDb, values)) return false;
    // Shaped like a query result: for the name A, CheckValue answers the row [A] and QueryData the
    // list of rows [[A]].
    answer = VarArrayOf({values.front()});
    if (allRows) answer = VarArrayOf({answer});
    return true;
  }
  // CheckValue needs one row, so it asks for no more than 1; -1 sets no limit.
  const std::vector<Variant> rows = database_->Query(companyDb, query->Sql, values, allRows ? -1 : 1);
  if (rows.empty()) return false;
  answer = allRows ? VarArrayOf(rows) : rows.front();
  return true;
}
