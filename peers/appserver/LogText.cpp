/*
 * Copies the text byte by byte, escaping as it goes; a line feed (10) becomes "\x0A".
 */
#include "peers/appserver/LogText.h"

AnsiString LogSafe(const AnsiString& text) {
  static const char digits[] = "0123456789ABCDEF";
  AnsiString safe;
  safe.reserve(text.size());
  for (char c : text) {
    // Unsigned, or UTF-8 bytes from 0x80 up could compare as negative and be escaped.
    auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      safe += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F) {
      safe += "\\x";
      safe += digits[byte >> 4];
      safe += digits[byte & 15];
    } else {
      safe += c;
    }
  }
  return safe;
}
