#pragma once
// The names of exported page files, and the checks that keep them inside
// the folders meant for them.
#include "platform/runtime/Strings.h"

using TDateTime = double;

// A name that can stand as one folder or file name: not empty, no "\", "/"
// or ":", and not "." or "..". User ids become folder names only when they pass.
bool IsPlainName(const AnsiString& name);
// A prefix of export files: a folder that never climbs with "..", and a
// file-name part (empty for a folder alone) without a drive.
bool IsSafeExportPrefix(const AnsiString& prefix);

// Prefix + page, the page zero-padded to the digits of pageCount.
AnsiString NumberedPageName(const AnsiString& prefix, int page, int pageCount);

// The preview's export folder: clientPath (a "\" added when missing),
// "c_data\", the user id and "\"; empty when the user id is not a plain name.
AnsiString PreviewExportFolder(const AnsiString& clientPath, const AnsiString& userID);
// programCode, "_" and the time as yyyymmddhhnnss; the page number (three
// digits) and the extension follow.
AnsiString PreviewExportBase(const AnsiString& programCode, TDateTime now);
