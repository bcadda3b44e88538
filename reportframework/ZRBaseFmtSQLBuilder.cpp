// The layout's hooks around its SQL builder: the base parts handed over, the
// fields the layout shows, the extended statement, the relation library and
// the option values stored with a layout.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "library/BtChkBox.h"
#include "library/LibStrs.h"
#include "library/QxRadioGroup.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/SocketConnection.h"
#include "platform/libs/joinsmith/Joinsmith.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/ZRSQLBuilder.h"
#include "platform/runtime/DynLib.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRBaseOptF.h"
#include "reportframework/ZRSQLText.h"

namespace {
// Extends a layout's base statement through SQLReBuilder and checks the outcome before it is used.
// The base parts go to the builder first; ApplyExtendedSQL later swaps those parts inside a
// finished statement for the extended ones, and keeps the original when KeepsTheStatement refuses
// the result. Other methods collect what the builder or a stored layout needs: field names with
// their hints, and the states of the option form's controls. RunJoinsmith lends the builder to a
// library loaded for that one call. A missing builder is tolerated throughout: calls to it are
// skipped or get a neutral answer.
constexpr const char* AlertLogName = "ZRBASE";

void ShowError(TfrmZRBaseFmt& layout, const AnsiString& text) {
  TDialogRequest request;
  request.Kind = mtError;
  request.Caption = layout.Caption();
  request.Text = text;
  GetUIDriver().MessageDialog(request);
}

// Every occurrence of pattern, in exact case; an empty pattern changes nothing.
void ReplaceEvery(AnsiString& text, const AnsiString& pattern, const AnsiString& replacement) {
  // An empty pattern is found at every position, so the loop below would never end.
  if (pattern.empty()) return;
  // The search resumes behind the inserted text, so a replacement that contains the pattern is not
  // expanded again. With "A" replaced by "A,B", "A C A" becomes "A,B C A", the search goes on at 3
  // and finds the last "A" at 6.
  for (size_t at = text.find(pattern); at != AnsiString::npos; at = text.find(pattern, at + replacement.size()))
    text.replace(at, pattern.size(), replacement);
}

// The statement's own condition: from its WHERE to the clause after it.
AnsiString WhereClause(const AnsiString& sql) {
  const size_t where = FindSQLKeyword(sql, "WHERE");
  if (where == AnsiString::npos) return AnsiString();
  const AnsiString rest = sql.substr(where);
  // The result keeps the word WHERE: "SELECT A FROM T WHERE A=1 ORDER BY A" gives "WHERE A=1".
  // With no later clause the rest of the statement is taken.
  return Trim(rest.substr(0, FindFirstSQLKeyword(rest, {"GROUP", "HAVING", "ORDER", "UNION"})));
}

// The tables after the statement's top-level FROM and JOIN words that are not the company's ("$$").
std::multiset<AnsiString> OtherTables(const AnsiString& sql) {
  const AnsiString top = TopLevelSQL(sql);
  // A multiset counts repeats, so joining a table twice differs from joining it once.
  std::multiset<AnsiString> tables;
  for (const char* keyword : {"FROM", "JOIN"})
    for (size_t at = FindSQLKeyword(top, keyword); at != AnsiString::npos; at = FindSQLKeyword(top, keyword, at + 1)) {
      size_t start = at + std::strlen(keyword);
      while (start < top.size() && std::isspace(static_cast<unsigned char>(top[start]))) ++start;
      size_t end = start;
      while (end < top.size() && !std::isspace(static_cast<unsigned char>(top[end]))) ++end;
      // The name runs to the next white space and is stored in upper case, so case alone makes no
      // difference. "FROM $$AAA JOIN dbo.Rate" yields just "DBO.RATE".
      const AnsiString table = top.substr(start, end - start);
      if (table.compare(0, 2, "$$") != 0) tables.insert(UpperCase(table));
    }
  return tables;
}

// An extension stays one SELECT over the company's tables and keeps the statement's condition, so the
// user's data rights still apply.
bool KeepsTheStatement(const AnsiString& original, const AnsiString& extended) {
  if (!StartsWithSQLWords(extended, {"SELECT"})) return false;
  // A semicolon at the top level would start a second statement.
  if (TopLevelSQL(extended).find(';') != AnsiString::npos) return false;
  const std::multiset<AnsiString> before = OtherTables(original);
  const std::multiset<AnsiString> after = OtherTables(extended);
  // Both sets are sorted, as std::includes requires. The extension may drop one of the other
  // tables but may not add one, nor use one more often than the original does.
  if (!std::includes(before.begin(), before.end(), after.begin(), after.end())) return false;
  const AnsiString condition = WhereClause(original);
  // The condition must reappear character for character, so even changed spacing inside it refuses
  // the extension. A statement without WHERE passes this test.
  return condition.empty() || extended.find(condition) != AnsiString::npos;
}
}  // namespace

bool TfrmZRBaseFmt::CheckBaseSQL(const AnsiString& selectPart, const AnsiString& fromPart, const AnsiString& orderPart,
                                 const AnsiString& groupPart, const AnsiString& wherePart,
                                 const AnsiString& extraPart) {
  // Without a builder no base statement is accepted.
  return SQLReBuilder && SQLReBuilder->CheckBaseSQL(selectPart, fromPart, orderPart, groupPart, wherePart, extraPart);
}

// A missing builder counts as an empty statement, so callers need no null test of their own.
bool TfrmZRBaseFmt::IsSQLNull() { return !SQLReBuilder || SQLReBuilder->IsSQLNull(); }

void TfrmZRBaseFmt::SetBaseSQL(const AnsiString& selectPart, const AnsiString& fromPart, bool designFlag,
                               const AnsiString& orderPart, const AnsiString& groupPart, const AnsiString& wherePart,
                               const AnsiString& extraPart) {
  if (SQLReBuilder)
    SQLReBuilder->SetBaseSQL(selectPart, fromPart, designFlag, orderPart, groupPart, wherePart, extraPart);
}

void TfrmZRBaseFmt::InitZRInfo(const AnsiString& programCode, const AnsiString& userID, const AnsiString& mainTable,
                               const AnsiString& companyDB, const AnsiString& companyID) {
  if (!SQLReBuilder) return;
  SQLReBuilder->InitZRInfo(programCode, userID, mainTable, companyDB, companyID);
  // The list is written straight into the builder's own string. The call is virtual, so a layout's
  // override decides what the builder sees.
  GetDBFieldList(this, SQLReBuilder->DBFieldsInUse);
}

// Writes field and hint in turn, each closed by the character 3. An empty hint still gets its
// closing character, so the pairs stay aligned for whoever splits the text.
void TfrmZRBaseFmt::GetDBFieldList(TComponent* container, AnsiString& text) {
  text.clear();
  for (int i = 0; i < container->ComponentCount(); ++i)
    if (auto* dbText = As<TQRDBText>(container->Components(i)))
      text += dbText->DataField + '\x03' + dbText->Hint + '\x03';
}

void TfrmZRBaseFmt::ApplyExtendedSQL(const Variant& sql, Variant& extended) {
  // Set first, so each early return below hands back the statement unchanged.
  extended = sql;
  if (!SQLReBuilder || !SQLReBuilder->InUse()) return;
  const AnsiString original = sql.AsString();
  AnsiString text = original;
  // The parts are matched as exact text, one after the other on the same string; a part that does
  // not occur in the statement leaves it as it is. Group and order are trimmed before the search,
  // so blanks around the builder's text do not prevent a match.
  ReplaceEvery(text, SQLReBuilder->BaseSelect(), SQLReBuilder->GetExtendedSelect());
  ReplaceEvery(text, SQLReBuilder->BaseJoin(), SQLReBuilder->GetExtendedJoin());
  ReplaceEvery(text, Trim(SQLReBuilder->GetSQLGroup()), SQLReBuilder->GetExtendedGroup());
  ReplaceEvery(text, Trim(SQLReBuilder->GetSQLOrder()), SQLReBuilder->GetExtendedOrder());
  // The comparison is with the untouched original, after all four replacements. A refused text
  // goes to the alert log and the report runs on the original.
  if (!KeepsTheStatement(original, text)) {
    WriteToAlertFile(AlertLogName, "extension refused: " + text, "D");
    return;
  }
  extended = Variant(text);
}

void TfrmZRBaseFmt::RunJoinsmith() {
  // ClientPath may come with or without its closing backslash.
  const AnsiString path = IncludeTrailingPathDelimiter(ClientPath) + "c_qxbin\\Joinsmith.dll";
  HMODULE library = LoadLibrary(path);
  if (!library) {
    ShowError(*this, "DLL Call Error");
    return;
  }
  // From here on the library is loaded, so each way out has to free it.
  auto getSQLFixed = reinterpret_cast<TGetSQLFixedProc>(GetProcAddress(library, "GetSQLFixed"));
  if (!getSQLFixed) {
    ShowError(*this, "Create Joinsmith Internal Error");
    FreeLibrary(library);
    return;
  }
  if (SQLReBuilder && SQLReBuilder->InUse()) {
    TClientDataSet* data = nullptr;
    try {
      // Created without an owner, so it must be freed by hand below. The exception is caught here
      // so that the cleanup still runs.
      data = New<TClientDataSet>(nullptr);
      if (TfrmBaseGene* owner = OptionForm()) data->SetRemoteServer(owner->MainMidas);
      data->ProviderName = "pvdTemp";
      getSQLFixed(this, SQLReBuilder, data);
    } catch (const std::exception&) {
      ShowError(*this, "Create Joinsmith Error");
    }
    // The data set goes before the library is unloaded, while code it may still refer to is in
    // memory.
    if (data) data->Free();
  }
  FreeLibrary(library);
}

// Turns the option form's condition list into one "item=value" line per control found. The items
// "cboType:x;chkAll:y", with the third entry chosen and the box checked, give "cboType:x=2" and
// "chkAll:y=1". The text before the colon names the control, but the whole item is kept on the
// line.
void TfrmZRBaseFmt::GetOptionValues(AnsiString& text) {
  text.clear();
  const auto* owner = As<TfrmZRBaseOpt>(Owner());
  if (!owner || !SQLReBuilder || !SQLReBuilder->InUse() || Trim(owner->OptionConditionList).empty()) return;
  TStringList lines;
  AnsiString items = owner->OptionConditionList;
  while (!items.empty()) {
    const AnsiString item = CutToken(items, ";");
    const AnsiString name = Trim(GetToken(item, ":", 1));
    // An item without a name, or naming no control of a kind listed below, is left out and the
    // loop goes on.
    TComponent* control = name.empty() ? nullptr : const_cast<TfrmZRBaseOpt*>(owner)->FindComponent(name);
    AnsiString value;
    if (auto* combo = As<TCustomComboBox>(control))
      value = IntToStr(combo->ItemIndex());
    else if (auto* group = As<TRadioGroupBase>(control))
      value = IntToStr(group->ItemIndex());
    else if (auto* bitCheck = As<TBitCheckBox>(control))
      value = bitCheck->Checked() ? "1" : "0";
    else if (auto* check = As<TCustomCheckBox>(control))
      value = check->Checked() ? "1" : "0";
    else
      continue;
    lines.Add(item + "=" + value);
  }
  // TrimRight removes the line break that the list puts after its last line.
  text = lines.Count() == 0 ? AnsiString() : TrimRight(lines.Text());
}
