#pragma once
// Workflow sign-off of vouchers: the request naming every voucher of a
// layout's data, and the three sign-off lines of one voucher read from the
// application server's reply, either the array reply of GetWXData or the XML
// reply of GetWebserviceWXData. The voucher layout and the daily-production
// layouts share these routines.
#include <functional>
#include <vector>

#include "platform/runtime/Variant.h"

class TDataSet;
class TStrings;
class TfrmZRBaseFmt;

// The voucher key of the current record: the column text of each
// "+"-separated term (data set "." column) of the group expression.
std::vector<AnsiString> WorkflowKeys(TDataSet& data, const AnsiString& expression);

// "<FormSet> ", one Form element per voucher whose keys 1 and 2 are given,
// in data order, and "</FormSet> "; empty for an expression of fewer than
// two terms. Keys are written as XML attribute text. The data set ends on
// its first record.
AnsiString WorkflowRequestText(TDataSet& data, const AnsiString& expression);

// Whether the document type is registered with the workflow ($$WXSMC with
// the web-service interface, else $$ADMMQ).
bool WorkflowTypeRegistered(TfrmZRBaseFmt& layout, const AnsiString& docType, bool webService);

// Sends the request: the XML reply into replyXml with the web-service
// interface, else the array reply into reply. A failing call shows the
// sDefine0 warning and leaves both as they were.
void SendWorkflowRequest(TfrmZRBaseFmt& layout, const AnsiString& request, const AnsiString& programCode,
                         bool webService, Variant& reply, AnsiString& replyXml);

// Keys: [N, key 1, ..., key N]. Result: [found (0 or 1), line 1, line 2, line 3].
void ParseWorkflowSignOff(TfrmZRBaseFmt& layout, const Variant& reply, const AnsiString& replyXml, bool webService,
                          const Variant& keys, Variant& result);

// The run's request, once from the option form: with Sys060 "Y" and the
// document type registered (then true), sends the request naming every
// voucher of Data by the group Expression; the replies land in reply and
// replyXml.
bool RequestWorkflowSignOff(TfrmZRBaseFmt& layout, TDataSet& data, const AnsiString& expression,
                            const AnsiString& docType, const AnsiString& programCode, Variant& reply,
                            AnsiString& replyXml);

// The sign-off lines of Data's current voucher: with Sys060 "Y" first
// setSignInLines(nullptr), then the three lines when the reply holds the voucher.
void LoadWorkflowSignOff(TfrmZRBaseFmt& layout, TDataSet& data, const AnsiString& expression, const Variant& reply,
                         const AnsiString& replyXml, const std::function<void(TStrings*)>& setSignInLines);
