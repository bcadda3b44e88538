#include "peers/shell/PrintingUIDriver.h"

#include "peers/shell/PreviewPictures.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QRPrinter.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Menus.h"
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

const TQRPreview* FindPreview(const TForm& form) {
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* preview = As<TQRPreview>(form.Components(i))) return preview;
  return nullptr;
}

bool StartsWith(const AnsiString& text, const AnsiString& head, AnsiString& rest) {
  if (!SameText(text.substr(0, head.size()), head)) return false;
  rest = Trim(text.substr(head.size()));
  return true;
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
    int pages = preview.QRPrinter() ? preview.QRPrinter()->PageCount() : 0;
    AnsiString picture = pictures.Draw(preview);
    out_ << "  page " << preview.PageNumber() << " / " << pages << " at " << preview.Zoom() << "%";
    if (!picture.empty()) out_ << ": " << Printable(picture);
    out_ << "\n";
    AnsiString answer;
    if (!Next(answer) || !PreviewStep(form, answer)) break;
    // A handler may close the window itself (its exit button).
    if (form.ModalResult() != mrNone) return;
  }
  form.Close();
}

bool TPrintingUIDriver::PreviewStep(TForm& form, const AnsiString& answer) {
  AnsiString name;
  if (StartsWith(answer, "click:", name)) {
    TControl* control = As<TControl>(form.FindComponent(name));
    if (!control) throw EInvalidOperation("Form " + form.Name() + " has no control named " + name);
    if (!control->Visible() || !control->Enabled())
      throw EInvalidOperation("Control " + name + " cannot be clicked: it is hidden or disabled");
    try {
      control->Click();
    } catch (...) {
      Application->HandleException(control);
    }
    return true;
  }
  if (StartsWith(answer, "menu:", name)) {
    TMenuItem* item = As<TMenuItem>(form.FindComponent(name));
    if (!item) throw EInvalidOperation("Form " + form.Name() + " has no menu item named " + name);
    try {
      item->Click();
    } catch (...) {
      Application->HandleException(item);
    }
    return true;
  }
  if (StartsWith(answer, "type:", name)) {
    size_t equals = name.find('=');
    AnsiString text = equals == AnsiString::npos ? AnsiString() : name.substr(equals + 1);
    name = Trim(name.substr(0, equals));
    auto* control = As<TWinControl>(form.FindComponent(name));
    if (!control) throw EInvalidOperation("Form " + form.Name() + " has no control named " + name);
    try {
      control->SetText(text);
      if (control->OnExit) control->OnExit(control);
    } catch (...) {
      Application->HandleException(control);
    }
    return true;
  }
  return false;
}
