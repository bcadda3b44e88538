#pragma once
// The download library "QXDownLoad.dll" (libQXDownLoad.so here), loaded by
// name at run time: whether a program file is older than the server's copy,
// the download of its zip archive from the file server the client's profile
// names, and the unpacking of the archive over the local file. Every entry
// answers non-zero for success; a failing one leaves its reason in the
// caller's error buffer (256 bytes, NUL-terminated).
//
// The file server is read from the client's profile: the folder key given
// to QXDownLoadFileEx names an entry of the section [File Server] of
// DravelloC.ini in the client folder of the registry, whose value is the
// server's http:// or https:// address ("NKVR=https://files.example/bin/").
// Remote names are paths below that address; the description text never
// names the host. Certificates of https servers are checked.
#include <cstdint>

extern "C" {
// Non-zero when localFile is missing or older than stamp ("YYYYMMDDhhnnss",
// digits only counted, so "YYYY/MM/DD hh:nn:ss" reads the same; the
// machine's local time). An unreadable stamp keeps the local file.
int CompareFileToDown(const char* stamp, const char* localFile);
// Fetches remote (a path below the file server) into localFile, which only
// appears once the whole transfer arrived. timeout is in seconds, as text.
// mode, text, flag and extra are kept for callers of other makes.
int QXDownLoadFileEx(int mode, const char* text, const char* folderKey, const char* timeout, const char* remote,
                     const char* localFile, int32_t* result, char* error, int32_t* extra, int flag);
// Unpacks from archive "<name>.zip" the one file "<name>" into folder,
// replacing the file there by a rename once it is written completely.
// Entries with folders, "..", absolute names or links are never written.
// count receives the number of files written.
int UnZipFilesOrDir(const char* archive, const char* folder, char* error, int32_t* count);

// Entries of other makes' callers; this system does not call them.
int CompareFileToDownEx(const char* stamp, const char* localFile, char* error);
int NeedDownLoad(const char* stamp, const char* localFile);
int UnZipFilesList(const char* archive, const char* folder, const char* names, char* error);
int UnZipFilesXML(const char* archive, const char* folder, const char* xml, char* error);
int GetFileList(const char* archive, char* buffer, int size);
}

using TCompareFileToDownProc = int (*)(const char* stamp, const char* localFile);
using TQXDownLoadFileExProc = int (*)(int mode, const char* text, const char* folderKey, const char* timeout,
                                      const char* remote, const char* localFile, int32_t* result, char* error,
                                      int32_t* extra, int flag);
using TUnZipFilesOrDirProc = int (*)(const char* archive, const char* folder, char* error, int32_t* count);
