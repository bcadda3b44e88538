/*
 * Passes form life-cycle events on to the OnNotify handler as numeric codes, and creates the
 * library's controller through the exported GetController. DLLControllerClass must be assigned
 * before that call, which otherwise throws.
 */
#include "frame/DLLBaseController.h"

#include "platform/runtime/Exceptions.h"

KR_IMPLEMENT_CLASS(TDLLBaseController)

TClass DLLControllerClass = nullptr;

void TDLLBaseController::FormCreated(TObject* sender) { DoNotify(ncFormCreated, sender); }

void TDLLBaseController::FormShown(TObject* sender) { DoNotify(ncFormShown, sender); }

void TDLLBaseController::FormHidden(TObject* sender) { DoNotify(ncFormHidden, sender); }

void TDLLBaseController::FormDestroyed(TObject* sender) { DoNotify(ncFormDestroyed, sender); }

void TDLLBaseController::NotifyHost140() { DoNotify(ncCode140, this); }

// The sender is dropped: the handler receives this controller whichever object raised the event.
void TDLLBaseController::DoNotify(int32_t code, TObject*) { OnNotify(code, this); }

void TDLLBaseController::CloseDesignForm() {}

extern "C" TPluginController* GetController() {
  if (!DLLControllerClass) throw Exception("QXR DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible");
  return static_cast<TDLLBaseController*>(DLLControllerClass->Create());
}
