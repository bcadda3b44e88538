#pragma once
// Fields: one column of a data set's current record, read and written in
// the forms the system code asks for (AsString, AsInteger, ...). A field is
// persistent when a form resource or the code made it for a data set before
// the data set opened; it then binds to the column of its name. Without
// persistent fields a data set makes one field per column when it opens and
// frees them when it closes. Texts shown or typed go through OnGetText and
// OnSetText when those are assigned.
//
// A Null value (SQL NULL, an outer join without a match, a new record) reads
// as "", 0, 0.0 and false. Texts are narrow text in the machine's code page;
// wide text from the application server converts on the way out.
#include <vector>

#include "platform/data/DBTypes.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Variant.h"
#include "platform/toolkit/Component.h"

class TDataSet;
class TField;

using TFieldGetTextEvent = TEvent<void(TField* Sender, AnsiString& Text, bool DisplayText)>;
using TFieldSetTextEvent = TEvent<void(TField* Sender, const AnsiString& Text)>;

class TField : public TComponent {
  KR_CLASS(TField, TComponent)

 public:
  explicit TField(TComponent* owner) : TField(owner, ftUnknown) {}
  void BeforeDestruction() override;

  TDataSet* DataSet() const { return dataSet_; }
  // Makes the field a persistent field of dataSet (null: of none). Raises
  // EDatabaseError while either data set is open.
  void SetDataSet(TDataSet* dataSet);
  const AnsiString& FieldName() const { return fieldName_; }
  void SetFieldName(const AnsiString& name);
  // The field name until a label is set.
  AnsiString DisplayLabel() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
  void SetDisplayLabel(const AnsiString& label) { displayLabel_ = label; }
  bool HasDisplayLabel() const { return !displayLabel_.empty(); }
  TFieldType DataType() const { return dataType_; }
  // The place in the data set's fields; -1 without data set.
  int Index() const;

  int32_t Size = 0;  // characters of a text field
  bool Visible = true;

  // Reads raise EDatabaseError while the data set is closed; writes also
  // unless it is in edit or insert state.
  Variant Value() const;
  void SetValue(const Variant& value);
  bool IsNull() const { return Value().IsNull(); }
  void Clear() { SetValue(Variant::Null()); }

  // A value that does not convert raises EConvertError; a kind the field
  // cannot give at all raises EDatabaseError.
  virtual AnsiString AsString() const;
  virtual void SetAsString(const AnsiString& text);
  virtual int32_t AsInteger() const;
  virtual void SetAsInteger(int32_t value);
  virtual double AsFloat() const;
  virtual void SetAsFloat(double value);
  virtual TDateTime AsDateTime() const;
  virtual void SetAsDateTime(TDateTime value);
  virtual bool AsBoolean() const;
  virtual void SetAsBoolean(bool value);

  AnsiString Text() const { return GetText(false); }        // for editing
  AnsiString DisplayText() const { return GetText(true); }  // for showing
  void SetText(const AnsiString& text);

  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;

 protected:
  TField(TComponent* owner, TFieldType dataType) : TComponent(owner), dataType_(dataType) {}
  [[noreturn]] void AccessError(const char* kind) const;

 private:
  friend class TDataSet;

  AnsiString GetText(bool displayText) const;

  TDataSet* dataSet_ = nullptr;
  AnsiString fieldName_;
  AnsiString displayLabel_;
  TFieldType dataType_;
  int column_ = -1;  // the column of the data set's records while it is open
};

class TStringField : public TField {
  KR_CLASS(TStringField, TField)

 public:
  explicit TStringField(TComponent* owner) : TStringField(owner, ftString) {}

  void SetAsString(const AnsiString& text) override;
  int32_t AsInteger() const override;
  void SetAsInteger(int32_t value) override;
  double AsFloat() const override;
  void SetAsFloat(double value) override;
  TDateTime AsDateTime() const override;
  bool AsBoolean() const override;
  void SetAsBoolean(bool value) override;

 protected:
  TStringField(TComponent* owner, TFieldType dataType) : TField(owner, dataType) {}
};

// Keeps the wide text the application server sends.
class TWideStringField : public TStringField {
  KR_CLASS(TWideStringField, TStringField)

 public:
  explicit TWideStringField(TComponent* owner) : TStringField(owner, ftWideString) {}

  void SetAsString(const AnsiString& text) override;
};

// Integer and Largeint columns both: the value keeps the width it came with.
class TIntegerField : public TField {
  KR_CLASS(TIntegerField, TField)

 public:
  explicit TIntegerField(TComponent* owner) : TIntegerField(owner, ftInteger) {}

  AnsiString AsString() const override;
  // An empty text clears the value.
  void SetAsString(const AnsiString& text) override;
  int32_t AsInteger() const override;
  void SetAsInteger(int32_t value) override;
  double AsFloat() const override;
  // Rounds half away from zero.
  void SetAsFloat(double value) override;

 protected:
  TIntegerField(TComponent* owner, TFieldType dataType) : TField(owner, dataType) {}
};

class TLargeintField : public TIntegerField {
  KR_CLASS(TLargeintField, TIntegerField)

 public:
  explicit TLargeintField(TComponent* owner) : TIntegerField(owner, ftLargeint) {}
};

class TFloatField : public TField {
  KR_CLASS(TFloatField, TField)

 public:
  explicit TFloatField(TComponent* owner) : TField(owner, ftFloat) {}

  // Up to 15 significant digits, "." as the point.
  AnsiString AsString() const override;
  // An empty text clears the value.
  void SetAsString(const AnsiString& text) override;
  int32_t AsInteger() const override;  // rounded half away from zero
  void SetAsInteger(int32_t value) override;
  double AsFloat() const override;
  void SetAsFloat(double value) override;
  TDateTime AsDateTime() const override;
  void SetAsDateTime(TDateTime value) override;
};

class TBooleanField : public TField {
  KR_CLASS(TBooleanField, TField)

 public:
  explicit TBooleanField(TComponent* owner) : TField(owner, ftBoolean) {}

  AnsiString AsString() const override;  // "True" or "False"; "" for Null
  // "True" or "False" without regard to case; "" clears.
  void SetAsString(const AnsiString& text) override;
  bool AsBoolean() const override;
  void SetAsBoolean(bool value) override;
};

// Bytes, kept as a byte array; AsString gives them as they are, and the
// text of a value that is no array.
class TBlobField : public TField {
  KR_CLASS(TBlobField, TField)

 public:
  explicit TBlobField(TComponent* owner) : TBlobField(owner, ftBlob) {}

  AnsiString AsString() const override;
  void SetAsString(const AnsiString& text) override;

 protected:
  TBlobField(TComponent* owner, TFieldType dataType) : TField(owner, dataType) {}
};

// Long text, wide from the application server.
class TMemoField : public TBlobField {
  KR_CLASS(TMemoField, TBlobField)

 public:
  explicit TMemoField(TComponent* owner) : TBlobField(owner, ftMemo) {}

  void SetAsString(const AnsiString& text) override;
};

// The field class a data set makes for a column of that type; null for a
// type no field class of this layer keeps.
TClass DefaultFieldClass(TFieldType dataType);

// The fields of one data set, in order.
class TFields {
 public:
  explicit TFields(TDataSet* dataSet) : dataSet_(dataSet) {}

  int Count() const { return static_cast<int>(list_.size()); }
  TField* Fields(int index) const;  // raises EListError outside 0 .. Count() - 1
  TField* operator[](int index) const { return Fields(index); }
  int IndexOf(const TField* field) const;
  // Names are found without regard to case; null when none.
  TField* FindField(const AnsiString& name) const;
  // Raises EDatabaseError "<data set>: Field '<name>' not found".
  TField* FieldByName(const AnsiString& name) const;

 private:
  friend class TDataSet;

  TDataSet* dataSet_;
  std::vector<TField*> list_;
};
