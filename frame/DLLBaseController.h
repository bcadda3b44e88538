#pragma once
// The controller the host drives the plug-in through. The host is compiled on
// its own and reads and writes the fields below directly and calls the
// operations through the table of virtual operations, so the field order and
// widths and the order of the operations are a binary interface: never
// reorder, insert or remove anything here.
#include <cstdint>

#include "platform/runtime/Event.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Variant.h"
#include "platform/toolkit/Messages.h"

class TDLLBaseController;

using TDLLNotifyEvent = TEvent<void(int32_t code, TDLLBaseController* sender)>;

enum TDLLNotifyCode : int32_t {
  ncFormCreated = 0x100,
  ncFormShown = 0x110,
  ncFormHidden = 0x120,
  ncFormDestroyed = 0x130,
  ncCode140 = 0x140,
};

class TDLLBaseController : public TObject {
  KR_CLASS(TDLLBaseController, TObject)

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
  virtual void FormCreated(TObject* sender);
  virtual void FormShown(TObject* sender);
  virtual void FormHidden(TObject* sender);
  virtual void FormDestroyed(TObject* sender);
  virtual void NotifyHost140();
  // Passes the controller itself as the sender, whatever sender it is given.
  virtual void DoNotify(int32_t code, TObject* sender);
  virtual void CloseDesignForm();
};

// The class GetController creates; set when the report controller's unit is
// initialised.
extern TClass DLLControllerClass;

extern "C" TDLLBaseController* GetController();
