#pragma once
// The barcode encoder and painter. The work-order layouts draw each order's
// type and number as Code 128 set B; the other symbologies are here for the
// designer's sake. An encoded symbol is a code string, one code per element
// from left to right: "0" to "3" spaces, "5" to "8" bars and "A" to "D"
// short bars, each of module width 0 to 3.
#include <array>
#include <cstdint>

#include "platform/runtime/Event.h"
#include "platform/toolkit/Colors.h"
#include "platform/toolkit/Component.h"

class TCanvas;
class TFont;
class TPicture;
class TQRImage;

enum TfrBarcodeType : uint8_t {
  bcCode_2_5_interleaved,
  bcCode_2_5_industrial,
  bcCode_2_5_matrix,
  bcCode39,
  bcCode39Extended,
  bcCode128A,
  bcCode128B,
  bcCode128C,
  bcCode93,
  bcCode93Extended,
  bcCodeMSI,
  bcCodePostNet,
  bcCodeCodabar,
  bcCodeEAN8,
  bcCodeEAN13,
  bcCodeUPC_A,
  bcCodeUPC_E0,
  bcCodeUPC_E1,
  bcCodeUPC_Supp2,
  bcCodeUPC_Supp5,
  bcCodeEAN128A,
  bcCodeEAN128B,
  bcCodeEAN128C,
};

enum TfrCheckSumMethod : uint8_t { csmNone, csmModulo10 };

// Tells of a character of Text (Index from 1) that the symbology cannot
// encode; Code 128 draws it as the blank, the others leave it out.
using TfrInvalidCharEvent = TEvent<void(TObject* Sender, int32_t Index, char Character)>;

class TfrBarcode : public TComponent {
  KR_CLASS(TfrBarcode, TComponent)

 public:
  explicit TfrBarcode(TComponent* owner);

  // Copies every property from another barcode, without NotifyChange; any
  // other source is ignored.
  void Assign(TPersistent* source) override;
  virtual void NotifyChange();

  int32_t Height() const { return height_; }
  void SetHeight(int32_t value);
  const AnsiString& Text() const { return text_; }
  void SetText(const AnsiString& value);
  int32_t Top() const { return top_; }
  void SetTop(int32_t value);
  int32_t Left() const { return left_; }
  void SetLeft(int32_t value);
  int32_t Modul() const { return modul_; }
  // Takes 1 to 49 only.
  void SetModul(int32_t value);
  double Ratio() const { return ratio_; }
  void SetRatio(double value);
  TfrBarcodeType Typ() const { return typ_; }
  void SetTyp(TfrBarcodeType value);
  bool Checksum() const { return checksum_; }
  void SetChecksum(bool value);
  double Angle() const { return angle_; }
  void SetAngle(double value);
  // The total width in pixels of the current symbol; writing it scales Modul.
  int32_t Width();
  void SetWidth(int32_t value);

  TfrCheckSumMethod CheckSumMethod = csmModulo10;
  TColor Color = 0xFFFFFF;
  TColor ColorBar = 0;
  TNotifyEvent OnChange;
  TfrInvalidCharEvent OnInvalidChar;

  // The pixel widths of module widths 0 to 3, as the last encoding set them.
  const std::array<int32_t, 4>& ModuleWidths() const { return moduleWidths_; }

  // Encodes Text by Typ. Raises for a type or text the symbology refuses.
  AnsiString BuildCodeString();
  // Paints the symbol at (Left, Top), turned by Angle degrees about that
  // corner and kept below and right of it.
  void PaintSymbol(TCanvas* canvas);

 private:
  void ComputeModuleWidths();
  int32_t CodeWidth(char code) const;
  void ReportInvalid(int32_t index, char character);
  AnsiString DoCheckSumming(const AnsiString& data) const;

  AnsiString Code25Interleaved() const;
  AnsiString Code25Industrial() const;
  AnsiString Code25Matrix() const;
  AnsiString Code39(const AnsiString& data);
  AnsiString Code39Extended();
  AnsiString Code128();
  AnsiString Code93();
  AnsiString Code93Extended();
  AnsiString CodeMSI() const;
  AnsiString CodePostNet() const;
  AnsiString CodeCodabar();
  AnsiString CodeEAN8();
  AnsiString CodeEAN13();
  AnsiString CodeUPC_A();
  AnsiString CodeUPC_E(int numberSystem);
  AnsiString CodeSupp2() const;
  AnsiString CodeSupp5() const;

  int32_t height_ = 0;
  AnsiString text_;
  int32_t top_ = 0;
  int32_t left_ = 0;
  int32_t modul_ = 1;
  double ratio_ = 2.0;
  TfrBarcodeType typ_ = bcCodeEAN13;
  bool checksum_ = false;
  double angle_ = 0.0;
  std::array<int32_t, 4> moduleWidths_{};
};

// What DrawBarcodeImage reads and sets of a report image: its picture, the
// font of its canvas and its size.
struct TBarcodeImage {
  TPicture* Picture = nullptr;
  TFont* Font = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
};

// Draws Text as a symbol of Typ into the image's picture, as high as the
// image, with a quiet zone of 10 pixels on each side and, when ShowText is
// set, the characters under the bars; the image takes the picture's width.
void DrawBarcodeImage(const AnsiString& text, TBarcodeImage& image, bool showText, TfrBarcodeType typ);
// The same into a report image, which takes the picture's width.
void DrawBarcodeImage(const AnsiString& text, TQRImage* image, bool showText, TfrBarcodeType typ);

// Publishes TfrBarcode and its types.
void RegisterKROP19frbarcodClasses();
