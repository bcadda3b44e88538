#pragma once
// Lists of narrow text lines, each with an optional object, as the system's
// code uses them: plain lines, Name=Value settings, comma texts and sorted
// look-up lists. TStrings is the abstract list that controls expose for their
// items; TStringList keeps its lines itself.
#include <functional>
#include <vector>

#include "platform/runtime/Event.h"
#include "platform/runtime/Persistent.h"

class TStrings : public TPersistent {
  KR_CLASS(TStrings, TPersistent)

 public:
  virtual int Count() const = 0;
  virtual AnsiString Strings(int index) const = 0;
  // Replaces a line and keeps its object.
  virtual void SetStrings(int index, const AnsiString& s);
  virtual TObject* Objects(int index) const;
  virtual void SetObjects(int index, TObject* object);
  // Const, so that "list[i] = text" does not compile into a silent no-op.
  const AnsiString operator[](int index) const { return Strings(index); }

  // Adds at the end (or at the sorted place); answers the line's index.
  virtual int Add(const AnsiString& s);
  virtual int AddObject(const AnsiString& s, TObject* object);
  virtual void Insert(int index, const AnsiString& s) = 0;
  virtual void InsertObject(int index, const AnsiString& s, TObject* object);
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(int index1, int index2);
  // Takes the line and its object out and inserts them again at newIndex.
  virtual void Move(int curIndex, int newIndex);
  void AddStrings(TStrings* strings);
  // Replaces the lines and objects with those of a TStrings source.
  void Assign(TPersistent* source) override;

  // Case-blind unless the list says otherwise (TStringList::CaseSensitive); -1 when absent.
  virtual int IndexOf(const AnsiString& s) const;
  int IndexOfName(const AnsiString& name) const;
  int IndexOfObject(const TObject* object) const;

  // Name=Value lines. A line without the separator has an empty name.
  AnsiString Names(int index) const;
  AnsiString Values(const AnsiString& name) const;  // empty when the name is absent
  // Sets the value of the first line with that name, adding one when needed;
  // an empty value removes the line.
  void SetValues(const AnsiString& name, const AnsiString& value);
  AnsiString ValueFromIndex(int index) const;  // text after the separator, empty without one
  void SetValueFromIndex(int index, const AnsiString& value);

  // Every line followed by "\r\n". Setting splits at "\r\n", "\n" or "\r";
  // a final line break adds no empty line.
  AnsiString Text() const;
  void SetText(const AnsiString& text);
  // Items joined by Delimiter; an item holding a blank, a control character,
  // the delimiter or QuoteChar is quoted with QuoteChar doubled inside. One
  // empty item gives two quote characters. Reading also splits at blanks
  // unless StrictDelimiter is set.
  AnsiString DelimitedText() const;
  void SetDelimitedText(const AnsiString& text);
  // DelimitedText with ',' and '"', never strict.
  AnsiString CommaText() const;
  void SetCommaText(const AnsiString& text);

  // Reads and writes the text as bytes, without any conversion. Raise
  // EInOutError when the file cannot be read or written.
  void LoadFromFile(const AnsiString& fileName);
  void SaveToFile(const AnsiString& fileName) const;

  // Nested updates announce one change: OnChanging at the first
  // BeginUpdate, OnChange at the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  char Delimiter = ',';
  char QuoteChar = '"';
  char NameValueSeparator = '=';
  bool StrictDelimiter = false;

 protected:
  // Called when the outermost update starts (true) and ends (false).
  virtual void SetUpdateState(bool updating) {}
  // How IndexOf and IndexOfName compare; case-blind here.
  virtual int CompareStrings(const AnsiString& a, const AnsiString& b) const;
  // Raises EListError "List index out of bounds (index)".
  [[noreturn]] static void IndexError(int index);

 private:
  AnsiString JoinItems(char delimiter, char quote, bool strict) const;
  void SplitItems(const AnsiString& text, char delimiter, char quote, bool strict);

  int updateCount_ = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// Negative, zero or positive as the line at index1 sorts before, with or after the line at index2.
using TStringListSortCompare = std::function<int(TStringList* list, int index1, int index2)>;

class TStringList : public TStrings {
  KR_CLASS(TStringList, TStrings)

 public:
  TStringList() = default;
  ~TStringList() override;
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;

  int Count() const override { return static_cast<int>(items_.size()); }
  AnsiString Strings(int index) const override;
  // Raises EListError on a sorted list, whose order the caller cannot choose.
  void SetStrings(int index, const AnsiString& s) override;
  TObject* Objects(int index) const override;
  // Does not free the object it replaces, even with OwnsObjects.
  void SetObjects(int index, TObject* object) override;

  // On a sorted list: dupIgnore answers the existing line's index and adds
  // nothing, dupError raises EListError. Unsorted lists accept duplicates.
  int Add(const AnsiString& s) override;
  int AddObject(const AnsiString& s, TObject* object) override;
  // Raise EListError on a sorted list.
  void Insert(int index, const AnsiString& s) override;
  void InsertObject(int index, const AnsiString& s, TObject* object) override;
  void Delete(int index) override;
  void Clear() override;
  void Exchange(int index1, int index2) override;

  int IndexOf(const AnsiString& s) const override;
  // Binary search of a sorted list: true when found; index is the first
  // matching line, or where s would be inserted.
  bool Find(const AnsiString& s, int& index) const;
  void Sort();
  // Sorts by compare (unless the list is Sorted, which keeps its own order).
  virtual void CustomSort(const TStringListSortCompare& compare);

  bool Sorted() const { return sorted_; }
  void SetSorted(bool value);
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool value);

  TDuplicates Duplicates = dupIgnore;
  // When set, Delete, Clear and the destructor free the lines' objects.
  bool OwnsObjects = false;
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  void SetUpdateState(bool updating) override;
  int CompareStrings(const AnsiString& a, const AnsiString& b) const override;
  virtual void Changing();
  virtual void Changed();

 private:
  struct Item {
    AnsiString Text;
    TObject* Object = nullptr;
  };

  void CheckIndex(int index) const;
  void InsertItem(int index, const AnsiString& s, TObject* object);
  int AddItem(const AnsiString& s, TObject* object);
  void QuickSort(int left, int right, const TStringListSortCompare& compare);
  void FreeObjects();

  std::vector<Item> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
};
