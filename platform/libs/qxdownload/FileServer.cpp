/*
 * Finds the file server in the client's profile, builds a download address from it, fetches that
 * into memory and puts bytes on disk. A download calls these steps in that order, each one feeding
 * the next. They share no state; each answers false with a reason in error, and a caller should
 * use the output only after true.
 */
#include "platform/libs/qxdownload/FileServer.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/runtime/Files.h"
#include "platform/runtime/IniFiles.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/StrUtils.h"

namespace {

// A program file is a few megabytes; anything far larger is not one.
constexpr size_t MaxDownload = 256u * 1024 * 1024;

// libcurl's write callback. Returning less than it was given makes libcurl abort the transfer, so
// going over the limit ends as a failed Fetch.
size_t Collect(char* data, size_t size, size_t count, void* target) {
  auto* bytes = static_cast<std::string*>(target);
  size_t length = size * count;
  if (bytes->size() + length > MaxDownload) return 0;
  bytes->append(data, length);
  return length;
}

bool HasScheme(const std::string& address) {
  std::string lower = LowerCase(address);
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// Works byte by byte: a space becomes %20 and byte 0xE9 becomes %E9. A slash would be encoded too,
// so RemoteAddress splits the name into parts first.
std::string Encoded(const std::string& part) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : part) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

// The registry gives the client's folder, and the profile in that folder gives the address under
// the key. An empty value counts as missing at both stages.
bool FileServerAddress(const std::string& key, std::string& address, std::string& error) {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  std::string clientPath;
  if (registry.OpenKeyReadOnly("Software\\QXR\\Dravello")) clientPath = registry.ReadString("ClientPath");
  if (clientPath.empty()) {
    error = "No client path in the registry";
    return false;
  }
  if (clientPath.back() != '\\' && clientPath.back() != '/') clientPath += "\\";
  TIniFile profile(clientPath + "DravelloC.ini");
  address = Trim(profile.ReadString("File Server", key, ""));
  if (address.empty()) {
    error = "No file server for " + key + " in " + clientPath + "DravelloC.ini";
    return false;
  }
  if (!HasScheme(address)) {
    error = "The file server " + address + " is no http or https address";
    return false;
  }
  return true;
}

bool RemoteAddress(const std::string& address, const std::string& remote, std::string& url, std::string& error) {
  if (!HasScheme(address)) {
    error = "The file server " + address + " is no http or https address";
    return false;
  }
  url = address;
  if (url.back() != '/') url += '/';
  bool first = true;
  size_t start = 0;
  // Empty parts are skipped, so leading, doubled and trailing separators vanish: \bin\\new app.exe
  // adds bin/new%20app.exe. An empty remote name passes through once, adds nothing and leaves
  // first true, which is reported below.
  while (start <= remote.size()) {
    size_t end = remote.find_first_of("\\/", start);
    if (end == std::string::npos) end = remote.size();
    std::string part = remote.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    // Refused before encoding, since Encoded leaves dots as they are and the server could then
    // resolve the part to another folder.
    if (part == "." || part == "..") {
      error = "The remote name " + remote + " leaves the file server's folder";
      return false;
    }
    if (!first) url += '/';
    url += Encoded(part);
    first = false;
  }
  if (first) {
    error = "No remote name";
    return false;
  }
  return true;
}

bool Fetch(const std::string& url, long timeoutSeconds, std::string& bytes, std::string& error) {
  bytes.clear();
  CURL* curl = curl_easy_init();
  if (!curl) {
    error = "The transfer could not start";
    return false;
  }
  // libcurl writes its message here during the transfer, so the buffer must live until the handle
  // is cleaned up. It may stay empty, in which case the general text for the code is used.
  char reason[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  // Keeps libcurl from using signals for timeouts, which would disturb a host process with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Limits the whole transfer, not just a pause in it; zero or less means 60 seconds.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds > 0 ? timeoutSeconds : 60L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, reason);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &bytes);
  CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (code == CURLE_OK) return true;
  error = url + ": " + (reason[0] ? reason : curl_easy_strerror(code));
  // Drops what arrived before the failure, so a partial file is not mistaken for a whole one.
  bytes.clear();
  return false;
}

// The temporary file lies in the target's folder, so the rename stays within one file system and
// replaces the target in one step. The mode is set before the rename, so the file never appears
// under its final name with the wrong one. If a step fails, the temporary file is removed.
bool ReplaceFile(const std::string& fileName, const std::string& bytes, int mode, std::string& error) {
  std::string native = MapPath(fileName);
  std::string pattern = native + ".part-XXXXXX";
  // mkstemp creates the file and writes its actual name over the X letters in pattern.
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = "Cannot create a file beside " + fileName + ": " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  // The platform's write keeps to the folders the system may write to.
  if (!WriteFileBytes(pattern, bytes) || ::chmod(pattern.c_str(), static_cast<mode_t>(mode)) != 0 ||
      ::rename(pattern.c_str(), native.c_str()) != 0) {
    ::unlink(pattern.c_str());
    error = "Cannot write " + fileName;
    return false;
  }
  return true;
}
