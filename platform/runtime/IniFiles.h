#pragma once
// Profiles (ini files) read the way the Windows profile routines read them:
// section and key names are found without regard to case, lines and values
// are trimmed, a value enclosed in a pair of matching quotes loses them, only
// the first of two sections or keys of one name counts, lines starting with
// ";" are comments, and an integer that does not read takes its default. The
// file holds narrow text in the machine's code page and passes unconverted;
// a missing or unreadable file reads as empty.
//
// TIniFile reads the file again for every call and writes it at once;
// TMemIniFile reads it once and writes it on UpdateFile.
#include <cstdint>
#include <memory>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Object.h"

class TStrings;

class EIniFileException : public Exception {
  using Exception::Exception;
};

class TCustomIniFile : public TObject {
  KR_CLASS(TCustomIniFile, TObject)

 public:
  ~TCustomIniFile() override;
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  const AnsiString& FileName() const { return fileName_; }

  AnsiString ReadString(const AnsiString& section, const AnsiString& ident, const AnsiString& defaultValue);
  // Decimal, or hexadecimal with "$" or "0x".
  int32_t ReadInteger(const AnsiString& section, const AnsiString& ident, int32_t defaultValue);
  // An integer other than 0 is true.
  bool ReadBool(const AnsiString& section, const AnsiString& ident, bool defaultValue);
  bool SectionExists(const AnsiString& section);
  bool ValueExists(const AnsiString& section, const AnsiString& ident);
  // The lists are cleared first. ReadSection gives the key names in file
  // order, ReadSectionValues one "Name=Value" line per key line (a key that
  // occurs twice gives two lines), ReadSections every section name once.
  void ReadSection(const AnsiString& section, TStrings* strings);
  void ReadSectionValues(const AnsiString& section, TStrings* strings);
  void ReadSections(TStrings* strings);

  // Raise EIniFileException "Unable to write to <file>" when the file cannot
  // be written, or when the section, key or value holds a line break (which
  // the file cannot carry) and nothing is written.
  void WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value);
  void WriteInteger(const AnsiString& section, const AnsiString& ident, int32_t value);
  void WriteBool(const AnsiString& section, const AnsiString& ident, bool value);
  void DeleteKey(const AnsiString& section, const AnsiString& ident);
  void EraseSection(const AnsiString& section);
  virtual void UpdateFile() {}

 protected:
  struct TContent;

  explicit TCustomIniFile(const AnsiString& fileName);
  // Brings the content up to date before a read.
  virtual void Refresh() {}
  // Runs after every change of the content.
  virtual void Changed() {}
  void LoadContent();
  void SaveContent();

 private:
  AnsiString fileName_;
  std::unique_ptr<TContent> content_;
};

class TIniFile : public TCustomIniFile {
  KR_CLASS(TIniFile, TCustomIniFile)

 public:
  explicit TIniFile(const AnsiString& fileName) : TCustomIniFile(fileName) {}

 protected:
  void Refresh() override { LoadContent(); }
  void Changed() override { SaveContent(); }
};

class TMemIniFile : public TCustomIniFile {
  KR_CLASS(TMemIniFile, TCustomIniFile)

 public:
  explicit TMemIniFile(const AnsiString& fileName);
  // Writes the content, changed or not, to the file.
  void UpdateFile() override { SaveContent(); }
};
