#pragma once
// The print executor: replays display lists into a PDF document through
// cairo, one PDF page per sheet, with the texts embedded as text so that the
// document can be searched and read back.
#include <vector>

#include "platform/runtime/Strings.h"

class TQRPage;

class TQRPrintExecutor {
 public:
  // Paper size in tenths of a millimetre; a sheet is drawn from its top-left corner.
  double PaperWidth = 2100;
  double PaperLength = 2970;
  AnsiString Title;

  // The PDF document of the sheets, as bytes.
  AnsiString Render(const std::vector<const TQRPage*>& sheets) const;
  // Writes the document through the file routines; false when it cannot be written.
  bool WriteFile(const std::vector<const TQRPage*>& sheets, const AnsiString& fileName) const;
};
