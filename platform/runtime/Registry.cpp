/*
 * Keeps a tree of keys and values in one text file and serves lookups and edits on it. RegData is
 * the parsed file, a flat list of sections with full paths, where a parent key may exist only as
 * the front part of a longer path. TRegistry turns narrow text into UTF-8 section and value names,
 * and its Store does the file work: reads go through Refresh, edits through Modify, which reloads,
 * applies a callback and rewrites the file under a lock. Pointers into RegData last only until the
 * next reload or insertion. ReadRegistryString bypasses Store and parses the file itself.
 */
#include "platform/runtime/Registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/StringList.h"

KR_IMPLEMENT_CLASS(TRegistry)

namespace {

// Private to this file, so TRegistry::Write takes the kind as a plain int and casts it back.
enum ValueKind { StringValue, NumberValue, OtherValue };

struct RegValue {
  // Both @ and an empty quoted name parse to this.
  std::string Name;  // "" for the key's default value
  ValueKind Kind = StringValue;
  std::string Text;  // the string, or the raw text of a kind we only carry along
  uint32_t Number = 0;
};

struct RegKey {
  std::string Path;  // "HKEY_LOCAL_MACHINE\Software\QXR", spelled as first written
  // Kept in file order, so a rewrite does not shuffle the values.
  std::vector<RegValue> Values;
};

using RegData = std::vector<RegKey>;

// Paths and names are UTF-8 here; folding ASCII letters leaves multi-byte
// sequences alone.
std::string Fold(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Folding never changes the length, so comparing sizes first spares two string copies for most
// unequal names.
bool SameFolded(const std::string& a, const std::string& b) { return a.size() == b.size() && Fold(a) == Fold(b); }

// Drops empty components, so "\Software\\QXR\" and "Software\QXR" are one key.
std::string NormalizeKeyPath(const std::string& path) {
  std::string result;
  size_t pos = 0;
  // The bound is inclusive because pos becomes size() + 1 after the last component; at pos ==
  // size() the component is empty and adds nothing.
  while (pos <= path.size()) {
    size_t end = path.find('\\', pos);
    if (end == std::string::npos) end = path.size();
    if (end > pos) {
      if (!result.empty()) result += '\\';
      result.append(path, pos, end - pos);
    }
    pos = end + 1;
  }
  return result;
}

std::string RootName(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT:
      return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER:
      return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE:
      return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS:
      return "HKEY_USERS";
    case HKEY_CURRENT_CONFIG:
      return "HKEY_CURRENT_CONFIG";
    default:
      return {};
  }
}

// An unknown root gives an empty name whatever the path is. ParseFile stores no section with an
// empty path, so a lookup with it finds nothing.
std::string SectionName(HKEY root, const std::string& path) {
  std::string rootName = RootName(root);
  if (rootName.empty() || path.empty()) return rootName;
  return rootName + "\\" + path;
}

// The pointer leads into the vector: adding a key to data or loading it again invalidates it.
RegKey* FindKey(RegData& data, const std::string& section) {
  auto it = std::find_if(data.begin(), data.end(), [&](const RegKey& key) { return SameFolded(key.Path, section); });
  return it == data.end() ? nullptr : &*it;
}

RegValue* FindValue(RegKey* key, const std::string& name) {
  // Accepting null lets callers pass the result of FindKey or Store::Key straight in, and a
  // missing key then reads as a missing value.
  if (!key) return nullptr;
  auto it = std::find_if(key->Values.begin(), key->Values.end(),
                         [&](const RegValue& value) { return SameFolded(value.Name, name); });
  return it == key->Values.end() ? nullptr : &*it;
}

// A key exists when it has a section or lies above one.
bool HasKey(const RegData& data, const std::string& section) {
  std::string folded = Fold(section);
  return std::any_of(data.begin(), data.end(), [&](const RegKey& key) {
    std::string path = Fold(key.Path);
    // The backslash test keeps "Software\QX" from matching "Software\QXR"; a plain prefix test
    // would report a key that is not there.
    return path == folded || (path.starts_with(folded) && path[folded.size()] == '\\');
  });
}

// Reads a quoted text starting at the quote at pos, with \\ and \" escapes;
// pos ends after the closing quote.
std::string ReadQuoted(const std::string& line, size_t& pos) {
  std::string text;
  ++pos;
  while (pos < line.size() && line[pos] != '"') {
    // Only an escaped backslash or quote loses its backslash. In any other pair both characters
    // stay, so \n remains two characters.
    if (line[pos] == '\\' && pos + 1 < line.size() && (line[pos + 1] == '\\' || line[pos + 1] == '"')) ++pos;
    text += line[pos++];
  }
  // Without a closing quote the text runs to the end of the line and pos stays at line.size().
  if (pos < line.size()) ++pos;
  return text;
}

std::string Quoted(const std::string& text) {
  std::string result = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') result += '\\';
    result += c;
  }
  return result + "\"";
}

// A text holding a line break is written as "hex(1):" (UTF-16LE bytes
// ending in a zero character), the form .reg files give such texts; quoted,
// its lines would read back as lines of the file.
std::string HexText(const std::string& utf8) {
  static const char digits[] = "0123456789abcdef";
  std::string result = "hex(1):";
  // For example, "a" followed by a line feed becomes hex(1):61,00,0a,00,00,00, with the low byte
  // of each unit first.
  WideString wide = Utf8ToWide(utf8);
  wide += u'\0';
  for (char16_t unit : wide)
    for (int byte : {unit & 0xFF, unit >> 8}) {
      // Seven is the length of the prefix, so the comma is left out before the first byte only.
      if (result.size() > 7) result += ',';
      result += digits[byte >> 4];
      result += digits[byte & 15];
    }
  return result;
}

// On false utf8 is untouched, and ParseFile goes on to try the other forms of a value.
bool ReadHexText(const std::string& rest, std::string& utf8) {
  if (!SameFolded(rest.substr(0, 7), "hex(1):")) return false;
  std::vector<uint8_t> bytes;
  for (size_t p = 7; p < rest.size();) {
    if (rest[p] == ',' || rest[p] == ' ' || rest[p] == '\\') {
      ++p;
      continue;
    }
    char* end = nullptr;
    unsigned long byte = std::strtoul(rest.c_str() + p, &end, 16);
    // strtoul leaves end at the start when it finds no digits; without this test p would not move
    // and the loop would not end.
    if (end == rest.c_str() + p || byte > 0xFF) return false;
    bytes.push_back(static_cast<uint8_t>(byte));
    p = static_cast<size_t>(end - rest.c_str());
  }
  WideString wide;
  // Pairs are joined low byte first, so 61,00 gives 0x0061. A single byte left at the end is
  // ignored, and the closing zero characters are dropped below because HexText adds one again.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) wide += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  while (!wide.empty() && wide.back() == u'\0') wide.pop_back();
  utf8 = WideToUtf8(wide);
  return true;
}

RegData ParseFile(const std::string& text) {
  RegData data;
  RegKey* current = nullptr;
  // Skips a UTF-8 byte order mark, which would otherwise hide a "[" at the very start of the file.
  size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    line.erase(0, start);

    if (line[0] == '[') {
      // The last bracket closes the header, so a key name may itself hold "]". The text starts at
      // index 1, so its length is close - 1: in "[A\B]" close is 4 and three characters are taken.
      size_t close = line.rfind(']');
      std::string path = NormalizeKeyPath(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      // "[-key]" deletes a key in an exported file; there is nothing to hold.
      if (path.empty() || path[0] == '-') {
        // Values that follow such a header are skipped until the next key; otherwise they would
        // land in the key before it.
        current = nullptr;
        continue;
      }
      // A section that appears twice is continued, not duplicated. current is set anew at each
      // header, so growth of the vector never leaves it pointing at moved keys.
      current = FindKey(data, path);
      if (!current) current = &data.emplace_back(RegKey{path, {}});
      continue;
    }
    // Drops the title line, comments and anything before the first key. They are not held in
    // RegData, so FormatFile cannot write them back.
    if (!current || (line[0] != '"' && line[0] != '@')) continue;

    RegValue value;
    size_t p = 0;
    if (line[0] == '"')
      value.Name = ReadQuoted(line, p);
    else
      p = 1;
    while (p < line.size() && line[p] == ' ') ++p;
    if (p >= line.size() || line[p] != '=') continue;
    ++p;
    while (p < line.size() && line[p] == ' ') ++p;
    std::string rest = line.substr(p);
    if (rest.starts_with('"')) {
      size_t q = 0;
      value.Text = ReadQuoted(rest, q);
    } else if (ReadHexText(rest, value.Text)) {
      value.Kind = StringValue;
    } else if (SameFolded(rest.substr(0, 6), "dword:")) {
      value.Kind = NumberValue;
      // The digits are hexadecimal: "dword:0000001f" is 31.
      value.Number = static_cast<uint32_t>(std::strtoul(rest.c_str() + 6, nullptr, 16));
    } else {
      value.Kind = OtherValue;
      // The raw text is kept so that rewriting the file does not lose kinds this class cannot
      // read.
      value.Text = rest;
    }
    // When a name is repeated within a key the last line wins, but the value keeps the place of
    // the first.
    if (RegValue* existing = FindValue(current, value.Name))
      *existing = std::move(value);
    else
      current->Values.push_back(std::move(value));
  }
  return data;
}

std::string FormatFile(const RegData& data) {
  std::string text = "Windows Registry Editor Version 5.00\r\n";
  for (const RegKey& key : data) {
    text += "\r\n[" + key.Path + "]\r\n";
    for (const RegValue& value : key.Values) {
      text += value.Name.empty() ? std::string("@") : Quoted(value.Name);
      text += '=';
      // Line breaks must be tested before the plain quoted form, since ParseFile cuts the file at
      // each line feed before it looks at quotes.
      if (value.Kind == StringValue && value.Text.find_first_of("\r\n") != std::string::npos) {
        text += HexText(value.Text);
      } else if (value.Kind == StringValue) {
        text += Quoted(value.Text);
      } else if (value.Kind == NumberValue) {
        char number[16];
        // Eight digits with leading zeros, so 31 is written as dword:0000001f.
        std::snprintf(number, sizeof number, "dword:%08x", value.Number);
        text += number;
      } else {
        text += value.Text;
      }
      text += "\r\n";
    }
  }
  return text;
}

std::string RegistryFileName() {
  // A variable that is set but empty counts as unset. It is read again for each new TRegistry and
  // each ReadRegistryString call, while an existing Store keeps its name.
  if (const char* configured = std::getenv("HARNOR_REGISTRY"); configured && *configured) return configured;
  const char* home = std::getenv("HOME");
  std::string folder = home && *home ? home : "";
  // Without a usable HOME the folder comes from the password entry of the effective user.
  if (folder.empty())
    if (const passwd* entry = ::getpwuid(::geteuid())) folder = entry->pw_dir;
  return folder + "/.harnor/registry.reg";
}

// The result can be opened as a folder in each case: "reg" gives ".", "/reg" gives "/" and
// "/a/reg" gives "/a".
std::string FolderOf(const std::string& fileName) {
  size_t slash = fileName.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : fileName.substr(0, slash);
}

bool ReadWholeFile(const std::string& fileName, std::string& text) {
  int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  text.clear();
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal that arrives before any data is not an error, so the read is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool MakeFolders(const std::string& folder) {
  std::string prefix;
  size_t pos = 0;
  while (pos != std::string::npos) {
    // Starting at pos + 1 steps over a leading slash. "/a/b" makes "/a" and then "/a/b", where pos
    // is npos and ends the loop; folders already there pass as EEXIST.
    pos = folder.find('/', pos + 1);
    prefix = folder.substr(0, pos);
    if (!prefix.empty() && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// What identifies one version of the file: a write by rename always makes a
// new inode, an editor writing in place changes the size or the times.
struct FileStamp {
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{};
  timespec Changed{};

  static FileStamp Of(const std::string& fileName) {
    FileStamp stamp;
    struct stat info;
    // A missing file gives the default stamp. Two such stamps are equal, so Refresh does not load
    // again until the file appears.
    if (::stat(fileName.c_str(), &info) != 0) return stamp;
    stamp.Exists = true;
    stamp.Device = info.st_dev;
    stamp.Inode = info.st_ino;
    stamp.Size = info.st_size;
    stamp.Modified = info.st_mtim;
    stamp.Changed = info.st_ctim;
    return stamp;
  }
  bool operator==(const FileStamp& other) const {
    return Exists == other.Exists && Device == other.Device && Inode == other.Inode && Size == other.Size &&
           Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec &&
           Changed.tv_sec == other.Changed.tv_sec && Changed.tv_nsec == other.Changed.tv_nsec;
  }
};

AnsiString ToUtf8(const AnsiString& text) { return WideToUtf8(AnsiToWide(text)); }
AnsiString FromUtf8(const std::string& text) { return WideToAnsi(Utf8ToWide(text)); }

}  // namespace

struct TRegistry::Store {
  std::string FileName;
  RegData Data;
  FileStamp Stamp;
  bool Loaded = false;

  explicit Store(std::string fileName) : FileName(std::move(fileName)) {}

  void Load() {
    // Taken before reading: if the file changes in between, the stamp is the older one and the
    // next Refresh loads again. Taken afterwards, it could hide that change.
    Stamp = FileStamp::Of(FileName);
    std::string text;
    Data = Stamp.Exists && ReadWholeFile(FileName, text) ? ParseFile(text) : RegData();
    Loaded = true;
  }

  // Reads the file again when it is not the version read last.
  void Refresh() {
    if (!Loaded || !(FileStamp::Of(FileName) == Stamp)) Load();
  }

  // Applies change to the file's current content and writes it back. The
  // folder is locked meanwhile, so that two writers do not lose each
  // other's values. False when the file cannot be written.
  bool Modify(const std::function<void(RegData&)>& change) {
    std::string folder = FolderOf(FileName);
    if (!MakeFolders(folder)) return false;
    // The lock sits on the folder because the rename in WriteFile gives the file a new inode, and
    // a lock on the old file would not stop a writer that opens the new one. flock is advisory and
    // holds back only those who also ask for it.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return false;
    ::flock(folderFd, LOCK_EX);
    // Loads without comparing stamps, so change works on what the last writer left. Pointers into
    // Data from before this line are invalid, which is why callbacks look up their key again.
    Load();
    change(Data);
    bool written = WriteFile(folder);
    // Taken while the lock is still held, so that our own successful write is not parsed again by
    // the next Refresh.
    Stamp = FileStamp::Of(FileName);
    ::flock(folderFd, LOCK_UN);
    ::close(folderFd);
    return written;
  }

  bool WriteFile(const std::string& folder) {
    // The temporary file must be in the same folder, as rename replaces a file in one step only
    // within one file system.
    std::string temp = folder + "/.registry-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    struct stat old;
    // mkstemp creates a file for its owner alone; the permissions of the file being replaced are
    // carried over.
    if (::stat(FileName.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    std::string text = FormatFile(Data);
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so that after a crash the name does not point at a
    // file whose contents never reached the disk.
    bool ok = done == text.size() && ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is closed even when an earlier
    // step failed.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), FileName.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
  }

  // Null also for a key that exists only as the parent of a section, since such a key has no
  // values. The pointer holds until the next Refresh or Modify.
  RegKey* Key(HKEY root, const std::string& path) {
    Refresh();
    return FindKey(Data, SectionName(root, path));
  }
};

TRegistry::TRegistry() : store_(std::make_unique<Store>(RegistryFileName())) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY value) {
  CloseKey();
  rootKey_ = value;
}

AnsiString TRegistry::CurrentPath() const { return FromUtf8(currentPath_); }

AnsiString TRegistry::FullPath(const AnsiString& key) const {
  std::string path = ToUtf8(key);
  // With the root itself open currentPath_ is empty and the joined path starts with a backslash,
  // which NormalizeKeyPath removes.
  if (open_ && !path.starts_with('\\')) path = currentPath_ + "\\" + path;
  return NormalizeKeyPath(path);
}

bool TRegistry::OpenKey(const AnsiString& key, bool canCreate) {
  if (RootName(rootKey_).empty()) return false;
  std::string path = FullPath(key);
  std::string section = SectionName(rootKey_, path);
  store_->Refresh();
  // An empty path means the root, which opens without a section in the file. When this method
  // returns false, the key that was open before stays open.
  if (!path.empty() && !HasKey(store_->Data, section)) {
    if (!canCreate) return false;
    bool created = store_->Modify([&](RegData& data) {
      // Looked up again because another process may have added the section since Refresh. Only the
      // full path is added; HasKey then finds its parents through it.
      if (!FindKey(data, section)) data.push_back(RegKey{section, {}});
    });
    if (!created) return false;
  }
  open_ = true;
  readOnly_ = false;
  // Holds the caller's spelling, which may differ in case from the section in the file.
  currentPath_ = path;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const AnsiString& key) {
  if (!OpenKey(key, false)) return false;
  // Set after OpenKey, which clears it on success.
  readOnly_ = true;
  return true;
}

void TRegistry::CloseKey() {
  open_ = false;
  readOnly_ = false;
  currentPath_.clear();
}

bool TRegistry::KeyExists(const AnsiString& key) {
  if (RootName(rootKey_).empty()) return false;
  std::string path = FullPath(key);
  // The root of a known hive exists even when the file is missing.
  if (path.empty()) return true;
  store_->Refresh();
  return HasKey(store_->Data, SectionName(rootKey_, path));
}

bool TRegistry::ValueExists(const AnsiString& name) {
  return open_ && FindValue(store_->Key(rootKey_, currentPath_), ToUtf8(name)) != nullptr;
}

AnsiString TRegistry::ReadString(const AnsiString& name) {
  if (!open_) return {};
  const RegValue* value = FindValue(store_->Key(rootKey_, currentPath_), ToUtf8(name));
  if (!value) return {};
  if (value->Kind != StringValue) throw ERegistryException("Invalid data type for '" + name + "'");
  return FromUtf8(value->Text);
}

int32_t TRegistry::ReadInteger(const AnsiString& name) {
  const RegValue* value = open_ ? FindValue(store_->Key(rootKey_, currentPath_), ToUtf8(name)) : nullptr;
  if (!value || value->Kind != NumberValue) throw ERegistryException("Invalid data type for '" + name + "'");
  // The bits pass unchanged both ways: -1 is stored as dword:ffffffff and reads back as -1.
  return static_cast<int32_t>(value->Number);
}

void TRegistry::Write(const AnsiString& name, int kind, const AnsiString& text, uint32_t number) {
  if (!open_ || readOnly_) throw ERegistryException("Failed to set data for '" + name + "'");
  std::string section = SectionName(rootKey_, currentPath_);
  RegValue written{ToUtf8(name), static_cast<ValueKind>(kind), ToUtf8(text), number};
  bool ok = store_->Modify([&](RegData& data) {
    RegKey* key = FindKey(data, section);
    // The section can be missing although the key is open: the key may be a root or a mere parent,
    // or another process may have removed it.
    if (!key) key = &data.emplace_back(RegKey{section, {}});
    if (RegValue* existing = FindValue(key, written.Name)) {
      // The name keeps the spelling it was first written with.
      existing->Kind = written.Kind;
      existing->Text = written.Text;
      existing->Number = written.Number;
    } else {
      key->Values.push_back(written);
    }
  });
  if (!ok) throw ERegistryException("Failed to set data for '" + name + "'");
}

void TRegistry::WriteString(const AnsiString& name, const AnsiString& value) { Write(name, StringValue, value, 0); }

void TRegistry::WriteInteger(const AnsiString& name, int32_t value) {
  Write(name, NumberValue, {}, static_cast<uint32_t>(value));
}

bool TRegistry::DeleteValue(const AnsiString& name) {
  if (!open_ || readOnly_) return false;
  std::string section = SectionName(rootKey_, currentPath_);
  std::string utf8Name = ToUtf8(name);
  // Looks before locking, so that deleting a value that is not there does not rewrite the file.
  if (!FindValue(store_->Key(rootKey_, currentPath_), utf8Name)) return false;
  bool removed = false;
  bool written = store_->Modify([&](RegData& data) {
    RegKey* key = FindKey(data, section);
    if (!key) return;
    auto it = std::find_if(key->Values.begin(), key->Values.end(),
                           [&](const RegValue& value) { return SameFolded(value.Name, utf8Name); });
    if (it == key->Values.end()) return;
    key->Values.erase(it);
    // Tells a real removal from the case where another process deleted the value between the check
    // above and the reload.
    removed = true;
  });
  return written && removed;
}

void TRegistry::GetValueNames(TStrings* list) {
  list->Clear();
  if (!open_) return;
  // The default value is listed as an empty line. A key without a section leaves the list empty.
  if (RegKey* key = store_->Key(rootKey_, currentPath_))
    for (const RegValue& value : key->Values) list->Add(FromUtf8(value.Name));
}

namespace {
// The value is read raw, so no conversion (and no code page) is needed to read it.
int ReadMachineCodePage() {
  const AnsiString text =
      ReadRegistryString(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage", "ACP");
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number: "1252" gives 1252, while "1252x" and a missing value give 0.
  return end != text.c_str() && *end == '\0' ? static_cast<int>(value) : 0;
}

// The code pages learn the machine's from the registry once the runtime is loaded.
[[maybe_unused]] const bool machineCodePageSourceInstalled = (SetMachineCodePageSource(&ReadMachineCodePage), true);
}  // namespace

AnsiString ReadRegistryString(HKEY root, const AnsiString& key, const AnsiString& name) {
  std::string text;
  if (!ReadWholeFile(RegistryFileName(), text)) return {};
  // Parsed afresh on each call and dropped on return, so the text is handed back as a copy.
  RegData data = ParseFile(text);
  const RegValue* value = FindValue(FindKey(data, SectionName(root, NormalizeKeyPath(key))), name);
  return value && value->Kind == StringValue ? value->Text : AnsiString();
}
