/*
 * Passes a click on the cancel button to the layout that owns the dialog, and publishes the
 * components and the handler by name.
 */
#include "reportframework/ZRConvPicF.h"

#include "platform/toolkit/Buttons.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/ZRBaseFmtF.h"

KR_IMPLEMENT_CLASS(TfrmZRConvPic)

void TfrmZRConvPic::btnCancelClick(TObject*) {
  // With an owner of another class the cast gives null and the click does nothing.
  if (auto* layout = As<TfrmZRBaseFmt>(Owner())) layout->CancelExport();
}

void RegisterZRConvPicFClasses() {
  Publish<TfrmZRConvPic>()
      .Field("lblState", &TfrmZRConvPic::lblState)
      .Field("Label1", &TfrmZRConvPic::Label1)
      .Field("ProgressBar", &TfrmZRConvPic::ProgressBar)
      .Field("btnCancel", &TfrmZRConvPic::btnCancel)
      .Method<&TfrmZRConvPic::btnCancelClick>("btnCancelClick");
}
