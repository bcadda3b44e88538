#pragma once
// The suite's small text, token, Variant, date and SQL-condition routines and
// the alert log. Narrow texts are bytes in the machine's code page: lengths
// and positions count bytes and comparisons are case-sensitive unless said
// otherwise, but a search never matches inside a double-byte character (a
// BIG5 trail byte can be "\" or "|"). None of the routines keeps state.
#include <cstdint>
#include <vector>

#include "platform/runtime/Strings.h"

class TStrings;
class Variant;
using TDateTime = double;

// Text routines.

// Pads S on the left to Params[0] bytes with the character whose code is
// Params[1] (a blank when absent); a longer S is returned whole.
AnsiString PadL(const AnsiString& s, const std::vector<int>& params);
// The decimal digits of Value, zero-filled to Width; a minus sign stays in front.
AnsiString ZeroATfirst(int64_t value, int width);
// The N-th token (from 1) of S cut at Sep; empty when there is no such token.
AnsiString GetToken(const AnsiString& s, const AnsiString& sep, int n);
// The number of tokens; 0 for an empty S. Overlapping separators each count.
int NumToken(const AnsiString& s, const AnsiString& sep);
// Answers the text before the first Sep and leaves the text after it in S;
// without a Sep it answers all of S and empties it.
AnsiString CutToken(AnsiString& s, const AnsiString& sep);
// Appends the tokens of S to List (not cleared); a final Sep adds no empty line.
void StringToStrList2(AnsiString s, const AnsiString& sep, TStrings* list);
// Replaces Old by New, and trims when DoTrim is set; nothing is replaced
// when Old is empty or equals New ignoring case. With a shorter New the text
// is searched again from the start until it holds no Old, so a run of Old
// collapses; a New at least as long as Old replaces each occurrence once,
// from left to right, so that the text cannot grow without end.
AnsiString SwapStr(const AnsiString& s, const AnsiString& oldText, const AnsiString& newText, bool doTrim);

// Variant and number routines.

Variant IIF(bool cond, const Variant& trueValue, const Variant& falseValue);
bool IsVarEmptyOrNull(const Variant& v);
// -1, 0 or 1 after both values went through their 15-digit text form; values
// closer than 1e-10 are equal.
int CompareFloat(double a, double b);
// S read as a plain decimal number ("." as the point), else Default.
double StrToFloatDef(const AnsiString& s, double defaultValue);
// True exactly for "127.0.0.1": the application server then runs in-process.
bool IsLocalAddress(const AnsiString& s);

// Code pages and wide text.

// S decoded from CodePage; S in the machine's code page when that gives
// nothing (an empty S or a code page this machine does not know).
WideString StrToWideByCodePage(const AnsiString& s, int codePage);
// A copy of V with every text, also inside arrays at any depth, re-decoded
// from CodePage as wide text. Never raises: a failure leaves V unconverted
// and is written to the "libstrs" alert log.
Variant QXStrToWideString(const Variant& v, int codePage);
// Name, the count in element 0 and elements 1 to count, each followed by
// the character with code 3.
WideString BLVariantToWideString(const AnsiString& name, const Variant& v);
// The Chinese caption of a dialog button name ("Yes", "OK", ...), else S.
AnsiString GetCHTButtonCaption(const AnsiString& s);

// Alert logs: "<folder>\Log\Alert_<Name>_<stamp>[.log]".

// ClientPath, else ServerPath, of HKEY_LOCAL_MACHINE\Software\QXR\Dravello;
// empty when neither is set. Raises ERegistryException for a number value.
AnsiString GetSuitePath();
// The file WriteToAlertFile writes for Name today, beside the host program
// when the registry names no folder; Mode "M" gives a monthly file, "Y" a
// yearly one, anything else a daily one. Empty for a Name that holds a path
// separator.
AnsiString AlertFileName(const AnsiString& name, const AnsiString& mode);
// Appends "[yyyy/mm/dd hh:nn:ss:zzz] Msg" and a line break. False, and
// nothing raised, when the line could not be written.
bool WriteToAlertFile(const AnsiString& name, const AnsiString& msg, const AnsiString& mode);

// Dates. A date value of 0 means no date; date texts are "YYYYMMDD".

// Kind 1 Y-M-D, 2 M-D-Y, 3 D-M-Y, 4 and 5 the Republic-of-China year (two and
// three digits at least) then M-D; only the first character of Sep is used.
AnsiString DateToString(TDateTime date, int kind, const AnsiString& sep);
AnsiString MonthToString(TDateTime date, int kind, const AnsiString& sep);
// The date of an eight-digit text, else 0.
TDateTime TransDateIn(const AnsiString& s);
// True for the empty text and for eight digits forming a date from 17530101 to 99991231.
bool CheckDate(const AnsiString& s);
// V (a date text or a date value) moved by Count years ("Y"), months ("M")
// or days ("D"), as "YYYYMMDD"; empty when V holds no date or the unit is unknown.
AnsiString DateAdd(const Variant& v, const AnsiString& unit, int count);
int DaysInMonth(int year, int month);  // 0 for a month outside 1 to 12
// "<MON>" ... for Kind up to 3, "<一>" ... above; "YYYY/MM/DD" or "YYYYMMDD".
AnsiString QxDayOfWeek(const AnsiString& dateText, int kind);
// The relative date of a date rule. Count, Kind and Days are decimal texts;
// one that is not a number raises EConvertError.
AnsiString UpdateDate(const AnsiString& base, const AnsiString& count, const AnsiString& unit, const AnsiString& kind,
                      const AnsiString& days);
// The Sunday (Kind "1") or Saturday of the week Count weeks from Base.
AnsiString WeekBoundary(const AnsiString& base, const AnsiString& count, const AnsiString& kind);

// SQL conditions.

// 0 for a range [#4, from, to], 1 for a list [#5, row, ...], -1 for a plain value.
int ConditionKind(const Variant& value);
// Appends the condition of Value on Field to Where ("Where " first, then
// " and ") and answers it; empty when Value makes none. Every kind writes
// the values as quoted text literals.
AnsiString SPSQLStr(AnsiString& where, const AnsiString& field, const Variant& value, int kind);
// The data-rights condition for the tables of SQL that the rights list
// names, one clause per appearance; Exclude lists upper-case aliases
// separated by ";" that stay unrestricted.
AnsiString MakeBasePower(const Variant& rights, const AnsiString& dbName, const AnsiString& sql,
                         const AnsiString& exclude);
// The alias under which Table stands; Rest is the statement after the table's name.
AnsiString GetTableAlias(const AnsiString& table, const AnsiString& rest);
