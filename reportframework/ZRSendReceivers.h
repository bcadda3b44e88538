#pragma once
// The receivers of a send-out as the layout records them while the report
// is generated: one line of SendReceiverList per receiver, in the form
//   key=e-mail|fax|page,table;column;condition;page,table;...
// with every field escaped ("%", "=", "|", ";", ",", CR and LF as %XX), so
// that no character of a key, address or condition can shift a field.
#include <vector>

#include "platform/runtime/Strings.h"

class TStrings;

struct TSendPage {
  int Page = 0;
  AnsiString Table;
  AnsiString Column;
  AnsiString Condition;
};

struct TSendReceiver {
  AnsiString Key;
  AnsiString Email;
  AnsiString Fax;
  std::vector<TSendPage> Pages;
};

// The page goes to the receiver of that key (compared exactly); a new key
// adds a receiver with these addresses, a known one keeps its first ones.
void AddReceiverPage(TStrings* list, const AnsiString& key, const AnsiString& email, const AnsiString& fax,
                     const TSendPage& page);
std::vector<TSendReceiver> ReadReceivers(const TStrings* list);
// One field as a line holds it, and back.
AnsiString EscapeField(const AnsiString& text);
AnsiString UnescapeField(const AnsiString& text);
// The pages part of a line ("page,table;column;condition;..."), as
// MakeAttachments takes it, and back.
AnsiString EncodePages(const std::vector<TSendPage>& pages);
std::vector<TSendPage> DecodePages(const AnsiString& text);
