#pragma once
// The report controller: owns the report's option form, forwards the host's
// operations to it and reports the form's show, hide and destroy to the host.
#include "frame/DLLBaseController.h"
#include "platform/runtime/Event.h"

class TfrmZRBaseOpt;

class TDLLZRCtrller : public TDLLBaseController {
  KR_CLASS(TDLLZRCtrller, TDLLBaseController)

 public:
  ~TDLLZRCtrller() override;

  WideString GetVersion() override;
  int32_t GetVisible() override;
  void SetVisible(int16_t value) override;
  HWND GetHandle() override;
  int32_t Initialize(const Variant& params) override;
  int32_t SetParamValues(const Variant& params) override;
  int32_t ExecuteCommand(int32_t command, int32_t unused, const Variant& params) override;
  Variant ShowModal() override;
  void FreeForm() override;
  int32_t GetLoginInfo(Variant& info) override;
  bool IsEmpty() override;
  void FormShown(TObject* sender) override;
  void FormHidden(TObject* sender) override;
  void FormDestroyed(TObject* sender) override;
  void CloseDesignForm() override;

  TfrmZRBaseOpt* OptionForm = nullptr;
  TNotifyEvent SavedOnShow;
  TNotifyEvent SavedOnHide;
  TNotifyEvent SavedOnDestroy;

 private:
  void HookFormEvents();
};

// The report's option form class; set by the module's main block.
extern TClass frmZRBaseOptClass;

// The unit's initialisation: makes GetController create report controllers.
void InitializeZRCtrller();
