/*
 * Keeps the receivers of a send-out as text lines in a string list and turns them back into
 * records. AddReceiverPage decodes line by line until it meets the key, then rewrites that line
 * with the page appended, or adds a new line. Text fields are escaped before the separators are
 * put between them, and decoding cuts at the separators before it unescapes; the reverse order
 * would confuse a separator inside a value with a real one.
 */
#include "reportframework/ZRSendReceivers.h"

#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"

namespace {

// "%" is escaped as well, so a value that already holds "%3B" is stored as "%253B" and comes back
// unchanged.
AnsiString EscapedText(const AnsiString& text) {
  static const char hex[] = "0123456789ABCDEF";
  AnsiString out;
  for (char c : text) {
    if (c == '%' || c == '=' || c == '|' || c == ';' || c == ',' || c == '\r' || c == '\n') {
      out += '%';
      out += hex[(static_cast<unsigned char>(c) >> 4) & 15];
      out += hex[static_cast<unsigned char>(c) & 15];
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

AnsiString UnescapedText(const AnsiString& text) {
  AnsiString out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A "%" not followed by two digits of 0-9 or A-F is kept as plain text; "A%3DB" becomes "A=B".
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Cuts the text up to sep off s; all of s when it holds no sep.
AnsiString Cut(AnsiString& s, char sep) {
  size_t at = s.find(sep);
  AnsiString head = s.substr(0, at);
  s = at == AnsiString::npos ? AnsiString() : s.substr(at + 1);
  return head;
}

AnsiString EncodeLine(const TSendReceiver& receiver) {
  return EscapeField(receiver.Key) + "=" + EscapeField(receiver.Email) + "|" + EscapeField(receiver.Fax) + "|" +
         EncodePages(receiver.Pages);
}

TSendReceiver DecodeLine(AnsiString line) {
  TSendReceiver receiver;
  receiver.Key = UnescapeField(Cut(line, '='));
  receiver.Email = UnescapeField(Cut(line, '|'));
  receiver.Fax = UnescapeField(Cut(line, '|'));
  // What the three cuts leave is the pages part, still escaped, because its own separators must be
  // found first.
  receiver.Pages = DecodePages(line);
  return receiver;
}

}  // namespace

AnsiString EscapeField(const AnsiString& text) { return EscapedText(text); }
AnsiString UnescapeField(const AnsiString& text) { return UnescapedText(text); }

AnsiString EncodePages(const std::vector<TSendPage>& pages) {
  AnsiString text;
  for (const TSendPage& page : pages)
    text += IntToStr(page.Page) + "," + EscapeField(page.Table) + ";" + EscapeField(page.Column) + ";" +
            EscapeField(page.Condition) + ";";
  return text;
}

std::vector<TSendPage> DecodePages(const AnsiString& text) {
  std::vector<TSendPage> pages;
  AnsiString rest = text;
  // Each page ends with ";", so nothing is left after the last one: "2,T;C;A%3D1;" gives a single
  // page 2 with T, C and "A=1". A page number that cannot be read becomes 0.
  while (!rest.empty()) {
    TSendPage page;
    page.Page = StrToIntDef(Cut(rest, ','), 0);
    page.Table = UnescapeField(Cut(rest, ';'));
    page.Column = UnescapeField(Cut(rest, ';'));
    page.Condition = UnescapeField(Cut(rest, ';'));
    pages.push_back(page);
  }
  return pages;
}

void AddReceiverPage(TStrings* list, const AnsiString& key, const AnsiString& email, const AnsiString& fax,
                     const TSendPage& page) {
  for (int i = 0; i < list->Count(); ++i) {
    TSendReceiver receiver = DecodeLine(list->Strings(i));
    if (receiver.Key != key) continue;
    receiver.Pages.push_back(page);
    list->SetStrings(i, EncodeLine(receiver));
    return;
  }
  list->Add(EncodeLine(TSendReceiver{key, email, fax, {page}}));
}

std::vector<TSendReceiver> ReadReceivers(const TStrings* list) {
  std::vector<TSendReceiver> receivers;
  for (int i = 0; i < list->Count(); ++i) receivers.push_back(DecodeLine(list->Strings(i)));
  return receivers;
}
