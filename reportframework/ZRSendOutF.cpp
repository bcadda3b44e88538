/*
 * Passes a click on Cancel to the layout that owns the dialog, and registers the dialog's fields
 * and click handler under their names.
 */
#include "reportframework/ZRSendOutF.h"

#include "platform/toolkit/Buttons.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/ZRBaseFmtF.h"

KR_IMPLEMENT_CLASS(TfrmZRSendOut)

void TfrmZRSendOut::btnCancelClick(TObject*) {
  // The owner is tested for its type first; under another kind of owner the click does nothing.
  if (auto* layout = As<TfrmZRBaseFmt>(Owner())) layout->CancelExport();
}

void RegisterZRSendOutFClasses() {
  Publish<TfrmZRSendOut>()
      .Field("Label2", &TfrmZRSendOut::Label2)
      .Field("txtReceiver", &TfrmZRSendOut::txtReceiver)
      .Field("txtReceiveCnt", &TfrmZRSendOut::txtReceiveCnt)
      .Field("Label1", &TfrmZRSendOut::Label1)
      .Field("txtPageCnt", &TfrmZRSendOut::txtPageCnt)
      .Field("ProgressBar1", &TfrmZRSendOut::ProgressBar1)
      .Field("btnCancel", &TfrmZRSendOut::btnCancel)
      .Method<&TfrmZRSendOut::btnCancelClick>("btnCancelClick");
}
