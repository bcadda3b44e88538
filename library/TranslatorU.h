#pragma once
// The translator: the maker's conversion library "Qxlanguage.dll", loaded by
// name, and its entries. Only GBtoBIG5 and BIG5toGB are called; the others
// are looked up as well and may be missing.
#include "platform/runtime/DynLib.h"
#include "platform/runtime/Object.h"

class TTranslator : public TObject {
  KR_CLASS(TTranslator, TObject)

 public:
  // Raises Exception "Load Library Qxlanguage.dll Error!" when the library
  // cannot be loaded and "Get Library Procedure Address Error!" when it
  // lacks GBtoBIG5 or BIG5toGB.
  TTranslator();
  ~TTranslator() override;
  TTranslator(const TTranslator&) = delete;
  TTranslator& operator=(const TTranslator&) = delete;

  // S converted by the library's entry of that name. Raises Exception when
  // the library cannot convert at all.
  AnsiString GBtoBIG5(const AnsiString& s) const;
  AnsiString BIG5toGB(const AnsiString& s) const;

 private:
  HMODULE library_ = nullptr;
  void* gbToBig5_ = nullptr;
  void* big5ToGb_ = nullptr;
  void* getBig5Data_ = nullptr;
  void* getGbData_ = nullptr;
  void* saveOrder_ = nullptr;
};
