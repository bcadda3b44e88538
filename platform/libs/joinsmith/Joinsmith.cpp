#include "platform/libs/joinsmith/Joinsmith.h"

#include <exception>

#include "platform/data/ClientDataSet.h"
#include "platform/report/ZRSQLBuilder.h"
#include "platform/runtime/StrUtils.h"

namespace {
bool ShowsAField(const TRelationTable& table) {
  for (int f = 0; f < table.Fields.Count(); ++f)
    if (table.Fields.Items(f).Used) return true;
  return false;
}

// The table's placed fields over the base tables, the table's join and the report's own joins after it,
// fetching no row.
AnsiString ProbeStatement(const TZRSQLBuilder& builder, const TRelationTable& table) {
  AnsiString fields;
  for (int f = 0; f < table.Fields.Count(); ++f)
    if (table.Fields.Items(f).Used) fields += (fields.empty() ? "" : ", ") + table.Fields.Items(f).GetAsField();
  AnsiString from = Trim(builder.BaseJoin());
  if (!SameText(from.substr(0, 5), "FROM ")) from = "FROM " + from;
  if (table.SourceAlias.empty())
    from += " LEFT JOIN " + table.TableName + " " + table.Alias + " ON " + table.JoinCondition;
  const AnsiString extra = Trim(builder.BaseExtra());
  if (!extra.empty()) from += " " + extra;
  return "SELECT " + fields + " " + from + " WHERE 1=0";
}

bool ServerAccepts(TClientDataSet& data, const AnsiString& statement) {
  data.Close();
  data.CommandText = statement;
  try {
    data.Open();
  } catch (const std::exception&) {
    data.Close();
    return false;
  }
  data.Close();
  return true;
}
}  // namespace

void GetSQLFixed(TComponent*, TZRSQLBuilder* builder, TClientDataSet* data) {
  if (!builder || !data) return;
  for (int t = 0; t < builder->RelationTables.Count(); ++t) {
    TRelationTable& table = builder->RelationTables.Items(t);
    if (!ShowsAField(table) || ServerAccepts(*data, ProbeStatement(*builder, table))) continue;
    // The components keep their names, so the fields are not offered for a second drop.
    for (int f = 0; f < table.Fields.Count(); ++f) table.Fields.Items(f).Used = false;
  }
}
