/*
 * Keeps lists of text lines with attached objects in two layers: the base class builds lookup,
 * Name=Value access, splitting and joining on a few virtual methods, and the concrete list
 * supplies these over a vector. Changes made through the concrete list run between Changing and
 * Changed, which stay silent while the update count is above zero. Compound operations raise that
 * count through AsOneUpdate, so listeners hear of them once. On a list marked sorted, new lines go
 * where the binary search of Find puts them, and setting or inserting a line at a chosen index
 * raises an error.
 */
#include "platform/runtime/StringList.h"

#include <utility>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"

KR_IMPLEMENT_CLASS(TStrings)
KR_IMPLEMENT_CLASS(TStringList)

namespace {

// Blanks and control characters, which end an unquoted item unless the
// delimiter is strict. Bytes of double-byte characters are never blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The width of the character at position i, so that a trail byte that
// happens to equal the delimiter or the quote is never taken for one.
size_t CharWidth(const AnsiString& s, size_t i) {
  // The last byte counts as one wide even if it could lead a pair, so callers never step or copy
  // past the end.
  return i + 1 < s.size() && IsDBCSLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
}

AnsiString QuotedItem(const AnsiString& s, char quote) {
  // With a double quote as the quote character, a"b becomes "a""b", which ExtractQuotedItem turns
  // back into a"b.
  AnsiString result(1, quote);
  for (size_t i = 0; i < s.size();) {
    size_t width = CharWidth(s, i);
    if (width == 1 && s[i] == quote) result += quote;
    result.append(s, i, width);
    i += width;
  }
  result += quote;
  return result;
}

// Reads a quoted item starting at the quote at pos; a doubled quote stands
// for one, and an unterminated item runs to the end of the text.
AnsiString ExtractQuotedItem(const AnsiString& text, size_t& pos, char quote) {
  AnsiString result;
  // The caller guarantees that pos stands on the opening quote. On return pos is just behind the
  // closing quote, or at the end of the text if there was none.
  ++pos;
  while (pos < text.size()) {
    size_t width = CharWidth(text, pos);
    if (width == 1 && text[pos] == quote) {
      // Two quotes in a row add one quote and reading goes on; a single one ends the item.
      if (pos + 1 < text.size() && text[pos + 1] == quote) {
        result += quote;
        pos += 2;
        continue;
      }
      ++pos;
      return result;
    }
    result.append(text, pos, width);
    pos += width;
  }
  return result;
}

void SkipBlanks(const AnsiString& text, size_t& pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
}

size_t FindSeparator(const AnsiString& line, char separator) {
  // Stepping by character width keeps a trail byte equal to the separator from splitting a name in
  // the middle of a character.
  for (size_t i = 0; i < line.size(); i += CharWidth(line, i))
    if (line[i] == separator) return i;
  return AnsiString::npos;
}

// Runs a change of several lines as one update, so that it is announced once.
template <class F>
void AsOneUpdate(TStrings& strings, F change) {
  // The count must come down on both ways out. If it stayed up after an exception, the list would
  // never announce a change again.
  strings.BeginUpdate();
  try {
    change();
  } catch (...) {
    strings.EndUpdate();
    throw;
  }
  strings.EndUpdate();
}

}  // namespace

// TStrings

void TStrings::IndexError(int index) { throw EListError("List index out of bounds (" + IntToStr(index) + ")"); }

void TStrings::SetStrings(int index, const AnsiString& s) {
  // The object is fetched before Delete, because afterwards the index belongs to the next line.
  TObject* object = Objects(index);
  Delete(index);
  InsertObject(index, s, object);
}

// The base class stores no objects: reading answers null and SetObjects ignores what it is given,
// so descendants that keep objects override both.
TObject* TStrings::Objects(int index) const { return nullptr; }

void TStrings::SetObjects(int index, TObject* object) {}

int TStrings::Add(const AnsiString& s) {
  // The count before the insertion is the index the new line will have.
  int index = Count();
  Insert(index, s);
  return index;
}

int TStrings::AddObject(const AnsiString& s, TObject* object) {
  // The object goes to the index that Add answers, which need not be the last one in a descendant
  // that chooses the place itself.
  int index = Add(s);
  SetObjects(index, object);
  return index;
}

void TStrings::InsertObject(int index, const AnsiString& s, TObject* object) {
  Insert(index, s);
  SetObjects(index, object);
}

void TStrings::Exchange(int index1, int index2) {
  AsOneUpdate(*this, [&] {
    // The first line and its object are saved before being overwritten; the second pair can then
    // be copied straight across.
    AnsiString text = Strings(index1);
    TObject* object = Objects(index1);
    SetStrings(index1, Strings(index2));
    SetObjects(index1, Objects(index2));
    SetStrings(index2, text);
    SetObjects(index2, object);
  });
}

void TStrings::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  AsOneUpdate(*this, [&] {
    AnsiString text = Strings(curIndex);
    TObject* object = Objects(curIndex);
    // Detached first, so that a list owning its objects does not free it.
    SetObjects(curIndex, nullptr);
    // newIndex counts in the list without the moved line: moving index 0 to 2 in a, b, c first
    // leaves b, c and then gives b, c, a.
    Delete(curIndex);
    InsertObject(newIndex, text, object);
  });
}

void TStrings::AddStrings(TStrings* strings) {
  AsOneUpdate(*this, [&] {
    for (int i = 0; i < strings->Count(); ++i) AddObject(strings->Strings(i), strings->Objects(i));
  });
}

void TStrings::Assign(TPersistent* source) {
  auto* strings = As<TStrings>(source);
  if (!strings) {
    inherited::Assign(source);
    return;
  }
  // Without this test, Clear would empty the source before its lines were read.
  if (strings == this) return;
  AsOneUpdate(*this, [&] {
    Clear();
    AddStrings(strings);
  });
}

int TStrings::CompareStrings(const AnsiString& a, const AnsiString& b) const { return CompareText(a, b); }

int TStrings::IndexOf(const AnsiString& s) const {
  // A linear search through the virtual CompareStrings, so a descendant changes the matching rule
  // there and not here.
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Strings(i), s) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(const AnsiString& name) const {
  for (int i = 0; i < Count(); ++i) {
    AnsiString line = Strings(i);
    size_t separator = FindSeparator(line, NameValueSeparator);
    if (separator != AnsiString::npos && CompareStrings(line.substr(0, separator), name) == 0) return i;
  }
  return -1;
}

// Searching for null finds the first line without an object.
int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (Objects(i) == object) return i;
  return -1;
}

AnsiString TStrings::Names(int index) const {
  AnsiString line = Strings(index);
  // The first separator counts: a=b=c has the name a and, in ValueFromIndex, the value b=c.
  size_t separator = FindSeparator(line, NameValueSeparator);
  return separator == AnsiString::npos ? AnsiString() : line.substr(0, separator);
}

AnsiString TStrings::Values(const AnsiString& name) const {
  int index = IndexOfName(name);
  return index < 0 ? AnsiString() : ValueFromIndex(index);
}

void TStrings::SetValues(const AnsiString& name, const AnsiString& value) {
  int index = IndexOfName(name);
  // An empty value for a name that is absent changes nothing.
  if (value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  AnsiString line = name + NameValueSeparator + value;
  if (index < 0)
    Add(line);
  else
    SetStrings(index, line);
}

AnsiString TStrings::ValueFromIndex(int index) const {
  AnsiString line = Strings(index);
  size_t separator = FindSeparator(line, NameValueSeparator);
  return separator == AnsiString::npos ? AnsiString() : line.substr(separator + 1);
}

void TStrings::SetValueFromIndex(int index, const AnsiString& value) {
  // As in SetValues, an empty value removes the line, so the indexes of later lines drop by one.
  if (value.empty()) {
    Delete(index);
    return;
  }
  SetStrings(index, Names(index) + NameValueSeparator + value);
}

AnsiString TStrings::Text() const {
  AnsiString result;
  for (int i = 0; i < Count(); ++i) {
    result += Strings(i);
    result += "\r\n";
  }
  return result;
}

void TStrings::SetText(const AnsiString& text) {
  AsOneUpdate(*this, [&] {
    Clear();
    size_t pos = 0;
    while (pos < text.size()) {
      // Each round takes one line and one break. For "a\r\n\r\nb" the lines are a, an empty one
      // and b, because "\r\n" is skipped as a pair.
      size_t end = text.find_first_of("\r\n", pos);
      if (end == AnsiString::npos) end = text.size();
      Add(text.substr(pos, end - pos));
      pos = end;
      if (pos < text.size() && text[pos] == '\r') ++pos;
      if (pos < text.size() && text[pos] == '\n') ++pos;
    }
  });
}

AnsiString TStrings::JoinItems(char delimiter, char quote, bool strict) const {
  // A lone empty item must be written as two quotes, since an empty text reads back as no items at
  // all.
  if (Count() == 1 && Strings(0).empty()) return AnsiString(2, quote);
  AnsiString result;
  for (int i = 0; i < Count(); ++i) {
    AnsiString item = Strings(i);
    bool needsQuotes = false;
    for (size_t p = 0; p < item.size() && !needsQuotes; p += CharWidth(item, p)) {
      char c = item[p];
      needsQuotes = c == quote || c == delimiter || (!strict && IsBlank(c));
    }
    if (i > 0) result += delimiter;
    result += needsQuotes ? QuotedItem(item, quote) : item;
  }
  return result;
}

void TStrings::SplitItems(const AnsiString& text, char delimiter, char quote, bool strict) {
  AsOneUpdate(*this, [&] {
    Clear();
    size_t pos = 0;
    // Non-strict reading drops blanks before and after items; strict reading keeps them as part of
    // an unquoted item.
    if (!strict) SkipBlanks(text, pos);
    while (pos < text.size()) {
      // For a,"b c", the loop adds a, then b c from the quoted form, and the final comma adds an
      // empty third item.
      if (text[pos] == quote) {
        Add(ExtractQuotedItem(text, pos, quote));
      } else {
        size_t start = pos;
        while (pos < text.size() && text[pos] != delimiter && (strict || !IsBlank(text[pos])))
          pos += CharWidth(text, pos);
        Add(text.substr(start, pos - start));
      }
      if (!strict) SkipBlanks(text, pos);
      if (pos < text.size() && text[pos] == delimiter) {
        ++pos;
        // A delimiter at the very end stands before one more, empty, item.
        if (pos == text.size()) Add(AnsiString());
        if (!strict) SkipBlanks(text, pos);
      }
    }
  });
}

AnsiString TStrings::DelimitedText() const { return JoinItems(Delimiter, QuoteChar, StrictDelimiter); }
void TStrings::SetDelimitedText(const AnsiString& text) { SplitItems(text, Delimiter, QuoteChar, StrictDelimiter); }
AnsiString TStrings::CommaText() const { return JoinItems(',', '"', false); }
void TStrings::SetCommaText(const AnsiString& text) { SplitItems(text, ',', '"', false); }

void TStrings::LoadFromFile(const AnsiString& fileName) {
  AnsiString bytes;
  // The file is read in full before SetText, so a failed read leaves the current lines in place.
  if (!ReadFileBytes(fileName, bytes)) throw EInOutError("Cannot open file \"" + fileName + "\"");
  SetText(bytes);
}

void TStrings::SaveToFile(const AnsiString& fileName) const {
  if (!WriteFileBytes(fileName, Text())) throw EInOutError("Cannot create file \"" + fileName + "\"");
}

void TStrings::BeginUpdate() {
  // The state change is reported while the count is still zero, because Changing does nothing once
  // it is above zero.
  if (updateCount_ == 0) SetUpdateState(true);
  ++updateCount_;
}

void TStrings::EndUpdate() {
  // The count drops first, so that Changed finds it at zero and calls the handler. Each
  // BeginUpdate needs exactly one EndUpdate.
  if (--updateCount_ == 0) SetUpdateState(false);
}

// TStringList

TStringList::~TStringList() {
  // The handlers are dropped first, so that objects freed below cannot set them off by touching
  // the list.
  OnChange = {};
  OnChanging = {};
  if (OwnsObjects) FreeObjects();
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
}

AnsiString TStringList::Strings(int index) const {
  CheckIndex(index);
  return items_[index].Text;
}

void TStringList::SetStrings(int index, const AnsiString& s) {
  if (sorted_) throw EListError("Operation not allowed on sorted list");
  CheckIndex(index);
  Changing();
  items_[index].Text = s;
  Changed();
}

TObject* TStringList::Objects(int index) const {
  CheckIndex(index);
  return items_[index].Object;
}

void TStringList::SetObjects(int index, TObject* object) {
  CheckIndex(index);
  Changing();
  items_[index].Object = object;
  Changed();
}

int TStringList::AddItem(const AnsiString& s, TObject* object) {
  // An unsorted list adds at the end. On a sorted one Find overwrites index, either with the
  // matching line or with the place to insert.
  int index = Count();
  if (sorted_ && Find(s, index)) {
    // The existing line stays as it is, and the object passed in is not stored.
    if (Duplicates == dupIgnore) return index;
    if (Duplicates == dupError) throw EListError("String list does not allow duplicates");
  }
  InsertItem(index, s, object);
  return index;
}

int TStringList::Add(const AnsiString& s) { return AddItem(s, nullptr); }
int TStringList::AddObject(const AnsiString& s, TObject* object) { return AddItem(s, object); }

void TStringList::Insert(int index, const AnsiString& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const AnsiString& s, TObject* object) {
  if (sorted_) throw EListError("Operation not allowed on sorted list");
  if (index < 0 || index > Count()) IndexError(index);
  InsertItem(index, s, object);
}

// The common end of adding and inserting. It checks neither the index nor the sort order; both
// callers have settled those.
void TStringList::InsertItem(int index, const AnsiString& s, TObject* object) {
  Changing();
  items_.insert(items_.begin() + index, Item{s, object});
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  // The line leaves the vector before its object is freed, so a destructor that looks at the list
  // does not meet a dying object.
  TObject* object = items_[index].Object;
  items_.erase(items_.begin() + index);
  if (OwnsObjects && object) object->Free();
  Changed();
}

void TStringList::FreeObjects() {
  // Taken out first, so that a destructor looking at the list sees it empty.
  std::vector<Item> old = std::exchange(items_, {});
  for (Item& item : old)
    if (item.Object) item.Object->Free();
}

void TStringList::Clear() {
  // Clearing an empty list raises no events.
  if (items_.empty()) return;
  Changing();
  if (OwnsObjects)
    FreeObjects();
  else
    items_.clear();
  Changed();
}

void TStringList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  Changing();
  std::swap(items_[index1], items_[index2]);
  Changed();
}

int TStringList::CompareStrings(const AnsiString& a, const AnsiString& b) const {
  return caseSensitive_ ? CompareStr(a, b) : CompareText(a, b);
}

int TStringList::IndexOf(const AnsiString& s) const {
  if (!sorted_) return TStrings::IndexOf(s);
  int index = -1;
  return Find(s, index) ? index : -1;
}

// On a miss, low ends at the first line that sorts after s. With duplicates accepted, searching b
// in a, b, b, c hits index 1, goes on to the left and ends at 1.
bool TStringList::Find(const AnsiString& s, int& index) const {
  bool found = false;
  int low = 0;
  int high = Count() - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    int c = CompareStrings(items_[middle].Text, s);
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (c == 0) {
        found = true;
        // Only a list that accepts duplicates needs the first of several.
        if (Duplicates != dupAccept) low = middle;
      }
    }
  }
  index = low;
  return found;
}

void TStringList::Sort() {
  CustomSort([](TStringList* list, int index1, int index2) {
    return list->CompareStrings(list->items_[index1].Text, list->items_[index2].Text);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
  if (sorted_ || Count() < 2) return;
  Changing();
  // Reached with at least two lines, which QuickSort needs for its bounds.
  QuickSort(0, Count() - 1, compare);
  Changed();
}

// The compare callback takes indexes into the list as it is being sorted,
// so the pivot is followed by index while lines move.
void TStringList::QuickSort(int left, int right, const TStringListSortCompare& compare) {
  int i;
  do {
    i = left;
    int j = right;
    int pivot = (left + right) / 2;
    do {
      while (compare(this, i, pivot) < 0) ++i;
      while (compare(this, j, pivot) > 0) --j;
      if (i <= j) {
        if (i != j) std::swap(items_[i], items_[j]);
        if (pivot == i)
          pivot = j;
        else if (pivot == j)
          pivot = i;
        ++i;
        --j;
      }
    } while (i <= j);
    // The left part is sorted by recursion and the right part by another round of the outer loop.
    if (left < j) QuickSort(left, j, compare);
    left = i;
  } while (i < right);
}

void TStringList::SetSorted(bool value) {
  if (sorted_ == value) return;
  // Sorting comes before the flag is set, because CustomSort returns at once on a list marked
  // sorted.
  if (value) Sort();
  sorted_ = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (caseSensitive_ == value) return;
  caseSensitive_ = value;
  if (sorted_) {
    // The new rule may order lines differently, and Find relies on the order matching
    // CompareStrings. The flag is lowered for a moment so that Sort does its work.
    sorted_ = false;
    Sort();
    sorted_ = true;
  }
}

void TStringList::SetUpdateState(bool updating) {
  if (updating)
    Changing();
  else
    Changed();
}

void TStringList::Changing() {
  if (UpdateCount() == 0) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0) OnChange(this);
}
