#pragma once
// The file server of the client's profile and the transfer from it.
#include <string>

// The address the profile names for key; false with the reason when there is none.
bool FileServerAddress(const std::string& key, std::string& address, std::string& error);
// address + remote, remote's parts ("\" or "/" separated) percent-encoded;
// false for a part "." or ".." or an address that is not http:// or https://.
bool RemoteAddress(const std::string& address, const std::string& remote, std::string& url, std::string& error);
// Fetches url into the bytes; false with the reason on any failure, a
// status of 400 or more, or more than the size limit.
bool Fetch(const std::string& url, long timeoutSeconds, std::string& bytes, std::string& error);
// Writes bytes to a new file beside fileName and renames it to fileName
// (both in the machine's code page), so fileName is whole or untouched.
bool ReplaceFile(const std::string& fileName, const std::string& bytes, int mode, std::string& error);
