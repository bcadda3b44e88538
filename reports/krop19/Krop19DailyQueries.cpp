/*
 * Supplies the SQL texts of the daily layouts and turns numeric codes into fixed captions; it runs
 * no query itself. The order queries leave :TA001 and :TA002 open for the caller to bind, and the
 * two caption lookups share one range-checked table access.
 */
#include "reports/krop19/Krop19DailyQueries.h"

#include "platform/runtime/StrUtils.h"
#include "platform/runtime/Variant.h"
#include "reports/krop19/Krop19SQL.h"

namespace {

// Codes count from 1, so "2" picks texts[1]. A non-numeric or out-of-range code returns false and
// leaves text as it was; count must match the table's length.
bool CodeText(const AnsiString& code, const char* const* texts, int count, AnsiString& text) {
  if (code.empty()) {
    text.clear();
    return true;
  }
  int32_t value = 0;
  if (!TryStrToInt(Trim(code), value) || value < 1 || value > count) return false;
  text = texts[value - 1];
  return true;
}

}  // namespace

AnsiString DailyVoucherNameQuery() { return " SELECT MB002 \r FROM ADMMB AS ADMMB \r WHERE MB001='KROP19' "; }

AnsiString DailyRemarksQuery() {
  return " SELECT COPTC.TC056, COPTC.TC057, COPTC.TC015, COPTC.TC052, COPTC.TC053, COPTC.TC054, COPTC.TC055 \r"
         " FROM $$MOCTA AS MOCTA \r"
         " LEFT JOIN $$COPTC AS COPTC ON MOCTA.TA026=COPTC.TC001 AND MOCTA.TA027=COPTC.TC002 \r"
         " WHERE MOCTA.TA001=:TA001 AND MOCTA.TA002=:TA002 ";
}

AnsiString DailyPlanQuery() {
  // In date order, as the plan reads.
  return "SELECT TY003,TY004,TY008,TY006,TY007,TY005 FROM $$MOCTY AS MOCTY WHERE TY001=:TA001 AND TY002=:TA002 "
         "ORDER BY TY003";
}

AnsiString DailyMaterialLinesQuery(bool detail) {
  // DetailPrint stays true whatever detail says, which keeps the column list the same both ways;
  // only the closing condition, 1=1 or 1=2, decides whether rows come back.
  TKrop19SQLChoices choices;
  choices.DetailPrint = true;
  const TKrop19SQLParts parts = BuildKrop19SQL(choices, -1, Variant());
  return parts.Select + parts.From + parts.Extra + "WHERE TB001=:TA001 AND TB002=:TA002 AND " +
         (detail ? "1=1" : "1=2");
}

bool MaterialTypeText(const AnsiString& code, AnsiString& text) {
  static const char* const texts[] = {"直接材料", "间接材料", "供应商供料", "不发料", "客户供料"};
  return CodeText(code, texts, 5, text);
}

bool ItemKindText(const AnsiString& code, AnsiString& text) {
  static const char* const texts[] = {"工程品号", "正式品号"};
  return CodeText(code, texts, 2, text);
}
