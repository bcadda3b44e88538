/*
 * Keeps users' condition schemes as rows of CONSCHEME, found by name, user and program. The
 * members that work on a named scheme require a signed-in session, build a key from the caller's
 * array with KeyOf and pass it through CheckKey before any SQL runs. Storing and renaming look up
 * and write inside one transaction, so the answer about an existing name still holds when the row
 * is written. Loading touches no rows here and only prepares the provider.
 */
#include "peers/appserver/ConditionSchemes.h"

#include "peers/appserver/ServerText.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/StrUtils.h"

namespace {

struct TSchemeKey {
  AnsiString Name, User, Program;  // UTF-8
};

Variant Answer(const char16_t* reason = u"") { return Variant(reason); }

// Empty when the key may be used by this session, else the reason. The
// user is then written as the session has it.
const char16_t* CheckKey(const TServerSession& session, TSchemeKey& key) {
  if (key.Name.empty()) return u"方案名称不可空白";
  // Counted in code page 936, not in UTF-8: ten Chinese characters are 20 bytes there and pass,
  // though UTF-8 needs 30; an eleventh is refused.
  if (WideToAnsi(WideFromUtf8(key.Name.data(), key.Name.size()), 936).size() > 20) return u"方案名称长度不可大于20";
  if (!SameText(key.User, session.UserID())) return u"只能存取登录用户自己的条件方案";
  if (key.Program.empty()) return u"缺少程序代号";
  // The comparison above ignores case, but the SQL gets the value as it stands, so the session's
  // spelling replaces the caller's.
  key.User = session.UserID();
  return u"";
}

bool Exists(TServerSession& session, const TSchemeKey& key) {
  return !session
              .Query("SELECT 1 FROM CONSCHEME WHERE NCONDITION = ? AND CREATOR = ? AND PROGRAMME = ?",
                     {WideVariant(key.Name), WideVariant(key.User), WideVariant(key.Program)}, 1)
              .Rows.empty();
}

// The positions are parameters because a scheme to be stored has its date between user and
// program. The program is upper-cased, so abc01 and ABC01 name the same one.
TSchemeKey KeyOf(const std::vector<Variant>& items, size_t name, size_t user, size_t program) {
  return {ItemText(items, name), ItemText(items, user), UpperCase(ItemText(items, program))};
}

// A value that cannot be read as a boolean counts as false, so an unclear flag never overwrites a
// scheme.
bool FlagOf(const Variant& value) {
  try {
    return value.AsBoolean();
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

Variant InsertConTable(TServerSession& session, const Variant& scheme) {
  session.RequireSignedIn();
  std::vector<Variant> items = ArrayItems(scheme);
  TSchemeKey key = KeyOf(items, 0, 1, 3);
  if (const char16_t* reason = CheckKey(session, key); *reason) return Answer(reason);
  AnsiString date = ItemText(items, 2);
  // The last three items are optional; a shorter array stores empty texts and does not overwrite.
  AnsiString properties = items.size() > 4 ? Utf8Of(items[4]) : "", values = items.size() > 5 ? Utf8Of(items[5]) : "";
  bool overwrite = items.size() > 6 && FlagOf(items[6]);
  return InTransaction(session.Storage(), [&] {
    if (Exists(session, key)) {
      if (!overwrite) return Answer(u"方案名称已经存在");
      session.Execute(
          "UPDATE CONSCHEME SET SCONDITION = ?, VCONDITION = ?, CREATE_DATE = ? "
          "WHERE NCONDITION = ? AND CREATOR = ? AND PROGRAMME = ?",
          {WideVariant(properties), WideVariant(values), WideVariant(date), WideVariant(key.Name),
           WideVariant(key.User), WideVariant(key.Program)});
    } else {
      session.Execute(
          "INSERT INTO CONSCHEME (NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, CREATE_DATE) "
          "VALUES (?, ?, ?, ?, ?, ?)",
          {WideVariant(key.Name), WideVariant(key.User), WideVariant(key.Program), WideVariant(properties),
           WideVariant(values), WideVariant(date)});
    }
    return Answer();
  });
}

Variant LoadTable(TServerSession& session, TDataProviders& providers, const Variant& keys) {
  session.RequireSignedIn();
  std::vector<Variant> items = ArrayItems(keys);
  AnsiString user = ItemText(items, 0), program = UpperCase(ItemText(items, 1));
  if (!SameText(user, session.UserID())) return Answer(u"只能存取登录用户自己的条件方案");
  providers.PrepareSchemes(session.UserID(), program);
  return Answer();
}

Variant DeleteConTable(TServerSession& session, const Variant& keys) {
  session.RequireSignedIn();
  TSchemeKey key = KeyOf(ArrayItems(keys), 0, 1, 2);
  if (const char16_t* reason = CheckKey(session, key); *reason) return Answer(reason);
  // The number of deleted rows tells whether the scheme existed, which saves a lookup beforehand.
  int64_t deleted = session.Execute("DELETE FROM CONSCHEME WHERE NCONDITION = ? AND CREATOR = ? AND PROGRAMME = ?",
                                    {WideVariant(key.Name), WideVariant(key.User), WideVariant(key.Program)});
  return deleted > 0 ? Answer() : Answer(u"方案不存在");
}

Variant ExistConTable(TServerSession& session, const Variant& keys) {
  session.RequireSignedIn();
  TSchemeKey key = KeyOf(ArrayItems(keys), 0, 1, 2);
  // A key that fails the check gives false without its reason. CheckKey must run first, as it also
  // puts the session's user into the key that Exists queries.
  return Variant(!*CheckKey(session, key) && Exists(session, key));
}

Variant ChangeConName(TServerSession& session, const Variant& oldKeys, const Variant& newKeys) {
  session.RequireSignedIn();
  TSchemeKey from = KeyOf(ArrayItems(oldKeys), 0, 1, 2), to = KeyOf(ArrayItems(newKeys), 0, 1, 2);
  if (const char16_t* reason = CheckKey(session, from); *reason) return Answer(reason);
  if (const char16_t* reason = CheckKey(session, to); *reason) return Answer(reason);
  // KeyOf has upper-cased both programs, so the plain comparison does not depend on how the caller
  // wrote them.
  if (!SameText(from.User, to.User) || from.Program != to.Program) return Answer(u"只能在同一用户和程序内更名");
  // Answered before the lookups, because the scheme itself would otherwise be found under the new
  // name and the call refused.
  if (from.Name == to.Name) return Answer();
  return InTransaction(session.Storage(), [&] {
    if (!Exists(session, from)) return Answer(u"方案不存在");
    if (Exists(session, to)) return Answer(u"方案名称已经存在");
    session.Execute("UPDATE CONSCHEME SET NCONDITION = ? WHERE NCONDITION = ? AND CREATOR = ? AND PROGRAMME = ?",
                    {WideVariant(to.Name), WideVariant(from.Name), WideVariant(from.User), WideVariant(from.Program)});
    return Answer();
  });
}
