#pragma once
// The user's default layouts per program and document key, read once from
// UserDef.ini in the client folder (section VoucherFormatDef); never written.
#include "platform/runtime/Object.h"

class TStringList;

class TUserDefIni : public TObject {
  KR_CLASS(TUserDefIni, TObject)

 public:
  TUserDefIni();
  ~TUserDefIni() override;
  TUserDefIni(const TUserDefIni&) = delete;
  TUserDefIni& operator=(const TUserDefIni&) = delete;

  // The layout name of programCode + "_" + key ("=" in key written "$EQUAL$"); "<New>" when none.
  void GetFormatName(const AnsiString& programCode, const AnsiString& key, AnsiString& name) const;

  AnsiString FileName;
  // key=value lines of the section in the file's order.
  TStringList* Entries = nullptr;
};
