// E-mail and fax send-out of the prepared pages, one mail or fax per receiver.
// Not built yet: the operations do nothing and answer failure.
#include "reportframework/ZRBaseFmtF.h"

bool TfrmZRBaseFmt::SendOut(int32_t, int32_t, const AnsiString&) { return false; }
void TfrmZRBaseFmt::SendEmail(int32_t) {}
void TfrmZRBaseFmt::SendFax(int32_t, const AnsiString&) {}
bool TfrmZRBaseFmt::MakeAttachments(const AnsiString&, const AnsiString&, int32_t, TStrings*) { return false; }
void TfrmZRBaseFmt::LogSendResult(const AnsiString&) {}
void AddSendReceiver(TfrmZRBaseFmt*, const AnsiString&, const AnsiString&) {}
