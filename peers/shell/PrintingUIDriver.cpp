#include "peers/shell/PrintingUIDriver.h"

#include "platform/runtime/CodePage.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/StdCtrls.h"

namespace {
const char* const KindNames[] = {"warning", "error", "information", "confirmation", "custom"};
const char* const ButtonNames[] = {"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                                   "Ignore", "All", "NoToAll", "YesToAll", "Help"};

// Dialog texts are narrow text in the machine's code page; line breaks show as "\r".
std::string Printable(const AnsiString& text) {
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
  TScriptedUIDriver::RunModal(form);
}
