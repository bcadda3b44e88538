#pragma once
// The base of every report option form: what every report needs around the
// user's conditions (run, preview, print, design, layouts, send-out).
#include <cstdint>

#include "frame/BaseGeneF.h"

class TfrmZRBaseFmt;

class TfrmZRBaseOpt : public TfrmBaseGene {
  KR_CLASS(TfrmZRBaseOpt, TfrmBaseGene)

 public:
  explicit TfrmZRBaseOpt(TComponent* owner);

  // The operations reports override, in their fixed order after those of
  // the option form base.
  virtual void LoadFormatDefaults();
  virtual bool RunReport(bool preview);
  virtual bool RunReportByHost(const Variant& keys, bool preview);
  virtual void BuildOptionList();
  virtual void GetReportSQL(int32_t mode, const Variant& params, Variant& sql);
  virtual void SetFormatOptions(TfrmZRBaseFmt* layout);
  virtual void ApplySQLFilters(Variant& sql);
  virtual int32_t BuildReportSQL();
  virtual bool ExportByHost(const Variant& keys, int32_t pictureType, int32_t dpi, const AnsiString& prefix,
                            const AnsiString& extra);

  // Ends a layout design session and gives the form back to the user.
  void CloseDesignForm();
};
