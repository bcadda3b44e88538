#pragma once
// What a client's own statements may change (RunFreeSQL and
// UpdatePrintCount): the print and send counts of the work orders and the
// send log ADMTA, in the session's company. The server's members that
// write schemes, stored layouts and workflow rows build their statements
// themselves and are not fenced by this list.
#include <vector>

#include "platform/runtime/Strings.h"

struct TClientWrite {
  AnsiString Table;
  AnsiString Column;  // empty: the whole row may be inserted
};

// Without regard to case. Of the system tables, a client's query may read
// only the programs (ADMMB), as the voucher layout's title does.
bool ClientMayReadSystem(const AnsiString& table);
bool ClientMayInsert(const AnsiString& table);
bool ClientMayUpdate(const AnsiString& table, const AnsiString& column);
const std::vector<TClientWrite>& ClientWrites();
