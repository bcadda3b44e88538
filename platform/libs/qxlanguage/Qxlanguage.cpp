/*
 * Converts text in two iconv steps around an OpenCC one: Convert turns the input into UTF-8, maps
 * its characters, then encodes the result in the target code page. The two exported entries differ
 * in the Tables and code page names they pass. The OpenCC handle in Tables is shared by the whole
 * process and used under its lock, while Recode opens an iconv handle of its own per call and
 * needs none.
 */
#include "platform/libs/qxlanguage/Qxlanguage.h"

#include <iconv.h>
#include <opencc/opencc.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// opencc_open reports failure with this value, not with a null pointer.
const opencc_t NoConverter = reinterpret_cast<opencc_t>(-1);

// One OpenCC converter per direction, opened on first use and kept for the
// life of the process; a converter is used by one caller at a time.
struct Tables {
  const char* Config;
  std::once_flag Opened;
  std::mutex Lock;
  opencc_t Handle = NoConverter;
};

Tables simplifiedToTraditional{"s2tw.json", {}, {}, NoConverter};
Tables traditionalToSimplified{"tw2s.json", {}, {}, NoConverter};

// How many bytes the character at in spans, so that one that cannot be
// converted becomes one "?".
size_t CharacterLength(const char* in, size_t left, bool utf8) {
  unsigned char lead = static_cast<unsigned char>(in[0]);
  if (utf8) {
    // Takes the continuation bytes (10xxxxxx) along with the lead: E4 B8 AD counts as 3.
    size_t n = 1;
    while (n < left && (static_cast<unsigned char>(in[n]) & 0xC0) == 0x80) ++n;
    return n;
  }
  // A lead byte takes the next byte with it; a lead that is the last byte counts as 1.
  return lead >= 0x81 && lead <= 0xFE && left >= 2 ? 2 : 1;
}

bool Recode(const std::string& input, const char* from, const char* to, std::string& output) {
  iconv_t handle = iconv_open(to, from);
  if (handle == reinterpret_cast<iconv_t>(-1)) return false;
  bool fromUtf8 = std::strcmp(from, "UTF-8") == 0;
  output.clear();
  char* in = const_cast<char*>(input.data());
  size_t left = input.size();
  char buffer[4096];
  while (left > 0) {
    char* out = buffer;
    size_t room = sizeof buffer;
    size_t done = iconv(handle, &in, &left, &out, &room);
    int error = errno;
    output.append(buffer, static_cast<size_t>(out - buffer));
    // E2BIG means that buffer is full; iconv has already moved in and left forward, so the loop
    // goes on with an empty buffer.
    if (done != static_cast<size_t>(-1) || error == E2BIG) continue;
    output += '?';
    // An invalid character is skipped by its own length. For other errors, such as a character cut
    // off at the end, the rest is dropped behind one "?".
    size_t skip = error == EILSEQ ? std::min(CharacterLength(in, left, fromUtf8), left) : left;
    in += skip;
    left -= skip;
  }
  iconv_close(handle);
  return true;
}

int Convert(Tables& tables, const char* from, const char* to, const char* text, int length, char* buffer, int size) {
  if (length < 0 || (length > 0 && !text) || size < 0 || (size > 0 && !buffer)) return -1;
  // A failed open is not tried again: call_once has run, and later calls answer -1 at the next
  // check.
  std::call_once(tables.Opened, [&tables] { tables.Handle = opencc_open(tables.Config); });
  if (tables.Handle == NoConverter) return -1;

  std::string utf8, result;
  if (!Recode(std::string(text, static_cast<size_t>(length)), from, "UTF-8", utf8)) return -1;
  std::string mapped;
  {
    std::lock_guard guard(tables.Lock);
    char* converted = opencc_convert_utf8(tables.Handle, utf8.data(), utf8.size());
    if (!converted) return -1;
    mapped = converted;
    opencc_convert_utf8_free(converted);
  }
  if (!Recode(mapped, "UTF-8", to, result)) return -1;
  // The copy stops at size and adds no NUL. With a result of 10 bytes and a size of 4, 4 bytes are
  // copied and 10 is returned.
  std::memcpy(buffer, result.data(), std::min(result.size(), static_cast<size_t>(size)));
  return static_cast<int>(result.size());
}

}  // namespace

extern "C" int GBtoBIG5(const char* text, int length, char* buffer, int size) {
  return Convert(simplifiedToTraditional, "CP936", "CP950", text, length, buffer, size);
}

extern "C" int BIG5toGB(const char* text, int length, char* buffer, int size) {
  return Convert(traditionalToSimplified, "CP950", "CP936", text, length, buffer, size);
}
