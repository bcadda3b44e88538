#pragma once
// The client and server profiles: the suite's folders from the registry
// (HKEY_LOCAL_MACHINE\Software\QXR\Dravello) and DravelloC.ini or
// DravelloS.ini in them. A reader reads everything once, in its
// constructor, and never writes; whether the read succeeded shows only in
// its fields (ErrorCode, an empty path, an unassigned ServerList).
#include <cstdint>

#include "platform/runtime/Object.h"
#include "platform/runtime/Variant.h"

class TStrings;
class TStringList;

// 0 none, 1 BIG5 text to GB, 2 GB text to BIG5, 3 (never produced), 4 GB
// interface on a BIG5 machine.
using TCodePageChangeType = uint8_t;

// What the client and the server profile have in common.
class TDravelloIni : public TObject {
  KR_CLASS(TDravelloIni, TObject)

 public:
  ~TDravelloIni() override;
  TDravelloIni(const TDravelloIni&) = delete;
  TDravelloIni& operator=(const TDravelloIni&) = delete;

  AnsiString ProfileFolder;  // the folder, or the folder + "Profile\<user>\"
  AnsiString ProfileType = "0";
  AnsiString UserName = "Default";
  AnsiString UICodePage = "936";
  AnsiString DBCodePage = "936";
  AnsiString SysCodePage = "936";
  TCodePageChangeType UIChangeType = 0;
  TCodePageChangeType DataChangeType = 0;
  bool SupportCallBack = false;
  AnsiString ProfileFile;
  TStringList* DLLFolders;  // full folder paths, each ending with "\"
  AnsiString Version;

 protected:
  TDravelloIni();
};

class TDravelloIniC : public TDravelloIni {
  KR_CLASS(TDravelloIniC, TDravelloIni)

 public:
  TDravelloIniC();

  AnsiString ClientPath;  // with a trailing "\"; empty without key or value
  // [0..1, 0..n-1]: [0, i] the host of server i, [1, i] its port; unassigned when none.
  Variant ServerList;
  AnsiString ErrorCode;  // "", "E;000015" (no registry key) or "E;000016" (no server)
  AnsiString LangType = "ENG";
  AnsiString CreateGifBeforeSendWX = "Y";
  AnsiString AutoCheckNewMsg = "1";
  AnsiString CheckInterval = "1";
  AnsiString PopupMsg = "1";
  AnsiString LoginCheck = "0";
};

class TDravelloIniS : public TDravelloIni {
  KR_CLASS(TDravelloIniS, TDravelloIni)

 public:
  TDravelloIniS();

  // List receives a copy of DLLFolders, its former lines replaced.
  void GetDLLPath(TStrings* list) const;

  AnsiString ServerPath;
  // [0..3, 0..7]: main database, temporary database, password service,
  // interchange database; unread cells are unassigned.
  Variant DBSettings;
  AnsiString ErrorCode;  // "" or "E;000015"
  int32_t DBKind = 0;    // 0 other, 1 Oracle, 2 DB2
  AnsiString SystemControlAddress;
  AnsiString OtherSystemControlAddress;
};

// The folder of a library folder line: Path itself when it starts with a
// drive ("D:") or a network share ("\\server\share"), Base + Path without
// its first character when it starts with "\", else Base + Path.
AnsiString ResolvePath(const AnsiString& path, const AnsiString& base);
