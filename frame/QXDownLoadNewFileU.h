#pragma once
// The download of newer program files: before a server-side program
// library is loaded, the local copy is compared with the server's
// description of the file and, when the server's is newer, fetched as a zip
// archive and unpacked over it, through the download library
// "QXDownLoad.dll". A registry value opens the whole operation.
#include "platform/runtime/DynLib.h"
#include "platform/runtime/Strings.h"

class TQXDownLoad {
 public:
  // Loads the library and looks its entries up by name; a missing library
  // or entry leaves its address empty.
  explicit TQXDownLoad(const AnsiString& libraryName = "QXDownLoad.dll");
  ~TQXDownLoad();
  TQXDownLoad(const TQXDownLoad&) = delete;
  TQXDownLoad& operator=(const TQXDownLoad&) = delete;

  // True when the local file must be refreshed. Raises Exception
  // "function QxDownLoad.CompareFileToDown not found!" without the entry.
  bool CompareFileToDown(const AnsiString& stamp, const AnsiString& localFile);
  // Fetches remote into archive; false with the library's reason.
  bool DownLoadFile(const AnsiString& remote, const AnsiString& archive, AnsiString& errorText);
  bool UnZipFile(const AnsiString& archive, const AnsiString& folder, AnsiString& errorText);

 private:
  HMODULE module_ = nullptr;
  void* entries_[8] = {};
};

// The items of a file description: its stamp and the folder of its server
// path (up to and with the last "\"); empty when missing.
void ParseFileDescription(const AnsiString& description, AnsiString& stamp, AnsiString& serverFolder);
// The download log of today, under the host program's folder.
AnsiString DownloadLogFileName();

// True when localFile is current, already or after the download. A failure
// answers false with its text in errorText, written to the download log;
// interactive use offers Retry and Abort after a failed transfer or unpacking.
bool DownLoadNewFile(const AnsiString& description, const AnsiString& localFile, AnsiString& errorText,
                     bool interactive);
