#include "reportframework/ZRBaseOptF.h"

KR_IMPLEMENT_CLASS(TfrmZRBaseOpt)

TfrmZRBaseOpt::TfrmZRBaseOpt(TComponent* owner) : TfrmBaseGene(owner) {}

void TfrmZRBaseOpt::LoadFormatDefaults() {}

bool TfrmZRBaseOpt::RunReport(bool) { return false; }

bool TfrmZRBaseOpt::RunReportByHost(const Variant&, bool) { return false; }

void TfrmZRBaseOpt::BuildOptionList() {}

void TfrmZRBaseOpt::GetReportSQL(int32_t, const Variant&, Variant&) {}

void TfrmZRBaseOpt::SetFormatOptions(TfrmZRBaseFmt*) {}

void TfrmZRBaseOpt::ApplySQLFilters(Variant&) {}

int32_t TfrmZRBaseOpt::BuildReportSQL() { return 0; }

bool TfrmZRBaseOpt::ExportByHost(const Variant&, int32_t, int32_t, const AnsiString&, const AnsiString&) {
  return false;
}

void TfrmZRBaseOpt::CloseDesignForm() {}
