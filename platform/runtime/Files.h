#pragma once
// File and folder routines on the paths the system builds in the Windows
// form ("C:\Harnor\Client\Log\", "..\x", "a/b"). Every path is narrow text in
// the machine's code page; MapPath turns it into the native UTF-8 path:
// - "\" and "/" both separate, doubled separators count once;
// - a drive letter "X:" is the folder "<root>/x", root being HARNOR_ROOT
//   (default $HOME/.harnor/drives); a path starting with one "\" lies on
//   drive C:, and "\\server\share\..." is the folder "<root>/unc/server/share/...";
//   ".." never climbs above the drive;
// - a path starting with "/" is native and keeps its place;
// - other paths are relative to the current folder;
// - a name missing exactly is looked up without regard to case, one
//   component after the other ("C_DATA" finds "c_data").
// Writes succeed only inside the writable roots: the drive root, the
// private temporary folder and the roots given to AddWritableRoot; below a
// root they open and create without following any symbolic link (a link,
// dangling or not, or a folder swapped for one, is refused). The routines
// answer false on any failure and raise nothing.
#include <cstdint>
#include <vector>

#include "platform/runtime/Strings.h"

AnsiString MapPath(const AnsiString& path);  // UTF-8, for the operating system
void AddWritableRoot(const AnsiString& path);

bool FileExists(const AnsiString& fileName);  // false for folders
bool DirectoryExists(const AnsiString& folder);
bool ForceDirectories(const AnsiString& folder);                        // true when the folder exists afterwards
bool CreateDir(const AnsiString& folder);                               // false when it exists already
bool DeleteFile(const AnsiString& fileName);                            // files only
bool RenameFile(const AnsiString& oldName, const AnsiString& newName);  // false when newName exists
bool CopyFile(const AnsiString& existingName, const AnsiString& newName, bool failIfExists);
int64_t FileSize(const AnsiString& fileName);  // -1 when missing or not a file

bool ReadFileBytes(const AnsiString& fileName, AnsiString& bytes);
bool WriteFileBytes(const AnsiString& fileName, const AnsiString& bytes);   // creates or replaces
bool AppendFileBytes(const AnsiString& fileName, const AnsiString& bytes);  // creates when missing

// Names (without folder) of the files in folder that match mask, sorted.
// "*" stands for any run of characters, "?" for one character; letters
// match without regard to case and "*.*" matches every name.
std::vector<AnsiString> FindFiles(const AnsiString& folder, const AnsiString& mask);

// The process's private temporary folder, made on first use and removed
// when the process ends. It is given in the native form with a trailing "/"
// ("/tmp/harnor-Ab12Cd/"), which every routine here accepts.
AnsiString GetTempFolder();
// Creates a new empty file prefix<unique>ext in the temporary folder and
// answers its full name; empty when it cannot be made. Bytes of prefix and
// ext other than ASCII letters, digits, "-", "_" and "." become "_".
AnsiString MakeTempFileName(const AnsiString& prefix, const AnsiString& ext);
