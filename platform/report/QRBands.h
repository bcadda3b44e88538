#pragma once
// The bands of a report: a band prints its controls as one strip of the
// page. Height is in pixels at zoom 100 and may be changed while the report
// is prepared (the engine puts the designed heights back afterwards).
// BeforePrint may keep a band from printing; AfterPrint tells whether it did.
#include <cstdint>

#include "platform/runtime/Event.h"
#include "platform/toolkit/Controls.h"

class TDataSet;
class TQRFrame;
class TQRPage;
class TQuickRep;
class TQRCustomBand;
class TQRChildBand;

enum TQRBandType {
  rbTitle,
  rbPageHeader,
  rbDetail,
  rbPageFooter,
  rbSummary,
  rbGroupHeader,
  rbGroupFooter,
  rbSubDetail,
  rbColumnHeader,
  rbOverlay,
  rbChild
};

using TQRBandBeforePrintEvent = TEvent<void(TQRCustomBand* Sender, bool& PrintBand)>;
using TQRBandAfterPrintEvent = TEvent<void(TQRCustomBand* Sender, bool BandPrinted)>;

class TQRCustomBand : public TWinControl {
  KR_CLASS(TQRCustomBand, TWinControl)

 public:
  explicit TQRCustomBand(TComponent* owner);
  ~TQRCustomBand() override;

  TQRBandType BandType() const { return bandType_; }
  virtual void SetBandType(TQRBandType value) { bandType_ = value; }
  TQRFrame* Frame() const { return frame_; }
  void SetFrame(TQRFrame* value);
  // Starts a new page before the band prints (not on a page still empty).
  bool ForceNewPage = false;
  // A band that must print on the same page as this one.
  TQRCustomBand* LinkBand() const { return linkBand_; }
  void SetLinkBand(TQRCustomBand* value);
  // The child band that prints right after this one, set by the child's ParentBand.
  TQRChildBand* ChildBand() const { return childBand_; }
  bool HasChild() const { return childBand_ != nullptr; }

  TQRBandBeforePrintEvent BeforePrint;
  TQRBandAfterPrintEvent AfterPrint;

  TQuickRep* ParentReport() const;
  // How far auto-stretching controls made the band taller the last time it
  // printed, in the report's units.
  double Expanded() const { return expanded_; }

  // The engine's print steps: the controls' values and the height they need
  // (never below Height), then the drawing with that height.
  int PrepareControls();
  void Draw(TQRPage& page, double x, double y, int height);
  void SetExpanded(double value) { expanded_ = value; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TQRChildBand;

  TQRBandType bandType_ = rbTitle;
  TQRFrame* frame_;
  TQRCustomBand* linkBand_ = nullptr;
  TQRChildBand* childBand_ = nullptr;
  double expanded_ = 0;
};

class TQRBand : public TQRCustomBand {
  KR_CLASS(TQRBand, TQRCustomBand)

 public:
  explicit TQRBand(TComponent* owner) : TQRCustomBand(owner) {}
};

// Prints right after its ParentBand, whenever that band printed.
class TQRChildBand : public TQRCustomBand {
  KR_CLASS(TQRChildBand, TQRCustomBand)

 public:
  explicit TQRChildBand(TComponent* owner);
  ~TQRChildBand() override;
  TQRCustomBand* ParentBand() const { return parentBand_; }
  void SetParentBand(TQRCustomBand* value);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TQRCustomBand* parentBand_ = nullptr;
};

// A group header: prints when the value of Expression changes on the
// records of its Master (the report or a sub-detail), and its FooterBand
// after the group's last record. A group without Master groups nothing and
// serves as the header band of a sub-detail.
class TQRGroup : public TQRCustomBand {
  KR_CLASS(TQRGroup, TQRCustomBand)

 public:
  explicit TQRGroup(TComponent* owner);
  AnsiString Expression;
  TQRCustomBand* FooterBand() const { return footerBand_; }
  void SetFooterBand(TQRCustomBand* value);
  TComponent* Master() const { return master_; }
  void SetMaster(TComponent* value);
  // Prints again at the top of each new page inside the group.
  bool ReprintOnNewPage = false;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TQRCustomBand* footerBand_ = nullptr;
  TComponent* master_ = nullptr;
};

// Prints once per record of its own data set, for every record of its
// Master; its HeaderBand before the first and FooterBand after the last
// record. An empty or closed data set prints the band once when
// PrintIfEmpty is set (header and footer with it), else nothing.
class TQRSubDetail : public TQRCustomBand {
  KR_CLASS(TQRSubDetail, TQRCustomBand)

 public:
  explicit TQRSubDetail(TComponent* owner);
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* value);
  TComponent* Master() const { return master_; }
  void SetMaster(TComponent* value);
  TQRCustomBand* HeaderBand() const { return headerBand_; }
  void SetHeaderBand(TQRCustomBand* value);
  TQRCustomBand* FooterBand() const { return footerBand_; }
  void SetFooterBand(TQRCustomBand* value);
  bool PrintIfEmpty = true;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TDataSet* dataSet_ = nullptr;
  TComponent* master_ = nullptr;
  TQRCustomBand* headerBand_ = nullptr;
  TQRCustomBand* footerBand_ = nullptr;
};
