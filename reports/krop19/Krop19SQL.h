#pragma once
// The work-order report's statement, built from the option form's choices
// and condition values (a run from the form) or from the host's keys (a run
// from the host). Kept apart from the form so that the texts can be checked
// on their own and against the application server.
#include <cstdint>

#include "platform/runtime/Strings.h"

class Variant;

// The switches of the option form that shape the statement.
struct TKrop19SQLChoices {
  int32_t SQLKind = 0;      // the application server's dialect: 0 LEFT JOIN, 1 "(+)"
  bool DetailPrint = true;  // chkDetailPrint: one row per material line
  bool DailyPrint = false;  // chkMOCTY: the daily layouts fetch their lines themselves
  int KindIndex = 0;        // cboTA030: 0 in-house, 1 outsourced, -1 none
  int StatusIndex = 0;      // cboTA011
  int ApprovalIndex = 0;    // cboTA013
};

// The parts of the statement, each kept as the report framework keeps its
// SQL parts: trimmed, its keyword in front, one blank behind.
struct TKrop19SQLParts {
  AnsiString Select, From, Extra, Where, OrderBy;

  void SetSelect(const AnsiString& text);
  void SetFrom(const AnsiString& text);
  void SetExtra(const AnsiString& text);
  void SetWhere(const AnsiString& text);
  void SetOrderBy(const AnsiString& text);
  // SELECT, FROM, joins, WHERE and ORDER BY as one text; never a GROUP BY.
  AnsiString Statement() const;
};

// Text as an SQL text literal: in single quotes, each quote inside doubled.
AnsiString QuotedSQLText(const AnsiString& text);

// When Field and Condition are both set, Part := "(" Field Condition ")",
// appended to Where with " and " (or Where := Part when Where is empty).
void AndCondition(AnsiString& where, const AnsiString& field, AnsiString& part, const AnsiString& condition);

// Closes the work-centre condition that "( MOCTA.TA021" opened: the supplier
// range or list of Value joined with " or ", or a lone ")" when Value holds
// no bound.
void AppendOrRangeCondition(AnsiString& where, const AnsiString& field, AnsiString& part, const Variant& value);

// Mode 0: Params are the form's condition values at 1 to 11; mode 1: the
// host's keys, type at 0 and number at 1; any other mode adds no condition.
// An SQL kind other than 0 and 1 sets no SELECT, FROM or joins.
TKrop19SQLParts BuildKrop19SQL(const TKrop19SQLChoices& choices, int32_t mode, const Variant& params);
