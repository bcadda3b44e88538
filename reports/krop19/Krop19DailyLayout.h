#pragma once
// What the work-order option form hands a daily-production layout before a
// run. The daily layouts derive from the layout form base, not from the
// voucher layout, and carry these fields and routines of their own.
#include "platform/runtime/Strings.h"
#include "platform/runtime/Variant.h"

class TStrings;

class TKrop19DailyLayout {
 public:
  virtual ~TKrop19DailyLayout() = default;

  // Keep copies of the lines; the first three are printed.
  virtual void SetNoteLines(TStrings* lines) = 0;
  virtual void SetSignInLines(TStrings* lines) = 0;
  // Asks the workflow for the sign-off of every work order of the run.
  virtual void BuildWorkflowRequest(const AnsiString& programCode) = 0;

  AnsiString WorkflowDocType;
  bool WorkflowSignOff = false;
  // The run's workflow request: whether the type is registered, and the reply.
  bool WorkflowRegistered = false;
  Variant WorkflowReply;
  AnsiString WorkflowReplyXml;
  bool SignInEveryPage = false;
  bool NoteEveryPage = false;
  bool TotalEveryPage = false;
};
