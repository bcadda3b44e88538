/*
 * Prints a field's value as Code 39 bars. RawValue picks the field or the sample text,
 * EncodedValue raises it to upper case and asks OnInvalidChar about characters the code lacks, and
 * Print turns the nine-bit patterns into filled rectangles that together span the control's width.
 */
#include "platform/report/QXQRBarcode.h"

#include <array>
#include <cctype>
#include <cstring>

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/report/QRDisplayList.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TQxQRDBBarcode)

namespace {

// A character's position here is its index in the patterns below, so both must keep the same
// order; the asterisk is last, at 43.
constexpr char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
// Nine elements per character, bar first; a set bit is a wide element.
constexpr std::array<uint16_t, 44> kCode39Patterns = {
    0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025, 0x124, 0x064, 0x109, 0x049, 0x148, 0x019, 0x118,
    0x058, 0x00D, 0x10C, 0x04C, 0x01C, 0x103, 0x043, 0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016,
    0x181, 0x0C1, 0x1C0, 0x091, 0x190, 0x0D0, 0x085, 0x184, 0x0C4, 0x0A8, 0x0A2, 0x08A, 0x02A, 0x094};
constexpr int kWide = 3;
constexpr int kTextHeight = 14;

// A zero character is ruled out first because strchr would find the string's end. The asterisk is
// refused as data since it frames the symbol; both give -1.
int Code39Index(char c) {
  const char* found = c ? std::strchr(kCode39Chars, c) : nullptr;
  return found && *found != '*' ? static_cast<int>(found - kCode39Chars) : -1;
}

int Code39Modules(const AnsiString& value) {
  // Each character is six narrow and three wide elements and a narrow gap.
  return static_cast<int>(value.size() + 2) * (6 + 3 * kWide + 1);
}

}  // namespace

TQxQRDBBarcode::TQxQRDBBarcode(TComponent* owner) : TQRPrintable(owner) {}

void TQxQRDBBarcode::SetDataSource(TDataSource* value) {
  dataSource_ = value;
  // Asks to be told when the data source is freed, so that Notification can clear the pointer.
  if (value) value->FreeNotification(this);
}

void TQxQRDBBarcode::Notification(TComponent* component, TOperation operation) {
  TQRPrintable::Notification(component, operation);
  if (operation == opRemove && component == dataSource_) dataSource_ = nullptr;
}

AnsiString TQxQRDBBarcode::RawValue() const {
  TDataSet* dataSet = dataSource_ ? dataSource_->DataSet() : nullptr;
  // The sample text stands in for a missing record only; with a record but no such field the value
  // is empty.
  if (!dataSet || !dataSet->Active() || dataSet->IsEmpty()) return Text;
  TField* field = dataSet->FindField(DataField);
  return field ? field->AsString() : AnsiString();
}

AnsiString TQxQRDBBarcode::EncodedValue() {
  AnsiString encoded;
  for (char c : RawValue()) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (Code39Index(upper) >= 0) {
      encoded += upper;
      continue;
    }
    // The handler starts from a space and may answer with several characters or none. Its answer
    // is not raised to upper case, so characters outside the code, lower-case letters included,
    // are dropped.
    AnsiString replacement(1, ' ');
    OnInvalidChar(this, replacement);
    for (char r : replacement)
      if (Code39Index(r) >= 0) encoded += r;
  }
  return encoded;
}

void TQxQRDBBarcode::Print(TQRPage& page, double bandX, double bandY) {
  TQRPrintable::Print(page, bandX, bandY);
  const AnsiString value = EncodedValue();
  // Without a value not even the framing asterisks are printed.
  if (value.empty()) return;
  const double x = bandX + Left();
  const double y = bandY + Top();
  const bool withText = ShowText == 1;
  const double barHeight = withText ? Height() - kTextHeight : Height();
  // Modules may be fractions of a pixel: width 224 for five characters gives 224 / 112 = 2.
  const double module = static_cast<double>(Width()) / Code39Modules(value);
  double at = x;
  const AnsiString framed = "*" + value + "*";
  for (char c : framed) {
    // The asterisk needs its index given here, because Code39Index refuses it.
    const uint16_t pattern = kCode39Patterns[c == '*' ? 43 : Code39Index(c)];
    for (int element = 0; element < 9; ++element) {
      // The highest of the nine bits is the first element: 0x034 is 000110100, so elements 3, 4
      // and 6, counted from 0, are wide. Even elements are bars; odd ones are spaces that only
      // move the position.
      const double width = module * ((pattern >> (8 - element)) & 1 ? kWide : 1);
      if (element % 2 == 0) page.FillRect(at, y, width, barHeight, clBlack);
      at += width;
    }
    at += module;
  }
  if (withText) {
    const TFont* font = Font();
    page.Text(x, y + barHeight, Width(), kTextHeight, value, font->Name(), font->Size(), font->Style().Bits(),
              ColorToRGB(font->Color()), DT_CENTER | DT_SINGLELINE);
  }
}

void RegisterQXQRBarcodeClasses() {
  RegisterMethodType<TBarcodeInvalidCharEvent>("TBarcodeInvalidCharEvent");
  Publish<TQxQRDBBarcode>()
      .Property("DataSource", &TQxQRDBBarcode::DataSource, &TQxQRDBBarcode::SetDataSource)
      .Property("DataField", &TQxQRDBBarcode::DataField)
      .Property("Text", &TQxQRDBBarcode::Text)
      .Property("BarType", &TQxQRDBBarcode::BarType, 0)
      .Property("ShowText", &TQxQRDBBarcode::ShowText, 0)
      .Property("TextPosition", &TQxQRDBBarcode::TextPosition, 0)
      .Property("AutoSize", &TQxQRDBBarcode::AutoSize, false)
      .Property("AutoWidth", &TQxQRDBBarcode::AutoWidth, false)
      .Event("OnInvalidChar", &TQxQRDBBarcode::OnInvalidChar);
}
