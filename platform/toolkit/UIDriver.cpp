/*
 * Answers modal forms and message dialogs without a screen, either with fixed default choices or
 * from a queue of text answers. A scripted step takes one answer off the queue, parses it, and
 * then acts on the form's controls or turns the button into a modal result; with the queue empty
 * it does what the default driver does. One button table serves the parser, the default choice and
 * the modal results. The driver in use is a single global pointer that GetUIDriver reads at each
 * call.
 */
#include "platform/toolkit/UIDriver.h"

#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/ScriptedInput.h"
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

// The order matters: DefaultButtonOf for a dialog takes the first offered entry when neither the
// requested default nor OK is offered.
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

// Both the default choice and the check of a scripted button go through here, so a dialog with an
// empty button set accepts "OK" in a script as well.
TMsgDlgButtons OfferedButtons(const TDialogRequest& request) {
  return request.Buttons.Empty() ? TMsgDlgButtons{mbOK} : request.Buttons;
}

// The answer starts with verb (in any case); rest is what follows it, trimmed.
bool HasVerb(const AnsiString& answer, const AnsiString& verb, AnsiString& rest) {
  // An answer shorter than verb gives a shorter substring, which cannot match, so the second
  // substr starts within the text.
  if (!SameText(answer.substr(0, verb.size()), verb)) return false;
  rest = Trim(answer.substr(verb.size()));
  return true;
}

// Takes the first match in component order. A default button that is hidden or disabled is passed
// over, and null tells the caller that Enter presses nothing.
TButton* DefaultButtonOf(TForm& form) {
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* button = As<TButton>(form.Components(i));
        button && button->Default && button->Visible() && button->Enabled())
      return button;
  return nullptr;
}
}  // namespace

// With Buttons {mbCancel, mbNo} and DefaultButton mbYes, Yes is not offered and neither is OK, so
// the table order decides and mbNo comes before mbCancel.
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

std::optional<TScriptedAnswer> ParseScriptedAnswer(const AnsiString& answer) {
  TScriptedAnswer parsed;
  AnsiString rest;
  if (SameText(answer, "default")) {
    parsed.Kind = TScriptedAnswer::Default;
  } else if (SameText(answer, "close")) {
    parsed.Kind = TScriptedAnswer::Close;
  } else if (HasVerb(answer, "click:", rest)) {
    parsed.Kind = TScriptedAnswer::Click;
    parsed.Name = rest;
  } else if (HasVerb(answer, "menu:", rest)) {
    parsed.Kind = TScriptedAnswer::Menu;
    parsed.Name = rest;
  } else if (HasVerb(answer, "type:", rest)) {
    // The first equals sign splits, so "type:Edit1=a=b" gives the text "a=b". HasVerb has trimmed
    // the end of the answer already, but spaces right after the sign stay in the text.
    const size_t equals = rest.find('=');
    if (equals == AnsiString::npos) return std::nullopt;
    parsed.Kind = TScriptedAnswer::Type;
    parsed.Name = Trim(rest.substr(0, equals));
    parsed.Text = rest.substr(equals + 1);
  } else if (ButtonByName(answer, parsed.ButtonPressed)) {
    parsed.Kind = TScriptedAnswer::Button;
  } else {
    return std::nullopt;
  }
  return parsed;
}

// Splits at every comma with no escape, so an answer that contains a comma has to go through Add,
// which does not split. "Yes,,No" queues two answers, because Add drops blank ones.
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

// The answer leaves the queue before it is acted on, so one that raises an error is used up too.
bool TScriptedUIDriver::Next(AnsiString& answer) {
  if (answers_.empty()) return false;
  answer = answers_.front();
  answers_.pop_front();
  return true;
}

// A component of that name that is not a control raises the same error as a missing one.
TControl& TScriptedUIDriver::UsableControl(TForm& form, const AnsiString& name) {
  TControl* control = As<TControl>(form.FindComponent(name));
  if (!control) throw EInvalidOperation("Form " + form.Name() + " has no control named " + name);
  if (!control->Visible() || !control->Enabled())
    throw EInvalidOperation("Control " + name + " cannot be clicked: it is hidden or disabled");
  return *control;
}

// Only the click itself is guarded: errors in finding the control still leave RunModal, while a
// handler's exception is reported and the step counts as done.
void TScriptedUIDriver::ClickScripted(TControl& control) {
  try {
    control.Click();
  } catch (...) {
    Application->HandleException(&control);
  }
}

// One call can use several answers. If the script ends while the form still waits for more, the
// form is cancelled.
void TScriptedUIDriver::RunModal(TForm& form) {
  AnsiString answer;
  while (Next(answer))
    if (Answer(form, answer)) return;
  TDefaultUIDriver::RunModal(form);
}

bool TScriptedUIDriver::Answer(TForm& form, const AnsiString& answer) {
  const std::optional<TScriptedAnswer> parsed = ParseScriptedAnswer(answer);
  // Menu answers parse but do not apply to a modal form. Rejecting them here leaves Button as the
  // one kind that reaches the default branch below.
  if (!parsed || parsed->Kind == TScriptedAnswer::Menu) throw EInvalidOperation("Unknown scripted answer: " + answer);
  switch (parsed->Kind) {
    case TScriptedAnswer::Default:
      TDefaultUIDriver::RunModal(form);
      return true;
    case TScriptedAnswer::Close:
      form.Close();
      return true;
    case TScriptedAnswer::Click: {
      TControl& control = UsableControl(form, parsed->Name);
      // A user's click moves the focus first, so the control left runs its exit handling.
      if (auto* windowed = As<TWinControl>(&control);
          windowed && control.ControlStyle.Contains(csFocusOnClick) && windowed->CanFocus())
        FocusControl(*windowed);
      ClickScripted(control);
      return true;
    }
    case TScriptedAnswer::Type: {
      TControl& control = UsableControl(form, parsed->Name);
      // Tested before the focus moves, so a control without the property raises an error with the
      // form untouched.
      if (!GetPropInfo(&control, "Text")) throw EInvalidOperation("Control " + control.Name() + " takes no text");
      if (auto* windowed = As<TWinControl>(&control); windowed && windowed->CanFocus()) FocusControl(*windowed);
      // Replaces the whole text through the published property, so any control that publishes Text
      // will do, whatever its class.
      SetPropValue(&control, "Text", Variant(parsed->Text));
      // Searched after the text is set, so the buttons' state at that point decides which one
      // Enter presses.
      TButton* button = DefaultButtonOf(form);
      if (!button) return false;
      ClickScripted(*button);
      return true;
    }
    default:
      form.SetModalResult(ModalResultOf(parsed->ButtonPressed));
      return true;
  }
}

int TScriptedUIDriver::MessageDialog(const TDialogRequest& request) {
  AnsiString answer;
  if (!Next(answer)) return TDefaultUIDriver::MessageDialog(request);
  const std::optional<TScriptedAnswer> parsed = ParseScriptedAnswer(answer);
  if (parsed && parsed->Kind == TScriptedAnswer::Default) return TDefaultUIDriver::MessageDialog(request);
  // Close, click, menu and type answers need a form, so a message dialog refuses them.
  if (!parsed || parsed->Kind != TScriptedAnswer::Button) throw EInvalidOperation("Unknown scripted answer: " + answer);
  if (!OfferedButtons(request).Contains(parsed->ButtonPressed))
    throw EInvalidOperation("Scripted answer " + answer + " is not a button of the dialog \"" + request.Text + "\"");
  return ModalResultOf(parsed->ButtonPressed);
}

TUIDriver& GetUIDriver() { return installedDriver ? *installedDriver : defaultDriver; }

// Passing the returned pointer back later restores the earlier driver, null included. Only the
// pointer is kept, so the driver must live as long as it is installed.
TUIDriver* SetUIDriver(TUIDriver* driver) {
  TUIDriver* previous = installedDriver;
  installedDriver = driver;
  return previous;
}
