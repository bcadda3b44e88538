#pragma once
// TDataSet: records held in memory, a cursor over them, the fields of the
// current record and local editing. A descendant says where the records
// come from (InternalOpen); the client data set takes them from a provider
// of the application server or from a data packet.
//
// The cursor follows the class library: after Open or First, Bof is true;
// Next on the last record sets Eof and stays there; Prior on the first sets
// Bof. Moving or locating while a record is edited posts it first; closing
// forgets it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/data/Fields.h"
#include "platform/toolkit/Sets.h"

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;

// One column of the records, as a data packet's field definition gives it.
struct TDataColumn {
  AnsiString Name;
  TFieldType DataType = ftUnknown;
  int32_t Size = 0;
  int32_t Precision = 0;
  int32_t Scale = 0;
};

class TDataSet : public TComponent {
  KR_CLASS(TDataSet, TComponent)

 public:
  explicit TDataSet(TComponent* owner);
  ~TDataSet() override;
  void BeforeDestruction() override;
  void Loaded() override;

  bool Active() const { return state_ != dsInactive; }
  // A value read from a form resource takes effect when loading ends.
  void SetActive(bool active);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return state_; }

  TFields* Fields() const { return fields_.get(); }
  int FieldCount() const { return fields_->Count(); }
  TField* FindField(const AnsiString& name) const { return fields_->FindField(name); }
  TField* FieldByName(const AnsiString& name) const { return fields_->FieldByName(name); }

  // Navigation raises EDatabaseError on a closed data set.
  void First();
  void Last();
  void Next();
  void Prior();
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  int RecordCount() const;
  // 1-based; 0 when there is no record or a new one is being inserted.
  int RecNo() const;
  void SetRecNo(int recNo);
  bool IsEmpty() const { return records_.empty(); }

  // Edit on an empty data set inserts. Post keeps the record where the
  // order puts it (at its place in a sorted data set); Cancel forgets the
  // changes. Delete raises EDatabaseError on an empty data set; deleting the
  // last record leaves the cursor on the new last one with Eof set.
  void Edit();
  void Insert();  // a new record before the current one
  void Append();  // a new record after the last one
  void Post();
  void Cancel();
  void Delete();

  // The first record, from the top, whose fields named in keyFields (";"
  // between names) equal keyValues: one value for one field, else an array
  // in the fields' order. Texts compare as narrow text; numbers as numbers.
  // False leaves the cursor where it was.
  bool Locate(const AnsiString& keyFields, const Variant& keyValues, TLocateOptions options);

  // Counted: controls showing the data set wait until the last Enable.
  void DisableControls() { ++disableCount_; }
  void EnableControls() {
    if (disableCount_ > 0) --disableCount_;
  }
  bool ControlsDisabled() const { return disableCount_ > 0; }

 protected:
  // Sets the columns (SetColumns) and adds the records (AddRecord).
  virtual void InternalOpen() = 0;

  void SetColumns(std::vector<TDataColumn> columns);
  // A record of one value per column; a missing value is Null.
  void AddRecord(std::vector<Variant> values);
  const std::vector<TDataColumn>& Columns() const { return columns_; }
  int ColumnOf(const AnsiString& name) const;  // -1 when none
  // The columns of names separated by ";"; raises EDatabaseError for a name that is none.
  std::vector<int> ColumnsOf(const AnsiString& names) const;
  int StoredRecordCount() const { return static_cast<int>(records_.size()); }
  const std::vector<Variant>& StoredRecord(int index) const { return records_[index].Values; }

  // Keeps the records in the order of these columns, then in the order they
  // were added; none restores that order. Texts compare by their narrow
  // bytes, without regard to case when caseInsensitive.
  void SetOrder(std::vector<int> columns, bool caseInsensitive);
  // Moves to the first record whose leading order columns equal values; false when none.
  bool SeekOrdered(const std::vector<Variant>& values);
  int OrderColumnCount() const { return static_cast<int>(orderColumns_.size()); }

  void CheckActive() const;
  void CheckBrowseMode();

 private:
  friend class TField;
  struct TRecord {
    std::vector<Variant> Values;
    int64_t Sequence = 0;
  };

  void DoOpen();
  void DoClose();
  void ReleaseFields();
  void BindFields();
  void AttachField(TField* field);
  void DetachField(TField* field);
  const Variant& FieldData(int column) const;
  void SetFieldData(int column, const Variant& value);
  int CompareRecords(const std::vector<Variant>& a, int64_t aSequence, const std::vector<Variant>& b,
                     int64_t bSequence) const;
  void Sort();
  void BeginInsert(bool append);
  void Renumber();

  // The persistent fields, or while open without any the fields it made.
  std::unique_ptr<TFields> fields_;
  bool defaultFields_ = false;
  std::vector<TDataColumn> columns_;
  std::vector<TRecord> records_;
  int64_t nextSequence_ = 0;
  std::vector<int> orderColumns_;
  bool orderCaseInsensitive_ = false;
  TDataSetState state_ = dsInactive;
  bool streamedActive_ = false;
  int current_ = -1;  // the current record's index; -1 when there is none
  bool bof_ = true;
  bool eof_ = true;
  std::vector<Variant> buffer_;  // the record being edited or inserted
  int insertAt_ = 0;             // where an inserted record goes without an order
  int disableCount_ = 0;
};
