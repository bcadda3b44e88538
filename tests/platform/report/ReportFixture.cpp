/*
 * Builds a small report whose band and page events are written to one log. Root owns the report,
 * the bands and the data sets, so freeing it in the destructor releases them together. The events
 * are bound to the fixture's address, so a fixture must stay where it was constructed while its
 * report is in use.
 */
#include "ReportFixture.h"

#include "platform/runtime/CodePage.h"

TReportFixture::TReportFixture() : Root(New<TComponent>(nullptr)), Report(New<TQuickRep>(Root)) {
  Report->SetName("QuickRep1");
  Report->OnStartPage = TQRNotifyOperationEvent::Bind<&TReportFixture::StartPage>(this);
}

TReportFixture::~TReportFixture() { Root->Free(); }

TClientDataSet* TReportFixture::DataSet(const AnsiString& name, const std::vector<const char16_t*>& names,
                                        const std::vector<std::vector<AnsiString>>& rows) {
  std::vector<Variant> definitions, rowList;
  for (const char16_t* column : names)
    definitions.push_back(VarArrayOf({Variant(column), Variant(static_cast<int32_t>(ftWideString)),
                                      Variant(int32_t{20}), Variant(int32_t{0}), Variant(int32_t{0})}));
  for (const auto& row : rows) {
    std::vector<Variant> values;
    for (const AnsiString& value : row) values.emplace_back(AnsiToWide(value));
    rowList.push_back(VarArrayOf(values));
  }
  auto list = [](const std::vector<Variant>& items) {
    // The size is cast before 1 is subtracted, as an unsigned 0 - 1 would wrap. An empty list gets
    // the bounds 0 to -1, which is how a data set without rows is described.
    Variant array = Variant::CreateArray({{0, static_cast<int>(items.size()) - 1}});
    for (size_t i = 0; i < items.size(); ++i) array[static_cast<int>(i)] = items[i];
    return array;
  };
  auto* data = New<TClientDataSet>(Root);
  data->SetName(name);
  data->SetData(VarArrayOf({Variant(int32_t{1}), list(definitions), list(rowList)}));
  return data;
}

void TReportFixture::Before(TQRCustomBand* sender, bool& printBand) {
  AnsiString entry = sender->Name();
  // The key is read from the report's data set, not the band's own, so that data set needs a
  // column K whenever it has records.
  if (TDataSet* data = Report->DataSet(); data && data->Active() && !data->IsEmpty())
    entry += ":" + data->FieldByName("K")->AsString();
  Log.push_back(entry);
  // The entry is logged first so that OnBand can extend it through Log.back().
  if (OnBand) OnBand(sender, printBand);
}

void TReportFixture::StartPage(TQuickRep*) { Log.push_back("StartPage"); }
