/*
 * Offers the chain of automation objects that leads to a mail item, and sends that item.
 * Application, namespace, folder and items hold no data; each step returns a new object. State
 * starts with TMailItem, which collects receivers, subject and attachment names until Send. Send
 * then reads the settings, splits the receivers, loads the files, builds the message and passes it
 * to SMTP, and a step that fails raises before the next one starts.
 */
#include "platform/office/MailApplication.h"

#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/AutoObject.h"
#include "platform/automation/ComObj.h"
#include "platform/office/MailSettings.h"
#include "platform/office/MimeMessage.h"
#include "platform/office/SmtpSender.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"

namespace {

constexpr int OutboxFolder = 6;

// Wide text goes straight to UTF-8, which keeps characters the machine's code page lacks. Other
// values are read as text in that code page first.
std::string Utf8(const Variant& value) {
  const Variant& text = value.Deref();
  return text.VarType() == varOleStr ? WideToUtf8(text.AsWideString())
                                     : ConvertCodePage(text.AsString(), CP_ACP, CP_UTF8);
}

class TAttachments : public TAutoObject {
 public:
  TAttachments() {
    Method("Add", [this](Args& a) {
      // Up to four arguments are accepted and the first, the file name, is kept. The file itself
      // is not opened until the item is sent.
      CheckArgCount(a, 1, 4);
      Files.push_back(a[0].Deref().AsString());
      return Variant();
    });
    Property("Count", [this] { return Variant(static_cast<int32_t>(Files.size())); });
  }
  std::vector<AnsiString> Files;
};

class TMailItem : public TAutoObject {
 public:
  TMailItem() : attachments_(new TAttachments) {
    // The item holds a reference of its own, given back in the destructor, so the list outlives a
    // caller who lets go of Attachments.
    attachments_->AddRef();
    Property(
        "To", [this] { return Variant(to_); }, [this](const Variant& v) { to_ = v.AsString(); });
    // The subject is converted when it is assigned, because BuildMimeMessage labels it as UTF-8.
    Property(
        "Subject", [this] { return Variant(subject_); }, [this](const Variant& v) { subject_ = Utf8(v); });
    Property("Attachments", [this] { return Variant(static_cast<IDispatch*>(attachments_)); });
    Method("Send", 0, [this](Args&) {
      Send();
      return Variant();
    });
  }
  ~TMailItem() override { attachments_->Release(); }

 private:
  void Send() {
    TMailSettings settings;
    std::string error;
    // The settings are read on each send, so a changed profile takes effect with the next mail.
    if (!ReadMailSettings(settings, error)) throw EOleError(error);
    std::vector<std::string> to;
    // Splits at ";" and ",", skipping empty pieces: "one; two,," gives "one" and "two". The npos
    // test ends the loop; without it npos + 1 would wrap to 0 and the same text would come back
    // endlessly.
    for (AnsiString rest = to_; !rest.empty();) {
      size_t cut = rest.find_first_of(";,");
      AnsiString address = Trim(rest.substr(0, cut));
      rest = cut == AnsiString::npos ? AnsiString() : rest.substr(cut + 1);
      if (!address.empty()) to.push_back(address);
    }
    if (to.empty()) throw EOleError("The mail has no receiver");
    std::vector<TMailAttachment> attachments;
    for (const AnsiString& file : attachments_->Files) {
      AnsiString bytes;
      // One unreadable file stops the send before the mail server is contacted.
      if (!ReadFileBytes(file, bytes)) throw EOleError("Cannot read the attachment " + file);
      attachments.push_back({ConvertCodePage(ExtractFileName(file), CP_ACP, CP_UTF8), bytes});
    }
    static std::atomic<int> counter{0};
    // The process id and an atomic counter make the boundary differ between sends, also from
    // several threads. Base64 has no "_", so the boundary cannot occur inside an attachment's
    // encoded content.
    std::string boundary = "=_harnor_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    std::string message = BuildMimeMessage(settings.From, to, subject_, attachments, boundary);
    if (!SendSmtp(settings, to, message, error)) throw EOleError(error);
  }

  AnsiString to_;
  std::string subject_;
  TAttachments* attachments_;
};

class TItems : public TAutoObject {
 public:
  TItems() {
    Method("Add", [](Args& a) {
      // An item type may be passed but is not looked at; the result is a mail item either way.
      CheckArgCount(a, 0, 1);
      return Variant(static_cast<IDispatch*>(new TMailItem));
    });
  }
};

class TFolder : public TAutoObject {
 public:
  TFolder() {
    Property("Items", [] { return Variant(static_cast<IDispatch*>(new TItems)); });
  }
};

class TNamespace : public TAutoObject {
 public:
  TNamespace() {
    Method("GetDefaultFolder", 1, [](Args& a) {
      if (a[0].Deref().AsInteger() != OutboxFolder) throw EOleError("Only the outbox is offered");
      return Variant(static_cast<IDispatch*>(new TFolder));
    });
  }
};

class TMailApplication : public TAutoObject {
 public:
  TMailApplication() {
    Method("GetNamespace", 1, [](Args& a) {
      if (!SameText(a[0].Deref().AsString(), "MAPI")) throw EOleError("Only the MAPI namespace is offered");
      return Variant(static_cast<IDispatch*>(new TNamespace));
    });
  }
};

}  // namespace

void RegisterMailApplication() {
  RegisterAutomationClass("Outlook.Application", [] { return static_cast<IDispatch*>(new TMailApplication); });
}
