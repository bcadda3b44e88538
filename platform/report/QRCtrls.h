#pragma once
// The report controls that bands print: label, data text, the data text
// whose item list turns codes into texts, expression, memo, image, shape and
// system data. A control prints only while Enabled; before it prints, its
// OnPrint handler may change the text. AutoStretch lets a text grow
// downwards to show all its lines, which makes its band taller.
#include <cstdint>

#include "platform/runtime/Event.h"
#include "platform/toolkit/Controls.h"

class TDataSet;
class TPicture;
class TPen;
class TBrush;
class TStrings;
class TQRPage;
class TQuickRep;
class TQRCustomBand;

using TQRLabelOnPrintEvent = TEvent<void(TObject* Sender, AnsiString& Value)>;

// The lines drawn around a control.
class TQRFrame : public TPersistent {
  KR_CLASS(TQRFrame, TPersistent)

 public:
  void Assign(TPersistent* source) override;
  bool AnyFrame() const { return DrawTop || DrawBottom || DrawLeft || DrawRight; }

  bool DrawTop = false;
  bool DrawBottom = false;
  bool DrawLeft = false;
  bool DrawRight = false;
  TColor Color = 0;
  int32_t Width = 1;
};

class TQRPrintable : public TControl {
  KR_CLASS(TQRPrintable, TControl)

 public:
  explicit TQRPrintable(TComponent* owner);
  ~TQRPrintable() override;

  TQRFrame* Frame() const { return frame_; }
  void SetFrame(TQRFrame* value);
  bool AutoStretch = false;
  TAlignment Alignment = taLeftJustify;
  bool Transparent = true;

  TQRCustomBand* ParentBand() const;
  TQuickRep* ParentReport() const;

  // The print steps, run by the band in this order: the value to print
  // (OnPrint included), the height it needs, then the drawing at the band's
  // origin. PrintHeight is the control's height unless it stretched.
  virtual void PrepareValue() {}
  virtual int PrintHeight() const { return Height(); }
  virtual void Print(TQRPage& page, double bandX, double bandY);

 protected:
  void PrintFrame(TQRPage& page, double x, double y, double height) const;
  void PrintBackground(TQRPage& page, double x, double y, double height) const;

 private:
  TQRFrame* frame_;
};

// Texts: the label, the data texts, the expression, the memo and the system data.
class TQRCustomLabel : public TQRPrintable {
  KR_CLASS(TQRCustomLabel, TQRPrintable)

 public:
  explicit TQRCustomLabel(TComponent* owner);
  bool WordWrap = false;
  TQRLabelOnPrintEvent OnPrint;

  // The text as printed the last time (after OnPrint).
  const AnsiString& PrintedText() const { return printed_; }
  void PrepareValue() override;
  int PrintHeight() const override;
  void Print(TQRPage& page, double bandX, double bandY) override;

 protected:
  // The text before OnPrint.
  virtual AnsiString GetValue() { return Caption(); }

 private:
  std::vector<AnsiString> Lines() const;

  AnsiString printed_;
};

class TQRLabel : public TQRCustomLabel {
  KR_CLASS(TQRLabel, TQRCustomLabel)

 public:
  explicit TQRLabel(TComponent* owner) : TQRCustomLabel(owner) {}
};

// A field of a data set; Mask formats numbers (FormatFloat) and dates
// (FormatDateTime) when it is not empty.
class TQRDBText : public TQRCustomLabel {
  KR_CLASS(TQRDBText, TQRCustomLabel)

 public:
  explicit TQRDBText(TComponent* owner) : TQRCustomLabel(owner) {}
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* value);
  AnsiString DataField;
  AnsiString Mask;

 protected:
  AnsiString GetValue() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TDataSet* dataSet_ = nullptr;
};

// A data text whose Items ("code=text" lines) give the text printed for a
// code; a code without a line prints as it is.
class TQRDBIDText : public TQRDBText {
  KR_CLASS(TQRDBIDText, TQRDBText)

 public:
  explicit TQRDBIDText(TComponent* owner);
  ~TQRDBIDText() override;
  TStrings* Items() const { return items_; }
  void SetItems(TStrings* value);

 protected:
  AnsiString GetValue() override;

 private:
  TStrings* items_;
};

// The value of an expression on the report's data sets.
class TQRExpr : public TQRCustomLabel {
  KR_CLASS(TQRExpr, TQRCustomLabel)

 public:
  explicit TQRExpr(TComponent* owner) : TQRCustomLabel(owner) {}
  AnsiString Expression;
  AnsiString Mask;

 protected:
  AnsiString GetValue() override;
};

// Lines of text; AutoStretch shows them all.
class TQRMemo : public TQRCustomLabel {
  KR_CLASS(TQRMemo, TQRCustomLabel)

 public:
  explicit TQRMemo(TComponent* owner);
  ~TQRMemo() override;
  TStrings* Lines() const { return lines_; }
  void SetLines(TStrings* value);

 protected:
  AnsiString GetValue() override;

 private:
  TStrings* lines_;
};

enum TQRSysDataType { qrsTime, qrsDate, qrsDateTime, qrsPageNumber, qrsReportTitle, qrsDetailNo, qrsDetailCount };

class TQRSysData : public TQRCustomLabel {
  KR_CLASS(TQRSysData, TQRCustomLabel)

 public:
  explicit TQRSysData(TComponent* owner) : TQRCustomLabel(owner) {}
  TQRSysDataType Data = qrsTime;
  // Printed before the value.
  AnsiString Text;

 protected:
  AnsiString GetValue() override;
};

// A picture; Stretch scales it into the control, otherwise it prints at its
// size from the corner (Center: in the middle), clipped to the control.
class TQRImage : public TQRPrintable {
  KR_CLASS(TQRImage, TQRPrintable)

 public:
  explicit TQRImage(TComponent* owner);
  ~TQRImage() override;
  TPicture* Picture() const { return picture_; }
  void SetPicture(TPicture* value);
  bool Stretch = false;
  bool Center = false;

  void Print(TQRPage& page, double bandX, double bandY) override;

 private:
  TPicture* picture_;
};

enum TQRShapeType { qrsRectangle, qrsCircle, qrsVertLine, qrsHorLine, qrsTopAndBottom, qrsRightAndLeft };

class TQRShape : public TQRPrintable {
  KR_CLASS(TQRShape, TQRPrintable)

 public:
  explicit TQRShape(TComponent* owner);
  ~TQRShape() override;
  TQRShapeType Shape = qrsRectangle;
  TPen* Pen() const { return pen_; }
  void SetPen(TPen* value);
  TBrush* Brush() const { return brush_; }
  void SetBrush(TBrush* value);

  void Print(TQRPage& page, double bandX, double bandY) override;

 private:
  TPen* pen_;
  TBrush* brush_;
};
