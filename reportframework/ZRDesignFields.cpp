/*
 * Turns the field entries in the SQL builder's relation tables into TDesignField values and looks
 * them up by index or by component name. These values are copies, so a placement reaches the
 * builder only through SetFieldComponent, which takes the two indexes. The list view and the
 * search by name both walk the result of ExtensionFields, so they share its order: by table, then
 * by field.
 */
#include "reportframework/ZRDesignFields.h"

#include "platform/report/ZRSQLBuilder.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"

namespace {

TDesignField DesignField(const TRelationTable& table, const TFieldProp& prop, int tableIndex, int fieldIndex) {
  TDesignField field;
  field.TableIndex = tableIndex;
  field.FieldIndex = fieldIndex;
  // The company's tables are named "$$" + table in SQL; users know them by the table's name.
  const bool company = table.TableName.compare(0, 2, "$$") == 0;
  // With the table "$$PURMA" and the field "MA002" this gives "PURMA.MA002".
  field.FieldName = (company ? table.TableName.substr(2) : table.TableName) + "." + prop.FieldName;
  field.Caption = prop.Caption;
  // An alias set on the field goes before the table's: "RT1" and "MA002" give "RT1_MA002".
  field.DataField = (prop.TableAlias.empty() ? table.Alias : prop.TableAlias) + "_" + prop.FieldName;
  field.Barcode = prop.Kind == 1;
  field.ComponentName = prop.ComponentName;
  return field;
}

bool ValidIndexes(const TZRSQLBuilder& builder, int tableIndex, int fieldIndex) {
  // The table index is checked first, because the last test already reads that table.
  return tableIndex >= 0 && tableIndex < builder.RelationTables.Count() && fieldIndex >= 0 &&
         fieldIndex < builder.RelationTables.Items(tableIndex).Fields.Count();
}

}  // namespace

std::vector<TDesignField> ExtensionFields(const TZRSQLBuilder& builder) {
  std::vector<TDesignField> fields;
  for (int t = 0; t < builder.RelationTables.Count(); ++t) {
    const TRelationTable& table = builder.RelationTables.Items(t);
    for (int f = 0; f < table.Fields.Count(); ++f) fields.push_back(DesignField(table, table.Fields.Items(f), t, f));
  }
  return fields;
}

bool FindDesignField(const TZRSQLBuilder& builder, int tableIndex, int fieldIndex, TDesignField& field) {
  // On false, field keeps what the caller had in it.
  if (!ValidIndexes(builder, tableIndex, fieldIndex)) return false;
  const TRelationTable& table = builder.RelationTables.Items(tableIndex);
  field = DesignField(table, table.Fields.Items(fieldIndex), tableIndex, fieldIndex);
  return true;
}

void SetFieldComponent(TZRSQLBuilder& builder, int tableIndex, int fieldIndex, const AnsiString& componentName) {
  if (!ValidIndexes(builder, tableIndex, fieldIndex)) return;
  TFieldProp& prop = builder.RelationTables.Items(tableIndex).Fields.Items(fieldIndex);
  prop.ComponentName = componentName;
  // Used follows the name, so an entry counts as used exactly while a component is bound to it.
  prop.Used = !componentName.empty();
}

bool FindDesignFieldByComName(const TZRSQLBuilder& builder, const AnsiString& componentName, TDesignField& field) {
  // Fields not yet placed have an empty component name, so an empty search would match the first
  // of them.
  if (componentName.empty()) return false;
  for (const TDesignField& candidate : ExtensionFields(builder)) {
    if (candidate.ComponentName != componentName) continue;
    field = candidate;
    return true;
  }
  return false;
}

AnsiString WithoutPoints(const AnsiString& text) {
  AnsiString result;
  for (char c : text)
    if (c != '.') result += c;
  return result;
}

void FillExtensionFieldList(TListView& list, const TZRSQLBuilder& builder) {
  list.Clear();
  for (const TDesignField& field : ExtensionFields(builder)) {
    TListItem* item = list.Items()->Add();
    item->SetCaption(field.Caption);
    TStrings* sub = item->SubItems();
    sub->Add(field.FieldName);
    sub->Add(WithoutPoints(field.FieldName));
    sub->Add(field.Caption);
    // The two indexes are stored as text, so an item can be traced back to its entry with
    // FindDesignField.
    sub->Add(IntToStr(field.TableIndex));
    sub->Add(IntToStr(field.FieldIndex));
  }
}
