/*
 * Brings a local program file up to date from a server-side description of it. DownLoadNewFile
 * first asks the registry gate; Refresh then parses the description, has the download library
 * compare stamps, and fetches and unpacks a zip archive only when the comparison asks for it.
 * Failures below DownLoadNewFile travel as Exception and become its error text and a line in the
 * daily log.
 */
#include "frame/QXDownLoadNewFileU.h"

#include <filesystem>

#include "platform/libs/qxdownload/QXDownLoad.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Dialogs.h"

namespace {

// The position of a name is its index in entries_, and the enum below names the first three
// positions. A name inserted before them would make the calls cast the wrong address; a longer
// list also needs a larger entries_ and loop bound.
const char* const EntryNames[] = {"QXDownLoadFileEx", "UnZipFilesOrDir", "CompareFileToDown", "CompareFileToDownEx",
                                  "NeedDownLoad",     "UnZipFilesList",  "UnZipFilesXML",     "GetFileList"};
enum { DownLoadEntry, UnZipEntry, CompareEntry };

constexpr int ErrorBufferSize = 256;

// The text between head and tail after head; false when head is missing.
bool Between(const AnsiString& text, const AnsiString& head, const AnsiString& tail, AnsiString& value) {
  size_t start = text.find(head);
  if (start == AnsiString::npos) return false;
  start += head.size();
  size_t end = text.find(tail, start);
  // Without a closing tail the value runs to the end of the text.
  value = text.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start);
  return true;
}

// Tries the tagged form first, then the quoted one: Modify = '12' gives 12. A tagged item that is
// present but empty counts as found, so the quoted form is not tried.
AnsiString Item(const AnsiString& description, const AnsiString& name) {
  AnsiString value;
  if (Between(description, "<" + name + ">", "</" + name + ">", value)) return value;
  if (Between(description, name + " = '", "'", value)) return value;
  return {};
}

AnsiString HostProgramFolder() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // The link target is converted from UTF-8 to the ANSI code page used for AnsiString paths; an
  // unreadable link gives the empty text.
  return error ? AnsiString() : ConvertCodePage(program.parent_path().string(), CP_UTF8, CP_ACP);
}

void WriteDownloadLog(const AnsiString& text) {
  AnsiString fileName = DownloadLogFileName();
  ForceDirectories(ExtractFilePath(fileName));
  AppendFileBytes(fileName, "[" + FormatDateTime("yyyy/mm/dd hh:nn:ss:zzz", Now()) + "] " + text + "\r\n");
}

// The gate: HKEY_LOCAL_MACHINE\Software\NKVR\Tobrelwin, "GoAhead" = "1".
bool DownloadAllowed() {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!registry.OpenKeyReadOnly("Software\\NKVR\\Tobrelwin")) {
    WriteDownloadLog("Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH");
    return false;
  }
  try {
    // Blanks around the value are ignored, and a read that raises Exception counts as a closed
    // gate.
    return Trim(registry.ReadString("GoAhead")) == "1";
  } catch (const Exception&) {
    return false;
  }
}

// Runs step until it succeeds; a failure raises, or in interactive use asks
// whether to try again.
template <class F>
void UntilDone(const AnsiString& format, const AnsiString& localFile, bool interactive, F step) {
  for (;;) {
    AnsiString reason;
    if (step(reason)) return;
    AnsiString message = Format(format, {localFile, reason});
    // Without interactive the test stops before MessageDlg, so unattended use raises at the first
    // failure and shows no dialog.
    if (!interactive || MessageDlg(message, mtError, {mbAbort, mbRetry}) != mrRetry) throw Exception(message);
  }
}

void Refresh(const AnsiString& description, const AnsiString& localFile, bool interactive) {
  AnsiString stamp, serverFolder;
  ParseFileDescription(description, stamp, serverFolder);
  TQXDownLoad download;
  // The comparison comes before the check for a network path, so a current file on a share passes
  // and only one that needs replacing is refused.
  if (!download.CompareFileToDown(stamp, localFile)) return;
  if (localFile.find("\\\\") != AnsiString::npos) throw Exception(Format("Net File can't update![%s]", {localFile}));
  AnsiString name = ExtractFileName(localFile);
  AnsiString remote =
      LowerCase((serverFolder.empty() ? serverFolder : IncludeTrailingPathDelimiter(serverFolder)) + name);
  AnsiString archive = IncludeTrailingPathDelimiter(GetTempFolder()) + name + ".zip";
  UntilDone("DownLoad new file[%s] failed. %s", localFile, interactive,
            [&](AnsiString& reason) { return download.DownLoadFile(remote + ".zip", archive, reason); });
  UntilDone("Unzip new file[%s] failed. %s", localFile, interactive,
            [&](AnsiString& reason) { return download.UnZipFile(archive, ExtractFilePath(localFile), reason); });
  // Reached only when both steps succeeded; a failed step throws past it and leaves any archive in
  // the temporary folder.
  DeleteFile(archive);
}

}  // namespace

TQXDownLoad::TQXDownLoad(const AnsiString& libraryName) : module_(LoadLibrary(libraryName)) {
  if (!module_) return;
  // GetProcAddress leaves null for a name the library lacks, so each method tests its own entry
  // before calling it.
  for (int i = 0; i < 8; ++i) entries_[i] = GetProcAddress(module_, EntryNames[i]);
}

TQXDownLoad::~TQXDownLoad() {
  if (module_) FreeLibrary(module_);
}

bool TQXDownLoad::CompareFileToDown(const AnsiString& stamp, const AnsiString& localFile) {
  auto compare = reinterpret_cast<TCompareFileToDownProc>(entries_[CompareEntry]);
  if (!compare) throw Exception("function QxDownLoad.CompareFileToDown not found!");
  return compare(stamp.c_str(), localFile.c_str()) != 0;
}

bool TQXDownLoad::DownLoadFile(const AnsiString& remote, const AnsiString& archive, AnsiString& errorText) {
  auto download = reinterpret_cast<TQXDownLoadFileExProc>(entries_[DownLoadEntry]);
  if (!download) {
    errorText = "function QxDownLoad.QXDownLoadFile not found!";
    return false;
  }
  char error[ErrorBufferSize] = {};
  int32_t result = 0, extra = 0;
  bool done = download(0, "", "NKVR", "60", remote.c_str(), archive.c_str(), &result, error, &extra, 0) != 0;
  // The last byte is forced to zero so that the conversion to AnsiString ends inside the buffer
  // even when the text fills it.
  error[ErrorBufferSize - 1] = '\0';
  errorText = error;
  return done;
}

bool TQXDownLoad::UnZipFile(const AnsiString& archive, const AnsiString& folder, AnsiString& errorText) {
  auto unzip = reinterpret_cast<TUnZipFilesOrDirProc>(entries_[UnZipEntry]);
  if (!unzip) {
    errorText = "function QxDownLoad.UnZipFilesOrDir not found!";
    return false;
  }
  char error[ErrorBufferSize] = {};
  int32_t count = 0;
  bool done = unzip(archive.c_str(), folder.c_str(), error, &count) != 0;
  error[ErrorBufferSize - 1] = '\0';
  errorText = error;
  return done;
}

void ParseFileDescription(const AnsiString& description, AnsiString& stamp, AnsiString& serverFolder) {
  stamp = Item(description, "Modify");
  AnsiString path = Item(description, "Path");
  size_t slash = path.rfind('\\');
  serverFolder = slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}

AnsiString DownloadLogFileName() {
  return HostProgramFolder() + "\\Log\\Alert_QXDownLoadNewFileU_" + FormatDateTime("yyyymmdd", Date()) + ".log";
}

bool DownLoadNewFile(const AnsiString& description, const AnsiString& localFile, AnsiString& errorText,
                     bool interactive) {
  errorText.clear();
  // A closed gate answers true with an empty error text and compares nothing, so the caller
  // carries on with the local copy it has.
  if (!DownloadAllowed()) return true;
  try {
    Refresh(description, localFile, interactive);
  } catch (const Exception& e) {
    errorText = e.Message;
    WriteDownloadLog(e.Message);
    return false;
  }
  return true;
}
