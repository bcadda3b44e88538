/*
 * Converts lengths between tenths of a millimetre and the report's units, and copies paper and
 * printer settings between objects. Choosing a known paper size fills in the sheet's dimensions
 * from a table.
 */
#include "platform/report/QRPageSettings.h"

KR_IMPLEMENT_CLASS(TQRPageSettings)
KR_IMPLEMENT_CLASS(TQRPrinterSettings)

double TenthsToUnits(double tenths, TQRUnit units) {
  switch (units) {
    case MM:
      return tenths / 10.0;
    case Inches:
      return tenths / 254.0;
    case Pixels:
      // An inch is 254 tenths, so an A4 width of 2100 gives about 793.7 pixels.
      return tenths / 254.0 * 96.0;
    case Characters:
      return tenths / 25.4;
    case Native:
      break;
  }
  return tenths;
}

// Each unit is a plain multiple of the tenth, so dividing by the size of one tenth inverts the
// conversion: 1 inch gives 254.
double UnitsToTenths(double value, TQRUnit units) { return value / TenthsToUnits(1.0, units); }

void TQRPageSettings::Assign(TPersistent* source) {
  auto* other = As<TQRPageSettings>(source);
  if (!other) return TPersistent::Assign(source);
  // Copied directly, not through SetPaperSize, and Width and Length follow as they stand, so
  // changed dimensions survive.
  paperSize_ = other->paperSize_;
  Orientation = other->Orientation;
  Width = other->Width;
  Length = other->Length;
  LeftMargin = other->LeftMargin;
  RightMargin = other->RightMargin;
  TopMargin = other->TopMargin;
  BottomMargin = other->BottomMargin;
}

void TQRPageSettings::SetPaperSize(TQRPaperSize value) {
  paperSize_ = value;
  struct TSize2 {
    TQRPaperSize Size;
    double Width, Length;
  };
  static constexpr TSize2 sizes[] = {{A4, 2100, 2970},     {A5, 1480, 2100},    {B5, 1820, 2570},
                                     {Letter, 2159, 2794}, {Legal, 2159, 3556}, {A3, 2970, 4200}};
  for (const TSize2& s : sizes)
    if (s.Size == value) {
      Width = s.Width;
      Length = s.Length;
    }
}

void TQRPrinterSettings::Assign(TPersistent* source) {
  auto* other = As<TQRPrinterSettings>(source);
  if (!other) return TPersistent::Assign(source);
  PrinterIndex = other->PrinterIndex;
  Copies = other->Copies;
}
