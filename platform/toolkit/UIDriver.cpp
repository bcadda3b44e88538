#include "platform/toolkit/UIDriver.h"

#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/StdCtrls.h"
#include "platform/toolkit/TypInfo.h"

namespace {
TDefaultUIDriver defaultDriver;
TUIDriver* installedDriver = nullptr;

struct TButtonName {
  const char* Name;
  TMsgDlgBtn Button;
  int Result;
};

constexpr TButtonName ButtonNames[] = {
    {"Yes", mbYes, mrYes},
    {"No", mbNo, mrNo},
    {"OK", mbOK, mrOk},
    {"Cancel", mbCancel, mrCancel},
    {"Abort", mbAbort, mrAbort},
    {"Retry", mbRetry, mrRetry},
    {"Ignore", mbIgnore, mrIgnore},
    {"All", mbAll, mrAll},
    {"NoToAll", mbNoToAll, mrNoToAll},
    {"YesToAll", mbYesToAll, mrYesToAll},
    {"Help", mbHelp, mrNone},
};

bool ButtonByName(const AnsiString& name, TMsgDlgBtn& button) {
  for (const TButtonName& entry : ButtonNames)
    if (SameText(entry.Name, name)) {
      button = entry.Button;
      return true;
    }
  return false;
}

TMsgDlgButtons OfferedButtons(const TDialogRequest& request) {
  return request.Buttons.Empty() ? TMsgDlgButtons{mbOK} : request.Buttons;
}

// The answer starts with verb (in any case); rest is what follows it.
bool HasVerb(const AnsiString& answer, const AnsiString& verb, AnsiString& rest) {
  if (!SameText(answer.substr(0, verb.size()), verb)) return false;
  rest = answer.substr(verb.size());
  return true;
}

// The form's control a scripted answer names, which a user could reach.
TControl& UsableControl(TForm& form, const AnsiString& name) {
  TControl* control = As<TControl>(form.FindComponent(name));
  if (!control) throw EInvalidOperation("Form " + form.Name() + " has no control named " + name);
  if (!control->Visible() || !control->Enabled())
    throw EInvalidOperation("Control " + name + " cannot be clicked: it is hidden or disabled");
  return *control;
}

void ClickScripted(TControl& control) {
  try {
    control.Click();
  } catch (...) {
    Application->HandleException(&control);
  }
}
}  // namespace

TMsgDlgBtn DefaultButtonOf(const TDialogRequest& request) {
  TMsgDlgButtons offered = OfferedButtons(request);
  if (request.DefaultButton && offered.Contains(*request.DefaultButton)) return *request.DefaultButton;
  if (offered.Contains(mbOK)) return mbOK;
  for (const TButtonName& entry : ButtonNames)
    if (offered.Contains(entry.Button)) return entry.Button;
  return mbOK;
}

int ModalResultOf(TMsgDlgBtn button) {
  for (const TButtonName& entry : ButtonNames)
    if (entry.Button == button) return entry.Result;
  return mrNone;
}

void TDefaultUIDriver::RunModal(TForm& form) { form.SetModalResult(mrCancel); }

int TDefaultUIDriver::MessageDialog(const TDialogRequest& request) { return ModalResultOf(DefaultButtonOf(request)); }

TScriptedUIDriver::TScriptedUIDriver(const AnsiString& script) {
  size_t start = 0;
  while (start < script.size()) {
    size_t comma = script.find(',', start);
    if (comma == AnsiString::npos) comma = script.size();
    Add(script.substr(start, comma - start));
    start = comma + 1;
  }
}

void TScriptedUIDriver::Add(const AnsiString& answer) {
  AnsiString trimmed = Trim(answer);
  if (!trimmed.empty()) answers_.push_back(trimmed);
}

bool TScriptedUIDriver::Next(AnsiString& answer) {
  if (answers_.empty()) return false;
  answer = answers_.front();
  answers_.pop_front();
  return true;
}

void TScriptedUIDriver::RunModal(TForm& form) {
  AnsiString answer;
  if (!Next(answer) || SameText(answer, "default")) return TDefaultUIDriver::RunModal(form);
  if (SameText(answer, "close")) return form.Close();
  AnsiString rest;
  if (HasVerb(answer, "click:", rest)) return ClickScripted(UsableControl(form, Trim(rest)));
  if (HasVerb(answer, "type:", rest)) {
    const size_t equals = rest.find('=');
    if (equals == AnsiString::npos) throw EInvalidOperation("Unknown scripted answer: " + answer);
    TControl& control = UsableControl(form, Trim(rest.substr(0, equals)));
    if (!GetPropInfo(&control, "Text")) throw EInvalidOperation("Control " + control.Name() + " takes no text");
    SetPropValue(&control, "Text", Variant(rest.substr(equals + 1)));
    // Enter then presses the form's default button.
    for (int i = 0; i < form.ComponentCount(); ++i)
      if (auto* button = As<TButton>(form.Components(i));
          button && button->Default && button->Visible() && button->Enabled())
        return ClickScripted(*button);
    return;
  }
  TMsgDlgBtn button;
  if (!ButtonByName(answer, button)) throw EInvalidOperation("Unknown scripted answer: " + answer);
  form.SetModalResult(ModalResultOf(button));
}

int TScriptedUIDriver::MessageDialog(const TDialogRequest& request) {
  AnsiString answer;
  if (!Next(answer) || SameText(answer, "default")) return TDefaultUIDriver::MessageDialog(request);
  TMsgDlgBtn button;
  if (!ButtonByName(answer, button)) throw EInvalidOperation("Unknown scripted answer: " + answer);
  if (!OfferedButtons(request).Contains(button))
    throw EInvalidOperation("Scripted answer " + answer + " is not a button of the dialog \"" + request.Text + "\"");
  return ModalResultOf(button);
}

TUIDriver& GetUIDriver() { return installedDriver ? *installedDriver : defaultDriver; }

TUIDriver* SetUIDriver(TUIDriver* driver) {
  TUIDriver* previous = installedDriver;
  installedDriver = driver;
  return previous;
}
