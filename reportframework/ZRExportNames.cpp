/*
 * Checks the parts that export paths are made of and puts together the names of page files and the
 * preview folder. PreviewExportFolder relies on IsPlainName before it uses a user id as a folder.
 */
#include "reportframework/ZRExportNames.h"

#include "library/LibStrs.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/StrUtils.h"

bool IsPlainName(const AnsiString& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("\\/:") == AnsiString::npos;
}

// Checks the prefix part by part. The colon is tested in the last part only: "C:\out\p" passes,
// while "C:p" and "out\..\p" fail.
bool IsSafeExportPrefix(const AnsiString& prefix) {
  size_t start = 0;
  for (;;) {
    size_t separator = prefix.find_first_of("\\/", start);
    AnsiString part = prefix.substr(start, separator == AnsiString::npos ? AnsiString::npos : separator - start);
    if (part == "..") return false;
    // A prefix may name a folder alone: the page numbers are then the file names.
    if (separator == AnsiString::npos) return part.find(':') == AnsiString::npos;
    start = separator + 1;
  }
}

AnsiString NumberedPageName(const AnsiString& prefix, int page, int pageCount) {
  // Page 3 of 12 becomes "03", so the files sort by name in page order.
  int digits = static_cast<int>(IntToStr(pageCount).size());
  return prefix + PadL(IntToStr(page), {digits, '0'});
}

AnsiString PreviewExportFolder(const AnsiString& clientPath, const AnsiString& userID) {
  if (!IsPlainName(userID)) return {};
  AnsiString folder = clientPath;
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += "\\";
  return folder + "c_data\\" + userID + "\\";
}

AnsiString PreviewExportBase(const AnsiString& programCode, TDateTime now) {
  return programCode + "_" + FormatDateTime("yyyymmddhhnnss", now);
}
