/*
 * Layouts are rows of $$WARRANT, found by NT001 and NT002. Replacing one takes two calls:
 * RunUpdFlagSQL writes the user and time into NT007 and NT008 if the client's version still
 * matches, then RunInsUpdSQL accepts only that user's mark and clears it as it stores the new
 * text. The lock conditions stand in the WHERE clauses, so the number of rows changed tells
 * whether the caller held or got the lock.
 */
#include "peers/appserver/StoredLayouts.h"

#include "peers/appserver/ServerText.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"

namespace {

// TDateTime counts in days, so StaleStamp subtracts 30 / 1440, about 0.0208.
constexpr double LockMinutes = 30;

// Year first and fixed in width, so comparing stamps as text orders them by time; the NT008 < ?
// conditions depend on that.
AnsiString Stamp(TDateTime moment) { return FormatDateTime("yyyymmddhhnnss", moment); }

// Locks older than this stamp may be taken over.
AnsiString StaleStamp() { return Stamp(Now() - LockMinutes / (24 * 60)); }

// Line breaks go between items only: the lines a and b give "a\r\nb", with none at the end, and an
// empty array gives an empty text.
AnsiString LayoutText(const Variant& lines) {
  const Variant& value = lines.Deref();
  if (!value.IsArray()) return Utf8Of(value);
  AnsiString text;
  std::vector<Variant> items = ArrayItems(value);
  for (size_t i = 0; i < items.size(); ++i) text += (i ? "\r\n" : "") + Utf8Of(items[i]);
  return text;
}

// The limit counts bytes after conversion, not characters: ten Chinese characters at two bytes
// each just fit, eleven do not.
bool NameFits(const AnsiString& name) { return WideToAnsi(WideFromUtf8(name.data(), name.size()), 936).size() <= 20; }

}  // namespace

int GetBlobField(TServerSession& session, const Variant& keys, Variant& result) {
  session.RequireSignedIn();
  std::vector<Variant> items = ArrayItems(keys);
  TRowSet rows = session.Query("SELECT NT003, NT004 FROM $$WARRANT WHERE NT001 = ? AND NT002 = ?",
                               {WideVariant(ItemText(items, 0)), WideVariant(ItemText(items, 1))}, 1);
  if (rows.Rows.empty()) {
    result = Variant::Null();
    return 0;
  }
  result = VarArrayOf({rows.Rows[0][0], rows.Rows[0][1]});
  return 1;
}

int RunUpdFlagSQL(TServerSession& session, const Variant& keys) {
  session.RequireSignedIn();
  std::vector<Variant> items = ArrayItems(keys);
  // Testing and locking in one UPDATE keeps two users from both finding the layout free. A user
  // who already holds the lock gets it again with a fresh time.
  int64_t locked = session.Execute(
      "UPDATE $$WARRANT SET NT007 = ?, NT008 = ? WHERE NT001 = ? AND NT002 = ? AND NT003 = ? "
      "AND (NT007 = '' OR NT007 = ? OR NT008 < ?)",
      {WideVariant(session.UserID()), WideVariant(Stamp(Now())), WideVariant(ItemText(items, 2)),
       WideVariant(ItemText(items, 3)), WideVariant(ItemText(items, 1)), WideVariant(session.UserID()),
       WideVariant(StaleStamp())});
  return locked > 0 ? 1 : -1;
}

int RunInsUpdSQL(TServerSession& session, bool update, const Variant& lines, const Variant& header, int sizeKB) {
  session.RequireSignedIn();
  std::vector<Variant> items = ArrayItems(header);
  AnsiString text = LayoutText(lines);
  AnsiString options = items.size() > 6 ? Utf8Of(items[6]) : AnsiString();
  if (update) {
    // The lock's age is not tested here: a user may still replace after 30 minutes unless someone
    // else took the lock over, in which case no row matches and the answer is -1.
    int64_t replaced = session.Execute(
        "UPDATE $$WARRANT SET NT003 = ?, NT004 = ?, NT005 = ?, NT006 = ?, NT007 = '', NT008 = '', "
        "MODIFIER = ?, MODI_DATE = ? WHERE NT001 = ? AND NT002 = ? AND NT007 = ?",
        {WideVariant(ItemText(items, 3)), WideVariant(text), Variant(static_cast<int32_t>(sizeKB)),
         WideVariant(options), WideVariant(session.UserID()), WideVariant(TServerSession::Today()),
         WideVariant(ItemText(items, 4)), WideVariant(ItemText(items, 5)), WideVariant(session.UserID())});
    return replaced > 0 ? 1 : -1;
  }
  // Class and name stand at 3 and 4 in an insert's header, but at 4 and 5 in a replace's, where 3
  // is the new version.
  AnsiString layoutClass = ItemText(items, 3), name = ItemText(items, 4);
  if (layoutClass.empty() || !NameFits(name)) return -1;
  return InTransaction(session.Storage(), [&] {
    bool exists = !session
                       .Query("SELECT 1 FROM $$WARRANT WHERE NT001 = ? AND NT002 = ?",
                              {WideVariant(layoutClass), WideVariant(name)}, 1)
                       .Rows.empty();
    // Returning from the block still commits, but nothing has been written by then.
    if (exists) return -1;
    session.Execute(
        "INSERT INTO $$WARRANT (NT001, NT002, NT003, NT004, NT005, NT006, COMPANY, CREATOR, USR_GROUP, "
        "CREATE_DATE, FLAG) VALUES (?, ?, '1', ?, ?, ?, ?, ?, ?, ?, 1)",
        {WideVariant(layoutClass), WideVariant(name), WideVariant(text), Variant(static_cast<int32_t>(sizeKB)),
         WideVariant(options), WideVariant(session.CompanyID()), WideVariant(session.UserID()),
         WideVariant(session.UserGroup()), WideVariant(TServerSession::Today())});
    return 1;
  });
}

int RunDeleteSQL(TServerSession& session, const Variant& keys) {
  session.RequireSignedIn();
  std::vector<Variant> items = ArrayItems(keys);
  // 0 means either that no such layout exists or that another user's lock is still fresh.
  return static_cast<int>(
      session.Execute("DELETE FROM $$WARRANT WHERE NT001 = ? AND NT002 = ? AND (NT007 = '' OR NT007 = ? OR NT008 < ?)",
                      {WideVariant(ItemText(items, 0)), WideVariant(ItemText(items, 1)), WideVariant(session.UserID()),
                       WideVariant(StaleStamp())}));
}
