#pragma once
// The progress dialog of the page export: which page is being written and
// a Cancel button that asks the owner layout to stop after that page.
#include "frame/QXFormF.h"

class TBitBtn;
class TLabel;
class TProgressBar;

class TfrmZRConvPic : public TQXForm {
  KR_CLASS(TfrmZRConvPic, TQXForm)

 public:
  explicit TfrmZRConvPic(TComponent* owner) : TQXForm(owner) {}

  void btnCancelClick(TObject* sender);

  TLabel* lblState = nullptr;
  TLabel* Label1 = nullptr;
  TProgressBar* ProgressBar = nullptr;
  TBitBtn* btnCancel = nullptr;
};

// Publishes the dialog's components and handlers.
void RegisterZRConvPicFClasses();
