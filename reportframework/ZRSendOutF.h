#pragma once
// The progress dialog of the fax send-out: the receiver being sent to, how
// many there are, the pages converted, and a Cancel button that asks the
// owner layout to stop.
#include "frame/QXFormF.h"

class TBitBtn;
class TLabel;
class TProgressBar;

class TfrmZRSendOut : public TQXForm {
  KR_CLASS(TfrmZRSendOut, TQXForm)

 public:
  explicit TfrmZRSendOut(TComponent* owner) : TQXForm(owner) {}

  void btnCancelClick(TObject* sender);

  TLabel* Label2 = nullptr;
  TLabel* txtReceiver = nullptr;
  TLabel* txtReceiveCnt = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* txtPageCnt = nullptr;
  TProgressBar* ProgressBar1 = nullptr;
  TBitBtn* btnCancel = nullptr;
};

// Publishes the dialog's components and handlers.
void RegisterZRSendOutFClasses();
