#include "platform/runtime/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>

namespace {

constexpr const char* WideName = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// 936 is what a Chinese installation has.
constexpr int DefaultCodePage = 936;

std::atomic<TMachineCodePageSource> machineCodePageSource{nullptr};

// 0 until first asked, so that the environment is read once the process has set it up.
std::atomic<int> processCodePage{0};

int Resolve(int codePage) { return codePage == CP_ACP ? GetACP() : codePage; }

bool IsDoubleByteCodePage(int codePage) { return codePage == 936 || codePage == 950; }

AnsiString IconvName(int codePage) {
  switch (codePage) {
    case 936:
      return "CP936";
    case 950:
      return "CP950";
    case 437:
      return "CP437";
    case CP_UTF8:
      return "UTF-8";
    default:
      return "CP" + std::to_string(codePage);
  }
}

// One iconv descriptor per code page and direction, opened on first use. A
// descriptor carries shift state, so each is used by one thread at a time.
struct Converter {
  std::mutex Lock;
  iconv_t Handle = reinterpret_cast<iconv_t>(-1);
  bool IsOpen() const { return Handle != reinterpret_cast<iconv_t>(-1); }
};

// The cache lives until the process ends, so that text converted by other
// static destructors still finds its descriptors.
Converter& FindConverter(int codePage, bool toWide) {
  static std::mutex cacheLock;
  static auto* cache = new std::map<std::pair<int, bool>, std::unique_ptr<Converter>>;
  std::lock_guard guard(cacheLock);
  auto& slot = (*cache)[{codePage, toWide}];
  if (!slot) {
    slot = std::make_unique<Converter>();
    AnsiString name = IconvName(codePage);
    slot->Handle = toWide ? iconv_open(WideName, name.c_str()) : iconv_open(name.c_str(), WideName);
  }
  return *slot;
}

// How many input bytes an invalid or unconvertible sequence spans, so that it
// becomes one replacement character.
using SkipRule = size_t (*)(const char* in, size_t left);

size_t SkipDoubleByte(const char* in, size_t left) {
  if (left < 2) return 1;
  unsigned char lead = static_cast<unsigned char>(in[0]), trail = static_cast<unsigned char>(in[1]);
  return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

size_t SkipUtf8(const char* in, size_t left) {
  size_t n = 1;
  while (n < left && (static_cast<unsigned char>(in[n]) & 0xC0) == 0x80) ++n;
  return n;
}

size_t SkipSingleByte(const char*, size_t) { return 1; }

size_t SkipWideUnit(const char* in, size_t left) {
  char16_t first, second;
  std::memcpy(&first, in, 2);
  if (left < 4 || first < 0xD800 || first > 0xDBFF) return 2;
  std::memcpy(&second, in + 2, 2);
  return second >= 0xDC00 && second <= 0xDFFF ? 4 : 2;
}

// Runs the whole input through the converter; what it cannot take becomes the replacement.
std::string Run(Converter& converter, const char* in, size_t left, const std::string& replacement, SkipRule skip) {
  std::lock_guard guard(converter.Lock);
  iconv(converter.Handle, nullptr, nullptr, nullptr, nullptr);
  std::string result;
  char buffer[4096];
  char* input = const_cast<char*>(in);
  while (left > 0) {
    char* out = buffer;
    size_t room = sizeof buffer;
    size_t done = iconv(converter.Handle, &input, &left, &out, &room);
    int error = errno;
    result.append(buffer, static_cast<size_t>(out - buffer));
    if (done != static_cast<size_t>(-1)) continue;
    if (error == E2BIG) continue;
    result += replacement;
    if (error != EILSEQ) break;  // EINVAL: the text ends inside a character
    size_t n = std::min(skip(input, left), left);
    input += n;
    left -= n;
  }
  char* out = buffer;
  size_t room = sizeof buffer;
  iconv(converter.Handle, nullptr, nullptr, &out, &room);
  result.append(buffer, static_cast<size_t>(out - buffer));
  return result;
}

template <class S>
bool IsAscii(const S& text) {
  for (auto c : text)
    if (static_cast<std::make_unsigned_t<typename S::value_type>>(c) >= 0x80) return false;
  return true;
}

}  // namespace

TMachineCodePageSource SetMachineCodePageSource(TMachineCodePageSource source) {
  return machineCodePageSource.exchange(source);
}

int GetACP() {
  int codePage = processCodePage.load();
  if (codePage != 0) return codePage;
  // Without a source yet the default is answered but not kept, so that the
  // source still decides once it is installed.
  const TMachineCodePageSource source = machineCodePageSource.load();
  if (!source) return DefaultCodePage;
  const int machine = source();
  int expected = 0;
  processCodePage.compare_exchange_strong(expected, machine > 0 && machine < 65536 ? machine : DefaultCodePage);
  return processCodePage.load();
}

void SetACP(int codePage) { processCodePage.store(codePage); }

bool IsDBCSLeadByte(unsigned char byte, int codePage) {
  return IsDoubleByteCodePage(Resolve(codePage)) && byte >= 0x81 && byte <= 0xFE;
}

WideString AnsiToWide(const AnsiString& text, int codePage) {
  if (IsAscii(text)) return WideString(text.begin(), text.end());
  codePage = Resolve(codePage);
  Converter& converter = FindConverter(codePage, true);
  if (!converter.IsOpen()) {
    WideString result;
    for (unsigned char c : text) result += c < 0x80 ? static_cast<char16_t>(c) : u'?';
    return result;
  }
  SkipRule skip = IsDoubleByteCodePage(codePage) ? SkipDoubleByte : codePage == CP_UTF8 ? SkipUtf8 : SkipSingleByte;
  const char16_t question = u'?';
  std::string bytes =
      Run(converter, text.data(), text.size(), std::string(reinterpret_cast<const char*>(&question), 2), skip);
  WideString result(bytes.size() / 2, u'\0');
  std::memcpy(result.data(), bytes.data(), result.size() * 2);
  return result;
}

AnsiString WideToAnsi(const WideString& text, int codePage) {
  if (IsAscii(text)) return AnsiString(text.begin(), text.end());
  Converter& converter = FindConverter(Resolve(codePage), false);
  if (!converter.IsOpen()) {
    AnsiString result;
    for (char16_t c : text) result += c < 0x80 ? static_cast<char>(c) : '?';
    return result;
  }
  return Run(converter, reinterpret_cast<const char*>(text.data()), text.size() * 2, "?", SkipWideUnit);
}

AnsiString ConvertCodePage(const AnsiString& text, int fromCodePage, int toCodePage) {
  fromCodePage = Resolve(fromCodePage);
  toCodePage = Resolve(toCodePage);
  if (fromCodePage == toCodePage || IsAscii(text)) return text;
  return WideToAnsi(AnsiToWide(text, fromCodePage), toCodePage);
}

AnsiString WideToUtf8(const WideString& text) { return WideToAnsi(text, CP_UTF8); }

WideString Utf8ToWide(const AnsiString& text) { return AnsiToWide(text, CP_UTF8); }
