#pragma once
// The paper and printer settings of a report. Sizes and margins are kept
// in tenths of a millimetre; the report's Units say how they are shown.
#include <cstdint>

#include "platform/runtime/Persistent.h"

enum TQRPaperSize { A4, A5, B5, Letter, Legal, A3, Custom };
enum TQRPrinterOrientation { poPortrait, poLandscape };
enum TQRUnit { MM, Inches, Pixels, Characters, Native };

// Tenths of a millimetre in units (pixels at 96 per inch; characters of
// 1/10 inch; native is the tenth of a millimetre itself).
double TenthsToUnits(double tenths, TQRUnit units);
double UnitsToTenths(double value, TQRUnit units);

class TQRPageSettings : public TPersistent {
  KR_CLASS(TQRPageSettings, TPersistent)

 public:
  void Assign(TPersistent* source) override;

  TQRPaperSize PaperSize() const { return paperSize_; }
  // A known size sets Width and Length (portrait); Custom keeps them.
  void SetPaperSize(TQRPaperSize value);
  TQRPrinterOrientation Orientation = poPortrait;
  // Of the paper as it lies (landscape swaps nothing by itself).
  double Width = 2100;
  double Length = 2970;
  double LeftMargin = 100;
  double RightMargin = 100;
  double TopMargin = 100;
  double BottomMargin = 100;

 private:
  TQRPaperSize paperSize_ = A4;
};

class TQRPrinterSettings : public TPersistent {
  KR_CLASS(TQRPrinterSettings, TPersistent)

 public:
  void Assign(TPersistent* source) override;
  // The printer in the printer list; -1 is the default printer.
  int32_t PrinterIndex = -1;
  int32_t Copies = 1;
};
