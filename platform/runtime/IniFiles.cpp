/*
 * Keeps an ini file in memory as a preamble and a list of sections, each line held both as text
 * and as a parsed key and value. Reads and writes first call Refresh, then look up the section and
 * key; a write edits the lines and ends in Changed. TIniFile overrides both hooks to parse the
 * file afresh and save at once, while TMemIniFile works on what its constructor loaded. Section
 * and Line pointers point into vectors and hold only until the next reload, insertion or removal.
 */
#include "platform/runtime/IniFiles.h"

#include <vector>

#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"

// All three classes need a file name, so neither constructor that ConstructorOf looks for exists
// and Construct is null: Create through a class reference raises EAbstractError.
KR_IMPLEMENT_CLASS(TCustomIniFile)
KR_IMPLEMENT_CLASS(TIniFile)
KR_IMPLEMENT_CLASS(TMemIniFile)

namespace {

// One line of the file as it was read, so that a write keeps the comments,
// the blank lines and the order of everything it does not touch.
struct Line {
  AnsiString Raw;    // the trimmed line
  AnsiString Key;    // empty for lines that are not "key=value"
  AnsiString Value;  // trimmed, without enclosing quotes
};

struct Section {
  AnsiString Name;
  std::vector<Line> Lines;
};

AnsiString Unquote(const AnsiString& value) {
  // The length check keeps a lone quote from counting as both ends of a pair. One pair is removed:
  // "a" with its quotes has size 3 and gives substr(1, 1).
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

Line ParseLine(const AnsiString& raw) {
  Line line{raw, {}, {}};
  // Only the first "=" separates, so "Path=a=b" gives the key "Path" and the value "a=b". A
  // comment such as ";a=1" keeps an empty Key, so no lookup finds it.
  size_t equals = raw.find('=');
  if (raw.empty() || raw[0] == ';' || equals == AnsiString::npos) return line;
  line.Key = Trim(raw.substr(0, equals));
  line.Value = Unquote(Trim(raw.substr(equals + 1)));
  return line;
}

bool IsSectionLine(const AnsiString& raw) { return !raw.empty() && raw[0] == '['; }

AnsiString SectionName(const AnsiString& raw) {
  size_t close = raw.find(']');
  return Trim(raw.substr(1, close == AnsiString::npos ? AnsiString::npos : close - 1));
}

}  // namespace

struct TCustomIniFile::TContent {
  std::vector<Line> Preamble;  // lines before the first section; never read as keys
  std::vector<Section> Sections;

  void Parse(const AnsiString& bytes) {
    Preamble.clear();
    Sections.clear();
    size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // editors may add a UTF-8 mark
    while (start < bytes.size()) {
      size_t end = bytes.find_first_of("\r\n", start);
      if (end == AnsiString::npos) end = bytes.size();
      AnsiString raw = Trim(bytes.substr(start, end - start));
      // CRLF counts as one line end: for "a\r\nb" end is 1 and start becomes 3, while a lone CR or
      // LF advances by one. After the last line start passes size, which ends the loop.
      start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
      if (IsSectionLine(raw))
        Sections.push_back(Section{SectionName(raw), {}});
      else
        (Sections.empty() ? Preamble : Sections.back().Lines).push_back(ParseLine(raw));
    }
  }

  // Writes Raw rather than Key and Value, so that the spacing and quotes of untouched lines
  // survive; every line leaves with CRLF, whichever line end it came with.
  AnsiString Text() const {
    AnsiString text;
    for (const Line& line : Preamble) text += line.Raw + "\r\n";
    for (const Section& section : Sections) {
      text += "[" + section.Name + "]\r\n";
      for (const Line& line : section.Lines) text += line.Raw + "\r\n";
    }
    return text;
  }

  Section* Find(const AnsiString& name) {
    for (Section& section : Sections)
      if (SameText(section.Name, name)) return &section;
    return nullptr;
  }

  static Line* FindKey(Section* section, const AnsiString& ident) {
    if (!section || ident.empty()) return nullptr;
    for (Line& line : section->Lines)
      if (!line.Key.empty() && SameText(line.Key, ident)) return &line;
    return nullptr;
  }
};

TCustomIniFile::TCustomIniFile(const AnsiString& fileName)
    : fileName_(fileName), content_(std::make_unique<TContent>()) {}

// Defined here, where TContent is complete, because the unique_ptr needs the full type to delete
// it.
TCustomIniFile::~TCustomIniFile() = default;

void TCustomIniFile::LoadContent() {
  AnsiString bytes;
  if (!ReadFileBytes(fileName_, bytes)) bytes.clear();
  content_->Parse(bytes);
}

void TCustomIniFile::SaveContent() {
  if (!WriteFileBytes(fileName_, content_->Text())) throw EIniFileException("Unable to write to " + fileName_);
}

AnsiString TCustomIniFile::ReadString(const AnsiString& section, const AnsiString& ident,
                                      const AnsiString& defaultValue) {
  Refresh();
  const Line* line = TContent::FindKey(content_->Find(section), ident);
  return line ? line->Value : defaultValue;
}

int32_t TCustomIniFile::ReadInteger(const AnsiString& section, const AnsiString& ident, int32_t defaultValue) {
  return StrToIntDef(ReadString(section, ident, ""), defaultValue);
}

bool TCustomIniFile::ReadBool(const AnsiString& section, const AnsiString& ident, bool defaultValue) {
  // The default travels as 1 or 0, so text that is not a number, such as "yes", falls back to it,
  // while "2" reads as true.
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

bool TCustomIniFile::SectionExists(const AnsiString& section) {
  Refresh();
  return content_->Find(section) != nullptr;
}

bool TCustomIniFile::ValueExists(const AnsiString& section, const AnsiString& ident) {
  Refresh();
  return TContent::FindKey(content_->Find(section), ident) != nullptr;
}

void TCustomIniFile::ReadSection(const AnsiString& section, TStrings* strings) {
  Refresh();
  strings->BeginUpdate();
  strings->Clear();
  if (const Section* found = content_->Find(section))
    for (const Line& line : found->Lines)
      if (!line.Key.empty()) strings->Add(line.Key);
  strings->EndUpdate();
}

void TCustomIniFile::ReadSectionValues(const AnsiString& section, TStrings* strings) {
  Refresh();
  strings->BeginUpdate();
  strings->Clear();
  if (const Section* found = content_->Find(section))
    for (const Line& line : found->Lines)
      if (!line.Key.empty()) strings->Add(line.Key + "=" + line.Value);
  strings->EndUpdate();
}

void TCustomIniFile::ReadSections(TStrings* strings) {
  Refresh();
  strings->BeginUpdate();
  strings->Clear();
  // Find answers the first section of a name, so comparing addresses drops later ones: of "[A]",
  // "[b]" and "[a]" the list gets A and b.
  for (const Section& section : content_->Sections)
    if (content_->Find(section.Name) == &section) strings->Add(section.Name);
  strings->EndUpdate();
}

void TCustomIniFile::WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value) {
  // A line break would end the line and make what follows a key or a section of its own.
  for (const AnsiString* text : {&section, &ident, &value})
    if (text->find_first_of("\r\n") != AnsiString::npos)
      throw EIniFileException("Unable to write to " + fileName_ + ": a line break in [" + Trim(section).substr(0, 64) +
                              "] " + Trim(ident).substr(0, 64));
  Refresh();
  Section* target = content_->Find(section);
  if (!target) {
    content_->Sections.push_back(Section{Trim(section), {}});
    // Taken after push_back, which may move the sections to new storage.
    target = &content_->Sections.back();
  }
  // Going through ParseLine gives the value the same trimming and unquoting as one read from the
  // file.
  Line line = ParseLine(Trim(ident) + "=" + value);
  if (Line* existing = TContent::FindKey(target, ident)) {
    *existing = line;
  } else {
    // After the section's last non-blank line, so that the blank line that
    // separates it from the next section stays where it was.
    auto place = target->Lines.end();
    while (place != target->Lines.begin() && (place - 1)->Raw.empty()) --place;
    target->Lines.insert(place, line);
  }
  Changed();
}

void TCustomIniFile::WriteInteger(const AnsiString& section, const AnsiString& ident, int32_t value) {
  WriteString(section, ident, IntToStr(value));
}

void TCustomIniFile::WriteBool(const AnsiString& section, const AnsiString& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

void TCustomIniFile::DeleteKey(const AnsiString& section, const AnsiString& ident) {
  Refresh();
  Section* target = content_->Find(section);
  Line* line = TContent::FindKey(target, ident);
  // Returning before Changed keeps TIniFile from rewriting the file when there is nothing to
  // delete.
  if (!line) return;
  target->Lines.erase(target->Lines.begin() + (line - target->Lines.data()));
  Changed();
}

void TCustomIniFile::EraseSection(const AnsiString& section) {
  Refresh();
  Section* target = content_->Find(section);
  if (!target) return;
  content_->Sections.erase(content_->Sections.begin() + (target - content_->Sections.data()));
  Changed();
}

// This is the only load: Refresh stays empty for this class, so later changes to the file on disk
// are not seen, and edits not written by UpdateFile are lost with the object.
TMemIniFile::TMemIniFile(const AnsiString& fileName) : TCustomIniFile(fileName) { LoadContent(); }
