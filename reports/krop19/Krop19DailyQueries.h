#pragma once
// The queries the daily-production layouts send while they print, and the
// texts of the material-line codes they print. The order's keys travel as
// the parameters :TA001 and :TA002.
#include "platform/runtime/Strings.h"

// The program's voucher name (MB002 of ADMMB).
AnsiString DailyVoucherNameQuery();
// The order's daily plan in date order: TY003, TY004, TY008, TY006, TY007, TY005.
AnsiString DailyPlanQuery();
// The customer order's marks and remarks of the order: TC056, TC057, TC015,
// TC052 to TC055; one row, empty for an order without customer order.
AnsiString DailyRemarksQuery();
// The order's material lines with every column of the report's statement;
// without Detail no line, but all the columns.
AnsiString DailyMaterialLinesQuery(bool detail);

// The text of a material type (TB011) or item kind (TBC03) code, before
// conversion for display: an empty code gives an empty text; false for a
// code that has no text, which keeps the label's own caption.
bool MaterialTypeText(const AnsiString& code, AnsiString& text);
bool ItemKindText(const AnsiString& code, AnsiString& text);
