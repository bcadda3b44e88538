// Page export of the prepared report: one page or every page to files.
// Not built yet: the operations do nothing and answer failure.
#include "reportframework/ZRBaseFmtF.h"

bool TfrmZRBaseFmt::ExportPage(AnsiString&, int32_t, int32_t) { return false; }
bool TfrmZRBaseFmt::ExportPages(const AnsiString&, int32_t) { return false; }
int32_t TfrmZRBaseFmt::CallBmpToFile(uintptr_t, int32_t, AnsiString&) { return -1; }
void TfrmZRBaseFmt::TempBaseName(AnsiString& base) { base.clear(); }
void TfrmZRBaseFmt::CancelExport() { CancelRequested = true; }
