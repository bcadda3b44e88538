/*
 * Reads and writes one Variant per parameter through typed accessors, and keeps the parameters in
 * a list that owns them. A setter replaces value and DataType together; a getter tests IsNull
 * first, so the Variant's conversion runs only on a real value. A filled list leaves through
 * ToVariant.
 */
#include "platform/data/Params.h"

#include "platform/runtime/StrUtils.h"

KR_IMPLEMENT_CLASS(TParam)
KR_IMPLEMENT_CLASS(TParams)

AnsiString TParam::AsString() const { return IsNull() ? AnsiString() : Value.AsString(); }

void TParam::SetAsString(const AnsiString& value) {
  Value = Variant(value);
  DataType = ftString;
}

int32_t TParam::AsInteger() const { return IsNull() ? 0 : Value.AsInteger(); }

void TParam::SetAsInteger(int32_t value) {
  Value = Variant(value);
  DataType = ftInteger;
}

double TParam::AsFloat() const { return IsNull() ? 0.0 : Value.AsDouble(); }

void TParam::SetAsFloat(double value) {
  Value = Variant(value);
  DataType = ftFloat;
}

TDateTime TParam::AsDateTime() const { return IsNull() ? 0.0 : Value.AsDate(); }

void TParam::SetAsDateTime(TDateTime value) {
  Value = Variant::FromDate(value);
  DataType = ftDateTime;
}

bool TParam::AsBoolean() const { return !IsNull() && Value.AsBoolean(); }

void TParam::SetAsBoolean(bool value) {
  Value = Variant(value);
  DataType = ftBoolean;
}

TParams::~TParams() { Clear(); }

TParam* TParams::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return items_[index];
}

TParam* TParams::Add() {
  // The list keeps pointers, so a parameter's address stays good while later ones are added, until
  // Clear or the destructor frees it.
  items_.push_back(New<TParam>());
  return items_.back();
}

TParam* TParams::CreateParam(TFieldType dataType, const AnsiString& name, TParamType paramType) {
  TParam* param = Add();
  param->Name = name;
  param->DataType = dataType;
  param->ParamType = paramType;
  return param;
}

TParam* TParams::FindParam(const AnsiString& name) const {
  // Duplicate names are not refused on adding; the first in list order is the one found.
  for (TParam* param : items_)
    if (SameText(param->Name, name)) return param;
  return nullptr;
}

TParam* TParams::ParamByName(const AnsiString& name) const {
  if (TParam* param = FindParam(name)) return param;
  throw EDatabaseError("Parameter '" + name + "' not found");
}

void TParams::Clear() {
  // The list is emptied before any parameter is freed, so it never holds a pointer to a freed one.
  std::vector<TParam*> items = std::move(items_);
  items_.clear();
  for (TParam* param : items) param->Free();
}

Variant TParams::ToVariant() const {
  if (items_.empty()) return Variant();
  std::vector<Variant> list;
  // An unassigned value travels as Null, not as Empty: a parameter P with no value and no param
  // type gives ["P", Null, data type, 0].
  for (const TParam* param : items_)
    list.push_back(
        VarArrayOf({Variant(param->Name), param->IsNull() ? Variant::Null() : param->Value,
                    Variant(static_cast<int32_t>(param->DataType)), Variant(static_cast<int32_t>(param->ParamType))}));
  return VarArrayOf(list);
}
