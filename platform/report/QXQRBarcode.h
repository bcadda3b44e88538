#pragma once
// The data-bound barcode that layouts add in the designer: it prints the
// value of a field of its data source, or its sample text when no record is
// there, as Code 39 bars with the value below when ShowText is 1. A character
// the code cannot carry is replaced by what OnInvalidChar answers.
#include <cstdint>

#include "platform/report/QRCtrls.h"

class TDataSource;
class TQxQRDBBarcode;

using TBarcodeInvalidCharEvent = TEvent<void(TObject* Barcode, AnsiString& Replacement)>;

class TQxQRDBBarcode : public TQRPrintable {
  KR_CLASS(TQxQRDBBarcode, TQRPrintable)

 public:
  explicit TQxQRDBBarcode(TComponent* owner);

  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* value);
  AnsiString DataField;
  // Printed while the data source has no record.
  AnsiString Text;
  // The symbology's ordinal; the replacement of invalid characters depends on it.
  int32_t BarType = 0;
  // 1 prints the value with the bars.
  int32_t ShowText = 0;
  int32_t TextPosition = 0;
  bool AutoSize = false;
  bool AutoWidth = false;
  TBarcodeInvalidCharEvent OnInvalidChar;

  // The value as the bars carry it, invalid characters replaced.
  AnsiString EncodedValue();
  void Print(TQRPage& page, double bandX, double bandY) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  AnsiString RawValue() const;

  TDataSource* dataSource_ = nullptr;
};

void RegisterQXQRBarcodeClasses();
