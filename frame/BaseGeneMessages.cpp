// Messages by code: the host keeps the texts; the option form fills in the
// arguments, logs what it issued and shows the dialog its type letter asks for.
#include "frame/BaseGeneF.h"
#include "library/CodeConverter.h"
#include "library/LibStrs.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Graphics.h"

namespace {
constexpr int MessageArgumentCount = 10;
constexpr uint32_t WM_LBUTTONUP = 0x0202;

// ShowMessageFmt uses FmtButtons when its caller names no buttons. ShowMessageCode takes only the
// Kind and shows a single OK.
struct TLetterDialog {
  char Letter;
  TMsgDlgType Kind;
  TMsgDlgButtons FmtButtons;
};

const TLetterDialog LetterDialogs[] = {
    {'C', mtWarning, TMsgDlgButtons{mbOK, mbCancel}}, {'D', mtWarning, TMsgDlgButtons{mbYes, mbNo, mbCancel}},
    {'W', mtWarning, TMsgDlgButtons{mbOK, mbCancel}}, {'E', mtError, TMsgDlgButtons{mbOK}},
    {'I', mtInformation, TMsgDlgButtons{mbOK}},       {'Q', mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}},
};

// Looks at the first letter in either case, so "w" finds the W row. An empty type or a letter not
// in the table gives a custom dialog with OK.
TLetterDialog DialogOf(const AnsiString& msgType) {
  const char letter = msgType.empty() ? '\0' : UpperCase(msgType.substr(0, 1))[0];
  for (const TLetterDialog& d : LetterDialogs)
    if (d.Letter == letter) return d;
  return {letter, mtCustom, TMsgDlgButtons{mbOK}};
}

// ShowMessageDialog indexes this by button value from mbYes to mbHelp, so the order must follow
// the button enumeration.
const char* const ButtonNames[] = {"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                                   "Ignore", "All", "NoToAll", "YesToAll", "Help"};

// The arguments after the id, cut at ";"; what lies beyond the tenth stays in it.
std::vector<FormatArg> MessageArguments(AnsiString rest, std::vector<AnsiString>& texts) {
  // All ten slots exist from the start, so a message text may ask for more arguments than the code
  // carried; "A;B" gives "A", "B" and eight empty texts.
  texts.assign(MessageArgumentCount, AnsiString());
  for (int i = 0; i < MessageArgumentCount; ++i) {
    if (i == MessageArgumentCount - 1) {
      texts[i] = rest;
      break;
    }
    texts[i] = CutToken(rest, ";");
    if (rest.empty()) break;
  }
  return std::vector<FormatArg>(texts.begin(), texts.end());
}
}  // namespace

// ShowMessageCode and LogErrorText do nothing while btnCancel has the focus, so leaving the form
// by it raises no complaint about a field.
bool TfrmBaseGene::CancelHasFocus() const {
  const TComponent* cancel = const_cast<TfrmBaseGene*>(this)->FindComponent("btnCancel");
  return cancel && ActiveControl() == cancel;
}

void TfrmBaseGene::GetMessageText(const AnsiString& msgType, const AnsiString& msgId, AnsiString& text) {
  // Without a host the text merely names the type and id, so a message can still be shown.
  if (HostApp.IsEmpty())
    text = Format("Can not Get Message\rType= %s, ID= %s ", {msgType, msgId});
  else
    text = HostApp.Call("GetMessage", {Variant(msgType), Variant(msgId)}).AsString();
  text = QxConverter->ConvertDataString(Variant(text)).AsString();
}

// Takes "letter;id;arguments". The sign of the id decides what is seen: "E;000037" is logged and
// shown, while "E;-1" is logged only. An empty code clears both logs.
void TfrmBaseGene::ShowMessageCode(const AnsiString& code) {
  if (CancelHasFocus()) return;
  if (code.empty()) {
    CodesLog.clear();
    TextsLog.clear();
    return;
  }
  CodesLog += code + "; ";
  AnsiString rest = code;
  const AnsiString letter = CutToken(rest, ";");
  AnsiString id = CutToken(rest, ";");
  const bool positive = StrToIntDef(id, 0) > 0;
  std::vector<AnsiString> argumentTexts;
  const std::vector<FormatArg> arguments = MessageArguments(rest, argumentTexts);
  // Takes the minus off an id that is only logged, so "-12" fetches the text of "12".
  if (!positive && !id.empty()) id.erase(0, 1);

  AnsiString fetched;
  AnsiString text;
  try {
    GetMessageText(letter, id, fetched);
    text = Format(fetched, arguments);
  } catch (const std::exception&) {
    // If fetching or formatting throws, the message is made of whatever was fetched and the raw
    // arguments, so the failure does not hide it.
    text = fetched + "\r";
    for (const AnsiString& argument : argumentTexts) text += argument + ";";
  }
  // A text already in the log is not added again, while CodesLog takes the code each time.
  if (Pos(text, TextsLog) == 0) TextsLog += text + "; ";
  if (positive) ShowMessageDialog(text, DialogOf(letter).Kind, TMsgDlgButtons{mbOK});
}

// Returns the dialog's answer, or 0 when Silent kept the dialog from being shown. Buttons passed
// in win over those of the letter.
int TfrmBaseGene::ShowMessageFmt(const AnsiString& msgType, const AnsiString& msgId, TMsgDlgButtons buttons,
                                 const std::vector<FormatArg>& args) {
  AnsiString text;
  GetMessageText(msgType, msgId, text);
  const TLetterDialog dialog = DialogOf(msgType);
  return ShowMessageDialog(Format(text, args), dialog.Kind, buttons.Empty() ? dialog.FmtButtons : buttons);
}

int TfrmBaseGene::ShowMessageDialog(const AnsiString& text, TMsgDlgType dlgType, TMsgDlgButtons buttons) {
  // Errors get through even in silence. Callers that compare the answer with a button must allow
  // for the 0.
  if (Silent && dlgType != mtError) return 0;
  TDialogRequest request;
  request.Kind = dlgType;
  request.Caption = Caption();
  request.Text = text;
  request.Buttons = buttons;
  if (QxConverter->UICodePage != "437")
    for (int button = mbYes; button <= mbHelp; ++button)
      request.ButtonCaptions[button] =
          QxConverter->ConvertUIString(Variant(GetCHTButtonCaption(ButtonNames[button]))).AsString();
  TFont font;
  // A local font lets the converter fill in name and charset without touching the form's own font.
  QxConverter->SetUIFont(QxConverter->UIChangeType, &font);
  request.FontName = font.Name();
  request.FontCharset = font.Charset();

  const int result = GetUIDriver().MessageDialog(request);

  // Posted rather than sent, so the active control handles it from the message queue and not
  // inside this call.
  if (TWinControl* active = ActiveControl()) Application->PostMessage(active->Handle(), WM_LBUTTONUP, 0, 0);
  if (dlgType == mtError && LastFocused && LastFocused->CanFocus()) {
    // A hidden form (a message during Initialize) cannot take the focus back.
    const TForm* form = GetParentForm(LastFocused);
    if (form && form->Visible() && form->Enabled()) LastFocused->SetFocus();
  }
  return result;
}

// Writes to the same two logs as ShowMessageCode but opens no dialog. The id -1 gives the entry
// the form of a code that is logged only; a blank text clears both logs.
void TfrmBaseGene::LogErrorText(const AnsiString& text) {
  if (CancelHasFocus()) return;
  const AnsiString trimmed = Trim(text);
  if (trimmed.empty()) {
    CodesLog.clear();
    TextsLog.clear();
    return;
  }
  CodesLog += "E;-1; ";
  if (Pos(trimmed, TextsLog) == 0) TextsLog += trimmed + "; ";
}
