#include "library/TranslatorU.h"

#include "platform/libs/qxlanguage/Qxlanguage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Format.h"

KR_IMPLEMENT_CLASS(TTranslator)

namespace {

const char* const LibraryName = "Qxlanguage.dll";

AnsiString Call(void* entry, const AnsiString& s) {
  if (!entry) return s;
  auto convert = reinterpret_cast<TQxConvertProc>(entry);
  // GB and BIG5 characters have the same width, so the first guess fits
  // unless the tables map one character to several.
  AnsiString result(s.size() + 16, '\0');
  for (;;) {
    int length = convert(s.data(), static_cast<int>(s.size()), result.data(), static_cast<int>(result.size()));
    if (length < 0) throw Exception("The conversion library cannot convert the text");
    bool fits = static_cast<size_t>(length) <= result.size();
    result.resize(static_cast<size_t>(length));
    if (fits) return result;
  }
}

}  // namespace

TTranslator::TTranslator() {
  library_ = LoadLibrary(LibraryName);
  if (!library_) throw Exception(Format("Load Library %s Error!", {LibraryName}));
  gbToBig5_ = GetProcAddress(library_, "GBtoBIG5");
  big5ToGb_ = GetProcAddress(library_, "BIG5toGB");
  getBig5Data_ = GetProcAddress(library_, "GetBIG5Data");
  getGbData_ = GetProcAddress(library_, "GetGBData");
  saveOrder_ = GetProcAddress(library_, "SaveOrder");
  if (!gbToBig5_ || !big5ToGb_) {
    // The destructor does not run for an object whose constructor raised.
    FreeLibrary(library_);
    throw Exception("Get Library Procedure Address Error!");
  }
}

TTranslator::~TTranslator() { FreeLibrary(library_); }

AnsiString TTranslator::GBtoBIG5(const AnsiString& s) const { return Call(gbToBig5_, s); }

AnsiString TTranslator::BIG5toGB(const AnsiString& s) const { return Call(big5ToGb_, s); }
