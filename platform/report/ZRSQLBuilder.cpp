#include "platform/report/ZRSQLBuilder.h"

#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TZRSQLBuilder)

AnsiString TFieldProp::ResultName() const { return TableAlias + "_" + FieldName; }

AnsiString TFieldProp::GetAsField() const { return TableAlias + "." + FieldName + " AS " + ResultName(); }

TFieldProp& TFieldProps::Add(const AnsiString& fieldName, const AnsiString& caption, int32_t kind) {
  TFieldProp& field = items_.emplace_back();
  field.FieldName = fieldName;
  field.Caption = caption;
  field.Kind = kind;
  return field;
}

TRelationTable& TRelationTables::Add(const AnsiString& tableName, const AnsiString& alias, const AnsiString& caption,
                                     const AnsiString& joinCondition) {
  TRelationTable& table = tables_.emplace_back();
  table.TableName = tableName;
  table.Alias = alias;
  table.Caption = caption;
  table.JoinCondition = joinCondition;
  return table;
}

TFieldProp* TRelationTables::FindFieldByComName(const AnsiString& componentName) {
  if (Trim(componentName).empty()) return nullptr;
  for (TRelationTable& table : tables_)
    for (TFieldProp& field : table.Fields.items_)
      if (SameText(field.ComponentName, componentName)) return &field;
  return nullptr;
}

bool TZRSQLBuilder::CheckBaseSQL(const AnsiString& selectPart, const AnsiString& fromPart, const AnsiString&,
                                 const AnsiString&, const AnsiString&, const AnsiString&) const {
  return !Trim(selectPart).empty() && !Trim(fromPart).empty();
}

void TZRSQLBuilder::SetBaseSQL(const AnsiString& selectPart, const AnsiString& fromPart, bool designFlag,
                               const AnsiString& orderPart, const AnsiString& groupPart, const AnsiString& wherePart,
                               const AnsiString& extraPart) {
  select_ = selectPart;
  from_ = fromPart;
  DesignMode = designFlag;
  order_ = orderPart;
  group_ = groupPart;
  where_ = wherePart;
  extra_ = extraPart;
}

bool TZRSQLBuilder::IsSQLNull() const { return Trim(select_).empty(); }

void TZRSQLBuilder::InitZRInfo(const AnsiString& programCode, const AnsiString& userID, const AnsiString& mainTable,
                               const AnsiString& companyDB, const AnsiString& companyID) {
  ProgramCode = programCode;
  UserID = userID;
  MainTable = mainTable;
  CompanyDB = companyDB;
  CompanyID = companyID;
}

bool TZRSQLBuilder::InUse() const { return Enabled && !UsedFieldList().empty(); }

AnsiString TZRSQLBuilder::UsedFieldList() const {
  AnsiString list;
  for (int t = 0; t < RelationTables.Count(); ++t) {
    const TRelationTable& table = RelationTables.Items(t);
    for (int f = 0; f < table.Fields.Count(); ++f)
      if (table.Fields.Items(f).Used) list += ", " + table.Fields.Items(f).GetAsField();
  }
  return list;
}

AnsiString TZRSQLBuilder::GetExtendedSelect() const {
  const AnsiString used = UsedFieldList();
  return used.empty() ? select_ : TrimRight(select_) + used + " ";
}

AnsiString TZRSQLBuilder::GetExtendedJoin() const {
  AnsiString join = TrimRight(from_);
  for (int t = 0; t < RelationTables.Count(); ++t) {
    const TRelationTable& table = RelationTables.Items(t);
    bool used = false;
    for (int f = 0; f < table.Fields.Count(); ++f) used = used || table.Fields.Items(f).Used;
    if (used) join += " LEFT JOIN " + table.TableName + " " + table.Alias + " ON " + table.JoinCondition;
  }
  return join + " ";
}

AnsiString TZRSQLBuilder::GetExtendedGroup() const {
  AnsiString group = Trim(group_);
  if (group.empty()) return group;
  for (int t = 0; t < RelationTables.Count(); ++t) {
    const TRelationTable& table = RelationTables.Items(t);
    for (int f = 0; f < table.Fields.Count(); ++f)
      if (table.Fields.Items(f).Used) group += ", " + table.Alias + "." + table.Fields.Items(f).FieldName;
  }
  return group;
}

AnsiString TZRSQLBuilder::GetExtendedOrder() const { return Trim(order_); }

void RegisterZRSQLBuilderClasses() {
  Publish<TZRSQLBuilder>()
      .Property("Enabled", &TZRSQLBuilder::Enabled, true)
      .Property("MaxComponentNum", &TZRSQLBuilder::MaxComponentNum, 0);
}
