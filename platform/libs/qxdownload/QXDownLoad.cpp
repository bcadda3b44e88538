/*
 * The C entry points for deciding whether a file is out of date, downloading it and unpacking it.
 * They turn null texts into empty ones, do the work through the file server and archive functions,
 * and report 1 or 0 with a reason in the caller's error buffer. The entries that do real work run
 * inside Guarded, which turns an exception into 0. No state is kept between calls.
 */
#include "platform/libs/qxdownload/QXDownLoad.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/libs/qxdownload/ArchiveEntry.h"
#include "platform/libs/qxdownload/FileServer.h"
#include "platform/runtime/Files.h"

namespace {

constexpr size_t ErrorBufferSize = 256;

// Writes up to 256 bytes with the terminator, so a buffer that is not null must have that much
// room. Longer text is cut at 255 bytes.
void SetError(char* buffer, const std::string& text) {
  if (!buffer) return;
  size_t length = std::min(text.size(), ErrorBufferSize - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

std::string Text(const char* text) { return text ? text : ""; }

// The stamp's digits as a local time; false when there are not 14 of them
// (8 for a date alone, which counts from midnight).
bool StampTime(const std::string& stamp, time_t& when) {
  std::string digits;
  for (char c : stamp)
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  if (digits.size() == 8) digits += "000000";
  if (digits.size() != 14) return false;
  std::tm parts{};
  // tm counts years from 1900 and months from 0, so year 2000 becomes 100 and month 03 becomes 2.
  parts.tm_year = std::stoi(digits.substr(0, 4)) - 1900;
  parts.tm_mon = std::stoi(digits.substr(4, 2)) - 1;
  parts.tm_mday = std::stoi(digits.substr(6, 2));
  parts.tm_hour = std::stoi(digits.substr(8, 2));
  parts.tm_min = std::stoi(digits.substr(10, 2));
  parts.tm_sec = std::stoi(digits.substr(12, 2));
  // Lets mktime find out whether daylight saving time applies; a fixed value could shift the stamp
  // by an hour.
  parts.tm_isdst = -1;
  when = std::mktime(&parts);
  return when != static_cast<time_t>(-1);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Nothing may unwind into the caller, which loaded us by name.
template <class F>
int Guarded(char* error, F body) {
  // A null error buffer drops the message, but the answer is still 0.
  try {
    return body();
  } catch (const std::exception& e) {
    SetError(error, e.what());
  } catch (...) {
    SetError(error, "Unexpected failure");
  }
  return 0;
}

}  // namespace

// Answers 1 when the local file cannot be found or is older than the stamp. Equal times give 0,
// and so does an unreadable stamp, even if the file is missing.
extern "C" int CompareFileToDown(const char* stamp, const char* localFile) {
  return Guarded(nullptr, [&] {
    time_t serverTime = 0;
    if (!StampTime(Text(stamp), serverTime)) return 0;
    struct stat info {};
    if (::stat(MapPath(Text(localFile)).c_str(), &info) != 0) return 1;
    return serverTime > info.st_mtime ? 1 : 0;
  });
}

// The steps stop at the first failure, whose reason goes to the caller. ReplaceFile comes last, so
// a failed transfer leaves the local file as it was. The unnamed parameters are ignored.
extern "C" int QXDownLoadFileEx(int, const char*, const char* folderKey, const char* timeout, const char* remote,
                                const char* localFile, int32_t* result, char* error, int32_t*, int) {
  return Guarded(error, [&] {
    if (result) *result = 0;
    std::string address, url, reason, bytes;
    // A missing or non-numeric timeout becomes 0, for which Fetch uses its default.
    long seconds = std::strtol(Text(timeout).c_str(), nullptr, 10);
    if (!FileServerAddress(Text(folderKey), address, reason) || !RemoteAddress(address, Text(remote), url, reason) ||
        !Fetch(url, seconds, bytes, reason) || !ReplaceFile(Text(localFile), bytes, 0600, reason)) {
      SetError(error, reason);
      return 0;
    }
    if (result) *result = static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX));
    SetError(error, "");
    return 1;
  });
}

// The archive's own name tells which entry to unpack: tool.exe.zip yields tool.exe. Other entries
// are left alone, so the count is 1 or 0.
extern "C" int UnZipFilesOrDir(const char* archive, const char* folder, char* error, int32_t* count) {
  return Guarded(error, [&] {
    if (count) *count = 0;
    std::string name = BaseName(Text(archive));
    // A bare .zip is refused as well, because no entry name would remain.
    if (name.size() <= 4 || strcasecmp(name.c_str() + name.size() - 4, ".zip") != 0) {
      SetError(error, "Not a zip archive: " + Text(archive));
      return 0;
    }
    name.resize(name.size() - 4);
    std::string reason;
    if (!ExtractNamedFile(Text(archive), Text(folder), name, reason)) {
      SetError(error, reason);
      return 0;
    }
    if (count) *count = 1;
    SetError(error, "");
    return 1;
  });
}

// Clears the message first, as the comparison itself reports no reason.
extern "C" int CompareFileToDownEx(const char* stamp, const char* localFile, char* error) {
  SetError(error, "");
  return CompareFileToDown(stamp, localFile);
}

extern "C" int NeedDownLoad(const char* stamp, const char* localFile) { return CompareFileToDown(stamp, localFile); }

extern "C" int UnZipFilesList(const char*, const char*, const char*, char* error) {
  SetError(error, "UnZipFilesList is not offered by this library");
  return 0;
}

extern "C" int UnZipFilesXML(const char*, const char*, const char*, char* error) {
  SetError(error, "UnZipFilesXML is not offered by this library");
  return 0;
}

// Lists nothing: it leaves an empty text in the buffer and answers 0.
extern "C" int GetFileList(const char*, char* buffer, int size) {
  if (buffer && size > 0) buffer[0] = '\0';
  return 0;
}
