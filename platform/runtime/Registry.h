#pragma once
// The registry stand-in: a text file named by HARNOR_REGISTRY (default
// $HOME/.harnor/registry.reg) in the form of an exported registry,
//   [HKEY_LOCAL_MACHINE\Software\QXR\Dravello]
//   "ClientPath"="C:\\Harnor\\Client\\"
//   "ProfileType"=dword:00000001
// Key paths and value names are found without regard to case. The file holds
// UTF-8; names and texts are handed in and out as narrow text in the
// machine's code page. Every read looks whether the file changed on disk,
// every write replaces the whole file at once (a temporary file renamed over it).
#include <cstdint>
#include <memory>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Object.h"

class TStrings;

using HKEY = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005;

class ERegistryException : public Exception {
  using Exception::Exception;
};

class TRegistry : public TObject {
  KR_CLASS(TRegistry, TObject)

 public:
  TRegistry();
  ~TRegistry() override;

  HKEY RootKey() const { return rootKey_; }
  // Closes the open key, as a new root makes its path meaningless.
  void SetRootKey(HKEY value);
  // The open key's path below the root, empty when none is open.
  AnsiString CurrentPath() const;

  // A key starting with "\" is taken from the root, any other from the open
  // key (or the root when none is open). canCreate makes a missing key and
  // its parents. True when the key is open afterwards.
  bool OpenKey(const AnsiString& key, bool canCreate);
  // Opens an existing key; writes through it fail.
  bool OpenKeyReadOnly(const AnsiString& key);
  void CloseKey();
  bool KeyExists(const AnsiString& key);

  // Values of the open key; the empty name is the key's default value.
  bool ValueExists(const AnsiString& name);
  // Empty when the value is missing or no key is open; raises
  // ERegistryException "Invalid data type for '<name>'" for a number.
  AnsiString ReadString(const AnsiString& name);
  // Raises ERegistryException "Invalid data type for '<name>'" when the
  // value is missing or not a number.
  int32_t ReadInteger(const AnsiString& name);
  // Raise ERegistryException "Failed to set data for '<name>'" without an
  // open writable key or when the file cannot be written.
  void WriteString(const AnsiString& name, const AnsiString& value);
  void WriteInteger(const AnsiString& name, int32_t value);
  bool DeleteValue(const AnsiString& name);
  // Replaces the lines of list with the names of the open key's values.
  void GetValueNames(TStrings* list);

 private:
  struct Store;

  AnsiString FullPath(const AnsiString& key) const;
  void Write(const AnsiString& name, int kind, const AnsiString& text, uint32_t number);

  std::unique_ptr<Store> store_;
  HKEY rootKey_ = HKEY_CURRENT_USER;
  bool open_ = false;
  bool readOnly_ = false;
  AnsiString currentPath_;  // UTF-8, below the root, without leading or trailing "\"
};

// One string value, for the code-page unit, which must not depend on the
// machine's code page to find it: key, name and value pass unconverted
// (UTF-8, as the file holds them; plain ASCII in practice). Empty when the
// key or the value is missing or the value is not a string.
AnsiString ReadRegistryString(HKEY root, const AnsiString& key, const AnsiString& name);
