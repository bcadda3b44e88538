#pragma once
// The parameters of a client data set's query: named values that travel
// with its data request, so that values from records never need quoting into
// the statement text. The provider takes a named placeholder's value by
// name and a "?" the next one in order.
#include <vector>

#include "platform/data/DBTypes.h"
#include "platform/runtime/Persistent.h"
#include "platform/runtime/Variant.h"

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam : public TPersistent {
  KR_CLASS(TParam, TPersistent)

 public:
  AnsiString Name;
  TFieldType DataType = ftUnknown;
  TParamType ParamType = ptUnknown;
  Variant Value = Variant::Null();

  bool IsNull() const { return Value.IsNull() || Value.IsEmpty(); }
  void Clear() { Value = Variant::Null(); }

  // Null reads as "", 0, 0.0 and false. Each setter also sets DataType.
  AnsiString AsString() const;
  void SetAsString(const AnsiString& value);
  int32_t AsInteger() const;
  void SetAsInteger(int32_t value);
  double AsFloat() const;
  void SetAsFloat(double value);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime value);
  bool AsBoolean() const;
  void SetAsBoolean(bool value);
};

class TParams : public TPersistent {
  KR_CLASS(TParams, TPersistent)

 public:
  TParams() = default;
  ~TParams() override;
  TParams(const TParams&) = delete;
  TParams& operator=(const TParams&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  TParam* Items(int index) const;  // raises EListError outside 0 .. Count() - 1
  TParam* operator[](int index) const { return Items(index); }
  TParam* Add();
  TParam* CreateParam(TFieldType dataType, const AnsiString& name, TParamType paramType);
  // Names are found without regard to case; null when none.
  TParam* FindParam(const AnsiString& name) const;
  // Raises EDatabaseError "Parameter '<name>' not found".
  TParam* ParamByName(const AnsiString& name) const;
  void Clear();

  // The parameters as they travel: [[name, value, data type, param type],
  // ...]; Empty when there are none.
  Variant ToVariant() const;

 private:
  std::vector<TParam*> items_;
};
