#pragma once
// Unit QxrEdit: edits with an attached label, placed by LabelPosition, and
// the lookup edit with a built-in lookup button. The data-aware ones keep
// DataSource and DataField; the label follows the edit's bounds, parent,
// enabled and visible states.
#include "library/GSpdBtn.h"
#include "platform/toolkit/Mask.h"

class TLabel;

enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };

// The label an edit carries beside itself, owned by the edit: its text, on
// which side it sits and how far off, and the parent, enabled and visible
// states it takes over from the edit.
class TEditLabelAttachment {
 public:
  explicit TEditLabelAttachment(TWinControl* edit);

  // Null once the label was freed.
  TLabel* Label() const { return label_; }
  // Empty without a label.
  AnsiString Caption() const;
  void SetCaption(const AnsiString& value);
  TLabelPosition Position() const { return position_; }
  void SetPosition(TLabelPosition value) { position_ = value; }
  int Spacing() const { return spacing_; }
  void SetSpacing(int value) { spacing_ = value; }
  void Place() const;
  void SetParent(TWinControl* parent);
  void SetEnabled(bool value);
  void SetVisible(bool value);
  // The edit's notification that component goes.
  void Removed(TComponent* component);

 private:
  TWinControl* edit_;
  TLabel* label_;
  TLabelPosition position_ = lpLeft;
  int spacing_ = 4;
};

class TQxDBEdit : public TCustomMaskEdit {
  KR_CLASS(TQxDBEdit, TCustomMaskEdit)

 public:
  explicit TQxDBEdit(TComponent* owner);

  // Null once the label was freed.
  TLabel* EditLabel() const { return label_.Label(); }
  // The label's text; empty without a label. These hide the control's
  // Caption, which for an edit is its text.
  AnsiString Caption() const { return label_.Caption(); }
  void SetCaption(const AnsiString& value);
  TLabelPosition LabelPosition() const { return label_.Position(); }
  void SetLabelPosition(TLabelPosition value);
  int LabelSpacing() const { return label_.Spacing(); }
  // A negative spacing is ignored.
  void SetLabelSpacing(int value);
  TComponent* DataSource() const { return dataSource_; }
  void SetDataSource(TComponent* value);
  const AnsiString& DataField() const { return dataField_; }
  // While the form is designed, the field's display label becomes the caption.
  void SetDataField(const AnsiString& value);

  void SetParent(TWinControl* parent) override;
  void SetEnabled(bool value) override;
  void SetVisible(bool value) override;

 protected:
  void BoundsChanged(bool moved, bool resized) override;
  void Notification(TComponent* component, TOperation operation) override;
  // Places the label, and what a descendant attaches, next to the edit.
  virtual void PlaceAttachments();

 private:
  TEditLabelAttachment label_;
  TComponent* dataSource_ = nullptr;
  AnsiString dataField_;
};

class TQxBtnDBEdit : public TQxDBEdit {
  KR_CLASS(TQxBtnDBEdit, TQxDBEdit)

 public:
  explicit TQxBtnDBEdit(TComponent* owner);

  // Null once the button was freed.
  TGSpeedButton* Button() const { return button_; }
  int ButtonSpacing() const { return buttonSpacing_; }
  void SetButtonSpacing(int value);
  int GlyphIndex() const;
  void SetGlyphIndex(int value);
  bool IsGlyphIndexStored() const { return button_ != nullptr; }
  AnsiString ButtonHint() const;
  void SetButtonHint(const AnsiString& value);
  // Assigned, it alone answers the button's click.
  TNotifyEvent OnDialog;

  void SetParent(TWinControl* parent) override;
  void SetEnabled(bool value) override;
  void SetVisible(bool value) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void PlaceAttachments() override;

 private:
  void ButtonClick(TObject* sender);

  TGSpeedButton* button_;
  int buttonSpacing_ = 2;
  int glyphIndex_ = 8;
};

// The plain labelled edit of the unit.
class TQxEdit : public TCustomEdit {
  KR_CLASS(TQxEdit, TCustomEdit)

 public:
  explicit TQxEdit(TComponent* owner);
  TLabel* EditLabel() const { return label_.Label(); }
  AnsiString Caption() const { return label_.Caption(); }
  void SetCaption(const AnsiString& value);
  TLabelPosition LabelPosition() const { return label_.Position(); }
  void SetLabelPosition(TLabelPosition value);
  int LabelSpacing() const { return label_.Spacing(); }
  void SetLabelSpacing(int value);

  void SetParent(TWinControl* parent) override;
  void SetEnabled(bool value) override;
  void SetVisible(bool value) override;

 protected:
  void BoundsChanged(bool moved, bool resized) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TEditLabelAttachment label_;
};

// Where a label of that size goes beside an edit's bounds.
TPoint PlaceEditLabel(const TRect& edit, int labelWidth, int labelHeight, TLabelPosition position, int spacing);

void RegisterQxrEditClasses();
