/*
 * Keeps a whole data set in memory as columns and records, with one cursor over them. DoOpen has
 * the derived class supply both through InternalOpen, binds fields to columns by name and sorts;
 * only then does the data set become active. FieldData and SetFieldData work on buffer_ during an
 * edit or insert, and Post turns the buffer into a record at its place in the order. Each record
 * carries a sequence number that breaks ties and keeps the natural order when there are no order
 * columns. Navigation posts a pending change first.
 */
#include "platform/data/DataSet.h"

#include <algorithm>

#include "platform/runtime/StrUtils.h"

KR_IMPLEMENT_CLASS(TDataSet)

TFieldType FieldTypeFamily(TFieldType type) {
  switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftFmtMemo:
      return ftString;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
      return ftInteger;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      return ftFloat;
    case ftBlob:
    case ftBytes:
    case ftVarBytes:
    case ftGraphic:
    case ftTypedBinary:
      return ftBlob;
    // Dates, times, Booleans and the remaining kinds each stand alone, so such a field binds only
    // to a column of exactly its own type.
    default:
      return type;
  }
}

namespace {

bool IsTextFamily(TFieldType type) { return FieldTypeFamily(type) == ftString; }

int Sign(double difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

// Null sorts first; texts by their narrow bytes; numbers and Booleans by value.
int CompareValues(const Variant& a, const Variant& b, TFieldType type, bool caseInsensitive) {
  bool aNull = a.IsNull() || a.IsEmpty(), bNull = b.IsNull() || b.IsEmpty();
  // Decided before any conversion, so the cases below see two real values. Two nulls compare
  // equal.
  if (aNull || bNull) return aNull == bNull ? 0 : aNull ? -1 : 1;
  switch (FieldTypeFamily(type)) {
    case ftString: {
      AnsiString x = a.AsString(), y = b.AsString();
      int result = caseInsensitive ? CompareText(x, y) : CompareStr(x, y);
      return Sign(result);
    }
    case ftInteger: {
      // Compared as integers, not by the double difference used below: a double holds every whole
      // number only up to 2 to the 53rd, so large neighbours could come out equal.
      int64_t x = a.AsInt64(), y = b.AsInt64();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case ftBoolean:
      return static_cast<int>(a.AsBoolean()) - static_cast<int>(b.AsBoolean());
    // Blobs have no order here, so an order on a blob column leaves the decision to the next
    // column or the sequence number.
    case ftBlob:
      return 0;
    default:
      return Sign(a.AsDouble() - b.AsDouble());
  }
}

// Blanks around a name and empty parts are dropped: "A; B;" gives A and B, as the part after the
// last semicolon is empty.
std::vector<AnsiString> SplitNames(const AnsiString& names) {
  std::vector<AnsiString> result;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == AnsiString::npos) end = names.size();
    AnsiString name = Trim(names.substr(start, end - start));
    if (!name.empty()) result.push_back(name);
    start = end + 1;
  }
  return result;
}

}  // namespace

TDataSet::TDataSet(TComponent* owner) : TComponent(owner), fields_(std::make_unique<TFields>(this)) {}

TDataSet::~TDataSet() { ReleaseFields(); }

void TDataSet::BeforeDestruction() {
  // The destructor calls this again; by then the data set is closed and the list empty, so the
  // second call does nothing.
  ReleaseFields();
  TComponent::BeforeDestruction();
}

// Fields it made go with the data set; persistent fields stay with their
// owner, bound to no data set.
void TDataSet::ReleaseFields() {
  // Closing frees the fields that BindFields made, so the loop below meets persistent fields only.
  if (Active()) DoClose();
  for (TField* field : fields_->list_) {
    field->dataSet_ = nullptr;
    field->column_ = -1;
  }
  fields_->list_.clear();
}

void TDataSet::SetActive(bool active) {
  // While a form is being read, the properties an open depends on may not be set yet, so the wish
  // is stored for Loaded.
  if (ComponentState().Contains(csLoading)) {
    streamedActive_ = active;
    return;
  }
  if (active == Active()) return;
  if (active)
    DoOpen();
  else
    DoClose();
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (streamedActive_) SetActive(true);
}

// state_ stays dsInactive until every step has succeeded, so a SetOrder called from InternalOpen
// only stores its columns and the Sort here applies them. On failure DoClose also frees default
// fields made before the error.
void TDataSet::DoOpen() {
  columns_.clear();
  records_.clear();
  nextSequence_ = 0;
  try {
    InternalOpen();
    BindFields();
    Sort();
  } catch (...) {
    DoClose();
    throw;
  }
  state_ = dsBrowse;
  current_ = records_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = records_.empty();
}

// An unposted edit or insert is dropped with the buffer, not posted.
void TDataSet::DoClose() {
  state_ = dsInactive;
  buffer_.clear();
  if (defaultFields_) {
    defaultFields_ = false;
    // The loop runs over a copy, and each field is cut off from the data set before Free, so a
    // dying field cannot change the list being walked.
    std::vector<TField*> made = fields_->list_;
    fields_->list_.clear();
    for (TField* field : made) {
      field->dataSet_ = nullptr;
      field->Free();
    }
  }
  for (TField* field : fields_->list_) field->column_ = -1;
  columns_.clear();
  records_.clear();
  current_ = -1;
  bof_ = eof_ = true;
}

void TDataSet::BindFields() {
  // defaultFields_ is set before the first field is made, so DoClose frees them even when a later
  // column fails. A single persistent field switches this branch off, and columns without a field
  // then stay without one.
  if (fields_->list_.empty()) {
    defaultFields_ = true;
    for (size_t i = 0; i < columns_.size(); ++i) {
      TClass fieldClass = DefaultFieldClass(columns_[i].DataType);
      if (!fieldClass)
        throw EDatabaseError(Name() + ": Field '" + columns_[i].Name + "' is of a type no field can hold");
      auto* field = static_cast<TField*>(fieldClass->Create(this));
      field->fieldName_ = columns_[i].Name;
      field->Size = columns_[i].Size;
      field->dataSet_ = this;
      field->column_ = static_cast<int>(i);
      fields_->list_.push_back(field);
    }
    return;
  }
  for (TField* field : fields_->list_) {
    int column = ColumnOf(field->FieldName());
    if (column < 0) throw EDatabaseError(Name() + ": Field '" + field->FieldName() + "' not found");
    if (FieldTypeFamily(field->DataType()) != FieldTypeFamily(columns_[column].DataType))
      throw EDatabaseError(Name() + ": Type mismatch for field '" + field->FieldName() + "'");
    field->column_ = column;
  }
}

// The field gets no column here; BindFields assigns it at the next open.
void TDataSet::AttachField(TField* field) {
  field->dataSet_ = this;
  fields_->list_.push_back(field);
}

void TDataSet::DetachField(TField* field) {
  auto& list = fields_->list_;
  list.erase(std::remove(list.begin(), list.end(), field), list.end());
  field->dataSet_ = nullptr;
  field->column_ = -1;
}

void TDataSet::SetColumns(std::vector<TDataColumn> columns) { columns_ = std::move(columns); }

void TDataSet::AddRecord(std::vector<Variant> values) {
  // Gives each record exactly one value per column: missing ones become Null, surplus ones are cut
  // off. The columns must therefore be set first.
  values.resize(columns_.size(), Variant::Null());
  records_.push_back(TRecord{std::move(values), nextSequence_++});
}

int TDataSet::ColumnOf(const AnsiString& name) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (SameText(columns_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

std::vector<int> TDataSet::ColumnsOf(const AnsiString& names) const {
  std::vector<int> columns;
  for (const AnsiString& name : SplitNames(names)) {
    int column = ColumnOf(name);
    if (column < 0) throw EDatabaseError(Name() + ": Field '" + name + "' not found");
    columns.push_back(column);
  }
  return columns;
}

void TDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError(Name() + ": Cannot perform this operation on a closed dataset");
}

// Called before the cursor moves or the order changes, so a pending change is kept. If Post
// raises, the move does not take place.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) Post();
}

// The result refers into the buffer, the current record or the shared null, so it must not be held
// across a post, a move or a close.
const Variant& TDataSet::FieldData(int column) const {
  static const Variant null = Variant::Null();
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) return buffer_[column];
  return current_ < 0 ? null : records_[current_].Values[column];
}

void TDataSet::SetFieldData(int column, const Variant& value) {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) throw EDatabaseError(Name() + ": Dataset not in edit or insert mode");
  const Variant& plain = value.Deref();
  // Stored values use Null for "no value"; Locate tests them with IsNull alone, so Empty is
  // converted.
  buffer_[column] = plain.IsEmpty() ? Variant::Null() : plain;
}

void TDataSet::First() {
  CheckBrowseMode();
  current_ = records_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = records_.empty();
}

void TDataSet::Last() {
  CheckBrowseMode();
  current_ = static_cast<int>(records_.size()) - 1;
  eof_ = true;
  bof_ = records_.empty();
}

// At the last record only eof_ changes and the cursor stays. With two records, the first call
// moves to index 1 and the second sets eof_, so a loop until eof_ visits both. Prior mirrors this.
void TDataSet::Next() {
  CheckBrowseMode();
  if (eof_) return;
  bof_ = false;
  if (current_ + 1 < static_cast<int>(records_.size()))
    ++current_;
  else
    eof_ = true;
}

void TDataSet::Prior() {
  CheckBrowseMode();
  if (bof_) return;
  eof_ = false;
  if (current_ > 0)
    --current_;
  else
    bof_ = true;
}

int TDataSet::RecordCount() const {
  CheckActive();
  return static_cast<int>(records_.size());
}

// Counts from 1. An empty data set gives 0, as current_ is -1 there, and so does a new record not
// yet posted.
int TDataSet::RecNo() const {
  CheckActive();
  return state_ == dsInsert ? 0 : current_ + 1;
}

void TDataSet::SetRecNo(int recNo) {
  CheckBrowseMode();
  if (recNo < 1 || recNo > static_cast<int>(records_.size())) throw EDatabaseError(Name() + ": Record not found");
  current_ = recNo - 1;
  bof_ = eof_ = false;
}

void TDataSet::Edit() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) return;
  if (records_.empty()) return Insert();
  // The edit works on a copy, so Cancel has only to drop the buffer.
  buffer_ = records_[current_].Values;
  state_ = dsEdit;
}

void TDataSet::Insert() { BeginInsert(false); }

void TDataSet::Append() { BeginInsert(true); }

void TDataSet::BeginInsert(bool append) {
  CheckBrowseMode();
  // This place counts only without order columns. current_ is left alone, so Cancel returns to the
  // record that was current before.
  insertAt_ = append || current_ < 0 ? static_cast<int>(records_.size()) : current_;
  buffer_.assign(columns_.size(), Variant::Null());
  state_ = dsInsert;
}

// An edited record is taken out and put back under its old sequence number; a new one gets the
// next number. Without order columns the place is already known. With them it is -1 at first, and
// a binary search finds it among the remaining records, which are still sorted.
void TDataSet::Post() {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) throw EDatabaseError(Name() + ": Dataset not in edit or insert mode");
  TRecord record;
  int place;
  if (state_ == dsEdit) {
    record = TRecord{std::move(buffer_), records_[current_].Sequence};
    records_.erase(records_.begin() + current_);
    place = orderColumns_.empty() ? current_ : -1;
  } else {
    record = TRecord{std::move(buffer_), nextSequence_++};
    place = orderColumns_.empty() ? insertAt_ : -1;
  }
  if (place < 0) {
    auto at = std::upper_bound(records_.begin(), records_.end(), record, [this](const TRecord& a, const TRecord& b) {
      return CompareRecords(a.Values, a.Sequence, b.Values, b.Sequence) < 0;
    });
    place = static_cast<int>(at - records_.begin());
  }
  bool inserted = state_ == dsInsert;
  records_.insert(records_.begin() + place, std::move(record));
  // Makes the numbers follow the positions again. Inserting at index 1 of records 0, 1, 2 gives 0,
  // 3, 1, 2, and the next Sort would otherwise move the new record to the end.
  if (inserted && orderColumns_.empty()) Renumber();
  buffer_.clear();
  state_ = dsBrowse;
  current_ = place;
  bof_ = eof_ = false;
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  buffer_.clear();
  state_ = dsBrowse;
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == dsInsert) return Cancel();
  Cancel();
  if (records_.empty()) throw EDatabaseError(Name() + ": Cannot perform this operation on an empty dataset");
  records_.erase(records_.begin() + current_);
  // Deleting the third of three records leaves current_ at 2 with size 2, so it steps back to 1
  // and eof_ is set. Elsewhere the following record slides into the same index. Deleting the only
  // record gives -1.
  bool wasLast = current_ >= static_cast<int>(records_.size());
  if (wasLast) --current_;
  bof_ = records_.empty();
  eof_ = records_.empty() || wasLast;
}

// Scans from the first record, whatever the order, and stops at the first match; without one the
// cursor stays where it is. A single key field may come with a plain value, several need an array,
// whose surplus elements are ignored.
bool TDataSet::Locate(const AnsiString& keyFields, const Variant& keyValues, TLocateOptions options) {
  CheckBrowseMode();
  std::vector<TField*> keys;
  for (const AnsiString& name : SplitNames(keyFields)) keys.push_back(FieldByName(name));
  if (keys.empty()) return false;
  std::vector<Variant> wanted;
  const Variant& values = keyValues.Deref();
  if (keys.size() == 1 && !values.IsArray()) {
    wanted.push_back(values);
  } else {
    if (!values.IsArray() || values.HighBound() - values.LowBound() + 1 < static_cast<int>(keys.size()))
      throw EDatabaseError(Name() + ": Locate needs one value for each of the fields " + keyFields);
    for (size_t i = 0; i < keys.size(); ++i) wanted.push_back(values[values.LowBound() + static_cast<int>(i)]);
  }
  bool caseInsensitive = options.Contains(loCaseInsensitive);
  for (size_t r = 0; r < records_.size(); ++r) {
    bool match = true;
    for (size_t k = 0; k < keys.size() && match; ++k) {
      const Variant& have = records_[r].Values[keys[k]->column_];
      const Variant& want = wanted[k].Deref();
      TFieldType type = columns_[keys[k]->column_].DataType;
      bool wantNull = want.IsNull() || want.IsEmpty();
      if (wantNull || have.IsNull()) {
        match = wantNull && have.IsNull();
      } else if (IsTextFamily(type) && options.Contains(loPartialKey)) {
        // The wanted text need only be the beginning: Mil finds Miller. Kinds other than text are
        // compared whole even with loPartialKey.
        AnsiString text = have.AsString(), prefix = want.AsString();
        match = text.size() >= prefix.size() && (caseInsensitive ? SameText(text.substr(0, prefix.size()), prefix)
                                                                 : text.compare(0, prefix.size(), prefix) == 0);
      } else {
        match = CompareValues(have, want, type, caseInsensitive) == 0;
      }
    }
    if (match) {
      current_ = static_cast<int>(r);
      bof_ = eof_ = false;
      return true;
    }
  }
  return false;
}

// Sequence numbers are unique, so no two records compare equal and std::sort has just one possible
// result. With no order columns the number alone decides, which brings back the natural order.
int TDataSet::CompareRecords(const std::vector<Variant>& a, int64_t aSequence, const std::vector<Variant>& b,
                             int64_t bSequence) const {
  for (int column : orderColumns_) {
    int result = CompareValues(a[column], b[column], columns_[column].DataType, orderCaseInsensitive_);
    if (result != 0) return result;
  }
  return aSequence < bSequence ? -1 : aSequence > bSequence ? 1 : 0;
}

void TDataSet::Sort() {
  std::sort(records_.begin(), records_.end(), [this](const TRecord& a, const TRecord& b) {
    return CompareRecords(a.Values, a.Sequence, b.Values, b.Sequence) < 0;
  });
}

// Fits only while the records stand in natural order; under order columns it would make the sorted
// order the natural one.
void TDataSet::Renumber() {
  for (size_t i = 0; i < records_.size(); ++i) records_[i].Sequence = static_cast<int64_t>(i);
  nextSequence_ = static_cast<int64_t>(records_.size());
}

void TDataSet::SetOrder(std::vector<int> columns, bool caseInsensitive) {
  if (Active()) CheckBrowseMode();
  orderColumns_ = std::move(columns);
  orderCaseInsensitive_ = caseInsensitive;
  if (!Active()) return;
  // Sorting changes the indexes, so the current record is found again by its number. Numbers start
  // at 0, so -1 matches none.
  int64_t currentSequence = current_ < 0 ? -1 : records_[current_].Sequence;
  Sort();
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].Sequence == currentSequence) current_ = static_cast<int>(i);
}

// Needs the records sorted by the same columns and case rule, which Sort and Post maintain. Only
// as many columns as there are values are compared: with records (1,5), (2,3), (2,7), seeking 2
// stops at index 1, the first match. A miss leaves the cursor alone.
bool TDataSet::SeekOrdered(const std::vector<Variant>& values) {
  CheckBrowseMode();
  size_t count = std::min(values.size(), orderColumns_.size());
  auto compareLeading = [&](const TRecord& record) {
    for (size_t i = 0; i < count; ++i) {
      int column = orderColumns_[i];
      int result =
          CompareValues(record.Values[column], values[i].Deref(), columns_[column].DataType, orderCaseInsensitive_);
      if (result != 0) return result;
    }
    return 0;
  };
  auto at = std::partition_point(records_.begin(), records_.end(),
                                 [&](const TRecord& record) { return compareLeading(record) < 0; });
  if (at == records_.end() || compareLeading(*at) != 0) return false;
  current_ = static_cast<int>(at - records_.begin());
  bof_ = eof_ = false;
  return true;
}
