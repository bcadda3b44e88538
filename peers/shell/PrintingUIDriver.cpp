/*
 * Writes dialogs and modal forms to a stream and then leaves the answer to TScriptedUIDriver.
 * Forms with a report preview are the exception: RunModal hands them to RunPreview, which draws
 * the page, takes the next answer and lets PreviewStep act on it until the form closes. Both paths
 * draw on the same script, so the order of its answers must follow the order in which dialogs and
 * forms appear.
 */
#include "peers/shell/PrintingUIDriver.h"

#include "peers/shell/PreviewPictures.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QRPrinter.h"
#include "platform/runtime/CodePage.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/StdCtrls.h"

namespace {
// Indexed by the request's dialog kind, so the order must follow that enumeration.
const char* const KindNames[] = {"warning", "error", "information", "confirmation", "custom"};
// Indexed by button value from mbYes to mbHelp; the names must keep the order of TMsgDlgBtn.
const char* const ButtonNames[] = {"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                                   "Ignore", "All", "NoToAll", "YesToAll", "Help"};

// Dialog texts are narrow text in the machine's code page; line breaks show as "\r".
std::string Printable(const AnsiString& text) {
  // Conversion comes first so that the loop sees UTF-8, where the bytes of CR and LF cannot be
  // part of a longer character.
  std::string utf8 = ConvertCodePage(text, CP_ACP, CP_UTF8);
  std::string shown;
  for (char c : utf8) {
    if (c == '\r')
      shown += "\\r";
    else if (c == '\n')
      shown += "\\n";
    else
      shown += c;
  }
  return shown;
}

// Looks only at components the form itself owns and answers the first preview, or null for an
// ordinary form.
const TQRPreview* FindPreview(const TForm& form) {
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* preview = As<TQRPreview>(form.Components(i))) return preview;
  return nullptr;
}

}  // namespace

int TPrintingUIDriver::MessageDialog(const TDialogRequest& request) {
  out_ << "dialog " << KindNames[request.Kind] << " [" << Printable(request.Caption) << "] " << Printable(request.Text)
       << " buttons:";
  for (int button = mbYes; button <= mbHelp; ++button)
    if (request.Buttons.Contains(static_cast<TMsgDlgBtn>(button))) out_ << " " << ButtonNames[button];
  out_ << "\n";
  return TScriptedUIDriver::MessageDialog(request);
}

void TPrintingUIDriver::RunModal(TForm& form) {
  out_ << "form " << form.Name() << " [" << Printable(form.Caption()) << "]\n";
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* button = As<TButton>(form.Components(i)))
      out_ << "  " << button->Name() << ": " << Printable(button->Caption()) << "\n";
  if (const TQRPreview* preview = FindPreview(form)) return RunPreview(form, *preview);
  TScriptedUIDriver::RunModal(form);
}

void TPrintingUIDriver::RunPreview(TForm& form, const TQRPreview& preview) {
  TPreviewPictures pictures;
  out_ << "preview pictures in " << Printable(pictures.Folder()) << "\n";
  for (;;) {
    // Read again in each round, since the last answer may have changed the report; a preview
    // without a printer shows 0 pages.
    int pages = preview.QRPrinter() ? preview.QRPrinter()->PageCount() : 0;
    AnsiString picture = pictures.Draw(preview);
    out_ << "  page " << preview.PageNumber() << " / " << pages << " at " << preview.Zoom() << "%";
    if (!picture.empty()) out_ << ": " << Printable(picture);
    out_ << "\n";
    AnsiString answer;
    // Next runs first, so PreviewStep sees only an answer that was really taken from the script.
    // Either one being false leads to the Close below.
    if (!Next(answer) || !PreviewStep(form, answer)) break;
    // A handler may close the window itself (its exit button).
    if (form.ModalResult() != mrNone) return;
  }
  form.Close();
}

// A name that is not found raises out of RunModal, while an exception from a menu or exit handler
// goes to the application's handler and the preview stays open.
bool TPrintingUIDriver::PreviewStep(TForm& form, const AnsiString& answer) {
  const std::optional<TScriptedAnswer> parsed = ParseScriptedAnswer(answer);
  if (!parsed) return false;
  switch (parsed->Kind) {
    case TScriptedAnswer::Click:
      ClickScripted(UsableControl(form, parsed->Name));
      return true;
    case TScriptedAnswer::Menu: {
      TMenuItem* item = As<TMenuItem>(form.FindComponent(parsed->Name));
      if (!item) throw EInvalidOperation("Form " + form.Name() + " has no menu item named " + parsed->Name);
      try {
        item->Click();
      } catch (...) {
        Application->HandleException(item);
      }
      return true;
    }
    case TScriptedAnswer::Type: {
      auto* control = As<TWinControl>(form.FindComponent(parsed->Name));
      if (!control) throw EInvalidOperation("Form " + form.Name() + " has no control named " + parsed->Name);
      try {
        control->SetText(parsed->Text);
        // Setting the text does not move the focus, so the exit handler is called here as if the
        // user had left the control.
        if (control->OnExit) control->OnExit(control);
      } catch (...) {
        Application->HandleException(control);
      }
      return true;
    }
    default:
      return false;
  }
}
