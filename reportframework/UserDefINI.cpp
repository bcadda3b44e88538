/*
 * Loads one INI section into a list of key=value lines at construction and answers each lookup
 * from that list.
 */
#include "reportframework/UserDefINI.h"

#include "library/DravelloINI.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/IniFiles.h"
#include "platform/runtime/StringList.h"

KR_IMPLEMENT_CLASS(TUserDefIni)

namespace {
constexpr const char* Section = "VoucherFormatDef";
}  // namespace

TUserDefIni::TUserDefIni() : Entries(new TStringList) {
  {
    TDravelloIniC profile;
    const AnsiString& clientPath = profile.ClientPath;
    FileName = clientPath + (clientPath.empty() || clientPath.back() != '\\' ? "\\" : "") + "UserDef.ini";
  }
  // A missing file leaves the list empty, so each lookup then gives "<New>".
  if (!FileExists(FileName)) return;
  TIniFile ini(FileName);
  TStringList keys;
  ini.ReadSection(Section, &keys);
  for (int i = 0; i < keys.Count(); ++i)
    Entries->Add(keys.Strings(i) + "=" + ini.ReadString(Section, keys.Strings(i), ""));
}

TUserDefIni::~TUserDefIni() { delete Entries; }

void TUserDefIni::GetFormatName(const AnsiString& programCode, const AnsiString& key, AnsiString& name) const {
  AnsiString entry = programCode + "_";
  // The list splits a line at its first "=", so one inside a key must be spelled out: program "P"
  // with key "A=1" looks up "P_A$EQUAL$1".
  for (char c : key) entry += c == '=' ? AnsiString("$EQUAL$") : AnsiString(1, c);
  const int index = Entries->IndexOfName(entry);
  name = index >= 0 ? Entries->ValueFromIndex(index) : AnsiString("<New>");
}
