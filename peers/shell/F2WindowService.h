#pragma once
// The host's pick-window service (HostApp.Com_F2Window): data picks, the
// date picker and phrases. Every choice is a modal step the UI driver answers.
#include <memory>

#include "platform/automation/AutoObject.h"

class THostDatabase;

class THostF2WindowService : public TAutoObject {
 public:
  explicit THostF2WindowService(std::shared_ptr<THostDatabase> database);

  // request: the option form's 19 elements [table, key, params, multi,
  // start text, company id, company database, ...].
  Variant F2GetData(const Variant& request) const;
  // request: [style 4 or 5, initial "YYYYMMDD", company database]; the date
  // chosen as "YYYYMMDD", empty when cancelled.
  AnsiString ShowInputDay(const Variant& request) const;
  // The user's phrases: none are kept, so the answer is always empty.
  AnsiString GetPhrase(const AnsiString& user, const AnsiString& companyDb) const;

 private:
  std::shared_ptr<THostDatabase> database_;
};
