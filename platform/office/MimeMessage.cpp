/*
 * Builds the text of a mail as a multipart message: headers, a blank text part, one Base64 part
 * per attachment and the closing boundary. BuildMimeMessage puts the pieces together and sends
 * names, addresses and subject through small helpers that keep them within their header line. The
 * functions share no changing state. The caller chooses the boundary, which must not occur in the
 * content.
 */
#include "platform/office/MimeMessage.h"

#include <cctype>

#include "platform/runtime/StrUtils.h"

std::string Base64(const std::string& bytes) {
  static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Written as i + 2 < size because size - 2 is unsigned and would wrap for inputs of 0 or 1 byte.
  for (; i + 2 < bytes.size(); i += 3) {
    // Three bytes become four 6-bit values: "Man" is 0x4D616E, split into 19, 22, 5 and 46,
    // "TWFu". Without the unsigned casts a byte above 0x7F could turn negative and spoil the upper
    // bits.
    unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += table[n >> 18];
    out += table[(n >> 12) & 63];
    out += table[(n >> 6) & 63];
    out += table[n & 63];
  }
  // One or two bytes remain and are padded to four characters: "M" gives "TQ==" and "Ma" gives
  // "TWE=".
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += table[n >> 18];
    out += table[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string ContentTypeOf(const std::string& fileName) {
  std::string lower = LowerCase(fileName);
  auto ends = [&](const char* tail) {
    std::string t = tail;
    // The length is compared first, since the subtraction would wrap for a name shorter than the
    // tail.
    return lower.size() >= t.size() && lower.compare(lower.size() - t.size(), t.size(), t) == 0;
  };
  if (ends(".gif")) return "image/gif";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  if (ends(".bmp")) return "image/bmp";
  if (ends(".pdf")) return "application/pdf";
  return "application/octet-stream";
}

namespace {

// A header word for text that may hold more than ASCII.
std::string EncodedWord(const std::string& text) { return "=?UTF-8?B?" + Base64(text) + "?="; }

// Base64 cut into lines of 76 characters.
std::string Wrapped(const std::string& encoded) {
  std::string out;
  // 100 characters give lines of 76 and 24; empty input gives no line.
  for (size_t i = 0; i < encoded.size(); i += 76) out += encoded.substr(i, 76) + "\r\n";
  return out;
}

// A quoted header parameter: quotes and backslashes escaped, line breaks gone.
std::string QuotedName(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '\r' || c == '\n') continue;
    // A bare quote would end the parameter early, so a"b is written as a\"b.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Removes line breaks, since one inside a value would begin a new header line.
std::string HeaderSafe(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

}  // namespace

std::string BuildMimeMessage(const std::string& from, const std::vector<std::string>& to, const std::string& subject,
                             const std::vector<TMailAttachment>& attachments, const std::string& boundary) {
  std::string recipients;
  for (const std::string& address : to) recipients += (recipients.empty() ? "" : ", ") + HeaderSafe(address);
  std::string message = "From: " + HeaderSafe(from) + "\r\nTo: " + recipients + "\r\n";
  // Without a subject the header is left out entirely. Line breaks are removed before encoding, as
  // they could not be seen in the Base64 text afterwards.
  if (!subject.empty()) message += "Subject: " + EncodedWord(HeaderSafe(subject)) + "\r\n";
  message += "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  message += "--" + boundary + "\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 7bit\r\n\r\n";
  // This line end belongs to the boundary that follows, so the text part is empty.
  message += "\r\n";
  for (const TMailAttachment& attachment : attachments) {
    std::string name = QuotedName(attachment.FileName);
    // Wrapped ends its last line with a line break, which puts the next boundary at the start of a
    // line as MIME requires.
    message += "--" + boundary + "\r\nContent-Type: " + ContentTypeOf(attachment.FileName) + "; name=\"" + name +
               "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + name +
               "\"\r\n\r\n" + Wrapped(Base64(attachment.Content));
  }
  // The two trailing dashes mark the end of the last part.
  message += "--" + boundary + "--\r\n";
  return message;
}
