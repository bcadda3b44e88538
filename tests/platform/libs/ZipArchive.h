#pragma once
// Zip archives for the download tests, made with libzip.
#include <string>
#include <vector>

struct TZipEntry {
  std::string Name;
  std::string Content;
  bool Link = false;  // a symbolic link whose target is Content
};

bool WriteZip(const std::string& fileName, const std::vector<TZipEntry>& entries);
