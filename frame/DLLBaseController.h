#pragma once
// The base of the module's controllers: the notifications to the host and
// the export GetController. The fields and the order of the operations are
// the host's binary contract (contract/PluginController.h).
#include "contract/PluginController.h"

class TDLLBaseController : public TPluginController {
  KR_CLASS(TDLLBaseController, TPluginController)

 public:
  void FormCreated(TObject* sender) override;
  void FormShown(TObject* sender) override;
  void FormHidden(TObject* sender) override;
  void FormDestroyed(TObject* sender) override;
  void NotifyHost140() override;
  void DoNotify(int32_t code, TObject* sender) override;
  void CloseDesignForm() override;
};

// The class GetController creates; set when the report controller's unit is
// initialised.
extern TClass DLLControllerClass;
