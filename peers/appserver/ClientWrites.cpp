/*
 * Keeps the fixed list of what client statements may write and answers lookups in it by table and
 * column.
 */
#include "peers/appserver/ClientWrites.h"

#include <algorithm>

#include "platform/runtime/StrUtils.h"

const std::vector<TClientWrite>& ClientWrites() {
  // MOCTA.TA031 the print count, MOCTA.TA200 the send count.
  static const std::vector<TClientWrite> writes{{"ADMTA", ""}, {"MOCTA", "TA031"}, {"MOCTA", "TA200"}};
  return writes;
}

bool ClientMayInsert(const AnsiString& table) {
  return std::any_of(ClientWrites().begin(), ClientWrites().end(),
                     [&](const TClientWrite& write) { return write.Column.empty() && SameText(write.Table, table); });
}

// Inserting and updating are granted apart: ADMTA takes inserts but no update of any column, MOCTA
// takes updates of TA031 and TA200 but no insert.
bool ClientMayUpdate(const AnsiString& table, const AnsiString& column) {
  return std::any_of(ClientWrites().begin(), ClientWrites().end(), [&](const TClientWrite& write) {
    return !write.Column.empty() && SameText(write.Table, table) && SameText(write.Column, column);
  });
}

bool ClientMayReadSystem(const AnsiString& table) { return SameText(table, "ADMMB"); }
