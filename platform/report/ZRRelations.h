#pragma once
// The suite's relations the SQL builder offers: a table of the report joins a
// related table on that table's key, and the related table offers some of its
// columns as fields a user may place on a layout.
#include <vector>

#include "platform/runtime/Strings.h"

struct TRelationFieldDef {
  const char* FieldName;
  const char* Caption;
  int Kind;  // 0 a text, 1 a barcode
};

struct TRelationDef {
  const char* FromTable;
  // The columns of FromTable that hold the related table's key, in key order (separated by spaces).
  const char* FromColumns;
  const char* Table;
  // The related table's key columns (separated by spaces).
  const char* KeyColumns;
  const char* Caption;  // in the machine's code page
  std::vector<TRelationFieldDef> Fields;
};

const std::vector<TRelationDef>& SuiteRelations();

// The alias under which fromPart names the company table ("$$MOCTA AS MOCTA", "$$COPTC D"); its first
// occurrence counts. Empty when fromPart does not name it.
AnsiString TableAliasIn(const AnsiString& fromPart, const AnsiString& table);

// The names of a space-separated column list.
std::vector<AnsiString> ColumnNames(const AnsiString& list);

// The alias of an occurrence of relation's table in fromPart whose ON condition names the relation's key
// and from-columns (the base statement already makes that join); empty when there is none.
AnsiString JoinedAliasIn(const AnsiString& fromPart, const TRelationDef& relation, const AnsiString& fromAlias);
