/*
 * Adds the customer order's remarks and shipping marks to a daily layout. FetchDailyRemarks has to
 * fill ClientDataSet6 for the current order before the label and mark printers read it, and
 * PrintDailyMarks needs the server object that HoldDocServer created.
 */
#include "reports/krop19/Krop19DailyRemarks.h"

#include "platform/automation/ComObj.h"
#include "platform/data/ClientDataSet.h"
#include "reports/krop19/Krop19DailyQueries.h"
#include "reports/krop19/Krop19FmtCommon.h"

void HoldDocServer(Variant& docServer) { docServer = CreateOleObject(DocServerClass); }

void FetchDailyRemarks(TfrmKrop19DailyFmt* layout) { layout->FetchInto(layout->ClientDataSet6, DailyRemarksQuery()); }

void PrintDailyRemark(TfrmKrop19DailyFmt* layout, TObject* label, AnsiString& value) {
  const auto* component = As<TComponent>(label);
  const AnsiString name = component ? component->Name() : AnsiString();
  // The label's name past its first three characters is the field name: lblTC015 reads TC015, so
  // renaming a label changes what it prints.
  value = layout->ConvertedUIText(WorkOrderField(layout->ClientDataSet6, name.substr(3).c_str()));
}

void PrintDailyMarks(TfrmKrop19DailyFmt* layout, Variant& docServer, const TDailyMarks& marks) {
  PrintShippingMarks(layout, docServer, layout->ClientDataSet6, {marks.imgTC056, marks.memTC056},
                     {marks.imgTC057, marks.memTC057});
}
