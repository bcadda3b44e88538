#pragma once
// Event handlers that write what fired, and for whom, into one trace, so a
// test can compare the order of a form's or control's events as a whole.
#include <string>
#include <vector>

#include "platform/toolkit/Forms.h"

struct TTracer {
  std::vector<std::string> Lines;
  TCloseAction CloseAction = caHide;  // what OnClose answers
  bool CanClose = true;               // what OnCloseQuery answers

  void Log(const std::string& what, TObject* sender) {
    Lines.push_back(what + " " + static_cast<TComponent*>(sender)->Name());
  }
  void Show(TObject* sender) { Log("show", sender); }
  void Hide(TObject* sender) { Log("hide", sender); }
  void Enter(TObject* sender) { Log("enter", sender); }
  void Exit(TObject* sender) { Log("exit", sender); }
  void Click(TObject* sender) { Log("click", sender); }
  void Close(TObject* sender, TCloseAction& action) {
    Log("close", sender);
    action = CloseAction;
  }
  void CloseQuery(TObject* sender, bool& canClose) {
    Log("query", sender);
    canClose = CanClose;
  }

  void HookForm(TForm& form) {
    form.OnShow = TNotifyEvent::Bind<&TTracer::Show>(this);
    form.OnHide = TNotifyEvent::Bind<&TTracer::Hide>(this);
    form.OnClose = TCloseEvent::Bind<&TTracer::Close>(this);
    form.OnCloseQuery = TCloseQueryEvent::Bind<&TTracer::CloseQuery>(this);
  }
  void HookFocus(TWinControl& control) {
    control.OnEnter = TNotifyEvent::Bind<&TTracer::Enter>(this);
    control.OnExit = TNotifyEvent::Bind<&TTracer::Exit>(this);
  }
};
