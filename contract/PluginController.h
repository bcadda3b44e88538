#pragma once
// The binary contract between the host and a plug-in module: the controller
// that the module's one export, GetController, answers, as both sides see it.
// The host is compiled on its own; it reads and writes the fields directly
// and calls the operations through the table of virtual operations, so the
// field order and widths and the order of the operations are the interface:
// never reorder, insert or remove anything here. The module's controllers
// (frame/DLLBaseController.h) derive from this class.
#include <cstddef>
#include <cstdint>

#include "platform/runtime/Event.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Variant.h"
#include "platform/toolkit/Messages.h"

class TPluginController;

using TDLLNotifyEvent = TEvent<void(int32_t code, TPluginController* sender)>;

enum TDLLNotifyCode : int32_t {
  ncFormCreated = 0x100,
  ncFormShown = 0x110,
  ncFormHidden = 0x120,
  ncFormDestroyed = 0x130,
  ncCode140 = 0x140,
};

class TPluginController : public TObject {
  KR_CLASS(TPluginController, TObject)

 public:
  Variant HostApp;
  int32_t ResultCode = 0;
  Variant ResultData;
  TDLLNotifyEvent OnNotify;

  virtual WideString GetVersion() = 0;
  // 0 for false, -1 for true.
  virtual int32_t GetVisible() = 0;
  // Any non-zero value is true.
  virtual void SetVisible(int16_t value) = 0;
  virtual HWND GetHandle() = 0;
  virtual int32_t Initialize(const Variant& params) = 0;
  virtual int32_t SetParamValues(const Variant& params) = 0;
  // The second argument is part of the interface and ignored.
  virtual int32_t ExecuteCommand(int32_t command, int32_t unused, const Variant& params) = 0;
  virtual Variant ShowModal() = 0;
  virtual void FreeForm() = 0;
  virtual int32_t GetLoginInfo(Variant& info) = 0;
  virtual bool IsEmpty() = 0;
  virtual void FormCreated(TObject* sender) = 0;
  virtual void FormShown(TObject* sender) = 0;
  virtual void FormHidden(TObject* sender) = 0;
  virtual void FormDestroyed(TObject* sender) = 0;
  virtual void NotifyHost140() = 0;
  // Passes the controller itself as the sender, whatever sender it is given.
  virtual void DoNotify(int32_t code, TObject* sender) = 0;
  virtual void CloseDesignForm() = 0;

 protected:
  TPluginController() = default;
};

inline TClass TPluginController::StaticClass() {
  static const TClassInfo Info{"TPluginController", TObject::StaticClass(), nullptr};
  return &Info;
}

// The module's export, found by this name: a new controller of the module's
// controller class.
extern "C" TPluginController* GetController();
using TGetControllerFunction = TPluginController* (*)();
inline constexpr const char* GetControllerExport = "GetController";

// Where the fields lie, in bytes from the start of the controller.
namespace plugincontract {
inline constexpr ptrdiff_t HostAppOffset = 8;
inline constexpr ptrdiff_t ResultCodeOffset = 24;
inline constexpr ptrdiff_t ResultDataOffset = 32;
inline constexpr ptrdiff_t OnNotifyOffset = 48;
inline constexpr size_t ControllerSize = 64;
}  // namespace plugincontract
