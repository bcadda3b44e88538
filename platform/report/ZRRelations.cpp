/*
 * Holds the joins the SQL builder can offer, and finds out from the text of a base statement which
 * tables it names and which of these joins it already makes. The builder's AddSuiteRelations walks
 * the table, asks TableAliasIn for the alias of the starting table and then JoinedAliasIn for an
 * existing join. The search works on plain text, not on parsed SQL: it ignores case, expects "$$"
 * before a table name and wants blanks around ON, JOIN and WHERE. An empty string means that
 * nothing was found.
 */
#include "platform/report/ZRRelations.h"

#include <algorithm>
#include <cctype>

#include "platform/runtime/StrUtils.h"

// The list is built on the first call and lives until the program ends, so references into it stay
// valid. Columns pair up by position: in the order row TA026 belongs to TC001 and TA027 to TC002.
// The builder numbers its aliases in row order and stored placements name those aliases, so add
// new rows at the end; one inserted earlier can shift the numbers after it.
const std::vector<TRelationDef>& SuiteRelations() {
  static const std::vector<TRelationDef> relations = {
      {"MOCTA", "TA001", "CMSMQ", "MQ001", "单别", {{"MQ002", "单据名称", 0}}},
      {"MOCTA",
       "TA006",
       "INVMB",
       "MB001",
       "产品品号",
       {{"MB001", "产品品号", 1}, {"MB002", "产品品名", 0}, {"MB003", "产品规格", 0}, {"MB004", "库存单位", 0}}},
      {"MOCTA", "TA019", "CMSMB", "MB001", "厂别", {{"MB002", "厂别名称", 0}, {"MB003", "厂别地址", 0}}},
      {"MOCTA", "TA020", "CMSMC", "MC001", "入库库别", {{"MC002", "库别名称", 0}}},
      {"MOCTA", "TA021", "CMSMD", "MD001", "工作中心", {{"MD002", "工作中心名称", 0}}},
      {"MOCTA",
       "TA032",
       "PURMA",
       "MA001",
       "加工厂商",
       {{"MA002", "厂商简称", 0},
        {"MA003", "厂商全称", 0},
        {"MA008", "联系电话", 0},
        {"MA010", "传真号码", 0},
        {"MA011", "电子邮件", 0},
        {"MA013", "联系人", 0},
        {"MA014", "联系地址", 0}}},
      {"MOCTA",
       "TA026 TA027",
       "COPTC",
       "TC001 TC002",
       "订单",
       {{"TC003", "订单日期", 0}, {"TC004", "客户代号", 0}, {"TC012", "客户单号", 0}}},
      {"MOCTA", "TA064", "CMSME", "ME001", "部门", {{"ME002", "部门名称", 0}}},
      {"MOCTA", "CREATOR", "ADMMF", "MF001", "制单人员", {{"MF002", "制单人员名称", 0}}},
      {"MOCTB",
       "TB003",
       "INVMB",
       "MB001",
       "材料品号",
       {{"MB002", "材料品名", 0}, {"MB003", "材料规格", 0}, {"MB004", "材料单位", 0}}},
      {"MOCTB", "TB009", "CMSMC", "MC001", "领料库别", {{"MC002", "领料库别名称", 0}}},
      {"MOCTB", "TB006", "CMSMW", "MW001", "工艺", {{"MW002", "工艺名称", 0}}},
      {"COPTC", "TC004", "COPMA", "MA001", "客户", {{"MA002", "客户简称", 0}, {"MA003", "客户全称", 0}}},
  };
  return relations;
}

namespace {
// The cast matters because std::isalnum is undefined for negative values, which a plain char can
// hold for bytes above 127.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The name that starts at `at` after blanks, moving `at` past it.
AnsiString NextName(const AnsiString& text, size_t& at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  // When a comma, a bracket or the end of the text follows the blanks, the result is empty.
  const size_t start = at;
  while (at < text.size() && IsNameChar(text[at])) ++at;
  return text.substr(start, at - start);
}
}  // namespace

namespace {
// Text names column as a whole word, bare or after "<alias>.".
bool Names(const AnsiString& text, const AnsiString& column, const AnsiString& alias) {
  const AnsiString upper = UpperCase(text);
  const AnsiString wanted = UpperCase(column);
  // A rejected hit moves the search on by one character, so in "TC0011 = TC001" the first hit
  // fails on the digit after it and the second one counts.
  for (size_t at = upper.find(wanted); at != AnsiString::npos; at = upper.find(wanted, at + 1)) {
    const size_t end = at + wanted.size();
    if (end < upper.size() && IsNameChar(upper[end])) continue;
    if (at == 0 || (!IsNameChar(upper[at - 1]) && upper[at - 1] != '.')) return true;
    const AnsiString qualifier = UpperCase(alias) + ".";
    // With alias D, "D.TC001" is accepted, but "XD.TC001" is not, because the character before the
    // qualifier still belongs to a name.
    if (at >= qualifier.size() && upper.compare(at - qualifier.size(), qualifier.size(), qualifier) == 0 &&
        (at == qualifier.size() || !IsNameChar(upper[at - qualifier.size() - 1])))
      return true;
  }
  return false;
}
}  // namespace

AnsiString JoinedAliasIn(const AnsiString& fromPart, const TRelationDef& relation, const AnsiString& fromAlias) {
  const AnsiString upper = UpperCase(fromPart);
  const AnsiString wanted = "$$" + UpperCase(relation.Table);
  for (size_t at = upper.find(wanted); at != AnsiString::npos; at = upper.find(wanted, at + 1)) {
    const size_t after = at + wanted.size();
    if (after < upper.size() && IsNameChar(upper[after])) continue;
    // TableAliasIn reports the first occurrence it meets, so the text is cut to start at this one.
    const AnsiString alias = TableAliasIn(fromPart.substr(at), relation.Table);
    const size_t on = upper.find(" ON ", after);
    if (on == AnsiString::npos) continue;
    // npos is the largest size_t, so min picks whichever keyword exists, or npos when neither
    // does. A LEFT or INNER before the next JOIN stays in the condition, where it does no harm to
    // the search for column names.
    const size_t next = std::min(upper.find(" JOIN ", on), upper.find(" WHERE ", on));
    const AnsiString condition = fromPart.substr(on, next == AnsiString::npos ? AnsiString::npos : next - on);
    bool joined = true;
    // One missing column rules this occurrence out, and the loop tries the next, so a table joined
    // twice can still match on its second join. For the order row the condition must name TC001
    // and TC002 under the joined alias and TA026 and TA027 under fromAlias.
    for (const AnsiString& key : ColumnNames(relation.KeyColumns)) joined = joined && Names(condition, key, alias);
    for (const AnsiString& column : ColumnNames(relation.FromColumns))
      joined = joined && Names(condition, column, fromAlias);
    if (joined) return alias;
  }
  return AnsiString();
}

AnsiString TableAliasIn(const AnsiString& fromPart, const AnsiString& table) {
  const AnsiString upper = UpperCase(fromPart);
  const AnsiString wanted = "$$" + UpperCase(table);
  for (size_t at = upper.find(wanted); at != AnsiString::npos; at = upper.find(wanted, at + 1)) {
    size_t after = at + wanted.size();
    // Skips longer names that merely begin with the wanted one.
    if (after < upper.size() && IsNameChar(upper[after])) continue;
    AnsiString alias = NextName(fromPart, after);
    if (SameText(alias, "AS")) alias = NextName(fromPart, after);
    static const char* const keywords[] = {"LEFT", "RIGHT", "INNER", "OUTER", "FULL",   "CROSS", "JOIN",
                                           "ON",   "WHERE", "GROUP", "ORDER", "HAVING", "UNION"};
    // In "$$MOCTA LEFT JOIN" the next word is LEFT, which is no alias. Clearing it leads to the
    // table name below, as for a table followed by a comma.
    for (const char* keyword : keywords)
      if (SameText(alias, keyword)) alias.clear();
    return alias.empty() ? UpperCase(table) : alias;
  }
  return AnsiString();
}

std::vector<AnsiString> ColumnNames(const AnsiString& list) {
  std::vector<AnsiString> names;
  size_t start = 0;
  while (start < list.size()) {
    // For the last name find gives npos, which min turns into the end of the list. "TA026 TA027"
    // yields the ranges 0 to 5 and 6 to 11; doubled blanks give an empty range, which is skipped.
    const size_t end = std::min(list.find(' ', start), list.size());
    if (end > start) names.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return names;
}
