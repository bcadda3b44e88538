#pragma once
// The statements behind the host's validator and pick windows, by table and
// query number as the option forms ask for them. The columns come in the
// order the forms read the answer's elements.
#include <vector>

#include "platform/runtime/Variant.h"

struct THostQuery {
  const char* Table;
  const char* Key;
  // The suite's SQL with one "?" per parameter; null for the check of a
  // condition scheme's name, which the server answers (ExistConTable).
  const char* Sql;
  int ParamCount;
  const char* Title;  // the pick window's caption (UTF-8); empty for a check
};

// Null when the table has no such query.
const THostQuery* FindValidatorQuery(const AnsiString& table, const AnsiString& key);
const THostQuery* FindPickQuery(const AnsiString& table, const AnsiString& key);

// The query's parameters out of a form's Params: an array gives its first
// ParamCount elements, a single value is the one parameter. Raises
// EOleError when too few are given.
std::vector<Variant> QueryValues(const THostQuery& query, const Variant& params);
