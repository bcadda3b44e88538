#pragma once
// The host's counter service (HostApp.Com_Counter): each company's system
// settings and the named queries the modules run ("SIMPLESQL", "UNITCONVERT").
#include <memory>

#include "peers/shell/ShellSettings.h"
#include "platform/automation/AutoObject.h"

class THostDatabase;

class THostCounterService : public TAutoObject {
 public:
  THostCounterService(std::shared_ptr<THostDatabase> database, TShellSettings settings);

  // [0, i] the i-th setting's name, [1, i] its value; empty for a company without settings.
  Variant GetSysInfo(const AnsiString& companyID) const;
  // target is [CompanyID, CompanyDB]. Raises EOleError for an unknown name.
  Variant GetCounter(const AnsiString& name, const Variant& params, const Variant& target) const;

 private:
  // [query text, column]: the rows of a module's read-only statement.
  Variant SimpleSql(const Variant& params, const AnsiString& companyDb) const;
  // [product, quantity, from unit, to unit]: [the quantity in the other unit].
  Variant UnitConvert(const Variant& params, const AnsiString& companyID) const;

  std::shared_ptr<THostDatabase> database_;
  TShellSettings settings_;
};
