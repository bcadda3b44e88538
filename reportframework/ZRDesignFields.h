#pragma once
// What the layout's designer asks of the SQL builder about the extension
// fields, the fields the report's SQL does not deliver yet: which fields
// there are, the data field and kind of one, which component holds it, and
// the counter that numbers new components. The builder component of a
// layout (named "SQLReBuilder") answers through this interface.
#include <vector>

#include "platform/runtime/Strings.h"

class TComponent;
class TListView;

struct TDesignField {
  int TableIndex = 0;
  int FieldIndex = 0;
  // The column as the table holds it ("PURMA.MA002").
  AnsiString FieldName;
  AnsiString Caption;
  // The data field the extended SQL delivers it as.
  AnsiString DataField;
  // Entry kind 1.
  bool Barcode = false;
  // Empty while the field is not placed.
  AnsiString ComponentName;
};

class IDesignFieldSource {
 public:
  virtual ~IDesignFieldSource() = default;
  virtual std::vector<TDesignField> ExtensionFields() const = 0;
  // False when no entry has these indexes.
  virtual bool FindField(int tableIndex, int fieldIndex, TDesignField& field) const = 0;
  // Binds the entry to componentName; an empty name marks it unused.
  virtual void SetFieldComponent(int tableIndex, int fieldIndex, const AnsiString& componentName) = 0;
  // False when no entry is bound to componentName.
  virtual bool FindFieldByComName(const AnsiString& componentName, TDesignField& field) const = 0;
  // MaxComponentNum, then counts it up.
  virtual int TakeComponentNumber() = 0;
};

// "RT1.MA002" as "RT1MA002", as component names and the field list need it.
AnsiString WithoutPoints(const AnsiString& text);
// The layout's builder when it has one that answers the designer.
IDesignFieldSource* DesignFieldSourceOf(TComponent* layout);
// One item per extension field: the caption, then field name, name without
// points, caption, table index and field index as sub-items.
void FillExtensionFieldList(TListView& list, const IDesignFieldSource& source);
