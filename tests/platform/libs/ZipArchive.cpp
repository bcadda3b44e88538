/*
 * Writes test archives whose entries are marked as plain files or symbolic links by their Unix
 * mode.
 */
#include "tests/platform/libs/ZipArchive.h"

#include <sys/stat.h>
#include <zip.h>

bool WriteZip(const std::string& fileName, const std::vector<TZipEntry>& entries) {
  int error = 0;
  zip_t* zip = zip_open(fileName.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) return false;
  for (const TZipEntry& entry : entries) {
    // The 0 leaves the bytes with the caller: libzip reads them when zip_close runs, so entries
    // must live until then.
    zip_source_t* source = zip_source_buffer(zip, entry.Content.data(), entry.Content.size(), 0);
    zip_int64_t index = source ? zip_file_add(zip, entry.Name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
      zip_source_free(source);
      zip_discard(zip);
      return false;
    }
    mode_t mode = (entry.Link ? S_IFLNK : S_IFREG) | 0755;
    // The Unix mode sits in the upper 16 bits of the attributes; this is what makes an entry a
    // link.
    zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(mode) << 16);
  }
  return zip_close(zip) == 0;
}
