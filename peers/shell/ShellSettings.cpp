/*
 * Reads the shell's settings from an ini file whose folder comes from the registry. Nothing is
 * cached: each question opens the file by its name again, and an empty name gives defaults and
 * empty sections.
 */
#include "peers/shell/ShellSettings.h"

#include "platform/runtime/IniFiles.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/StringList.h"

TShellSettings::TShellSettings() : TShellSettings(DefaultFileName()) {}

TShellSettings::TShellSettings(AnsiString fileName) : fileName_(std::move(fileName)) {}

AnsiString TShellSettings::DefaultFileName() {
  AnsiString clientPath = ReadRegistryString(HKEY_LOCAL_MACHINE, "Software\\QXR\\Dravello", "ClientPath");
  if (clientPath.empty()) return {};
  if (clientPath.back() != '\\' && clientPath.back() != '/') clientPath += '\\';
  return clientPath + "HarnorShell.ini";
}

AnsiString TShellSettings::Value(const AnsiString& section, const AnsiString& name,
                                 const AnsiString& defaultValue) const {
  if (fileName_.empty()) return defaultValue;
  TIniFile file(fileName_);
  return file.ReadString(section, name, defaultValue);
}

std::vector<std::pair<AnsiString, AnsiString>> TShellSettings::Section(const AnsiString& section) const {
  std::vector<std::pair<AnsiString, AnsiString>> lines;
  if (fileName_.empty()) return lines;
  TIniFile file(fileName_);
  TStringList values;
  file.ReadSectionValues(section, &values);
  // A vector of pairs keeps the lines in file order, and a repeated name is not merged.
  for (int i = 0; i < values.Count(); ++i) lines.emplace_back(values.Names(i), values.ValueFromIndex(i));
  return lines;
}
