/*
 * Turns a client's SQL text into the text the storage runs, by splitting it into tokens, changing
 * a few of them and joining them all again. TranslateClientSql drives the steps in a fixed order:
 * Tokenize, Normalize, the check for a second statement, for SQLite the TJoinScope pass, and last
 * the numbering of the placeholders. The later steps rely on quoted texts and comments being
 * single tokens by then, so that nothing inside them is taken for a keyword, a semicolon or a
 * placeholder.
 */
#include "peers/appserver/SqlText.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"

namespace {

enum class TTokenKind { Space, Word, Literal, Param, Symbol };

struct TToken {
  TTokenKind Kind;
  AnsiString Text;
  AnsiString TableName;  // for a rewritten "$$NAME": NAME
  AnsiString ParamName;  // for a parameter: its name, empty for "?"
};

// Bytes from 0x80 up count as letters, so a UTF-8 name outside ASCII stays one word without being
// decoded.
bool IsWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '#' || c == '@' || c >= 0x80; }
bool IsWordChar(unsigned char c) { return IsWordStart(c) || std::isdigit(c) || c == '$'; }

// Makes a single pass in which each branch takes one token and moves i past it. Apart from the
// bracket and "$$" rewrites, the tokens' texts joined give sql back, so a character that fits no
// rule can become a one-character Symbol without loss. An unclosed quote or block comment runs to
// the end of the text.
std::vector<TToken> Tokenize(const AnsiString& sql, const AnsiString& companySchema) {
  std::vector<TToken> tokens;
  size_t i = 0, n = sql.size();
  auto take = [&](TTokenKind kind, size_t end) {
    tokens.push_back({kind, sql.substr(i, end - i), "", ""});
    i = end;
  };
  while (i < n) {
    unsigned char c = sql[i];
    if (std::isspace(c)) {
      size_t end = i;
      while (end < n && std::isspace(static_cast<unsigned char>(sql[end]))) ++end;
      take(TTokenKind::Space, end);
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      size_t end = sql.find('\n', i);
      take(TTokenKind::Space, end == AnsiString::npos ? n : end);
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t end = sql.find("*/", i + 2);
      take(TTokenKind::Space, end == AnsiString::npos ? n : end + 2);
    } else if (c == '\'' || c == '"') {
      size_t end = i + 1;
      while (end < n) {
        if (sql[end] == static_cast<char>(c)) {
          if (end + 1 < n && sql[end + 1] == static_cast<char>(c)) {
            end += 2;
            continue;
          }
          ++end;
          break;
        }
        ++end;
      }
      take(c == '\'' ? TTokenKind::Literal : TTokenKind::Word, end);
    } else if (c == '[') {
      size_t close = sql.find(']', i);
      AnsiString inner = sql.substr(i + 1, close == AnsiString::npos ? AnsiString::npos : close - i - 1);
      size_t end = close == AnsiString::npos ? n : close + 1;
      // Only a plain identifier loses its brackets. For others, such as [A B], the "[" alone
      // becomes a Symbol and the scan goes on inside.
      if (IsSqlIdentifier(inner)) {
        tokens.push_back({TTokenKind::Word, inner, "", ""});
        i = end;
      } else {
        take(TTokenKind::Symbol, i + 1);
      }
    } else if (c == '$' && i + 2 < n && sql[i + 1] == '$' && IsWordStart(sql[i + 2])) {
      size_t end = i + 2;
      while (end < n && IsWordChar(sql[end])) ++end;
      AnsiString name = sql.substr(i + 2, end - i - 2);
      tokens.push_back({TTokenKind::Word, companySchema + "." + name, name, ""});
      i = end;
    } else if (IsWordStart(c)) {
      size_t end = i;
      while (end < n && IsWordChar(sql[end])) ++end;
      take(TTokenKind::Word, end);
    } else if (std::isdigit(c)) {
      size_t end = i;
      while (end < n && (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '.')) ++end;
      take(TTokenKind::Literal, end);
    } else if (c == '?') {
      tokens.push_back({TTokenKind::Param, "?", "", ""});
      ++i;
    } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
      // Taken as a pair so that a cast such as X::INT does not give a placeholder named INT.
      take(TTokenKind::Symbol, i + 2);
    } else if (c == ':' && i + 1 < n && IsWordStart(sql[i + 1])) {
      size_t end = i + 1;
      while (end < n && IsWordChar(sql[end])) ++end;
      tokens.push_back({TTokenKind::Param, sql.substr(i, end - i), "", sql.substr(i + 1, end - i - 1)});
      i = end;
    } else {
      take(TTokenKind::Symbol, i + 1);
    }
  }
  return tokens;
}

bool IsWord(const TToken& token, const char* word) {
  return token.Kind == TTokenKind::Word && SameText(token.Text, word);
}

bool IsSymbol(const TToken& token, char c) {
  return token.Kind == TTokenKind::Symbol && token.Text.size() == 1 && token.Text[0] == c;
}

// "X..NAME" as one word "X.NAME"; "WITH (NOLOCK)" dropped.
std::vector<TToken> Normalize(std::vector<TToken> tokens) {
  std::vector<TToken> out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    TToken& token = tokens[i];
    if (token.Kind == TTokenKind::Word && i + 3 < tokens.size() && IsSymbol(tokens[i + 1], '.') &&
        IsSymbol(tokens[i + 2], '.') && tokens[i + 3].Kind == TTokenKind::Word) {
      out.push_back({TTokenKind::Word, token.Text + "." + tokens[i + 3].Text, tokens[i + 3].Text, ""});
      i += 3;
      continue;
    }
    if (IsWord(token, "WITH")) {
      size_t j = i + 1;
      auto skipSpace = [&] {
        while (j < tokens.size() && tokens[j].Kind == TTokenKind::Space) ++j;
      };
      skipSpace();
      if (j < tokens.size() && IsSymbol(tokens[j], '(')) {
        ++j;
        skipSpace();
        if (j < tokens.size() && IsWord(tokens[j], "NOLOCK")) {
          ++j;
          skipSpace();
          if (j < tokens.size() && IsSymbol(tokens[j], ')')) {
            // One blank takes its place so that the words on both sides do not run together. A
            // WITH that opens a common table expression fails these tests and is kept.
            out.push_back({TTokenKind::Space, " ", "", ""});
            i = j;
            continue;
          }
        }
      }
    }
    out.push_back(std::move(token));
  }
  return out;
}

const std::set<AnsiString>& ClauseEndWords() {
  static const std::set<AnsiString> words{"WHERE",     "GROUP", "ORDER",  "HAVING", "UNION",  "EXCEPT",
                                          "INTERSECT", "LIMIT", "WINDOW", "FETCH",  "OFFSET", "FOR"};
  return words;
}

const std::set<AnsiString>& JoinWords() {
  static const std::set<AnsiString> words{"LEFT", "RIGHT", "FULL", "INNER", "CROSS", "OUTER", "NATURAL", "JOIN"};
  return words;
}

struct TTableRef {
  AnsiString Alias;
  const TTableDef* Table;
};

// Gives bare columns of ON conditions the alias of the one table in scope
// that has them (see the header).
class TJoinScope {
 public:
  explicit TJoinScope(std::vector<TToken>& tokens) : tokens_(tokens) {
    int depth = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].Kind == TTokenKind::Space) continue;
      // The depth falls before a ")" is recorded and rises after a "(" is, so both carry the depth
      // outside them: A ( B ) C gives 0 0 1 0 0.
      if (IsSymbol(tokens[i], ')')) --depth;
      sig_.push_back(i);
      depth_.push_back(depth);
      if (IsSymbol(tokens[i], '(')) ++depth;
    }
  }

  void Apply() {
    // Subqueries are covered too, since a FROM at any depth starts its own pass, bounded by the
    // depth it stands at.
    for (size_t p = 0; p < sig_.size(); ++p)
      if (IsWord(At(p), "FROM")) FixFromClause(p + 1, depth_[p]);
  }

 private:
  TToken& At(size_t p) { return tokens_[sig_[p]]; }
  AnsiString Upper(size_t p) { return At(p).Kind == TTokenKind::Word ? UpperCase(At(p).Text) : AnsiString(); }
  bool EndsClause(size_t p, int depth) {
    return depth_[p] < depth || (depth_[p] == depth && ClauseEndWords().count(Upper(p)));
  }
  bool EndsCondition(size_t p, int depth) {
    return EndsClause(p, depth) || (depth_[p] == depth && (JoinWords().count(Upper(p)) || IsSymbol(At(p), ',')));
  }
  size_t SkipGroup(size_t p) {  // p at "(": the position after its ")"
    int depth = depth_[p];
    ++p;
    while (p < sig_.size() && depth_[p] > depth) ++p;
    return p + 1;
  }

  // Walks one FROM clause, collecting its tables and the token ranges of its ON conditions, and
  // changes names only once the whole list is known, because a table joined later decides whether
  // a column is ambiguous.
  void FixFromClause(size_t p, int depth) {
    std::vector<TTableRef> refs;
    struct TCondition {
      size_t Begin, End, Scope;
    };
    std::vector<TCondition> conditions;
    bool known = true;
    while (p < sig_.size() && !EndsClause(p, depth)) {
      AnsiString word = Upper(p);
      if (JoinWords().count(word) || IsSymbol(At(p), ',')) {
        ++p;
      } else if (word == "ON") {
        size_t begin = ++p;
        while (p < sig_.size() && !EndsCondition(p, depth)) ++p;
        // refs.size() is the number of tables listed up to this ON, which Qualify uses as the
        // limit of the condition's scope.
        conditions.push_back({begin, p, refs.size()});
      } else if (word == "USING") {
        ++p;
        if (p < sig_.size() && IsSymbol(At(p), '(')) p = SkipGroup(p);
      } else {
        TTableRef ref{"", nullptr};
        if (IsSymbol(At(p), '(')) {
          p = SkipGroup(p);
          // The columns of a derived table, or of a table missing from the schema, are unknown
          // here, so the whole clause is left alone.
          known = false;
        } else {
          AnsiString name = At(p).TableName.empty() ? At(p).Text : At(p).TableName;
          ++p;
          // Of a dotted name the last part is kept, which also serves as the alias when none is
          // written.
          while (p + 1 < sig_.size() && IsSymbol(At(p), '.') && At(p + 1).Kind == TTokenKind::Word) {
            name = At(p + 1).Text;
            p += 2;
          }
          ref.Alias = name;
          ref.Table = FindTable(name);
          if (!ref.Table) known = false;
        }
        if (p < sig_.size() && Upper(p) == "AS") ++p;
        if (p < sig_.size() && At(p).Kind == TTokenKind::Word && !EndsCondition(p, depth) && Upper(p) != "ON" &&
            Upper(p) != "USING") {
          ref.Alias = At(p).Text;
          ++p;
        }
        refs.push_back(ref);
      }
    }
    if (!known) return;
    for (const TCondition& condition : conditions)
      for (size_t q = condition.Begin; q < condition.End; ++q) Qualify(q, refs, condition.Scope);
  }

  void Qualify(size_t q, const std::vector<TTableRef>& refs, size_t scope) {
    TToken& token = At(q);
    if (token.Kind != TTokenKind::Word || !token.TableName.empty()) return;
    if (q > 0 && IsSymbol(At(q - 1), '.')) return;
    if (q + 1 < sig_.size() && (IsSymbol(At(q + 1), '.') || IsSymbol(At(q + 1), '('))) return;
    size_t all = 0, inScope = 0;
    const TTableRef* owner = nullptr;
    for (size_t r = 0; r < refs.size(); ++r) {
      if (!refs[r].Table->FindColumn(token.Text)) continue;
      ++all;
      if (r < scope) {
        ++inScope;
        owner = &refs[r];
      }
    }
    // With all at 1 the name is already clear, and with inScope above 1 it is ambiguous by either
    // scoping rule, which is left for the database to report.
    if (all > 1 && inScope == 1) token.Text = owner->Alias + "." + token.Text;
  }

  std::vector<TToken>& tokens_;
  std::vector<size_t> sig_;  // indexes of the tokens that are not blanks or comments
  std::vector<int> depth_;   // parenthesis depth of each of them
};

}  // namespace

TClientStatement TranslateClientSql(const AnsiString& sql, const AnsiString& companySchema, TSqlDialect dialect) {
  std::vector<TToken> tokens = Normalize(Tokenize(sql, companySchema));

  // A trailing ";" is harmless; anything after one is a second statement.
  while (!tokens.empty() && (tokens.back().Kind == TTokenKind::Space || IsSymbol(tokens.back(), ';')))
    tokens.pop_back();
  for (const TToken& token : tokens)
    if (IsSymbol(token, ';')) throw EOleError("Only one SQL statement may be sent at a time");

  if (dialect == TSqlDialect::Sqlite) TJoinScope(tokens).Apply();

  TClientStatement statement;
  for (TToken& token : tokens) {
    // The first Word, not the first token, so an opening parenthesis or a leading comment does not
    // hide the SELECT.
    if (token.Kind == TTokenKind::Word && statement.Keyword.empty()) statement.Keyword = UpperCase(token.Text);
    if (token.Kind != TTokenKind::Param) {
      statement.Text += token.Text;
      continue;
    }
    // A name seen before reuses its slot while each "?" opens a new one: ":A, ?, :A" becomes "?1,
    // ?2, ?1" on SQLite, with A and an empty name in ParamNames.
    size_t slot = statement.ParamNames.size();
    if (!token.ParamName.empty()) {
      auto same = [&](const AnsiString& name) { return SameText(name, token.ParamName); };
      auto found = std::find_if(statement.ParamNames.begin(), statement.ParamNames.end(), same);
      if (found != statement.ParamNames.end()) slot = static_cast<size_t>(found - statement.ParamNames.begin());
    }
    if (slot == statement.ParamNames.size()) statement.ParamNames.push_back(token.ParamName);
    statement.Text += (dialect == TSqlDialect::Sqlite ? "?" : "$") + IntToStr(static_cast<int64_t>(slot + 1));
  }
  return statement;
}

AnsiString QuoteSqlText(const AnsiString& value) {
  AnsiString quoted = "'";
  for (char c : value) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

// Attach in the SQLite storage puts such a name unquoted into its statements and into a file name,
// so dots, quotes, blanks and slashes must stay excluded.
bool IsSqlIdentifier(const AnsiString& name) {
  if (name.empty() || name.size() > 63) return false;
  unsigned char first = name[0];
  if (!(std::isalpha(first) || first == '_')) return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}
