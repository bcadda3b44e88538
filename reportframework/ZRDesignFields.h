#pragma once
// The SQL builder's extension fields, the fields the report's SQL does not
// deliver yet, as the layout's designer uses them: an entry is named by its
// table index and field index in the builder's relation tables.
#include <vector>

#include "platform/runtime/Strings.h"

class TListView;
class TZRSQLBuilder;

struct TDesignField {
  int TableIndex = 0;
  int FieldIndex = 0;
  // The column as its table holds it ("PURMA.MA002").
  AnsiString FieldName;
  AnsiString Caption;
  // The data field the extended SQL delivers it as.
  AnsiString DataField;
  // Entry kind 1.
  bool Barcode = false;
  // Empty while the field is not placed.
  AnsiString ComponentName;
};

std::vector<TDesignField> ExtensionFields(const TZRSQLBuilder& builder);
// False when no entry has these indexes.
bool FindDesignField(const TZRSQLBuilder& builder, int tableIndex, int fieldIndex, TDesignField& field);
// Binds the entry to componentName; an empty name marks it unused.
void SetFieldComponent(TZRSQLBuilder& builder, int tableIndex, int fieldIndex, const AnsiString& componentName);
// False when no entry is bound to componentName.
bool FindDesignFieldByComName(const TZRSQLBuilder& builder, const AnsiString& componentName, TDesignField& field);
// "RT1.MA002" as "RT1MA002", as component names and the field list need it.
AnsiString WithoutPoints(const AnsiString& text);
// One item per extension field: the caption, then field name, name without
// points, caption, table index and field index as sub-items.
void FillExtensionFieldList(TListView& list, const TZRSQLBuilder& builder);
