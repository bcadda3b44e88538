/*
 * Serves company settings and named queries to modules through automation methods registered in
 * the constructor. GetSysInfo reads one settings section; GetCounter chooses a query by name and
 * passes on the part of the target it needs. SimpleSql goes to the database, while UnitConvert
 * works from the settings alone.
 */
#include "peers/shell/CounterService.h"

#include "peers/shell/HostDatabase.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"

namespace {
Variant RowsToArray(const std::vector<Variant>& rows) {
  // No rows give an empty Variant, since an array would need the bounds 0 to -1; callers have to
  // test for an array before indexing.
  if (rows.empty()) return Variant();
  Variant answer = Variant::CreateArray({{0, static_cast<int>(rows.size()) - 1}});
  for (size_t i = 0; i < rows.size(); ++i) answer[static_cast<int>(i)] = rows[i];
  return answer;
}
}  // namespace

THostCounterService::THostCounterService(std::shared_ptr<THostDatabase> database, TShellSettings settings)
    : database_(std::move(database)), settings_(std::move(settings)) {
  Method("GetSysInfo", 1, [this](Args& a) { return GetSysInfo(a[0].AsString()); });
  Method("GetCounter", 3, [this](Args& a) { return GetCounter(a[0].AsString(), a[1], a[2]); });
}

Variant THostCounterService::GetSysInfo(const AnsiString& companyID) const {
  const auto lines = settings_.Section("System " + companyID);
  if (lines.empty()) return Variant();
  Variant answer = Variant::CreateArray({{0, 1}, {0, static_cast<int>(lines.size()) - 1}});
  for (size_t i = 0; i < lines.size(); ++i) {
    answer.At(0, static_cast<int>(i)) = Variant(lines[i].first);
    answer.At(1, static_cast<int>(i)) = Variant(lines[i].second);
  }
  return answer;
}

Variant THostCounterService::GetCounter(const AnsiString& name, const Variant& params, const Variant& target) const {
  // Both target elements are read before the name is looked at, so every query needs a two-element
  // target, even though each one uses only one of them.
  const AnsiString companyID = target[0].AsString();
  const AnsiString companyDb = target[1].AsString();
  if (SameText(name, "SIMPLESQL")) return SimpleSql(params, companyDb);
  if (SameText(name, "UNITCONVERT")) return UnitConvert(params, companyID);
  throw EOleError("The counter service has no query " + name);
}

Variant THostCounterService::SimpleSql(const Variant& params, const AnsiString& companyDb) const {
  // The statement comes from the module: the server runs it as a client's
  // query, so it can read but never write.
  const AnsiString sql = params.IsArray() ? params[params.LowBound()].AsString() : params.AsString();
  return RowsToArray(database_->Query(companyDb, sql, {}));
}

Variant THostCounterService::UnitConvert(const Variant& params, const AnsiString& companyID) const {
  const AnsiString product = params[0].AsString();
  const double quantity = params[1].AsDouble();
  const AnsiString units = params[2].AsString() + "/" + params[3].AsString();
  // A factor for the product itself takes precedence over the general one for the unit pair. For
  // product A from KG to G, "A:KG/G" is tried before "KG/G"; a factor of 1000 turns 2.5 into 2500.
  // The direction matters, as "G/KG" is a separate entry and is never worked out from the first.
  AnsiString factor = settings_.Value("Units " + companyID, product + ":" + units);
  if (factor.empty()) factor = settings_.Value("Units " + companyID, units);
  if (factor.empty())
    throw EOleError("No conversion from " + params[2].AsString() + " to " + params[3].AsString() + " for " + product);
  return VarArrayOf({Variant(quantity * StrToFloat(factor))});
}
