/*
 * Fills the client and server readers from the registry and an INI file. Both constructors start
 * with LocateProfile, which sets the machine's code page and finds the file; when it answers false
 * they stop there. Otherwise they read the file, derive the change types and resolve the
 * WorkDLLPath lines last. ReadCodePages needs SysCodePage to be set, and ComputeChangeTypes needs
 * all three code pages, so the order matters.
 */
#include "library/DravelloINI.h"

#include "library/OvrixGeneratorU.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/IniFiles.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/SysInfo.h"

KR_IMPLEMENT_CLASS(TDravelloIni)
KR_IMPLEMENT_CLASS(TDravelloIniC)
KR_IMPLEMENT_CLASS(TDravelloIniS)

namespace {

const char* const SuiteKey = "Software\\QXR\\Dravello";

// A BIG5 or GBK character may end in the byte "\", so only a single-byte
// "\" at the end counts.
bool EndsWithBackslash(const AnsiString& s) {
  bool last = false;
  for (size_t i = 0; i < s.size(); ++i) {
    // On a BIG5 machine the bytes A5 5C form one character: the lead byte makes the loop skip 5C,
    // so it does not count. A lead byte in last place has no partner and is treated as a plain
    // character.
    if (IsDBCSLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
      ++i;
      last = false;
    } else {
      last = s[i] == '\\';
    }
  }
  return last;
}

// An empty text becomes "\" alone, which ResolvePath turns into the base folder itself.
AnsiString WithBackslash(const AnsiString& s) { return EndsWithBackslash(s) ? s : s + "\\"; }

AnsiString MachineCodePage() {
  int codePage = GetACP();
  return codePage == 936 || codePage == 950 ? IntToStr(codePage) : AnsiString("437");
}

// The profile readers take their values as texts; a value stored as a
// number (ProfileType is often a DWORD) is read as its decimal text rather
// than failing the whole read.
AnsiString ReadText(TRegistry& registry, const AnsiString& name) {
  try {
    return registry.ReadString(name);
  } catch (const ERegistryException&) {
    try {
      return IntToStr(registry.ReadInteger(name));
    } catch (const ERegistryException&) {
      return {};
    }
  }
}

bool IsTrueText(const AnsiString& value) {
  AnsiString upper = UpperCase(value);
  return upper == "1" || upper == "Y" || upper == "YES" || upper == "TRUE";
}

template <class Reader>
void ComputeChangeTypes(Reader& reader) {
  // With machine 950, interface 936 and database 950 the interface type is 4 and the data type 1;
  // with interface 950 and database 936 both are 2. An interface code page of 437 gives 0 for
  // both.
  const AnsiString &ui = reader.UICodePage, &db = reader.DBCodePage, &sys = reader.SysCodePage;
  reader.UIChangeType = ui == "950" ? 2 : ui == "936" && sys == "950" ? 4 : 0;
  reader.DataChangeType = ui == "950" && db == "936" ? 2 : ui == "936" && db == "950" ? 1 : 0;
}

// Steps common to both readers: defaults, the registry, the profile's
// folder and file. False when no profile is to be read.
template <class Reader>
bool LocateProfile(Reader& reader, AnsiString& path, const AnsiString& pathValue, const AnsiString& fileName) {
  reader.SysCodePage = MachineCodePage();
  reader.UICodePage = reader.SysCodePage;
  // Computed here for the early returns, so that the types fit the default code pages even when no
  // file is read; the constructors compute them again after ReadCodePages.
  ComputeChangeTypes(reader);

  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!registry.OpenKeyReadOnly(SuiteKey)) {
    reader.ErrorCode = "E;000015";
    return false;
  }
  path = ReadText(registry, pathValue);
  reader.ProfileType = ReadText(registry, "ProfileType");
  registry.CloseKey();
  // An empty path ends the read with ErrorCode still empty, unlike a key that cannot be opened.
  if (path.empty()) return false;

  path = WithBackslash(path);
  reader.ProfileFolder = path;
  if (!reader.ProfileType.empty() && reader.ProfileType != "0") {
    // The profile folder takes at most 31 bytes of the user name.
    AnsiString user = GetUserName().substr(0, 31);
    reader.ProfileFolder = path + "Profile\\" + user + "\\";
    reader.UserName = user;
  }
  reader.ProfileFile = reader.ProfileFolder + fileName;
  // Without a file in the user's folder the one directly under path is taken, while UserName keeps
  // the user. Whether that file exists is not tested; the result is true either way.
  if (!FileExists(reader.ProfileFile)) {
    reader.ProfileFolder = path;
    reader.ProfileFile = path + fileName;
  }
  return true;
}

template <class Reader>
void ReadCodePages(Reader& reader, TIniFile& ini) {
  reader.UICodePage = ini.ReadString("CodePage", "UICodePage", reader.SysCodePage);
  reader.DBCodePage = ini.ReadString("CodePage", "DBCodePage", "936");
}

// Each "key=folder" line of WorkDLLPath becomes its full folder; without
// lines the package folder under path stands alone.
void ResolveFolders(TStringList* folders, const AnsiString& path, const AnsiString& packageFolder) {
  if (folders->Count() == 0) {
    folders->Add(path + packageFolder);
    return;
  }
  // Values are looked up in the lines as read, so that a key's second line
  // finds its first one even after that was replaced.
  TStringList read;
  read.Assign(folders);
  // With path "D:\Suite\" the line "A=\Lib" becomes "D:\Suite\Lib\", and the key is dropped. A
  // second "A=" line gets the same folder as the first, as Values finds the first line of a name.
  for (int i = 0; i < read.Count(); ++i)
    folders->SetStrings(i, ResolvePath(WithBackslash(read.Values(read.Names(i))), path));
}

// Gives one column for each server: "h1;h2;" with port 211 loses its closing semicolon and yields
// [0, 0] = h1, [0, 1] = h2 and 211 in both cells of row 1. Blank input or a lone ";" gives an
// unassigned Variant, which the client constructor turns into an error code.
Variant BuildServerList(const AnsiString& computerName, int32_t port) {
  AnsiString hosts = Trim(computerName);
  if (!hosts.empty() && hosts.back() == ';') hosts.pop_back();
  if (hosts.empty()) return Variant();
  std::vector<AnsiString> pieces;
  size_t start = 0;
  for (;;) {
    size_t semicolon = hosts.find(';', start);
    pieces.push_back(hosts.substr(start, semicolon == AnsiString::npos ? AnsiString::npos : semicolon - start));
    if (semicolon == AnsiString::npos) break;
    start = semicolon + 1;
  }
  Variant list = Variant::CreateArray({{0, 1}, {0, static_cast<int>(pieces.size()) - 1}});
  for (size_t i = 0; i < pieces.size(); ++i) {
    list.At(0, static_cast<int>(i)) = pieces[i];
    list.At(1, static_cast<int>(i)) = port;
  }
  return list;
}

}  // namespace

// Base is put in front without a separator, so it must already end with "\".
AnsiString ResolvePath(const AnsiString& path, const AnsiString& base) {
  bool drive =
      path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (drive) return path;
  if (path.compare(0, 2, "\\\\") == 0) {
    // A share needs a server name and at least one character after the next "\": "\\srv\data\" is
    // returned as it is, while "\\srv\" falls through to the rule for a leading "\".
    size_t share = path.find('\\', 2);
    if (share != AnsiString::npos && share > 2 && share + 1 < path.size() && path[share + 1] != '\\') return path;
  }
  if (!path.empty() && path[0] == '\\') return base + path.substr(1);
  return base + path;
}

// The list is created before a derived constructor's body runs, so it exists, empty, even after an
// early return. The destructor frees it; a copied reader would free it twice.
TDravelloIni::TDravelloIni() : DLLFolders(New<TStringList>()) {}

TDravelloIni::~TDravelloIni() { DLLFolders->Free(); }

TDravelloIniC::TDravelloIniC() {
  if (!LocateProfile(*this, ClientPath, "ClientPath", "DravelloC.ini")) return;

  TIniFile ini(ProfileFile);
  LangType = ini.ReadString("Client Components", "LangType", "ENG");
  Version = ini.ReadString("ProductVersion", "Version", "");
  CreateGifBeforeSendWX = ini.ReadString("UserDefine", "CreateGifBeforeSendWX", "Y");
  ReadCodePages(*this, ini);
  SupportCallBack = IsTrueText(ini.ReadString("Server Information", "SupportCallBack", "0"));
  AnsiString computerName = ini.ReadString("Server Information", "ComputerName", "127.0.0.1");
  int32_t port = ini.ReadInteger("Server Information", "ServerPort", 211);
  ini.ReadSectionValues("WorkDLLPath", DLLFolders);
  AutoCheckNewMsg = ini.ReadString("TaskMessageCenter Setting", "AutoCheckNewMsg", "1");
  CheckInterval = ini.ReadString("TaskMessageCenter Setting", "CheckInterval", "1");
  PopupMsg = ini.ReadString("TaskMessageCenter Setting", "PopupMsg", "1");
  LoginCheck = ini.ReadString("TaskMessageCenter Setting", "LoginCheck", "0");
  ComputeChangeTypes(*this);

  ServerList = BuildServerList(computerName, port);
  if (ServerList.IsEmpty()) {
    ErrorCode = "E;000016";
    return;
  }
  ResolveFolders(DLLFolders, ClientPath, "C_PKG\\");
}

// The 4 by 8 table is created before the profile is looked for, so its cells can be addressed even
// when the read stops early.
TDravelloIniS::TDravelloIniS() : DBSettings(Variant::CreateArray({{0, 3}, {0, 7}})) {
  if (!LocateProfile(*this, ServerPath, "ServerPath", "DravelloS.ini")) return;

  TIniFile ini(ProfileFile);
  auto cell = [this](int group, int item) -> Variant& { return DBSettings.At(group, item); };
  const char* const dbe = "DBE Setting";
  Version = ini.ReadString("ProductVersion", "Version", "");
  ReadCodePages(*this, ini);
  cell(0, 1) = ini.ReadString(dbe, "MainUserName", "sa");
  cell(0, 2) = DecodeSQLSa(ini.ReadString(dbe, "XXXXXX", ""));
  cell(0, 0) = ini.ReadString(dbe, "MainAlias", "Brennix");
  cell(0, 3) = ini.ReadString(dbe, "MainDBType", "MSSQL");
  cell(0, 4) = ini.ReadString(dbe, "MainDBName", "");
  cell(0, 5) = ini.ReadString(dbe, "MainServerName", "");
  SystemControlAddress = ini.ReadString(dbe, "SystemControlAddress", "");
  // A blank address falls back to the main server name, so cell (0, 5) has to be filled before
  // this line and the next fallback.
  if (Trim(SystemControlAddress).empty()) SystemControlAddress = cell(0, 5).AsString();
  OtherSystemControlAddress = ini.ReadString(dbe, "OtherSystemControlAddress", "");
  if (Trim(OtherSystemControlAddress).empty()) OtherSystemControlAddress = cell(0, 5).AsString();
  cell(0, 6) = ini.ReadInteger(dbe, "MainConnectionTimeOut", 300);
  cell(0, 7) = ini.ReadInteger(dbe, "MainCommandTimeOut", 3000);
  cell(1, 0) = ini.ReadString(dbe, "TempAlias", "BrennixTemp");
  cell(1, 1) = ini.ReadString(dbe, "TempUserName", "sa");
  cell(1, 2) = DecodeSQLSa(ini.ReadString(dbe, "TempPassword", ""));
  cell(1, 3) = ini.ReadString(dbe, "TempDBType", "PARADOX");
  cell(1, 4) = ini.ReadString(dbe, "TempDBName", "");
  cell(1, 5) = ini.ReadString(dbe, "TempDriverName", "PostgreSQL");
  cell(1, 6) = ini.ReadInteger(dbe, "TempConnectionTimeOut", 300);
  cell(1, 7) = ini.ReadInteger(dbe, "TempCommandTimeOut", 3000);
  cell(2, 0) = Trim(ini.ReadString("DBPasswordCtrl", "ComputerName", ""));
  cell(2, 1) = ini.ReadInteger("DBPasswordCtrl", "ServerPort", 211);
  cell(2, 2) = ini.ReadInteger("DBPasswordCtrl", "ClientSocketPort", 1024);
  SupportCallBack = IsTrueText(ini.ReadString("DBPasswordCtrl", "SupportCallBack", "0"));
  cell(2, 3) = ini.ReadString(dbe, "DataBaseCodeOrder", "Chinese_Taiwan_Stroke_BIN");
  cell(3, 0) = ini.ReadString(dbe, "EctAlias", "EDIDATA");
  cell(3, 1) = ini.ReadString(dbe, "EctUserName", "sa");
  // Kept as stored unless it is one of our references.
  AnsiString ectPassword = ini.ReadString(dbe, "EctPassword", "");
  cell(3, 2) = IsPasswordReference(ectPassword) ? DecodeSQLSa(ectPassword) : ectPassword;
  ini.ReadSectionValues("WorkDLLPath", DLLFolders);
  ComputeChangeTypes(*this);

  AnsiString dbType = cell(0, 3).AsString();
  // The comparison ignores letter case; every other type, the default MSSQL included, gives 0.
  DBKind = SameText(dbType, "ORACLE") ? 1 : SameText(dbType, "DB2") ? 2 : 0;
  // Relative folders are resolved against ServerPath, not ProfileFolder, even when the profile
  // came from a user's folder.
  ResolveFolders(DLLFolders, ServerPath, "S_PKG\\");
}

void TDravelloIniS::GetDLLPath(TStrings* list) const { list->Assign(DLLFolders); }
