/*
 * Extends a report's base SQL statement with fields from related tables that a user has placed on
 * the layout. SetBaseSQL stores the parts of the statement and, the first time, fills
 * RelationTables with the suite relations that fit it. Fields marked Used then shape the results
 * of GetExtendedSelect, GetExtendedJoin and GetExtendedGroup, which have to be used together so
 * that each selected column has its join and its grouping. Placements travel as one text through
 * PlacedFields and SetPlacedFields; text that arrives before the relations exist waits in
 * pendingFields_.
 */
#include "platform/report/ZRSQLBuilder.h"

#include <algorithm>

#include "platform/report/ZRRelations.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TZRSQLBuilder)

AnsiString TFieldProp::ResultName() const { return TableAlias + "_" + FieldName; }

// SourceAlias is set when the base already joins the table, and the column is then read from that
// join. With TableAlias RT0, SourceAlias Q and field MQ002 this gives Q.MQ002, while ResultName
// stays RT0_MQ002. The result name thus does not depend on who makes the join, and two relations
// to one table do not clash.
AnsiString TFieldProp::Column() const { return (SourceAlias.empty() ? TableAlias : SourceAlias) + "." + FieldName; }

AnsiString TFieldProp::GetAsField() const { return Column() + " AS " + ResultName(); }

TFieldProp& TFieldProps::Add(const AnsiString& fieldName, const AnsiString& caption, int32_t kind) {
  // Finish with the returned reference before the next Add, as growing a container may move its
  // items.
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
  // A field not yet placed has an empty ComponentName, so a blank search would otherwise match the
  // first of those.
  if (Trim(componentName).empty()) return nullptr;
  for (TRelationTable& table : tables_)
    for (TFieldProp& field : table.Fields.items_)
      if (SameText(field.ComponentName, componentName)) return &field;
  return nullptr;
}

bool TZRSQLBuilder::CheckBaseSQL(const AnsiString& selectPart, const AnsiString& fromPart, const AnsiString&,
                                 const AnsiString&, const AnsiString&, const AnsiString&) const {
  // Only the select and from parts are required; the others may be blank.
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
  // Placed fields survive a new base: the relations are read once.
  if (RelationTables.Count() == 0) AddSuiteRelations();
  // Applies a placement text that was set before the first base; with nothing pending it does
  // nothing.
  PlacePendingFields();
}

void TZRSQLBuilder::AddSuiteRelations() {
  // A report may join its tables in the extra part; the builder's joins follow the FROM part.
  const AnsiString tables = from_ + " " + extra_;
  for (const TRelationDef& def : SuiteRelations()) {
    const AnsiString fromAlias = TableAliasIn(tables, def.FromTable);
    if (fromAlias.empty()) continue;
    // The number counts the relations accepted so far, so skipped rows use none up. A base that
    // names only $$COPTC skips the MOCTA and MOCTB rows, and its customer relation becomes RT0.
    // PlacedFields stores these aliases, so a change to the numbering would detach saved
    // placements.
    const AnsiString alias = "RT" + IntToStr(RelationTables.Count());
    const std::vector<AnsiString> keys = ColumnNames(def.KeyColumns);
    const std::vector<AnsiString> columns = ColumnNames(def.FromColumns);
    AnsiString condition;
    // Joins the key and from-columns pair by pair. For the order relation as RT6 and MOCTA under
    // alias A it gives "RT6.TC001 = A.TA026 AND RT6.TC002 = A.TA027".
    for (size_t i = 0; i < keys.size() && i < columns.size(); ++i)
      condition += (i == 0 ? "" : " AND ") + alias + "." + keys[i] + " = " + fromAlias + "." + columns[i];
    // When the base already makes this very join, the relation is offered on the base's alias and
    // needs no join of its own. Otherwise it must pass both checks below.
    const AnsiString sourceAlias = JoinedAliasIn(tables, def, fromAlias);
    if (sourceAlias.empty()) {
      // A table the base joins otherwise would make the base's unqualified columns ambiguous.
      if (!TableAliasIn(tables, def.Table).empty()) continue;
      // A join after the FROM part cannot start from a table the extra part joins later.
      if (TableAliasIn(from_, def.FromTable).empty()) continue;
    }
    // The condition is stored in either case, but GetExtendedJoin uses it only while SourceAlias
    // is empty.
    TRelationTable& table = RelationTables.Add(AnsiString("$$") + def.Table, alias, def.Caption, condition);
    table.SourceAlias = sourceAlias;
    for (const TRelationFieldDef& fieldDef : def.Fields) {
      TFieldProp& field = table.Fields.Add(fieldDef.FieldName, fieldDef.Caption, fieldDef.Kind);
      field.TableAlias = alias;
      field.SourceAlias = sourceAlias;
    }
  }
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

// Pending text counts too, so a builder whose placements were loaded before its base already
// reports itself in use.
bool TZRSQLBuilder::InUse() const { return Enabled && (!UsedFieldList().empty() || !pendingFields_.empty()); }

AnsiString TZRSQLBuilder::PlacedFields() const {
  AnsiString text;
  for (int t = 0; t < RelationTables.Count(); ++t) {
    const TRelationTable& table = RelationTables.Items(t);
    for (int f = 0; f < table.Fields.Count(); ++f) {
      const TFieldProp& field = table.Fields.Items(f);
      if (field.Used) text += table.Alias + "." + field.FieldName + "=" + field.ComponentName + ";";
    }
  }
  // Pending text is appended so that reading the property before SetBaseSQL does not lose
  // placements still waiting.
  return text + pendingFields_;
}

void TZRSQLBuilder::SetPlacedFields(const AnsiString& text) {
  pendingFields_ = text;
  if (RelationTables.Count() > 0) PlacePendingFields();
}

void TZRSQLBuilder::PlacePendingFields() {
  const AnsiString text = pendingFields_;
  // Cleared before the parsing, because placed fields are written out from their Used marks from
  // now on; text left here would appear twice in PlacedFields.
  pendingFields_.clear();
  size_t start = 0;
  while (start < text.size()) {
    // The last item needs no closing semicolon.
    const size_t end = std::min(text.find(';', start), text.size());
    const AnsiString item = text.substr(start, end - start);
    start = end + 1;
    const size_t point = item.find('.');
    const size_t equals = item.find('=');
    // An item must have its first point before its first equals sign; others are skipped without
    // stopping the rest.
    if (point == AnsiString::npos || equals == AnsiString::npos || equals < point) continue;
    const AnsiString alias = Trim(item.substr(0, point));
    const AnsiString fieldName = Trim(item.substr(point + 1, equals - point - 1));
    for (int t = 0; t < RelationTables.Count(); ++t) {
      TRelationTable& table = RelationTables.Items(t);
      if (!SameText(table.Alias, alias)) continue;
      for (int f = 0; f < table.Fields.Count(); ++f) {
        TFieldProp& field = table.Fields.Items(f);
        if (!SameText(field.FieldName, fieldName)) continue;
        field.Used = true;
        // For "RT0.MQ002=Label5" the point is at 3 and the equals sign at 9, which gives alias
        // RT0, field MQ002 and component Label5.
        field.ComponentName = Trim(item.substr(equals + 1));
      }
    }
  }
}

AnsiString TZRSQLBuilder::UsedFieldList() const {
  AnsiString list;
  for (int t = 0; t < RelationTables.Count(); ++t) {
    const TRelationTable& table = RelationTables.Items(t);
    // Each entry brings its own leading comma, so the list can follow the base's last column
    // directly. An empty list means no field is used, which InUse and GetExtendedSelect rely on.
    for (int f = 0; f < table.Fields.Count(); ++f)
      if (table.Fields.Items(f).Used) list += ", " + table.Fields.Items(f).GetAsField();
  }
  return list;
}

AnsiString TZRSQLBuilder::GetExtendedSelect() const {
  const AnsiString used = UsedFieldList();
  // "SELECT TA001 " becomes "SELECT TA001, RT0.MQ002 AS RT0_MQ002 "; the closing blank keeps the
  // next part apart.
  return used.empty() ? select_ : TrimRight(select_) + used + " ";
}

AnsiString TZRSQLBuilder::GetExtendedJoin() const {
  AnsiString join = TrimRight(from_);
  for (int t = 0; t < RelationTables.Count(); ++t) {
    const TRelationTable& table = RelationTables.Items(t);
    bool used = false;
    for (int f = 0; f < table.Fields.Count(); ++f) used = used || table.Fields.Items(f).Used;
    // One join serves the table however many of its fields are used, and none is added when the
    // base already has it. LEFT JOIN keeps base rows that have no partner in the related table.
    if (used && table.SourceAlias.empty())
      join += " LEFT JOIN " + table.TableName + " " + table.Alias + " ON " + table.JoinCondition;
  }
  return join + " ";
}

AnsiString TZRSQLBuilder::GetExtendedGroup() const {
  AnsiString group = Trim(group_);
  // Without a base grouping none may be added, since it would turn a plain statement into a
  // grouped one.
  if (group.empty()) return group;
  for (int t = 0; t < RelationTables.Count(); ++t) {
    const TRelationTable& table = RelationTables.Items(t);
    // SQL wants selected columns that are not aggregated in the GROUP BY list. Column() is used
    // because that list takes no AS name.
    for (int f = 0; f < table.Fields.Count(); ++f)
      if (table.Fields.Items(f).Used) group += ", " + table.Fields.Items(f).Column();
  }
  return group;
}

// Placed fields do not affect the sort order.
AnsiString TZRSQLBuilder::GetExtendedOrder() const { return Trim(order_); }

// PlacedFields is published through its getter and setter, so the marks spread over the relation
// tables are saved and restored as a single text.
void RegisterZRSQLBuilderClasses() {
  Publish<TZRSQLBuilder>()
      .Property("Enabled", &TZRSQLBuilder::Enabled, true)
      .Property("MaxComponentNum", &TZRSQLBuilder::MaxComponentNum, 0)
      .Property("PlacedFields", &TZRSQLBuilder::PlacedFields, &TZRSQLBuilder::SetPlacedFields, AnsiString());
}
