/*
 * Holds the SQL of the host's lookups in two constant tables and prepares the parameter values for
 * them. A caller finds an entry by table and key, then passes it with the form's Params to
 * QueryValues, which answers the values in the order of the question marks. Nothing here runs a
 * statement. The entries have static lifetime, so the pointers handed out stay valid and must not
 * be freed.
 */
#include "peers/shell/HostQueries.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StrUtils.h"

namespace {
// CMSMQ has no voucher settings of its own: the note, sign-off and layout
// elements answer "none", the name comes twice (type name and voucher name).
#define KR_VOUCHER_ROW "MQ002,'','N','','N','','','N','N','','Y',MQ002,'Y'"

// ParamCount has to equal the number of question marks, because QueryValues cuts and checks the
// values by it. CMSMQ 22 takes four: one for MQ001 and three alternatives for MQ003. Forms read
// the answer by position, so a column put in the middle shifts the elements after it.
const THostQuery ValidatorQueries[] = {
    {"ADMMB", "01", "SELECT MB002,MB003,MB004,MB005,MB006,MB007,MB008,MB009 FROM ADMMB WHERE MB001=?", 1, ""},
    {"CMSML", "01", "SELECT ML001,ML002,ML003,ML004,ML005,ML006,ML007 FROM $$CMSML WHERE ML001=?", 1, ""},
    {"CMSMT", "01",
     "SELECT MT002,MT003,MT004,MT005,MT006,MT007,MT008,MT009,MT010,MT011,MT012,MT013,MT014 FROM $$CMSMT WHERE MT001=?",
     1, ""},
    {"CMSMS", "01", "SELECT MS003,MS004,MS005,MS006 FROM $$CMSMS WHERE MS001=? AND MS002=?", 2, ""},
    {"CMSMQ", "22", "SELECT MQ002,MQ003,MQ017 FROM $$CMSMQ WHERE MQ001=? AND (MQ003=? OR MQ003=? OR MQ003=?)", 4, ""},
    {"CMSMQ", "08", "SELECT " KR_VOUCHER_ROW " FROM $$CMSMQ WHERE MQ001=?", 1, ""},
    {"CMSMQ", "38", "SELECT " KR_VOUCHER_ROW " FROM $$CMSMQ WHERE MQ001=? AND MQ003=?", 2, ""},
    {"CMSMB", "01", "SELECT MB002,MB003 FROM $$CMSMB WHERE MB001=?", 1, ""},
    {"CMSMD", "01", "SELECT MD002,MD003 FROM $$CMSMD WHERE MD001=?", 1, ""},
    {"PURMA", "01", "SELECT MA002,MA003,MA010,MA011 FROM $$PURMA WHERE MA001=?", 1, ""},
    {"MOCTA", "01", "SELECT TA003,TA006,TA034,TA015 FROM $$MOCTA WHERE TA001=? AND TA002=?", 2, ""},
    {"WARRANT", "01", "SELECT NT002,NT006 FROM $$WARRANT WHERE NT001=? ORDER BY NT002", 1, ""},
    {"WARRANT", "03", "SELECT NT002,NT006,NT003 FROM $$WARRANT WHERE NT001=? AND NT002=?", 2, ""},
    {"GENES", "01", nullptr, 3, ""},  // [name, user id, program code]
};

// The same table and key can stand in both lists with different SQL: CMSMB 01 takes one parameter
// as a check and none as a pick. The first column is the one THostPickForm compares with its start
// text.
const THostQuery PickQueries[] = {
    {"CMSMQ", "19", "SELECT MQ001,MQ002,MQ003 FROM $$CMSMQ WHERE MQ003=? OR MQ003=? ORDER BY MQ001", 2, "单别"},
    {"CMSMB", "01", "SELECT MB001,MB002,MB003 FROM $$CMSMB ORDER BY MB001", 0, "厂别"},
    {"CMSMD", "01", "SELECT MD001,MD002,MD003 FROM $$CMSMD ORDER BY MD001", 0, "工作中心"},
    {"CMSMD", "02", "SELECT MD001,MD002,MD003 FROM $$CMSMD WHERE MD003=? ORDER BY MD001", 1, "工作中心"},
    {"PURMA", "01", "SELECT MA001,MA002,MA003 FROM $$PURMA ORDER BY MA001", 0, "供应商"},
    {"MOCTA", "60", "SELECT TA002,TA003,TA006,TA034 FROM $$MOCTA WHERE TA001=? ORDER BY TA002", 1, "工单"},
    {"CMSMS", "01", "SELECT MS002,MS003,MS004,MS005,MS006 FROM $$CMSMS WHERE MS001=? ORDER BY MS002", 1, "备注"},
};

template <size_t N>
const THostQuery* Find(const THostQuery (&queries)[N], const AnsiString& table, const AnsiString& key) {
  // The table name matches in either case but the key must be exact, so "cmsmb" with "01" is found
  // and "1" is not.
  for (const THostQuery& query : queries)
    if (SameText(query.Table, table) && key == query.Key) return &query;
  return nullptr;
}
}  // namespace

const THostQuery* FindValidatorQuery(const AnsiString& table, const AnsiString& key) {
  return Find(ValidatorQueries, table, key);
}

const THostQuery* FindPickQuery(const AnsiString& table, const AnsiString& key) {
  return Find(PickQueries, table, key);
}

std::vector<Variant> QueryValues(const THostQuery& query, const Variant& params) {
  std::vector<Variant> values;
  // Values are passed on as wide text, whatever type the form supplied. For a count of 2, an array
  // of three gives its first two; for a count of 0 the result is empty.
  if (params.IsArray()) {
    for (int i = params.LowBound(); i <= params.HighBound() && static_cast<int>(values.size()) < query.ParamCount; ++i)
      values.push_back(Variant(params[i].AsWideString()));
  } else if (query.ParamCount > 0 && !params.IsEmpty() && !params.IsNull()) {
    // An empty or null single value counts as not given, so a query that needs one ends in the
    // exception below.
    values.push_back(Variant(params.AsWideString()));
  }
  if (static_cast<int>(values.size()) < query.ParamCount)
    throw EOleError(
        Format("Query %s %s needs %d parameters", {AnsiString(query.Table), AnsiString(query.Key), query.ParamCount}));
  return values;
}
