/*
 * Gives report controls their text or picture and draws them on the page. A label works in two
 * steps: PrepareValue runs GetValue and OnPrint and stores the result in printed_, then
 * PrintHeight and Print split that stored text through Lines. Values therefore belong to the
 * moment of preparing, and Print without it repeats the last text prepared. Images and shapes read
 * their properties directly when they print.
 */
#include "platform/report/QRCtrls.h"

#include <algorithm>

#include "platform/data/DataSet.h"
#include "platform/report/QRBands.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QRExpr.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Graphics.h"

KR_IMPLEMENT_CLASS(TQRFrame)
KR_IMPLEMENT_CLASS(TQRPrintable)
KR_IMPLEMENT_CLASS(TQRCustomLabel)
KR_IMPLEMENT_CLASS(TQRLabel)
KR_IMPLEMENT_CLASS(TQRDBText)
KR_IMPLEMENT_CLASS(TQRDBIDText)
KR_IMPLEMENT_CLASS(TQRExpr)
KR_IMPLEMENT_CLASS(TQRMemo)
KR_IMPLEMENT_CLASS(TQRSysData)
KR_IMPLEMENT_CLASS(TQRImage)
KR_IMPLEMENT_CLASS(TQRShape)

namespace {

bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x81; }

// Cuts a text into the lines that fit width, keeping double-byte characters whole.
void Wrap(const AnsiString& text, const TFont* font, int width, std::vector<AnsiString>& lines) {
  // A width of zero or less turns wrapping off instead of putting every character on its own line.
  if (width <= 0 || MeasureText(font, text).cx <= width) {
    lines.push_back(text);
    return;
  }
  AnsiString line;
  for (size_t i = 0; i < text.size();) {
    const size_t n = IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
    const AnsiString next = line + text.substr(i, n);
    // Breaks come between any two characters, not just at spaces: with room for four letters,
    // "ABCDEF" becomes "ABCD" and "EF". The test for an empty line lets a character wider than the
    // width stand alone instead of producing blank lines.
    if (!line.empty() && MeasureText(font, next).cx > width) {
      lines.push_back(line);
      line = text.substr(i, n);
    } else {
      line = next;
    }
    i += n;
  }
  lines.push_back(line);
}

uint32_t AlignmentFlags(TAlignment alignment) {
  return alignment == taCenter ? DT_CENTER : (alignment == taRightJustify ? DT_RIGHT : DT_LEFT);
}

bool IsNumericField(TFieldType type) {
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftFloat || type == ftCurrency ||
         type == ftBCD || type == ftAutoInc;
}

}  // namespace

void TQRFrame::Assign(TPersistent* source) {
  auto* other = As<TQRFrame>(source);
  if (!other) return TPersistent::Assign(source);
  DrawTop = other->DrawTop;
  DrawBottom = other->DrawBottom;
  DrawLeft = other->DrawLeft;
  DrawRight = other->DrawRight;
  Color = other->Color;
  Width = other->Width;
}

TQRPrintable::TQRPrintable(TComponent* owner) : TControl(owner), frame_(New<TQRFrame>()) {}

TQRPrintable::~TQRPrintable() { frame_->Free(); }

void TQRPrintable::SetFrame(TQRFrame* value) { frame_->Assign(value); }

TQRCustomBand* TQRPrintable::ParentBand() const { return As<TQRCustomBand>(Parent()); }

TQuickRep* TQRPrintable::ParentReport() const {
  TQRCustomBand* band = ParentBand();
  return band ? band->ParentReport() : nullptr;
}

// Labels and images call this first, so that their content comes after the fill. Using PrintHeight
// makes fill and frame grow with stretched text.
void TQRPrintable::Print(TQRPage& page, double bandX, double bandY) {
  PrintBackground(page, bandX + Left(), bandY + Top(), PrintHeight());
  PrintFrame(page, bandX + Left(), bandY + Top(), PrintHeight());
}

void TQRPrintable::PrintBackground(TQRPage& page, double x, double y, double height) const {
  if (!Transparent) page.FillRect(x, y, Width(), height, ColorToRGB(Color()));
}

void TQRPrintable::PrintFrame(TQRPage& page, double x, double y, double height) const {
  if (!frame_->AnyFrame()) return;
  const TColor color = ColorToRGB(frame_->Color);
  const double w = Width();
  const double lw = frame_->Width;
  if (frame_->DrawTop && frame_->DrawBottom && frame_->DrawLeft && frame_->DrawRight) {
    page.FrameRect(x, y, w, height, color, lw);
    return;
  }
  if (frame_->DrawTop) page.Line(x, y, x + w, y, color, lw);
  // Bottom and right lines lie one unit inside the control: at height 17 the bottom line is at y +
  // 16.
  if (frame_->DrawBottom) page.Line(x, y + height - 1, x + w, y + height - 1, color, lw);
  if (frame_->DrawLeft) page.Line(x, y, x, y + height, color, lw);
  if (frame_->DrawRight) page.Line(x + w - 1, y, x + w - 1, y + height, color, lw);
}

TQRCustomLabel::TQRCustomLabel(TComponent* owner) : TQRPrintable(owner) {
  SetWidth(65);
  SetHeight(17);
}

void TQRCustomLabel::PrepareValue() {
  AnsiString value = GetValue();
  // The handler runs before the text is stored, so what it leaves in value is what gets measured
  // and drawn.
  OnPrint(this, value);
  printed_ = value;
}

// CR LF, a lone CR and a lone LF each end a line. "A\r\n\r\nB\r\n" gives "A", an empty line and
// "B"; the final line end adds none.
std::vector<AnsiString> TQRCustomLabel::Lines() const {
  std::vector<AnsiString> lines;
  AnsiString line;
  auto flush = [&] {
    if (WordWrap)
      Wrap(line, Font(), Width(), lines);
    else
      lines.push_back(line);
    line.clear();
  };
  for (size_t i = 0; i < printed_.size(); ++i) {
    const char c = printed_[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < printed_.size() && printed_[i + 1] == '\n') ++i;
      flush();
    } else {
      line += c;
    }
  }
  // Empty text still yields one empty line, so callers always get at least one.
  if (!line.empty() || lines.empty()) flush();
  return lines;
}

int TQRCustomLabel::PrintHeight() const {
  if (!AutoStretch) return Height();
  const int lineHeight = MeasureText(Font(), "W").cy;
  // Three lines of 16 raise a Height of 17 to 48; a single line leaves it at 17.
  return std::max(Height(), static_cast<int>(Lines().size()) * lineHeight);
}

void TQRCustomLabel::Print(TQRPage& page, double bandX, double bandY) {
  TQRPrintable::Print(page, bandX, bandY);
  const std::vector<AnsiString> lines = Lines();
  const TFont* font = Font();
  const int lineHeight = MeasureText(font, "W").cy;
  const double x = bandX + Left();
  double y = bandY + Top();
  const double bottom = y + PrintHeight();
  for (const AnsiString& line : lines) {
    // A line is drawn when its top lies inside the control. With height 40 and lines of 16, those
    // at 0, 16 and 32 are drawn, the last reaching past the bottom, and a fourth is dropped.
    if (y >= bottom) break;
    if (!line.empty())
      page.Text(x, y, Width(), lineHeight, line, font->Name(), font->Size(), font->Style().Bits(),
                ColorToRGB(font->Color()), AlignmentFlags(Alignment) | DT_SINGLELINE);
    y += lineHeight;
  }
}

void TQRDBText::SetDataSet(TDataSet* value) {
  dataSet_ = value;
  if (value) value->FreeNotification(this);
}

void TQRDBText::Notification(TComponent* component, TOperation operation) {
  TQRCustomLabel::Notification(component, operation);
  if (operation == opRemove && component == dataSet_) dataSet_ = nullptr;
}

// A missing, closed or empty data set, an unknown field and a null all give empty text. Mask
// applies to numeric and date fields; others print their display text even when it is set.
AnsiString TQRDBText::GetValue() {
  if (!dataSet_ || !dataSet_->Active() || dataSet_->IsEmpty()) return AnsiString();
  TField* field = dataSet_->FindField(DataField);
  if (!field || field->IsNull()) return AnsiString();
  if (Mask.empty()) return field->DisplayText();
  const TFieldType type = field->DataType();
  if (IsNumericField(type)) return FormatFloat(Mask, field->AsFloat());
  if (type == ftDate || type == ftTime || type == ftDateTime) return FormatDateTime(Mask, field->AsDateTime());
  return field->DisplayText();
}

TQRDBIDText::TQRDBIDText(TComponent* owner) : TQRDBText(owner), items_(New<TStringList>()) {}

TQRDBIDText::~TQRDBIDText() { items_->Free(); }

void TQRDBIDText::SetItems(TStrings* value) { items_->Assign(value); }

AnsiString TQRDBIDText::GetValue() {
  const AnsiString code = TQRDBText::GetValue();
  // Items hold code=text pairs, looked up by the text after any Mask. With "1=Open", code 1 prints
  // "Open" and 7 prints "7"; testing for the name first separates an unknown code from one with an
  // empty text.
  return items_->IndexOfName(code) >= 0 ? items_->Values(code) : code;
}

AnsiString TQRExpr::GetValue() {
  TQREvaluator evaluator;
  evaluator.Report = ParentReport();
  // Outside a band there is no report, and the evaluator then gets no data sets.
  if (evaluator.Report) evaluator.DataSets = evaluator.Report->AllDataSets();
  const TQREvResult result = evaluator.Calculate(Expression);
  if (!Mask.empty() && (result.Kind == resInt || result.Kind == resDouble)) return FormatFloat(Mask, result.AsFloat());
  return result.AsString();
}

TQRMemo::TQRMemo(TComponent* owner) : TQRCustomLabel(owner), lines_(New<TStringList>()) { WordWrap = true; }

TQRMemo::~TQRMemo() { lines_->Free(); }

void TQRMemo::SetLines(TStrings* value) { lines_->Assign(value); }

AnsiString TQRMemo::GetValue() {
  AnsiString text;
  // Line ends go between entries, and Lines later splits there again, so each entry is wrapped by
  // itself.
  for (int i = 0; i < lines_->Count(); ++i) text += (i ? "\r\n" : "") + lines_->Strings(i);
  return text;
}

// Runs while the band prepares, so time, page and record numbers are those of that moment. Without
// a report the numbers are 0 and the title is empty. Text goes in front: "Page " on page 3 gives
// "Page 3".
AnsiString TQRSysData::GetValue() {
  const TQuickRep* report = ParentReport();
  AnsiString value;
  switch (Data) {
    case qrsTime:
      value = FormatDateTime("hh:nn:ss", Now());
      break;
    case qrsDate:
      value = FormatDateTime("yyyy/mm/dd", Now());
      break;
    case qrsDateTime:
      value = FormatDateTime("yyyy/mm/dd hh:nn:ss", Now());
      break;
    case qrsPageNumber:
      value = std::to_string(report ? report->PageNumber() : 0);
      break;
    case qrsReportTitle:
      value = report ? report->ReportTitle : AnsiString();
      break;
    case qrsDetailNo:
      value = std::to_string(report ? report->RecordNumber() : 0);
      break;
    case qrsDetailCount: {
      TDataSet* data = report ? report->DataSet() : nullptr;
      value = std::to_string(data && data->Active() ? data->RecordCount() : 0);
      break;
    }
  }
  return Text + value;
}

TQRImage::TQRImage(TComponent* owner) : TQRPrintable(owner), picture_(New<TPicture>()) {
  SetWidth(105);
  SetHeight(105);
}

TQRImage::~TQRImage() { picture_->Free(); }

void TQRImage::SetPicture(TPicture* value) { picture_->Assign(value); }

void TQRImage::Print(TQRPage& page, double bandX, double bandY) {
  TQRPrintable::Print(page, bandX, bandY);
  auto* bitmap = As<TBitmap>(picture_->Graphic());
  if (!bitmap || bitmap->Empty()) return;
  double x = bandX + Left(), y = bandY + Top();
  double w = Width(), h = Height();
  // Unstretched, the bitmap keeps its own size. Centred, one of 60 by 40 in a 105 by 105 control
  // moves by 22.5 and 32.5; a larger one gets a negative offset and reaches over both edges.
  if (!Stretch) {
    if (Center) {
      x += (w - bitmap->Width()) / 2;
      y += (h - bitmap->Height()) / 2;
    }
    w = bitmap->Width();
    h = bitmap->Height();
  }
  page.Image(x, y, w, h, bitmap->Surface());
}

TQRShape::TQRShape(TComponent* owner) : TQRPrintable(owner), pen_(New<TPen>()), brush_(New<TBrush>()) {
  SetWidth(65);
  SetHeight(65);
}

TQRShape::~TQRShape() {
  pen_->Free();
  brush_->Free();
}

void TQRShape::SetPen(TPen* value) { pen_->Assign(value); }
void TQRShape::SetBrush(TBrush* value) { brush_->Assign(value); }

// The base Print is not called, so Transparent and Frame have no effect here. The brush fills
// rectangles only, and only when solid; the pen draws unless its style is psClear.
void TQRShape::Print(TQRPage& page, double bandX, double bandY) {
  const double x = bandX + Left(), y = bandY + Top();
  const double w = Width(), h = Height();
  const TColor color = ColorToRGB(pen_->Color());
  const double lw = pen_->Width();
  const bool pen = pen_->Style() != psClear;
  switch (Shape) {
    case qrsRectangle:
      // Filled first so that the outline is not covered.
      if (brush_->Style() == bsSolid) page.FillRect(x, y, w, h, ColorToRGB(brush_->Color()));
      if (pen) page.FrameRect(x, y, w, h, color, lw);
      break;
    case qrsCircle:
      if (pen) page.Ellipse(x, y, w, h, color, lw);
      break;
    case qrsVertLine:
      if (pen) page.Line(x + w / 2, y, x + w / 2, y + h, color, lw);
      break;
    case qrsHorLine:
      if (pen) page.Line(x, y + h / 2, x + w, y + h / 2, color, lw);
      break;
    case qrsTopAndBottom:
      if (pen) {
        page.Line(x, y, x + w, y, color, lw);
        // One unit up keeps the line inside: a height of 65 puts it at y + 64.
        page.Line(x, y + h - 1, x + w, y + h - 1, color, lw);
      }
      break;
    case qrsRightAndLeft:
      if (pen) {
        page.Line(x, y, x, y + h, color, lw);
        page.Line(x + w - 1, y, x + w - 1, y + h, color, lw);
      }
      break;
  }
}
