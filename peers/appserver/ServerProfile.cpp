/*
 * Turns the server profile into a TServerSettings value and opens what it names. The registry
 * gives the server folder, the profile's section is read into a map of upper-cased keys, and
 * SettingsFrom lays those values over the defaults built into TServerSettings. Numbers that are
 * missing, malformed or out of range fall back to their defaults, while an unknown storage name
 * raises an exception. The result then goes to OpenServerStorage, and its secret file name is one
 * that ReadSecretFile can read. Nothing is cached, so each load reads the profile again.
 */
#include "peers/appserver/ServerProfile.h"

#include <algorithm>
#include <climits>
#include <map>

#include "peers/appserver/PgStorage.h"
#include "peers/appserver/SqliteStorage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"

namespace {

constexpr const char* SuiteKey = "Software\\QXR\\Dravello";
constexpr const char* SectionName = "APPLICATION SERVER";
constexpr const char* SecretFileName = "AppServer.secret";

// Gives an empty string when the key cannot be opened or the value is blank. Any other result ends
// in a path delimiter, so callers append a file name directly.
AnsiString RegistryFolder(const char* value) {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!registry.OpenKeyReadOnly(SuiteKey)) return "";
  AnsiString folder = Trim(registry.ReadString(value));
  return folder.empty() ? folder : IncludeTrailingPathDelimiter(folder);
}

// The keys of one section, upper-cased, as the Windows ini reader finds
// them: the first of a duplicated key wins, values are trimmed.
std::map<AnsiString, AnsiString> ReadSection(const AnsiString& fileName, const AnsiString& section) {
  std::map<AnsiString, AnsiString> keys;
  AnsiString bytes;
  // An unreadable profile gives an empty map, not an error, so all settings then take their
  // defaults.
  if (!ReadFileBytes(fileName, bytes)) return keys;
  TStringList lines;
  lines.SetText(bytes);
  bool inSection = false;
  for (int i = 0; i < lines.Count(); ++i) {
    AnsiString line = Trim(lines[i]);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      inSection = close != AnsiString::npos && SameText(Trim(line.substr(1, close - 1)), section);
      continue;
    }
    size_t equal = line.find('=');
    if (!inSection || equal == AnsiString::npos) continue;
    // emplace leaves an existing entry alone, which is what makes the first duplicate win. Since
    // keys are stored in upper case, the lookups in SettingsFrom must spell theirs that way too.
    keys.emplace(UpperCase(Trim(line.substr(0, equal))), Trim(line.substr(equal + 1)));
  }
  return keys;
}

TServerSettings SettingsFrom(const AnsiString& profileFile, const AnsiString& serverPath) {
  std::map<AnsiString, AnsiString> keys = ReadSection(profileFile, SectionName);
  // A key that is present but blank counts as missing.
  auto text = [&](const char* key, const AnsiString& fallback) {
    auto found = keys.find(key);
    return found == keys.end() || found->second.empty() ? fallback : found->second;
  };
  // A value outside the range is replaced by the fallback, not clamped to the nearest bound. The
  // upper bound INT32_MAX keeps the casts to int and the later unit multiplications in 64 bits
  // from overflowing.
  auto number = [&](const char* key, int64_t fallback, int64_t lowest = 1) {
    int64_t value;
    return TryStrToInt64(text(key, ""), value) && value >= lowest && value <= INT32_MAX ? value : fallback;
  };
  // The fallback is divided down to the profile's unit and multiplied back: 1800000 ms is 30
  // minutes, then 1800000 ms again. The product is capped, so IDLEMINUTES=40000 gives 2147483647
  // ms instead of an overflowing 2400000000.
  auto millis = [&](const char* key, int fallbackMs, int64_t unitMs) {
    return static_cast<int>(std::min<int64_t>(number(key, fallbackMs / unitMs) * unitMs, INT32_MAX));
  };
  TServerSettings settings;
  AnsiString storage = text("STORAGE", "SQLite");
  if (SameText(storage, "PostgreSQL") || SameText(storage, "Postgres"))
    settings.Storage = TStorageKind::Postgres;
  else if (!SameText(storage, "SQLite"))
    throw Exception("Unknown storage '" + storage + "' in " + profileFile);
  settings.DataFolder = text("DATAFOLDER", serverPath + "Data\\");
  settings.PgConnection = text("PGCONNECTION", "");
  settings.Address = text("ADDRESS", settings.Address);
  // Zero is let through here because it asks the system for a free port.
  settings.Port = static_cast<int>(number("PORT", settings.Port, 0));
  if (settings.Port > 65535) settings.Port = TServerSettings().Port;
  settings.SecretFile = text("SECRETFILE", serverPath + SecretFileName);
  settings.MaxRequestBytes = number("MAXREQUESTKB", settings.MaxRequestBytes / 1024) * 1024;
  // The shifts by 20 convert between bytes and megabytes, so the default and the profile's value
  // pass through the same unit.
  settings.Statements.MaxAnswerBytes = number("MAXANSWERMB", settings.Statements.MaxAnswerBytes >> 20) << 20;
  settings.MaxConnections = static_cast<int>(number("MAXCONNECTIONS", settings.MaxConnections));
  settings.ReservedConnections = static_cast<int>(number("RESERVEDCONNECTIONS", settings.ReservedConnections, 0));
  settings.MessageMs = millis("MESSAGESECONDS", settings.MessageMs, 1000);
  settings.SignInMs = millis("SIGNINSECONDS", settings.SignInMs, 1000);
  settings.IdleMs = millis("IDLEMINUTES", settings.IdleMs, 60000);
  settings.Statements.StatementMs = millis("STATEMENTSECONDS", settings.Statements.StatementMs, 1000);
  return settings;
}

}  // namespace

TServerSettings LoadServerSettings() {
  AnsiString serverPath = RegistryFolder("ServerPath");
  return SettingsFrom(serverPath + "DravelloS.ini", serverPath);
}

TServerSettings LoadServerSettingsFile(const AnsiString& fileName) {
  return SettingsFrom(fileName, ExtractFilePath(fileName));
}

std::unique_ptr<TStorage> OpenServerStorage(const TServerSettings& settings, bool create) {
  std::unique_ptr<TStorage> storage = settings.Storage == TStorageKind::Postgres
                                          ? OpenPgStorage(settings.PgConnection, settings.Statements)
                                          : OpenSqliteStorage(settings.DataFolder, create, settings.Statements);
  // A storage being set up gets its system tables before any caller sees it.
  if (create) storage->CreateSystem();
  return storage;
}

AnsiString ReadSecretFile(const AnsiString& fileName) {
  AnsiString bytes;
  if (!ReadFileBytes(fileName, bytes)) throw Exception("The secret file " + fileName + " cannot be read");
  // Either line-end character stops the secret. Without one, find_first_of gives npos and substr
  // takes the whole file.
  size_t end = bytes.find_first_of("\r\n");
  AnsiString secret = Trim(bytes.substr(0, end));
  if (secret.size() < 16) throw Exception("The secret in " + fileName + " is shorter than 16 characters");
  return secret;
}

AnsiString ClientSecretFileName() {
  AnsiString clientPath = RegistryFolder("ClientPath");
  // An empty folder is passed on as empty; appending the file name to it would give a relative
  // path that looks valid.
  return clientPath.empty() ? clientPath : clientPath + SecretFileName;
}
