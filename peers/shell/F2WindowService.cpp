/*
 * Offers modal pick windows to modules as automation methods. F2GetData finds a predefined query,
 * fetches its rows and shows them; ShowInputDay uses the same form with a single row holding a
 * date. Both go through WithPickForm, which owns the form for the length of one call, so nothing
 * may keep a reference to it afterwards.
 */
#include "peers/shell/F2WindowService.h"

#include "peers/shell/HostDatabase.h"
#include "peers/shell/HostPickForm.h"
#include "peers/shell/HostQueries.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/toolkit/UIDriver.h"

namespace {
// The modal form frees itself on every road out.
template <class F>
auto WithPickForm(const AnsiString& captionUtf8, F&& use) {
  auto* form = New<THostPickForm>(nullptr);
  form->SetName("frmHostPick");
  // The caption arrives in UTF-8, as the literals here are written, and is converted to the ANSI
  // code page for the form.
  form->SetCaption(WideToAnsi(Utf8ToWide(captionUtf8)));
  try {
    auto result = use(*form);
    form->Free();
    return result;
  } catch (...) {
    form->Free();
    throw;
  }
}
}  // namespace

THostF2WindowService::THostF2WindowService(std::shared_ptr<THostDatabase> database) : database_(std::move(database)) {
  Method("F2GetData", 1, [this](Args& a) { return F2GetData(a[0]); });
  Method("ShowInputDay", 1, [this](Args& a) { return Variant(ShowInputDay(a[0])); });
  // Three arguments are accepted so that the call matches, but only the first two are passed on.
  Method("GetPhrase", 3, [this](Args& a) { return Variant(GetPhrase(a[0].AsString(), a[1].AsString())); });
}

Variant THostF2WindowService::F2GetData(const Variant& request) const {
  const AnsiString table = request[0].AsString();
  const AnsiString key = request[1].AsString();
  const THostQuery* query = FindPickQuery(table, key);
  if (!query) throw EOleError("The pick window has no list " + key + " of table " + table);
  // The rows are read before the form exists, so a failing query raises its error without a window
  // having been created. Element 6 names the company database and element 2 supplies the values
  // bound to the query.
  const std::vector<Variant> rows =
      database_->Query(request[6].AsString(), query->Sql, QueryValues(*query, request[2]));
  const bool multi = request[3].AsBoolean();
  const AnsiString startText = request[4].AsString();
  return WithPickForm(query->Title, [&](THostPickForm& form) {
    form.SetRows(rows, startText);
    return form.Pick(multi);
  });
}

AnsiString THostF2WindowService::ShowInputDay(const Variant& request) const {
  const AnsiString initial = request[1].AsString();
  // The initial date is both the only row and the start text, so accepting the window returns that
  // date.
  const Variant row = VarArrayOf({Variant(initial)});
  const Variant picked = WithPickForm("日期", [&](THostPickForm& form) {
    form.SetRows({row}, initial);
    return form.Pick(false);
  });
  // A pick is an array of rows, so [0][0] is the first column of the first chosen row. A result
  // that is not an array means nothing was chosen and gives an empty text.
  return picked.IsArray() ? picked[0][0].AsString() : AnsiString();
}

AnsiString THostF2WindowService::GetPhrase(const AnsiString&, const AnsiString&) const { return {}; }
