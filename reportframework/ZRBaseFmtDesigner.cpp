// The run-time designer and the SQL builder around the layout.
// Not built yet: the operations do nothing and answer failure.
#include "reportframework/ZRBaseFmtF.h"

void TfrmZRBaseFmt::SetDesignMode(bool active) {
  if (active) ReadLayoutNameMaxLength();
}
void TfrmZRBaseFmt::BackgroundFileName(AnsiString& fileName) { fileName.clear(); }
void TfrmZRBaseFmt::DreamDesigner1ActiveChanged(TObject*) {}
void TfrmZRBaseFmt::DreamDesigner1DragOver(TObject*, TObject*, int, int, TObject*, bool& accept) { accept = false; }
void TfrmZRBaseFmt::DreamDesigner1DragDrop(TObject*, TObject*, TObject*, int, int) {}
void TfrmZRBaseFmt::DreamDesigner1DeleteComponent(TObject*, TComponent*) {}
void TfrmZRBaseFmt::DreamDesigner1ShowProperty(TObject*, TComponent*) {}
void TfrmZRBaseFmt::PopupMenu1Popup(TObject*) {}
void TfrmZRBaseFmt::miDelClick(TObject*) {}
void TfrmZRBaseFmt::mnuDOCtoEMFClick(TObject*) {}
void TfrmZRBaseFmt::OnBarCodeInvalidChar(TObject*, AnsiString& replacement) { replacement.assign(1, ' '); }
void DisableDesignFields(TfrmZRBaseFmt*) {}
