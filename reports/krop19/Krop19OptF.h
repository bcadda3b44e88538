#pragma once
// The option form of the work-order print report: which work orders to
// print (in-house or outsourced, type, numbers, dates, factory, work
// centre, supplier, status, approval, print status), the layout of the run
// among the twelve work-order layouts, and what the layout is handed.
#include <array>
#include <cstdint>

#include "frame/Edition.h"
#include "reportframework/ZROptF.h"

class TBitCheckBox;
class TComboBox;
class TEdit;
class TF2Button;
class TLabel;
class TMemo;
class TSelectPanel;
class TTabSheet;
#if KROP_EDITION != 7
class TKrop19DailyLayout;
#endif

class TfrmKrop19 : public TfrmZROpt {
  KR_CLASS(TfrmKrop19, TfrmZROpt)

 public:
  explicit TfrmKrop19(TComponent* owner);

  void SetupOptions() override;
  bool GetConditionValues(Variant& values, int32_t count) override;
  bool GetConditionNames(Variant& names, int32_t count) override;
  void ApplyRights() override;
  void BeforeRestoreValue(TComponent* control, const AnsiString& value) override;
  void AfterRestoreValue(TComponent* control, const AnsiString& value) override;
  bool RunReport(bool preview) override;
  bool RunReportByHost(const Variant& keys, bool preview) override;
  void GetReportSQL(int32_t mode, const Variant& params, Variant& sql) override;
  void SetFormatOptions(TfrmZRBaseFmt* layout) override;
  void ApplySQLFilters(Variant& sql) override;
  void F2Lookup(uint16_t key, TWinControl* control) override;
#if KROP_EDITION == 7
  // The joins of the report's statement: the edition-7 option base keeps no
  // join part, so the form keeps its own, set by the base's rules.
  void SetExtraSQL(const AnsiString& text);
  AnsiString ExtraPart;
#endif

#if KROP_EDITION != 7
  // The layout class by its name: DailyClass when Daily, else PlainClass;
  // null while that layout is not built into the module.
  TClass PickFormatClass(bool daily, const AnsiString& dailyClass, const AnsiString& plainClass) const;
#endif
  bool CheckOrderType();
  // The supplier range of the no-kind case, closing the work-centre condition.
  void AppendOrRangeCondition(AnsiString& where, const AnsiString& field, AnsiString& part, const Variant& value);
  // Amounts in Chinese capital money words, for the outsourced layouts.
  void AmountToChinese(const AnsiString& amount, AnsiString& words);
  void DigitsToChinese(const AnsiString& group, AnsiString& words);

  void FormCreate(TObject* sender);
  void FormShow(TObject* sender);
  void btnPreviewClick(TObject* sender);
  void btnDesignClick(TObject* sender);
  void edtTA001Enter(TObject* sender);
  void edtTA001Exit(TObject* sender);
  void edtTA019Enter(TObject* sender);
  void edtTA019Exit(TObject* sender);
  void cboTA030Change(TObject* sender);
  void cboTA030Exit(TObject* sender);
  void chkMTClick(TObject* sender);
  void chkKHMTClick(TObject* sender);
#if KROP_EDITION != 7
  void chkMOCTYClick(TObject* sender);
#endif

  TLabel* lblTA030 = nullptr;
  TComboBox* cboTA030 = nullptr;
  TLabel* lblTA001 = nullptr;
  TEdit* edtTA001 = nullptr;
  TF2Button* btnTA001 = nullptr;
  TLabel* txtTA001 = nullptr;
  TSelectPanel* splTA002 = nullptr;
  TSelectPanel* splTA009 = nullptr;
  TSelectPanel* splTA040 = nullptr;
  TLabel* lblTA019 = nullptr;
  TEdit* edtTA019 = nullptr;
  TF2Button* btnTA019 = nullptr;
  TLabel* txtTA019 = nullptr;
  TSelectPanel* splTA021 = nullptr;
  TSelectPanel* splTA032 = nullptr;
  TTabSheet* TabSheet1 = nullptr;
  TLabel* lblTA011 = nullptr;
  TComboBox* cboTA011 = nullptr;
  TLabel* lblTA031 = nullptr;
  TComboBox* cboTA031 = nullptr;
  TLabel* lblTA013 = nullptr;
  TComboBox* cboTA013 = nullptr;
#if KROP_EDITION != 7
  // Edition 7 has no daily-production layouts and so no daily-plan option.
  TBitCheckBox* chkMOCTY = nullptr;
#endif
  TBitCheckBox* chkPriceRight = nullptr;
  TBitCheckBox* chkDetailPrint = nullptr;
  TBitCheckBox* chkMT = nullptr;
  TBitCheckBox* chkKHMT = nullptr;
  TMemo* me99 = nullptr;

  // The text of edtTA001 or edtTA019 when that edit got the focus.
  AnsiString EnterValue;
  // True until the form is first shown.
  bool NotShown = false;
  std::array<AnsiString, 20> CapitalWords;

 private:
  // Whether the daily-production layouts print (chkMOCTY); never in edition 7.
  bool DailyPrint() const;
  // The layout of cboTA030, chkMT, chkKHMT and chkMOCTY; no kind keeps the registered one.
  void ChooseLayout();
  // Layout kind "1" in-house or "2" outsourced, by sys036; any other keeps the registered one.
  void ChooseLayoutByKind(const AnsiString& kind, bool daily);
  void RebuildPageEnd(TBitCheckBox* last);
  void SwitchPanels(TSelectPanel* on, TSelectPanel* off);
#if KROP_EDITION != 7
  void HandDailyOptions(TfrmZRBaseFmt* layout, TKrop19DailyLayout& daily);
#endif
  void HidePrices(TfrmZRBaseFmt* layout);
  // The capital-numeral words from me99, in the interface's language.
  void LoadCapitalWords();
  // Without the price right the price check box is off and cannot be ticked.
  void ForcePriceRight();
  bool priceRightApplied_ = false;
  // The setting sys036: customers' shipping marks are printed.
  bool ShippingMarksOn();
};

void RegisterKrop19OptFClasses();
