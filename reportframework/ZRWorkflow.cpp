/*
 * Fetches the sign-off data of a report's vouchers from the application server and turns it into
 * text lines for each voucher. RequestWorkflowSignOff comes first: it checks the option and the
 * document type, builds one request for the whole data set and stores the answer.
 * LoadWorkflowSignOff then looks up the current voucher in that stored answer without asking the
 * server for it again. The answer is a nested array or, with the web service, XML text, and
 * ParseWorkflowSignOff brings both into the same result. The layout holds the answer between the
 * two steps.
 */
#include "reportframework/ZRWorkflow.h"

#include "frame/Edition.h"
#include "library/CodeConverter.h"
#include "library/LanguageController.h"
#include "library/LibStrs.h"
#include "library/LibXml.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"
#include "platform/report/QRBands.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/xml/XmlDom.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRFormatF.h"

namespace {
constexpr const char* RequestLog = "WXWebservice";
constexpr const char* ReplyLog = "Wendrix_ReturnValue";
// Width in bytes of one signer's entry, shared by the title, name and time lines so that entries
// which fit stand below each other.
constexpr int PaddedWidth = 14;

AnsiString LangText(const AnsiString& key, const AnsiString& defaultText) {
  return GetMessage(dtClient, "TfrmZRFormat", key, defaultText);
}

// Gives at least one part, even for an empty text, so callers may use back() unchecked. Empty
// parts are kept: "A||B||" split at "||" gives "A", "B" and "". The separator must not be empty,
// or the search would never advance.
std::vector<AnsiString> SplitText(const AnsiString& text, const AnsiString& sep) {
  std::vector<AnsiString> parts;
  size_t start = 0;
  for (size_t at = text.find(sep); at != AnsiString::npos; at = text.find(sep, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + sep.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

// FormElement puts the result between single quotes, where a bare quote would end the attribute.
// Working character by character keeps the "&" of an entity just written from being escaped again.
AnsiString XmlAttributeText(const AnsiString& text) {
  AnsiString out;
  for (char c : text) {
    switch (c) {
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
  }
  return out;
}

#if KROP_EDITION != 7
// An XPath string literal of any text: quoted with whichever quote it lacks,
// else pieced together with concat().
AnsiString XPathLiteral(const AnsiString& text) {
  if (text.find('\'') == AnsiString::npos) return "'" + text + "'";
  if (text.find('"') == AnsiString::npos) return "\"" + text + "\"";
  AnsiString out = "concat(";
  bool first = true;
  // XPath 1.0 literals have no escape for quotes, so each single quote becomes a piece of its own
  // in double quotes: A'B"C turns into concat('A', "'", 'B"C').
  for (const AnsiString& piece : SplitText(text, "'")) {
    if (!first) out += ", \"'\", ";
    out += "'" + piece + "'";
    first = false;
  }
  return out + ")";
}
#endif

// The text as an SQL literal, with each single quote doubled so that it cannot end the literal:
// A'B becomes 'A''B'.
AnsiString SqlText(const AnsiString& text) {
  AnsiString out = "'";
  for (char c : text) out += c == '\'' ? AnsiString("''") : AnsiString(1, c);
  return out + "'";
}

// Takes at most four keys by position; missing ones become empty attributes and further ones are
// ignored.
AnsiString FormElement(const std::vector<AnsiString>& keys) {
  const auto key = [&](size_t i) { return i < keys.size() ? XmlAttributeText(keys[i]) : AnsiString(); };
  return " <Form wfProgramID='' " + (" wfFormType='" + key(0) + "' ") + (" wfSheetNo ='" + key(1) + "' ") +
         (" wfParameter3='" + key(2) + "' ") + (" wfParameter4='" + key(3) + "' ") + "/> \r\n";
}

// Counts bytes, so a double-byte character takes two places. A text of the full width or more is
// returned whole.
AnsiString PadLeft(const AnsiString& text, int width) {
  const int length = static_cast<int>(text.size());
  return length >= width ? text : AnsiString(static_cast<size_t>(width - length), ' ') + text;
}

bool ReadNumber(const AnsiString& text, int& value) { return TryStrToInt(Trim(text), value); }

// The run's date style for a time the system's format "yyyy/m/d" reads;
// else the same by character positions; else, when even those are no
// numbers, the time as it came.
AnsiString SignOffTime(const AnsiString& time, int dateType, const AnsiString& separator) {
  // Only the part before the first blank is read, so "2024/3/5 10:20" is split as "2024/3/5".
  // Without a blank, find gives npos and substr keeps the whole text.
  const AnsiString datePart = Trim(time).substr(0, Trim(time).find(' '));
  const std::vector<AnsiString> parts = SplitText(datePart, AnsiString(1, DateSeparator));
  int year = 0, month = 0, day = 0;
  TDateTime date = 0;
  if (parts.size() == 3 && ReadNumber(parts[0], year) && ReadNumber(parts[1], month) && ReadNumber(parts[2], day) &&
      TryEncodeDate(year, month, day, date))
    return DateToString(date, dateType, separator);
  // Copy counts from 1: the year is read from characters 1 to 4, the month from 6 and 7, the day
  // from 9 and 10. This still reads "2024-03-05" when the system separator is "/".
  if (!ReadNumber(Copy(time, 1, 4), year) || !ReadNumber(Copy(time, 6, 2), month) || !ReadNumber(Copy(time, 9, 2), day))
    return time;
  WriteToAlertFile(ReplyLog, "Warrning:" + LangText("sDefine1", "无法做执行StrToDateTime(mDate),改用固定位数解法!!"),
                   "D");
  // Just the first character of the separator is used here; an empty one joins the digits, as in
  // 20240305.
  const AnsiString sep = separator.empty() ? AnsiString() : separator.substr(0, 1);
  const auto two = [](int n) { return Format("%.2d", {n}); };
  switch (dateType) {
    case 2:
      return two(month) + sep + two(day) + sep + Format("%.4d", {year});
    case 3:
      return two(day) + sep + two(month) + sep + Format("%.4d", {year});
    case 4:
      // Types 4 and 5 count years from 1911: 2024 gives 113 in both, while 2005 gives 94 here and
      // 094 with the three digits of type 5.
      return Format("%.2d", {year - 1911}) + sep + two(month) + sep + two(day);
    case 5:
      return Format("%.3d", {year - 1911}) + sep + two(month) + sep + two(day);
    default:
      return Format("%.4d", {year}) + sep + two(month) + sep + two(day);
  }
}

// The index is the column number in a sign-off array. The log loop in ParseArrayReply runs over
// columns 0 to 12, so entries must keep their order and number.
const char* const ColumnLabels[13][2] = {
    {"sDefine3", "0:关号="},        {"sDefine4", "1:支号="},         {"sDefine5", "2:流水号="},
    {"sDefine6", "3:流程角色="},    {"sDefine7", "4:收件时间="},     {"sDefine8", "5:签核时间="},
    {"sDefine9", "6:签核状态="},    {"sDefine10", "7:收件人ID="},    {"sDefine11", "8:收件人姓名="},
    {"sDefine12", "9:签核人ID="},   {"sDefine13", "10:签核人姓名="}, {"sDefine14", "11:部门职位代号="},
    {"sDefine15", "12:签核人职称="}};

AnsiString Cell(const Variant& rows, int column, int row) {
  const Variant& value = rows.At(column, row);
  return value.IsEmpty() || value.IsNull() ? AnsiString() : value.AsString();
}

// The sign-off rows of the voucher in the array reply; false when the reply does not hold it.
bool ParseArrayReply(TfrmZRBaseFmt& layout, const Variant& reply, const std::vector<AnsiString>& keys,
                     AnsiString (&lines)[3]) {
  // Element 0 of the reply holds the record count, and the records follow from 1. Within a record,
  // elements 1 to 4 are the voucher's keys, and an element that is itself an array holds the
  // sign-off rows, indexed by column and then row. A reply that was never filled is no array and
  // ends here.
  if (!reply.IsArray() || reply.HighBound() < reply.LowBound()) return false;
  bool found = false;
  const int count = reply[reply.LowBound()].AsInteger();
  // A record carries four keys, so a fifth or later key of the voucher is not compared. With fewer
  // keys, just those given must match.
  const size_t matched = std::min<size_t>(keys.size(), 4);
  for (int i = 1; i <= count && i <= reply.HighBound(); ++i) {
    const Variant& record = reply[i];
    if (!record.IsArray()) continue;
    AnsiString keyTexts[5];
    // The keys are collected while walking the record, so they must stand before the row array; a
    // row array met earlier would be compared with empty keys.
    for (int e = record.LowBound(); e <= record.HighBound(); ++e) {
      const Variant& element = record[e];
      if (!element.IsArray()) {
        if (e >= 1 && e <= 4) keyTexts[e] = element.IsNull() ? AnsiString() : element.AsString();
        continue;
      }
      bool same = true;
      for (size_t k = 0; k < matched && same; ++k) same = keyTexts[k + 1] == keys[k];
      if (!same || element.DimCount() != 2) continue;
      // The voucher counts as found once its row array appears, even if no row in it is complete
      // enough to be shown.
      found = true;
      bool keysLogged = false;
      for (int row = element.LowBound(2); row <= element.HighBound(2); ++row) {
        const AnsiString title = Cell(element, 12, row), name = Cell(element, 10, row), time = Cell(element, 5, row);
        AnsiString shown;
        if (Trim(time).empty())
          WriteToAlertFile(ReplyLog, "Warrning:" + LangText("sDefine2", "签核时间为空"), "D");
        else
          shown = SignOffTime(time, layout.DateType, layout.DateSeparator);
        // A row is shown when title, name and time are all present; any other row goes to the log
        // with all its columns.
        if (!shown.empty() && !name.empty() && !title.empty()) {
          // Each row is put in front of the earlier ones, so the last row of the array ends up
          // leftmost. The three lines must grow together, or a title would no longer stand above
          // its name and time.
          lines[0] = PadLeft(title, PaddedWidth) + lines[0];
          lines[1] = PadLeft(name, PaddedWidth) + lines[1];
          lines[2] = PadLeft(shown, PaddedWidth) + lines[2];
          continue;
        }
        if (!keysLogged)
          for (size_t k = 0; k < matched; ++k)
            WriteToAlertFile(ReplyLog, "Key " + IntToStr(static_cast<int>(k + 1)) + "=" + keyTexts[k + 1], "D");
        // The keys are logged once for each row array, ahead of its first incomplete row.
        keysLogged = true;
        for (int column = 0; column <= 12; ++column)
          WriteToAlertFile(
              ReplyLog, LangText(ColumnLabels[column][0], ColumnLabels[column][1]) + Cell(element, column, row), "D");
      }
    }
  }
  return found;
}

#if KROP_EDITION != 7
// The voucher's Form of the XML reply; false when the reply holds none for it.
bool ParseXmlReply(TfrmZRBaseFmt& layout, const AnsiString& replyXml, const std::vector<AnsiString>& keys,
                   AnsiString (&lines)[3]) {
  try {
    TXMLDocument document;
    // The declaration is put in front so that the parser knows the encoding of the bytes; the
    // reply must therefore come without one of its own.
    LoadXMLDocument("<?xml version=\"1.0\" encoding=\"GB2312\"?>" + replyXml, document);
    // Just the first two keys select the Form, unlike the array reply, where up to four are
    // compared.
    const TXMLNode form = document.DocumentElement().SelectSingleNode(
        "//FormSet/Form[@wfFormType=" + XPathLiteral(keys[0]) + " and @wfSheetNo=" + XPathLiteral(keys[1]) + "]");
    if (!form) return false;
    const std::vector<AnsiString> items = SplitText(form.Text(), "||");
    AnsiString steps;
    // The last item is the final result and the ones before it are steps, one to a line: "a||b||c"
    // gives the lines a and b, then the result label followed by c. The third line stays empty for
    // an XML reply.
    for (size_t i = 0; i + 1 < items.size(); ++i) steps += items[i] + "\r\n";
    static const char* const titles[7][2] = {
        {"sDefine19", "关号"},     {"sDefine20", "支号"},     {"sDefine21", "签核人"},  {"sDefine22", "职称"},
        {"sDefine23", "签核结果"}, {"sDefine24", "签核日期"}, {"sDefine25", "签核意见"}};
    AnsiString header;
    for (const auto& title : titles) header += (header.empty() ? "" : "  ") + LangText(title[0], title[1]);
    lines[0] = layout.ConvertedUIText(header);
    lines[1] = layout.ConvertedUIText(steps + LangText("sDefine26", "签核最终结果:") + items.back());
    return true;
  } catch (const std::exception& e) {
    // A reply that cannot be parsed is logged and treated like one without the voucher, so the
    // report goes on.
    WriteToAlertFile(RequestLog, "c_WXWebserviceData:" + replyXml, "D");
    WriteToAlertFile(RequestLog, AnsiString("GetWXSignin Error:") + e.what(), "D");
    return false;
  }
}
#endif
}  // namespace

// The keys of the current record, one for each "+" term of the expression, with the part up to the
// first dot dropped: "A.X+A.Y" reads fields X and Y. An unknown field gives an empty key instead
// of being skipped, so later keys keep their positions.
std::vector<AnsiString> WorkflowKeys(TDataSet& data, const AnsiString& expression) {
  std::vector<AnsiString> keys;
  for (const AnsiString& term : SplitText(expression, "+")) {
    const size_t dot = term.find('.');
    const AnsiString column = Trim(dot == AnsiString::npos ? term : term.substr(dot + 1));
    TField* field = data.FindField(column);
    keys.push_back(field ? field->AsString() : AnsiString());
  }
  return keys;
}

AnsiString WorkflowRequestText(TDataSet& data, const AnsiString& expression) {
  // At least two terms are required, which makes keys[0] and keys[1] valid for each record below.
  if (Trim(expression).empty() || SplitText(expression, "+").size() < 2) return {};
  std::vector<std::vector<AnsiString>> records;
  // Walks the whole data set and leaves it on the first record, so a caller in the middle of a
  // pass would lose its place.
  for (data.First(); !data.Eof(); data.Next()) records.push_back(WorkflowKeys(data, expression));
  data.First();
  AnsiString request = "<FormSet> ";
  // Neighbouring records with equal keys form one voucher: for the keys (A,1), (A,1), (A,2),
  // elements are written at the second and third record. Equal keys that are not adjacent give an
  // element each, so the data should be sorted by them.
  for (size_t i = 0; i < records.size(); ++i) {
    const std::vector<AnsiString>& keys = records[i];
    // The last record of a voucher names it.
    const bool last = i + 1 == records.size() || records[i + 1] != keys;
    if (last && !keys[0].empty() && !keys[1].empty()) request += FormElement(keys);
  }
  return request + "</FormSet> ";
}

namespace {
// Sys174 chooses the web-service workflow; edition 7 knows none and does not read it.
bool UsesWebService(TfrmZRBaseFmt& layout) {
  if constexpr (Edition7) return false;
  AnsiString webService;
  layout.GetSysOption("Sys174", webService);
  return webService == "Y";
}
}  // namespace

// A positive result of the query counts as registered; the web service has its own table of types.
bool WorkflowTypeRegistered(TfrmZRBaseFmt& layout, const AnsiString& docType, bool webService) {
  const AnsiString sql = webService ? "SELECT * FROM $$WXSMC WHERE MC002=" + SqlText(docType)
                                    : "SELECT * FROM $$ADMMQ WHERE MQ002=" + SqlText(docType);
  return layout.RunFreeSQL(sql) > 0;
}

// Fills reply or, for the web service, replyXml. When the call fails, the user gets a warning
// whose answer is not used, and no exception derived from std::exception leaves; an output that
// was not assigned keeps its former value.
void SendWorkflowRequest(TfrmZRBaseFmt& layout, const AnsiString& request, const AnsiString& programCode,
                         bool webService, Variant& reply, AnsiString& replyXml) {
  try {
    Variant text{request};
#if KROP_EDITION == 7
    // Edition 7 knows only the array reply and logs no request.
    (void)programCode, (void)webService, (void)replyXml;
    reply = layout.ApplicationServer().Call("GetWXData", {Variant::ByRef(text)});
#else
    WriteToAlertFile(RequestLog, "mPara:" + request, "D");
    if (webService) {
      Variant program{programCode};
      replyXml = layout.ApplicationServer()
                     .Call("GetWebserviceWXData", {Variant::ByRef(text), Variant::ByRef(program)})
                     .AsString();
    } else {
      reply = layout.ApplicationServer().Call("GetWXData", {Variant::ByRef(text)});
    }
#endif
  } catch (const std::exception&) {
    const AnsiString warning =
        LangText("sDefine0", "无法Create GetWXData取得Wendrix 的签核资料,可能後端未更新,请更新Karvesto.exe!!");
    layout.QxConverter->QxCodeMessageDlg(layout.ConvertedUIText(warning), mtWarning, TMsgDlgButtons{mbYes, mbNo});
  }
}

// Expects keys as an array with the key count first and the keys after it. Gives back four
// elements: 1 or 0 for found, then the three lines.
void ParseWorkflowSignOff(TfrmZRBaseFmt& layout, const Variant& reply, const AnsiString& replyXml, bool webService,
                          const Variant& keys, Variant& result) {
  AnsiString lines[3];
  bool found = false;
  std::vector<AnsiString> voucher;
  if (keys.IsArray())
    for (int i = keys.LowBound() + 1; i <= keys.HighBound(); ++i) voucher.push_back(keys[i].AsString());
  // Without both leading keys no lookup is made and the result says not found.
  if (voucher.size() >= 2 && !voucher[0].empty() && !voucher[1].empty()) {
#if KROP_EDITION == 7
    (void)replyXml;
    found = ParseArrayReply(layout, reply, voucher, lines);
#else
    if (webService) {
      if (!replyXml.empty()) found = ParseXmlReply(layout, replyXml, voucher, lines);
    } else {
      found = ParseArrayReply(layout, reply, voucher, lines);
    }
#endif
  }
  // Edition 7 reads only the array reply, whose lines always get their labels.
  if (Edition7 || !webService) {
    lines[0] = LangText("sDefine16", "职      称:") + lines[0];
    lines[1] = LangText("sDefine17", "签核人姓名:") + lines[1];
    lines[2] = LangText("sDefine18", "签核  时间:") + lines[2];
  }
  result = VarArrayOf({Variant(int32_t{found ? 1 : 0}), Variant(lines[0]), Variant(lines[1]), Variant(lines[2])});
}

// Once per run from the option form: true when the document type is
// registered with the workflow and the request for the run's vouchers went out.
bool RequestWorkflowSignOff(TfrmZRBaseFmt& layout, TDataSet& data, const AnsiString& expression,
                            const AnsiString& docType, const AnsiString& programCode, Variant& reply,
                            AnsiString& replyXml) {
  AnsiString workflow;
  layout.GetSysOption("Sys060", workflow);
  const bool webService = UsesWebService(layout);
  if (workflow != "Y" || docType.empty()) return false;
  if (!WorkflowTypeRegistered(layout, docType, webService)) return false;
  const AnsiString request = WorkflowRequestText(data, expression);
  // With nothing to send the server is not called, yet the function still returns true: the result
  // tells that the type is registered, not that an answer arrived.
  if (!request.empty() && !data.IsEmpty())
    SendWorkflowRequest(layout, request, programCode, webService, reply, replyXml);
  return true;
}

// On the first page of each voucher.
void LoadWorkflowSignOff(TfrmZRBaseFmt& layout, TDataSet& data, const AnsiString& expression, const Variant& reply,
                         const AnsiString& replyXml, const std::function<void(TStrings*)>& setSignInLines) {
  AnsiString workflow;
  layout.GetSysOption("Sys060", workflow);
  const bool webService = UsesWebService(layout);
  if (workflow != "Y") return;
  // Read from the record the data set stands on, which must belong to the voucher being printed.
  const std::vector<AnsiString> keys = WorkflowKeys(data, expression);
  // The callback gets null for each voucher before the lookup, and a list only if sign-off data is
  // found, so it may be called twice.
  setSignInLines(nullptr);
  if (keys.size() < 2) return;
  std::vector<Variant> items{Variant(static_cast<int32_t>(keys.size()))};
  for (const AnsiString& key : keys) items.push_back(Variant(key));
  Variant result;
  ParseWorkflowSignOff(layout, reply, replyXml, webService, VarArrayOf(items), result);
  if (result[0].AsInteger() == 0) return;
  // The list lives until this function returns; the callback must copy what it needs and not keep
  // the pointer.
  TStringList lines;
  for (int i = 1; i <= 3; ++i) lines.Add(result[i].AsString());
  setSignInLines(&lines);
}

#if KROP_EDITION == 7
// The edition-7 server call takes no program code.
void BuildWorkflowRequest(TfrmZRFormat* layout) {
  layout->WorkflowRegistered =
      RequestWorkflowSignOff(*layout, *layout->ClientDataSet1, layout->QRGroup->Expression, layout->WorkflowDocType,
                             AnsiString(), layout->WorkflowReply, layout->WorkflowReplyXml);
}
#else
void BuildWorkflowRequest(TfrmZRFormat* layout, const AnsiString& programCode) {
  layout->WorkflowRegistered =
      RequestWorkflowSignOff(*layout, *layout->ClientDataSet1, layout->QRGroup->Expression, layout->WorkflowDocType,
                             programCode, layout->WorkflowReply, layout->WorkflowReplyXml);
}
#endif

// Uses the answer that BuildWorkflowRequest stored in the layout, so that function has to run
// before the first voucher. The expression should name the same keys as the one used for the
// request, or the lookup will not match.
void TfrmZRFormat::LoadSignOffLines(const AnsiString& expression) {
  LoadWorkflowSignOff(*this, *ClientDataSet1, expression, WorkflowReply, WorkflowReplyXml,
                      [this](TStrings* lines) { SetSignInLines(lines); });
}
