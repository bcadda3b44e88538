#pragma once
// The single place every modal step asks for its answer, so that no screen
// is needed: ShowModal hands the shown form to the driver, and a message
// dialog asks it which button was pressed. The default driver answers each
// dialog with its default button and cancels each modal form; tests install
// drivers of their own, the shell a scripted one.
#include <array>
#include <deque>
#include <optional>

#include "platform/runtime/Strings.h"
#include "platform/toolkit/Sets.h"

class TControl;
class TForm;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

struct TDialogRequest {
  TMsgDlgType Kind = mtInformation;
  AnsiString Caption;
  AnsiString Text;
  TMsgDlgButtons Buttons{mbOK};  // no buttons at all shows OK
  // When not given, or not among the buttons: OK when present, else the first button.
  std::optional<TMsgDlgBtn> DefaultButton;
  // Captions by button, indexed by TMsgDlgBtn; an empty one is the standard caption.
  std::array<AnsiString, mbHelp + 1> ButtonCaptions;
  // The font the dialog is drawn with; empty is the system's.
  AnsiString FontName;
  int FontCharset = 1;
};

TMsgDlgBtn DefaultButtonOf(const TDialogRequest& request);
// The modal result a button gives: mbOK mrOk, mbYes mrYes, ...; mbHelp gives mrNone.
int ModalResultOf(TMsgDlgBtn button);

class TUIDriver {
 public:
  virtual ~TUIDriver() = default;
  // Acts on a modal form just shown, as a user would: clicks, types, sets
  // its ModalResult or closes it. A driver that simulates input delivers it
  // as the message loop would, reporting a handler's exception through
  // Application.HandleException; its own failures propagate out of ShowModal.
  virtual void RunModal(TForm& form) = 0;
  // Answers the modal result of the button pressed.
  virtual int MessageDialog(const TDialogRequest& request) = 0;
};

class TDefaultUIDriver : public TUIDriver {
 public:
  void RunModal(TForm& form) override;                        // mrCancel
  int MessageDialog(const TDialogRequest& request) override;  // the default button
};

// One answer of a script: a button name (Yes, No, OK, Cancel, Abort, Retry,
// Ignore, All, NoToAll, YesToAll, Help), "default", "close", "click:Name",
// "menu:Name" or "type:Name=Text".
struct TScriptedAnswer {
  enum TKind { Button, Default, Close, Click, Menu, Type };
  TKind Kind = Default;
  TMsgDlgBtn ButtonPressed = mbOK;  // of Button
  AnsiString Name;                  // of Click, Menu and Type
  AnsiString Text;                  // of Type
};

// Reads one answer; nothing when it is none of the kinds above.
std::optional<TScriptedAnswer> ParseScriptedAnswer(const AnsiString& answer);

// Answers from a script, in order, and as the default driver once the script
// is used up. A button name is pressed in a dialog or taken as a modal form's
// result; "click:Name" clicks the form's control Name (a control that takes
// the focus on a click gets it first); "type:Name=Text" puts the focus into
// the form's control Name, types Text and presses Enter, which presses the
// form's default button: on a form without one the form stays and takes the
// next answer, so that several fields can be filled before a click; "close"
// closes the form; "default" does what the default driver does. A script
// that does not fit the step raises EInvalidOperation.
class TScriptedUIDriver : public TDefaultUIDriver {
 public:
  // Answers separated by commas, as the shell's command line gives them.
  explicit TScriptedUIDriver(const AnsiString& script = AnsiString());
  void Add(const AnsiString& answer);
  int Remaining() const { return static_cast<int>(answers_.size()); }

  void RunModal(TForm& form) override;
  int MessageDialog(const TDialogRequest& request) override;

 protected:
  // Takes the next answer; false when the script is used up.
  bool Next(AnsiString& answer);
  // The form's control an answer names, which a user could reach; raises
  // EInvalidOperation when there is none or it is hidden or disabled.
  static TControl& UsableControl(TForm& form, const AnsiString& name);
  // Runs the control's click as the message loop would, reporting a
  // handler's exception through Application.HandleException.
  static void ClickScripted(TControl& control);

 private:
  // Acts on the form; false when the form takes the next answer too.
  bool Answer(TForm& form, const AnsiString& answer);

  std::deque<AnsiString> answers_;
};

TUIDriver& GetUIDriver();
// Installs driver, which stays owned by the caller; null puts the default
// driver back. Answers the driver installed before, null for the default.
TUIDriver* SetUIDriver(TUIDriver* driver);
