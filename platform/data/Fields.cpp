/*
 * Converts a column's value between the Variant held in the data set's record and the string,
 * integer, float, date and boolean forms callers use. Reads go through Value to the data set's
 * FieldData and writes through SetValue to SetFieldData, so a field stores no value, only its
 * column number. The base class refuses most forms with AccessError, and descendants override
 * those their type can give. DefaultFieldClass picks the class for a column type, and TFields
 * finds fields by position or name.
 */
#include "platform/data/Fields.h"

#include <cmath>

#include "platform/data/DataSet.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/StrUtils.h"

KR_IMPLEMENT_CLASS(TField)
KR_IMPLEMENT_CLASS(TStringField)
KR_IMPLEMENT_CLASS(TWideStringField)
KR_IMPLEMENT_CLASS(TIntegerField)
KR_IMPLEMENT_CLASS(TLargeintField)
KR_IMPLEMENT_CLASS(TFloatField)
KR_IMPLEMENT_CLASS(TBooleanField)
KR_IMPLEMENT_CLASS(TBlobField)
KR_IMPLEMENT_CLASS(TMemoField)

namespace {

// A half moves away from zero: 2.5 gives 3 and -2.5 gives -3.
int64_t RoundHalfAway(double value) { return static_cast<int64_t>(std::llround(value)); }

}  // namespace

void TField::BeforeDestruction() {
  // TFields lists plain pointers, so the field has to leave the list before it is destroyed.
  if (dataSet_) dataSet_->DetachField(this);
  TComponent::BeforeDestruction();
}

void TField::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  // Both sides must be closed because column_ is bound to the records of an open data set.
  if ((dataSet_ && dataSet_->Active()) || (dataSet && dataSet->Active()))
    throw EDatabaseError("Cannot change the data set of field '" + fieldName_ + "' while a data set is open");
  // This method does not assign dataSet_ itself; it relies on the data set, a friend class, to do
  // so while detaching and attaching.
  if (dataSet_) dataSet_->DetachField(this);
  if (dataSet) dataSet->AttachField(this);
}

void TField::SetFieldName(const AnsiString& name) {
  // The name ties the field to its column at opening; a later rename would leave column_ on the
  // old name's column.
  if (dataSet_ && dataSet_->Active())
    throw EDatabaseError("Cannot rename field '" + fieldName_ + "' while its data set is open");
  fieldName_ = name;
}

int TField::Index() const { return dataSet_ ? dataSet_->Fields()->IndexOf(this) : -1; }

Variant TField::Value() const {
  if (!dataSet_) throw EDatabaseError("Field '" + fieldName_ + "' has no data set");
  return dataSet_->FieldData(column_);
}

void TField::SetValue(const Variant& value) {
  if (!dataSet_) throw EDatabaseError("Field '" + fieldName_ + "' has no data set");
  dataSet_->SetFieldData(column_, value);
}

void TField::AccessError(const char* kind) const {
  throw EDatabaseError("Cannot access field '" + fieldName_ + "' as type " + kind);
}

AnsiString TField::AsString() const {
  Variant value = Value();
  return value.IsNull() ? AnsiString() : value.AsString();
}

// AccessError is declared noreturn, so the refused reads below need no return value.
void TField::SetAsString(const AnsiString&) { AccessError("String"); }
int32_t TField::AsInteger() const { AccessError("Integer"); }
void TField::SetAsInteger(int32_t) { AccessError("Integer"); }
double TField::AsFloat() const { AccessError("Float"); }
void TField::SetAsFloat(double) { AccessError("Float"); }

TDateTime TField::AsDateTime() const {
  Variant value = Value();
  return value.IsNull() ? 0.0 : value.AsDate();
}

void TField::SetAsDateTime(TDateTime) { AccessError("DateTime"); }
bool TField::AsBoolean() const { AccessError("Boolean"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }

AnsiString TField::GetText(bool displayText) const {
  AnsiString text = AsString();
  // The handler starts from the stored text and may replace it. The cast is needed because the
  // event takes a non-const sender.
  if (OnGetText) OnGetText(const_cast<TField*>(this), text, displayText);
  return text;
}

void TField::SetText(const AnsiString& text) {
  // With a handler assigned nothing is stored here; the handler has to set the value itself.
  if (OnSetText)
    OnSetText(this, text);
  else
    SetAsString(text);
}

void TStringField::SetAsString(const AnsiString& text) { SetValue(Variant(text)); }

// Only Null gives 0 directly; other text, even an empty one, goes to StrToInt.
int32_t TStringField::AsInteger() const { return IsNull() ? 0 : StrToInt(AsString()); }

void TStringField::SetAsInteger(int32_t value) { SetAsString(IntToStr(value)); }

double TStringField::AsFloat() const { return IsNull() ? 0.0 : StrToFloat(AsString()); }

void TStringField::SetAsFloat(double value) { SetAsString(FloatToStr(value)); }

TDateTime TStringField::AsDateTime() const { return IsNull() ? 0.0 : Variant(AsString()).AsDate(); }

// The class library reads the first letter: T and Y are true, F and N false.
bool TStringField::AsBoolean() const {
  // Null arrives as an empty text and reads as false. " yes" is true by its first letter after
  // trimming, while "1" raises EConvertError.
  AnsiString text = Trim(AsString());
  if (text.empty()) return false;
  switch (text[0]) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
      return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
      return false;
    default:
      throw EConvertError("'" + text + "' is not a valid boolean value");
  }
}

void TStringField::SetAsBoolean(bool value) { SetAsString(value ? "T" : "F"); }

// The inherited integer, float and boolean setters call this virtual method, so they store wide
// text too.
void TWideStringField::SetAsString(const AnsiString& text) { SetValue(Variant(AnsiToWide(text))); }

AnsiString TIntegerField::AsString() const {
  Variant value = Value();
  // Read as 64 bits so that a Largeint value is not cut.
  return value.IsNull() ? AnsiString() : IntToStr(value.AsInt64());
}

void TIntegerField::SetAsString(const AnsiString& text) {
  AnsiString trimmed = Trim(text);
  // Blank text becomes Null, not 0.
  if (trimmed.empty()) return Clear();
  int64_t value;
  if (!TryStrToInt64(trimmed, value)) throw EConvertError("'" + text + "' is not a valid integer value");
  // Largeint keeps 64 bits; the other types must fit 32. "2147483648" is stored in a Largeint
  // field but raises EConvertError in an Integer one.
  if (DataType() == ftLargeint) return SetValue(Variant(value));
  if (value < INT32_MIN || value > INT32_MAX) throw EConvertError("'" + text + "' is not a valid integer value");
  SetValue(Variant(static_cast<int32_t>(value)));
}

int32_t TIntegerField::AsInteger() const {
  Variant value = Value();
  return value.IsNull() ? 0 : value.AsInteger();
}

void TIntegerField::SetAsInteger(int32_t value) {
  SetValue(DataType() == ftLargeint ? Variant(int64_t{value}) : Variant(value));
}

double TIntegerField::AsFloat() const {
  Variant value = Value();
  return value.IsNull() ? 0.0 : static_cast<double>(value.AsInt64());
}

// Going through the text form reuses the range check and the choice of width in SetAsString.
void TIntegerField::SetAsFloat(double value) { SetAsString(IntToStr(RoundHalfAway(value))); }

AnsiString TFloatField::AsString() const {
  Variant value = Value();
  return value.IsNull() ? AnsiString() : FloatToStr(value.AsDouble());
}

void TFloatField::SetAsString(const AnsiString& text) {
  AnsiString trimmed = Trim(text);
  if (trimmed.empty()) return Clear();
  SetValue(Variant(StrToFloat(trimmed)));
}

// AsFloat turns Null into 0.0, so Null reads as 0 here.
int32_t TFloatField::AsInteger() const { return static_cast<int32_t>(RoundHalfAway(AsFloat())); }

void TFloatField::SetAsInteger(int32_t value) { SetValue(Variant(static_cast<double>(value))); }

double TFloatField::AsFloat() const {
  Variant value = Value();
  return value.IsNull() ? 0.0 : value.AsDouble();
}

void TFloatField::SetAsFloat(double value) { SetValue(Variant(value)); }

// A date is kept as a plain double, so no conversion is needed either way.
TDateTime TFloatField::AsDateTime() const { return AsFloat(); }

void TFloatField::SetAsDateTime(TDateTime value) { SetAsFloat(value); }

AnsiString TBooleanField::AsString() const {
  Variant value = Value();
  if (value.IsNull()) return AnsiString();
  return value.AsBoolean() ? "True" : "False";
}

void TBooleanField::SetAsString(const AnsiString& text) {
  AnsiString trimmed = Trim(text);
  if (trimmed.empty()) return Clear();
  // Accepts just the two words AsString produces; "T" or "Y", which a text field reads as true,
  // raise EConvertError here.
  if (SameText(trimmed, "True")) return SetAsBoolean(true);
  if (SameText(trimmed, "False")) return SetAsBoolean(false);
  throw EConvertError("'" + text + "' is not a valid boolean value");
}

bool TBooleanField::AsBoolean() const {
  Variant value = Value();
  return !value.IsNull() && value.AsBoolean();
}

void TBooleanField::SetAsBoolean(bool value) { SetValue(Variant(value)); }

AnsiString TBlobField::AsString() const {
  Variant value = Value();
  if (value.IsNull() || value.IsEmpty()) return AnsiString();
  if (!value.IsArray()) return value.AsString();
  // Packed bytes are returned whole; other arrays are copied element by element below.
  if (const AnsiString* packed = value.PackedBytes()) return *packed;
  AnsiString bytes;
  // Both bounds are inclusive, hence the + 1: bounds 0 and 3 hold four bytes.
  bytes.reserve(static_cast<size_t>(value.HighBound() - value.LowBound() + 1));
  for (int i = value.LowBound(); i <= value.HighBound(); ++i) bytes += static_cast<char>(value[i].AsInteger());
  return bytes;
}

void TBlobField::SetAsString(const AnsiString& text) {
  // Empty text is stored as Null rather than as an empty array.
  if (text.empty()) return Clear();
  SetValue(Variant::FromBytes(text));
}

// Stores text instead of the inherited byte array, so AsString takes its non-array branch. Empty
// text stays text here and does not become Null.
void TMemoField::SetAsString(const AnsiString& text) { SetValue(Variant(text)); }

TClass DefaultFieldClass(TFieldType dataType) {
  switch (dataType) {
    case ftString:
    case ftFixedChar:
      return TStringField::StaticClass();
    case ftWideString:
      return TWideStringField::StaticClass();
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
      return TIntegerField::StaticClass();
    case ftLargeint:
      return TLargeintField::StaticClass();
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      return TFloatField::StaticClass();
    case ftBoolean:
      return TBooleanField::StaticClass();
    case ftBlob:
    case ftBytes:
    case ftVarBytes:
    case ftGraphic:
    case ftTypedBinary:
      return TBlobField::StaticClass();
    case ftMemo:
    case ftFmtMemo:
      return TMemoField::StaticClass();
    // Callers must test for null before creating a field from the result.
    default:
      return nullptr;
  }
}

TField* TFields::Fields(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return list_[index];
}

int TFields::IndexOf(const TField* field) const {
  for (size_t i = 0; i < list_.size(); ++i)
    if (list_[i] == field) return static_cast<int>(i);
  return -1;
}

TField* TFields::FindField(const AnsiString& name) const {
  // When names repeat, the first field in list order wins.
  for (TField* field : list_)
    if (SameText(field->FieldName(), name)) return field;
  return nullptr;
}

TField* TFields::FieldByName(const AnsiString& name) const {
  if (TField* field = FindField(name)) return field;
  throw EDatabaseError(dataSet_->Name() + ": Field '" + name + "' not found");
}
