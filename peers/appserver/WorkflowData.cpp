/*
 * Answers requests for the sign-off rows of workflow forms, either as nested variant arrays or as
 * XML text. Both entry points first require a signed-in session, then let ParseRequest turn the
 * request into form keys and run SignOffRows once for each key. Forms without rows are skipped, so
 * replies can hold fewer entries than the request. Both rely on the column positions and row order
 * fixed by the query in SignOffRows.
 */
#include "peers/appserver/WorkflowData.h"

#include <cctype>
#include <map>

#include "peers/appserver/ServerText.h"
#include "platform/runtime/StrUtils.h"

namespace {

// One requested form. The last four fields select its rows; ProgramID takes no part in the query
// and is only handed back by GetWXData.
struct TFormKey {
  AnsiString ProgramID, FormType, SheetNo, Parameter3, Parameter4;  // UTF-8
};

// Decodes in one pass and never rescans its output, so "&amp;lt;" becomes "&lt;" and not "<": the
// first five characters give "&", then "lt;" is copied as it is. An ampersand that starts none of
// the five entities stays unchanged.
AnsiString DecodeEntities(const AnsiString& text) {
  static const std::pair<const char*, char> entities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};
  AnsiString out;
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&')
      for (auto [entity, c] : entities)
        if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
          out += c;
          i += std::char_traits<char>::length(entity);
          replaced = true;
          break;
        }
    if (!replaced) out += text[i++];
  }
  return out;
}

AnsiString EncodeEntities(const AnsiString& text) {
  AnsiString out;
  for (char c : text) switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  return out;
}

// The attributes of one element's start tag, "name = 'value'" with either quote.
std::map<AnsiString, AnsiString> Attributes(const AnsiString& tag) {
  std::map<AnsiString, AnsiString> attributes;
  size_t i = 0, n = tag.size();
  auto skip = [&] {
    while (i < n && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
  };
  while (i < n) {
    skip();
    size_t start = i;
    while (i < n && (std::isalnum(static_cast<unsigned char>(tag[i])) || tag[i] == '_' || tag[i] == ':')) ++i;
    AnsiString name = tag.substr(start, i - start);
    skip();
    // Parsing stops at the first piece that is not a name followed by "=", and the attributes read
    // so far are kept. Blanks around the equals sign are allowed, so "wfSheetNo ='1'" is read like
    // "wfSheetNo='1'".
    if (name.empty() || i >= n || tag[i] != '=') break;
    ++i;
    skip();
    if (i >= n || (tag[i] != '\'' && tag[i] != '"')) break;
    char quote = tag[i++];
    size_t close = tag.find(quote, i);
    if (close == AnsiString::npos) break;
    // Entities are decoded after the closing quote is found, so an encoded quote cannot end the
    // value early. If a name is repeated, the last value wins.
    attributes[name] = DecodeEntities(tag.substr(i, close - i));
    i = close + 1;
  }
  return attributes;
}

std::vector<TFormKey> ParseRequest(const Variant& request) {
  AnsiString text = Utf8Of(request);
  if (UpperCase(text).find("<FORMSET") == AnsiString::npos) throw EOleError("The workflow request holds no FormSet");
  std::vector<TFormKey> forms;
  for (size_t at = text.find("<Form"); at != AnsiString::npos; at = text.find("<Form", at + 5)) {
    size_t after = at + 5;
    // The search text also matches the start of "<FormSet"; requiring a blank after it rejects
    // that tag, where an "S" follows.
    if (after >= text.size() || !std::isspace(static_cast<unsigned char>(text[after]))) continue;
    size_t end = text.find('>', after);
    if (end == AnsiString::npos) throw EOleError("The workflow request is not well formed");
    AnsiString tag = text.substr(after, end - after);
    if (!tag.empty() && tag.back() == '/') tag.pop_back();
    std::map<AnsiString, AnsiString> attributes = Attributes(tag);
    // Indexing the map yields an empty text for a missing attribute, so an omitted parameter is
    // matched against empty columns instead of being dropped from the condition.
    forms.push_back({attributes["wfProgramID"], attributes["wfFormType"], attributes["wfSheetNo"],
                     attributes["wfParameter3"], attributes["wfParameter4"]});
  }
  return forms;
}

// Columns 0..12 of the reply rows, then the opinion.
TRowSet SignOffRows(TServerSession& session, const TFormKey& form) {
  // The fourteen columns take positions 0 to 13, SG005 being 0, SG011 being 6 and SG018 being 13.
  // Both callers index by position, so a change to this list must be carried into them.
  return session.Query(
      "SELECT SG005, SG006, SG007, SG008, SG009, SG010, SG011, SG012, SG013, SG014, SG015, SG016, SG017, SG018 "
      "FROM $$WXSIGN WHERE SG001 = ? AND SG002 = ? AND SG003 = ? AND SG004 = ? ORDER BY SG005, SG006, SG007",
      {WideVariant(form.FormType), WideVariant(form.SheetNo), WideVariant(form.Parameter3),
       WideVariant(form.Parameter4)});
}

}  // namespace

Variant GetWXData(TServerSession& session, const Variant& request) {
  session.RequireSignedIn();
  std::vector<Variant> records;
  for (const TFormKey& form : ParseRequest(request)) {
    TRowSet rows = SignOffRows(session, form);
    // Without this test the row bound below would be 0 to -1.
    if (rows.Rows.empty()) continue;
    // Bounds are inclusive and the column comes first: three rows give 0..12 by 0..2, and At(6, 2)
    // is the state in the third row. The opinion at position 13 is left out.
    Variant table = Variant::CreateArray({{0, 12}, {0, static_cast<int>(rows.Rows.size()) - 1}});
    for (size_t r = 0; r < rows.Rows.size(); ++r)
      for (int c = 0; c <= 12; ++c) table.At(c, static_cast<int>(r)) = rows.Rows[r][c];
    records.push_back(VarArrayOf({WideVariant(form.ProgramID), WideVariant(form.FormType), WideVariant(form.SheetNo),
                                  WideVariant(form.Parameter3), WideVariant(form.Parameter4), table}));
  }
  // Slot 0 holds the count and the records start at 1, so two records make an array 0..2. With no
  // records the reply is still an array, holding just the number 0.
  Variant reply = Variant::CreateArray({{0, static_cast<int>(records.size())}});
  reply[0] = Variant(static_cast<int32_t>(records.size()));
  for (size_t i = 0; i < records.size(); ++i) reply[static_cast<int>(i + 1)] = std::move(records[i]);
  return reply;
}

Variant GetWebserviceWXData(TServerSession& session, const Variant& request, const Variant&) {
  session.RequireSignedIn();
  AnsiString xml = "<FormSet>";
  for (const TFormKey& form : ParseRequest(request)) {
    TRowSet rows = SignOffRows(session, form);
    if (rows.Rows.empty()) continue;
    AnsiString steps;
    for (const Variant& row : rows.Rows) {
      // gate, branch, signer, title, state, signing time, opinion
      const int columns[] = {0, 1, 10, 12, 6, 5, 13};
      AnsiString step;
      for (int c : columns) step += (step.empty() ? "" : "  ") + Utf8Of(row[c]);
      steps += step + "||";
    }
    // Every step ends in "||", so the state of the last row follows without a separator of its
    // own: two steps give "step||step||state". That last row is the latest step only because the
    // query sorts by SG005, SG006 and SG007. The whole text is encoded once, which leaves the bars
    // and blanks as they are.
    xml += "<Form wfFormType='" + EncodeEntities(form.FormType) + "' wfSheetNo='" + EncodeEntities(form.SheetNo) +
           "'>" + EncodeEntities(steps + Utf8Of(rows.Rows.back()[6])) + "</Form>";
  }
  return WideVariant(xml + "</FormSet>");
}
