// Stored layouts through the application server and local layout copies.
// Not built yet: the operations do nothing and answer failure.
#include "reportframework/ZRBaseFmtF.h"

int32_t TfrmZRBaseFmt::GetFormatBlob(const AnsiString&, const AnsiString&, AnsiString&, AnsiString&) { return 0; }
int32_t TfrmZRBaseFmt::RunUpdFlagSQL(const Variant&) { return -1; }
int32_t TfrmZRBaseFmt::RunInsUpdSQL(bool, Variant&, int32_t, const Variant&) { return -1; }
void TfrmZRBaseFmt::SaveFormatToDB(TForm*, const AnsiString&, const AnsiString&) {}
void TfrmZRBaseFmt::LoadFormatFromDB(TForm*, const AnsiString&, const AnsiString&) {}
void TfrmZRBaseFmt::SaveLocalCopy(const AnsiString&) {}
void TfrmZRBaseFmt::LocalFileName(const AnsiString&, AnsiString& fileName) { fileName.clear(); }
bool TfrmZRBaseFmt::AskLayoutName(AnsiString&, const AnsiString&, const AnsiString&) { return false; }
AnsiString TfrmZRBaseFmt::GetLayoutClassName() const { return ClassName(); }
void TfrmZRBaseFmt::DreamDesigner1LoadChanges(TObject*, bool& handled) { handled = true; }
void TfrmZRBaseFmt::DreamDesigner1SaveChanges(TObject*, bool& handled) { handled = true; }
void TfrmZRBaseFmt::nuSaveClick(TObject*) {}
void TfrmZRBaseFmt::nuSaveAsClick(TObject*) {}
void TfrmZRBaseFmt::nuSaveLocClick(TObject*) {}
void TfrmZRBaseFmt::nuLoadLocClick(TObject*) {}
void TfrmZRBaseFmt::FormKeyDown(TObject*, uint16_t&, TShiftState) {}
