#pragma once
// The report package's SQL builder: it keeps a report's base SQL parts and
// the tables related to them, and rewrites the base SELECT, join, GROUP BY
// and ORDER BY texts so that they also fetch the fields a user placed on a
// layout. A related table joins the report's tables on a condition of its
// own and offers its fields, each shown by at most one component.
#include <cstdint>
#include <vector>

#include "platform/toolkit/Component.h"

// A field a related table offers: "<alias>.<field> AS <alias>_<field>" in the SELECT once used.
class TFieldProp {
 public:
  AnsiString FieldName;
  AnsiString Caption;
  // 0 a text, 1 a barcode.
  int32_t Kind = 0;
  bool Used = false;
  // The component that shows the field; empty while none does.
  AnsiString ComponentName;
  AnsiString TableAlias;
  // The alias under which the base statement already joins the table; empty when the builder joins it.
  AnsiString SourceAlias;

  AnsiString GetAsField() const;
  // The column in the statement: under the base statement's alias, else under TableAlias.
  AnsiString Column() const;
  // The data field name the report's data set gives the field.
  AnsiString ResultName() const;
};

class TFieldProps {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TFieldProp& Items(int index) { return items_.at(static_cast<size_t>(index)); }
  const TFieldProp& Items(int index) const { return items_.at(static_cast<size_t>(index)); }
  TFieldProp& Add(const AnsiString& fieldName, const AnsiString& caption, int32_t kind = 0);

 private:
  std::vector<TFieldProp> items_;
  friend class TRelationTables;
};

// A table related to the report's tables: "LEFT JOIN <table> <alias> ON <condition>".
class TRelationTable {
 public:
  AnsiString TableName;
  AnsiString Alias;
  AnsiString Caption;
  AnsiString JoinCondition;
  // The alias under which the base statement already joins the table on the same key; such a table is
  // not joined a second time (its unqualified columns in the base text would become ambiguous).
  AnsiString SourceAlias;
  TFieldProps Fields;
};

class TRelationTables {
 public:
  int Count() const { return static_cast<int>(tables_.size()); }
  TRelationTable& Items(int index) { return tables_.at(static_cast<size_t>(index)); }
  const TRelationTable& Items(int index) const { return tables_.at(static_cast<size_t>(index)); }
  TRelationTable& Add(const AnsiString& tableName, const AnsiString& alias, const AnsiString& caption,
                      const AnsiString& joinCondition);
  // The field the component shows; null when none.
  TFieldProp* FindFieldByComName(const AnsiString& componentName);

 private:
  std::vector<TRelationTable> tables_;
};

class TZRSQLBuilder : public TComponent {
  KR_CLASS(TZRSQLBuilder, TComponent)

 public:
  explicit TZRSQLBuilder(TComponent* owner) : TComponent(owner) {}

  // The base parts can be extended: a SELECT list and a FROM part.
  bool CheckBaseSQL(const AnsiString& selectPart, const AnsiString& fromPart, const AnsiString& orderPart,
                    const AnsiString& groupPart, const AnsiString& wherePart, const AnsiString& extraPart) const;
  void SetBaseSQL(const AnsiString& selectPart, const AnsiString& fromPart, bool designFlag,
                  const AnsiString& orderPart, const AnsiString& groupPart, const AnsiString& wherePart,
                  const AnsiString& extraPart);
  // No base SQL yet.
  bool IsSQLNull() const;
  void InitZRInfo(const AnsiString& programCode, const AnsiString& userID, const AnsiString& mainTable,
                  const AnsiString& companyDB, const AnsiString& companyID);
  // Enabled, with at least one placed field.
  bool InUse() const;
  // The placed fields as stored with a layout: "<alias>.<field>=<component>;" each. Fields read before the
  // relations are known are placed when a base SQL brings them.
  AnsiString PlacedFields() const;
  void SetPlacedFields(const AnsiString& text);

  AnsiString BaseSelect() const { return select_; }
  AnsiString BaseJoin() const { return from_; }
  // What the report puts between its FROM part and its condition (its own joins, for one).
  AnsiString BaseExtra() const { return extra_; }
  AnsiString GetSQLGroup() const { return group_; }
  AnsiString GetSQLOrder() const { return order_; }
  AnsiString GetExtendedSelect() const;
  AnsiString GetExtendedJoin() const;
  AnsiString GetExtendedGroup() const;
  AnsiString GetExtendedOrder() const;

  bool Enabled = true;
  bool DesignMode = false;
  AnsiString ProgramCode;
  AnsiString UserID;
  AnsiString MainTable;
  AnsiString CompanyDB;
  AnsiString CompanyID;
  // Data field, #3, hint, #3 for each data text of the layout.
  AnsiString DBFieldsInUse;
  int32_t MaxComponentNum = 0;
  TRelationTables RelationTables;

 private:
  AnsiString UsedFieldList() const;
  // The suite's relations of the tables the base FROM part names, aliased RT0, RT1, ...
  void AddSuiteRelations();
  void PlacePendingFields();

  AnsiString pendingFields_;

  AnsiString select_, from_, order_, group_, where_, extra_;
};

void RegisterZRSQLBuilderClasses();
