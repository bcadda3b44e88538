/*
 * Hands out the pictures of marks as files. CheckOut runs HandOut, which checks the request,
 * compares its user with the session's, fetches the picture from the application server, decodes
 * it and lets WriteOwnFile store it. A refusal or a standard exception on this path ends as
 * NoPicture. An object makes one temporary folder with its first picture and removes it in the
 * destructor, so the file names it gave out hold only as long as the object lives.
 */
#include "platform/office/DocumentServer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/automation/AutoObject.h"
#include "platform/automation/ComObj.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"

namespace {

constexpr int NoPicture = -1;

// Base64 as the database keeps it; false on any byte outside the alphabet.
bool DecodeBase64(const AnsiString& text, AnsiString& bytes) {
  bytes.clear();
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    int value;
    if (c >= 'A' && c <= 'Z')
      value = c - 'A';
    else if (c >= 'a' && c <= 'z')
      value = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      value = c - '0' + 52;
    else if (c == '+')
      value = 62;
    else if (c == '/')
      value = 63;
    else if (c == '=' || c == '\r' || c == '\n')
      continue;
    else
      return false;
    // The newest 6 bits enter at the bottom and bits counts those not yet written out. For "TW"
    // the values 19 and 22 give 0x4D6 with 12 bits; shifting by 4 yields 0x4D, "M", and 4 bits
    // stay for the next byte.
    buffer = (buffer << 6) | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  // Fewer than 8 bits left over at the end are dropped; they are the filling before the "=" signs.
  return true;
}

// The file extension of a kept picture's type; empty for a type not handed out.
const char* Extension(const AnsiString& type) {
  if (SameText(type, "PNG")) return ".png";
  if (SameText(type, "JPG") || SameText(type, "JPEG")) return ".jpg";
  return "";
}

class TDocumentServer : public TAutoObject {
 public:
  explicit TDocumentServer(TDocumentSessionSource session) : session_(std::move(session)) {
    // The answer is passed on without Deref because HandOut writes through it into the caller's
    // variable.
    Method("CheckOut", 2, [this](Args& a) { return Variant(static_cast<int32_t>(CheckOut(a[0].Deref(), a[1]))); });
  }
  ~TDocumentServer() override {
    // With an error code remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

 private:
  // A mark that cannot be handed out, for whatever reason, prints as its text.
  int CheckOut(const Variant& request, Variant& answer) {
    try {
      return HandOut(request, answer);
    } catch (const std::exception&) {
      return NoPicture;
    }
  }

  int HandOut(const Variant& request, Variant& answer) {
    // A difference of 4 means five elements. They are addressed from the low bound, so arrays
    // starting at 0 or at 1 both work.
    if (!request.IsArray() || request.HighBound() - request.LowBound() != 4) return NoPicture;
    const int low = request.LowBound();
    if (request[low + 1].AsString() != "R" || request[low + 3].AsString() != "001") return NoPicture;
    const AnsiString mark = request[low + 2].AsString();
    if (mark.empty()) return NoPicture;
    AnsiString user;
    Variant appServer;
    // The session is asked on each request and not kept, so a change of user after the object was
    // made counts at once.
    if (!session_ || !session_(user, appServer) || Trim(request[low].AsString()) != Trim(user)) return NoPicture;
    Variant document;
    // The server answers 1 for success and fills document by reference: first the picture's type,
    // then its Base64 text.
    if (appServer.Call("GetMarkDocument", {Variant(AnsiToWide(mark, CP_ACP)), Variant::ByRef(document)}).AsInteger() !=
            1 ||
        !document.IsArray())
      return NoPicture;
    const char* extension = Extension(document[document.LowBound()].AsString());
    AnsiString bytes;
    if (!*extension || !DecodeBase64(document[document.LowBound() + 1].AsString(), bytes) || bytes.empty())
      return NoPicture;
    const std::string file = WriteOwnFile(bytes, extension);
    if (file.empty()) return NoPicture;
    // Answer is set as the last step, so an earlier failure leaves it untouched. The native path
    // is UTF-8 and is converted to the machine's code page for the caller.
    answer.Deref() = VarArrayOf({Variant(ConvertCodePage(file, CP_UTF8, CP_ACP))});
    return 0;
  }

  // A new file in the object's folder, readable by the owner only; empty on failure.
  std::string WriteOwnFile(const AnsiString& bytes, const char* extension) {
    if (folder_.empty()) {
      // mkdtemp replaces the six X in place and creates the folder for the owner only.
      std::string pattern = MapPath(GetTempFolder()) + "marks-XXXXXX";
      if (!::mkdtemp(pattern.data())) return {};
      folder_ = pattern + "/";
    }
    const std::string file = folder_ + "mark" + std::to_string(++files_) + extension;
    // O_EXCL makes the open fail if the name already exists, so an existing file is not
    // overwritten.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return {};
    size_t written = 0;
    // One write may take only part of the bytes; the loop continues from where it stopped.
    while (written < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    // close stands first in the condition so that it also runs after a short write. A file that is
    // not whole is removed.
    const bool whole = ::close(fd) == 0 && written == bytes.size();
    if (!whole) ::unlink(file.c_str());
    return whole ? file : std::string();
  }

  TDocumentSessionSource session_;
  std::string folder_;  // native, with a trailing "/"; empty until the first picture
  int files_ = 0;
};

}  // namespace

void RegisterDocumentServer(TDocumentSessionSource session) {
  RegisterAutomationClass(DocumentServerClass, [session] { return new TDocumentServer(session); });
}
