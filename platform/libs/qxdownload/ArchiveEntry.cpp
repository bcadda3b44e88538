/*
 * Searches a zip archive for one entry by name, reads it whole into memory and passes it to
 * ReplaceFile, which puts it into the folder. Links, entries without a known size and oversized
 * ones are refused before their data is read. The first entry whose name matches decides the
 * outcome, even when it fails.
 */
#include "platform/libs/qxdownload/ArchiveEntry.h"

#include <sys/stat.h>
#include <zip.h>

#include <memory>

#include "platform/libs/qxdownload/FileServer.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"

namespace {

constexpr zip_uint64_t MaxEntry = 256u * 1024 * 1024;
constexpr int ProgramFileMode = 0755;

bool IsLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  // Archives made on Unix keep the file mode in the upper 16 bits: 0xA1FF0000 shifts to 0xA1FF,
  // whose type bits 0xA000 mean a symbolic link.
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

}  // namespace

bool ExtractNamedFile(const std::string& archive, const std::string& folder, const std::string& name,
                      std::string& error) {
  int code = 0;
  std::unique_ptr<zip_t, int (*)(zip_t*)> zip(zip_open(MapPath(archive).c_str(), ZIP_RDONLY, &code), &zip_close);
  if (!zip) {
    zip_error_t reason;
    zip_error_init_with_code(&reason, code);
    error = archive + ": " + zip_error_strerror(&reason);
    zip_error_fini(&reason);
    return false;
  }
  zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    const char* entry = zip_get_name(zip.get(), i, 0);
    // The whole entry name is compared, so bin/tool.exe does not match tool.exe.
    if (!entry || !SameText(entry, name)) continue;
    zip_stat_t info;
    if (IsLink(zip.get(), i) || zip_stat_index(zip.get(), i, 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE)) {
      error = archive + ": the entry " + entry + " is no plain file";
      return false;
    }
    if (info.size > MaxEntry) {
      error = archive + ": the entry " + entry + " is too large";
      return false;
    }
    // Declared after zip and so closed before it, as an open entry depends on its archive.
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(zip.get(), i, 0), &zip_fclose);
    // Allocates the size the archive states, which is why the limit is checked first.
    std::string bytes(static_cast<size_t>(info.size), '\0');
    if (!file || zip_fread(file.get(), bytes.data(), info.size) != static_cast<zip_int64_t>(info.size)) {
      error = archive + ": the entry " + entry + " cannot be read";
      return false;
    }
    std::string target = folder;
    if (target.empty() || (target.back() != '\\' && target.back() != '/')) target += "\\";
    // The path is built from the caller's name, not the entry's spelling.
    return ReplaceFile(target + name, bytes, ProgramFileMode, error);
  }
  error = archive + " holds no file " + name;
  return false;
}
