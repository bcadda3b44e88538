// Operations of the layout base that page export, send-out, stored layouts
// and the run-time designer fill in; until then they do nothing and fail.
#include "reportframework/ZRBaseFmtF.h"

// Gives the layout operations placeholder bodies that can be linked and called without touching a
// report, a file or the database. Yes-or-no operations answer false, file names come back empty,
// and procedures return at once. The bodies share no state and need no order of calls, so a caller
// can rely on nothing beyond the return value and the output parameters set here.
bool TfrmZRBaseFmt::SendOut(int32_t, int32_t, const AnsiString&) { return false; }
void TfrmZRBaseFmt::SendEmail(int32_t) {}
void TfrmZRBaseFmt::SendFax(int32_t, const AnsiString&) {}
bool TfrmZRBaseFmt::MakeAttachments(const AnsiString&, const AnsiString&, int32_t, TStrings*) { return false; }
void TfrmZRBaseFmt::LogSendResult(const AnsiString&) {}
void AddSendReceiver(TfrmZRBaseFmt*, const AnsiString&, const AnsiString&) {}

// The result is 0 and both output strings stay as the caller passed them, so they must not be read
// as a stored layout.
int32_t TfrmZRBaseFmt::GetFormatBlob(const AnsiString&, const AnsiString&, AnsiString&, AnsiString&) { return 0; }
// Both write operations return -1, unlike the 0 of the lookup above.
int32_t TfrmZRBaseFmt::RunUpdFlagSQL(const Variant&) { return -1; }
int32_t TfrmZRBaseFmt::RunInsUpdSQL(bool, Variant&, int32_t, const Variant&) { return -1; }
void TfrmZRBaseFmt::SaveFormatToDB(TForm*, const AnsiString&, const AnsiString&) {}
void TfrmZRBaseFmt::LoadFormatFromDB(TForm*, const AnsiString&, const AnsiString&) {}
void TfrmZRBaseFmt::SaveLocalCopy(const AnsiString&) {}
// Clears the name, so text left from an earlier call cannot pass for a path.
void TfrmZRBaseFmt::LocalFileName(const AnsiString&, AnsiString& fileName) { fileName.clear(); }
bool TfrmZRBaseFmt::AskLayoutName(AnsiString&, const AnsiString&, const AnsiString&) { return false; }
AnsiString TfrmZRBaseFmt::GetLayoutClassName() const { return ClassName(); }
// The event is marked as handled although no layout is read; the save handler does the same.
void TfrmZRBaseFmt::DreamDesigner1LoadChanges(TObject*, bool& handled) { handled = true; }
void TfrmZRBaseFmt::DreamDesigner1SaveChanges(TObject*, bool& handled) { handled = true; }
void TfrmZRBaseFmt::nuSaveClick(TObject*) {}
void TfrmZRBaseFmt::nuSaveAsClick(TObject*) {}
void TfrmZRBaseFmt::nuSaveLocClick(TObject*) {}
void TfrmZRBaseFmt::nuLoadLocClick(TObject*) {}

void TfrmZRBaseFmt::SetDesignMode(bool) {}
void TfrmZRBaseFmt::BackgroundFileName(AnsiString& fileName) { fileName.clear(); }
void TfrmZRBaseFmt::DreamDesigner1ActiveChanged(TObject*) {}
// Refuses each drag, which matches the empty drop handler below.
void TfrmZRBaseFmt::DreamDesigner1DragOver(TObject*, TObject*, int, int, TObject*, bool& accept) { accept = false; }
void TfrmZRBaseFmt::DreamDesigner1DragDrop(TObject*, TObject*, TObject*, int, int) {}
void TfrmZRBaseFmt::DreamDesigner1DeleteComponent(TObject*, TComponent*) {}
void TfrmZRBaseFmt::DreamDesigner1ShowProperty(TObject*, TComponent*) {}
void TfrmZRBaseFmt::PopupMenu1Popup(TObject*) {}
void TfrmZRBaseFmt::miDelClick(TObject*) {}
void TfrmZRBaseFmt::mnuDOCtoEMFClick(TObject*) {}
// The replacement becomes exactly one space, whatever it held before.
void TfrmZRBaseFmt::OnBarCodeInvalidChar(TObject*, AnsiString& replacement) { replacement.assign(1, ' '); }
void DisableDesignFields(TfrmZRBaseFmt*) {}
