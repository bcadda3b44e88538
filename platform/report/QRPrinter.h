#pragma once
// The report's printer object: the prepared sheets as display lists, the
// paper they were made for, and the state of the preparation. Preview,
// page export and printing read it; the engine fills it.
#include <memory>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/Strings.h"

class TCanvas;
class TForm;
class TQRPage;

enum TQRPrinterStatus { mpReady, mpBusy, mpFinished };

class TQRPrinter : public TObject {
  KR_CLASS(TQRPrinter, TObject)

 public:
  TQRPrinter();
  ~TQRPrinter() override;

  // Sheets of paper; in the half-page style a sheet holds two report pages.
  int PageCount() const { return static_cast<int>(sheets_.size()); }
  // 1-based; raises EListError outside 1 .. PageCount().
  const TQRPage& Page(int sheet) const;
  std::vector<const TQRPage*> Sheets() const;

  // In tenths of a millimetre.
  double PaperWidth = 2100;
  double PaperLength = 2970;
  // Printer pixels per report unit, and a canvas measuring as the printer would.
  double XFactor() const;
  double YFactor() const;
  TCanvas* Canvas();

  TQRPrinterStatus Status() const { return status_; }
  bool Cancelled() const { return cancelled_; }
  void Cancel() { cancelled_ = true; }
  // The progress window shown while pages are made; not owned.
  TForm* ProgressForm = nullptr;
  // Percent of the records done.
  int Progress = 0;

  // For the engine.
  void BeginDoc();
  TQRPage& NewSheet();
  TQRPage& Sheet(int sheet);
  void EndDoc();
  // Sets the report units the factors refer to: pixels per unit at 96 per inch.
  void SetUnitPixels(double pixelsPerUnit) { unitPixels_ = pixelsPerUnit; }

 private:
  std::vector<std::unique_ptr<TQRPage>> sheets_;
  TQRPrinterStatus status_ = mpReady;
  bool cancelled_ = false;
  double unitPixels_ = 96.0 / 25.4;
  void* measureSurface_ = nullptr;
  TCanvas* canvas_ = nullptr;
};
