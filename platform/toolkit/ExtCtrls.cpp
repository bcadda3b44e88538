/*
 * Paints panels, images and bevels, runs radio groups that build their buttons from a string list,
 * and publishes the properties of these controls. In a radio group the list leads: a change
 * reaches ItemsChanged, which corrects the item index and lets UpdateButtons make or free buttons
 * until there is one per item, before ArrangeButtons lays them out. Clicks and keys go the other
 * way, from a TGroupButton to its group. While a form is being read, list and index are only
 * stored, and Loaded builds the buttons from them.
 */
#include "platform/toolkit/ExtCtrls.h"

#include <algorithm>

#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/PublishControls.h"

KR_IMPLEMENT_CLASS(TCustomPanel)
KR_IMPLEMENT_CLASS(TPanel)
KR_IMPLEMENT_CLASS(TRadioGroupBase)
KR_IMPLEMENT_CLASS(TGroupButton)
KR_IMPLEMENT_CLASS(TCustomRadioGroup)
KR_IMPLEMENT_CLASS(TRadioGroup)
KR_IMPLEMENT_CLASS(TImage)
KR_IMPLEMENT_CLASS(TBevel)

// TCustomPanel

TCustomPanel::TCustomPanel(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
  ControlStyle.Include(csAcceptsControls);
}

// Works from the outside in, with r shrinking at each stage: single border, outer bevel,
// BorderWidth, inner bevel, then the caption in what is left. With no single border, two bevels of
// width 1 and a BorderWidth of 3, the caption area starts 1 + 3 + 1 = 5 pixels in from each edge.
void TCustomPanel::Paint(TCanvas& canvas) {
  TRect r = ClientRect();
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(r);
  auto bevel = [&canvas, &r, this](TBevelCut cut) {
    if (cut == bvNone) return;
    // bvSpace draws nothing but still takes the bevel's width from r below, whereas bvNone takes
    // no room.
    if (cut != bvSpace)
      canvas.Frame3D(r, cut == bvLowered ? clBtnShadow : clBtnHighlight,
                     cut == bvLowered ? clBtnHighlight : clBtnShadow, BevelWidth);
    r = InflateRect(r, -BevelWidth, -BevelWidth);
  };
  if (BorderStyle == bsSingle) {
    canvas.Brush()->SetColor(clWindowFrame);
    canvas.FrameRect(r);
    r = InflateRect(r, -1, -1);
  }
  bevel(BevelOuter);
  r = InflateRect(r, -BorderWidth, -BorderWidth);
  bevel(BevelInner);
  canvas.Font()->Assign(Font());
  if (!Enabled()) canvas.Font()->SetColor(clGrayText);
  // A clear brush keeps the text from painting its own background over the panel; the solid style
  // is put back afterwards for whoever uses the canvas next.
  canvas.Brush()->SetStyle(bsClear);
  uint32_t flags = DT_SINGLELINE | DT_VCENTER;
  flags |= Alignment == taCenter ? DT_CENTER : Alignment == taRightJustify ? DT_RIGHT : DT_LEFT;
  canvas.DrawText(Caption(), r, flags);
  canvas.Brush()->SetStyle(bsSolid);
}

// TRadioGroupBase

TRadioGroupBase::TRadioGroupBase(TComponent* owner) : TCustomGroupBox(owner), items_(new TStringList) {
  // Edits made directly on the list that Items() hands out also arrive at ItemsChanged through
  // this event.
  items_->OnChange = TNotifyEvent::Bind<&TRadioGroupBase::ItemsChanged>(this);
}

TRadioGroupBase::~TRadioGroupBase() { delete items_; }

// The buttons are freed while the group is still whole, because their destructor calls back into
// ButtonDestroyed. That call removes the button from buttons_, which is what ends the loop.
void TRadioGroupBase::BeforeDestruction() {
  Destroying();
  while (!buttons_.empty()) buttons_.back()->Free();
  TCustomGroupBox::BeforeDestruction();
}

TStrings* TRadioGroupBase::Items() const { return items_; }

// Copies the strings into the group's own list, so the caller keeps value; null is ignored.
void TRadioGroupBase::SetItems(TStrings* value) {
  if (value) items_->Assign(value);
}

TButtonControl* TRadioGroupBase::ButtonAt(int index) const {
  if (index < 0 || index >= ButtonCount()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return buttons_[static_cast<size_t>(index)];
}

void TRadioGroupBase::ItemsChanged(TObject*) {
  if (ComponentState().Contains(csReading)) return;
  // The index is a position and does not follow an item. With three items and index 2, removing
  // one gives index 1; emptying the list gives -1, no choice.
  if (itemIndex_ >= items_->Count()) itemIndex_ = items_->Count() - 1;
  UpdateButtons();
}

// Brings the buttons in line with the list. updating_ makes ButtonClicked ignore clicks raised on
// the way, so filling the list is not taken for a user's choice; it is reset on an exception too,
// or the group would stay deaf to clicks.
void TRadioGroupBase::UpdateButtons() {
  updating_ = true;
  try {
    while (ButtonCount() < items_->Count()) {
      TButtonControl* button = NewButton();
      buttons_.push_back(button);
      // Hidden until ArrangeButtons has given it a place, so it does not show up at its default
      // position.
      button->SetVisible(false);
      button->SetEnabled(Enabled());
      button->ParentShowHint = false;
      button->SetParent(this);
    }
    while (ButtonCount() > items_->Count()) buttons_.back()->Free();
    // Buttons belong to positions, not to items: when the first of three items goes, the last
    // button is freed and the other two get new captions.
    for (int i = 0; i < ButtonCount(); ++i) buttons_[static_cast<size_t>(i)]->SetCaption(items_->Strings(i));
    CheckButtons();
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
  ArrangeButtons();
}

void TRadioGroupBase::CheckButtons() {
  for (int i = 0; i < ButtonCount(); ++i) buttons_[static_cast<size_t>(i)]->SetChecked(i == itemIndex_);
}

void TRadioGroupBase::SetItemIndex(int value) {
  if (ComponentState().Contains(csReading)) {
    // Kept unchecked while reading, since the buttons to clamp against do not exist yet;
    // UpdateButtons checks the matching button later.
    itemIndex_ = value;
    return;
  }
  // With three buttons 7 becomes 2 and -5 becomes -1, which clears the choice. Without buttons
  // only -1 is left.
  value = std::clamp(value, -1, ButtonCount() - 1);
  if (value == itemIndex_) return;
  if (itemIndex_ >= 0 && itemIndex_ < ButtonCount()) buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(false);
  itemIndex_ = value;
  if (itemIndex_ >= 0) buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(true);
}

void TRadioGroupBase::SetColumns(int value) {
  // The lower limit also matters to ArrangeButtons, which divides by columns_.
  value = std::clamp(value, 1, 16);
  if (value == columns_) return;
  columns_ = value;
  ArrangeButtons();
}

void TRadioGroupBase::Loaded() {
  // The base call must come first: it ends the loading state, during which ArrangeButtons returns
  // at once.
  TCustomGroupBox::Loaded();
  UpdateButtons();
}

void TRadioGroupBase::Resize() {
  TCustomGroupBox::Resize();
  ArrangeButtons();
}

void TRadioGroupBase::ArrangeButtons() {
  // Without buttons rows would be 0 and the divisions below would fail.
  if (buttons_.empty() || ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) return;
  int textHeight = MeasureText(Font(), "0").cy;
  int count = ButtonCount();
  // Rounds up, and the columns are filled from top to bottom. Five buttons in two columns give 3
  // rows; at width 185, height 107 and text height 13, a column is 87 wide, usable is 89 and a row
  // 29 high. The 2 pixels left over are halved into topMargin, 15. Button 4 then lands in column
  // 1, row 1, at left 95 and top 44.
  int rows = (count + columns_ - 1) / columns_;
  int columnWidth = (Width() - 10) / columns_;
  int usable = Height() - textHeight - 5;
  int rowHeight = usable / rows;
  int topMargin = textHeight + 1 + (usable % rows) / 2;
  for (int i = 0; i < count; ++i) {
    TButtonControl* button = buttons_[static_cast<size_t>(i)];
    int left = (i / rows) * columnWidth + 8;
    // Mirrors the position, so that the first column stands on the right.
    if (UseRightToLeftAlignment()) left = ClientWidth() - left - columnWidth;
    button->SetBounds(left, (i % rows) * rowHeight + topMargin, columnWidth, rowHeight);
    button->SetVisible(true);
  }
}

void TRadioGroupBase::ButtonClicked(TButtonControl* button) {
  if (updating_) return;
  // The index is stored before Click runs, so a click handler already reads the new choice.
  itemIndex_ = static_cast<int>(std::find(buttons_.begin(), buttons_.end(), button) - buttons_.begin());
  Click();
}

void TRadioGroupBase::ButtonKeyDown(uint16_t& key, TShiftState shift) {
  if (key) KeyDown(key, shift);
}

void TRadioGroupBase::ButtonKeyPress(char& key) {
  if (key) KeyPress(key);
  // When the group may not be modified these two keys are swallowed, after the group's own
  // KeyPress has seen them.
  if ((key == '\b' || key == ' ') && !CanModify()) key = '\0';
}

void TRadioGroupBase::ButtonDestroyed(TButtonControl* button) {
  buttons_.erase(std::remove(buttons_.begin(), buttons_.end(), button), buttons_.end());
}

void TRadioGroupBase::SetEnabled(bool value) {
  TCustomGroupBox::SetEnabled(value);
  // Buttons made later take the group's state in UpdateButtons.
  for (TButtonControl* button : buttons_) button->SetEnabled(value);
}

void TRadioGroupBase::DefaultHandler(TMessage& message) {
  // The row height and top margin depend on the height of the font's text.
  if (message.Msg == CM_FONTCHANGED) ArrangeButtons();
  TCustomGroupBox::DefaultHandler(message);
}

// TGroupButton

TGroupButton::TGroupButton(TRadioGroupBase* group) : TRadioButton(group), group_(group) {}

// Keeps buttons_ free of dangling pointers, whoever frees the button. The group must still be
// alive here.
TGroupButton::~TGroupButton() { group_->ButtonDestroyed(this); }

// The click becomes the group's: the base Click is not called.
void TGroupButton::Click() { group_->ButtonClicked(this); }

void TGroupButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Holding back the release keeps the mouse from completing a click while the group may not be
  // modified.
  if (group_->CanModify()) TRadioButton::MouseUp(button, shift, x, y);
}

void TGroupButton::KeyDown(uint16_t& key, TShiftState shift) {
  TRadioButton::KeyDown(key, shift);
  group_->ButtonKeyDown(key, shift);
}

void TGroupButton::KeyPress(char& key) {
  TRadioButton::KeyPress(key);
  group_->ButtonKeyPress(key);
}

// TCustomRadioGroup

TButtonControl* TCustomRadioGroup::NewButton() { return New<TGroupButton>(this); }

// TImage

TImage::TImage(TComponent* owner) : TControl(owner), picture_(New<TPicture>()) {
  picture_->OnChange = TNotifyEvent::Bind<&TImage::PictureChanged>(this);
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() { picture_->Free(); }

// Copies into the image's own picture, so the caller keeps value and the OnChange binding stays
// with picture_.
void TImage::SetPicture(TPicture* value) { picture_->Assign(value); }

void TImage::PictureChanged(TObject*) {
  Invalidate();
  // An empty picture leaves the size alone, so the control does not shrink to nothing.
  if (AutoSize && picture_->Width() > 0 && picture_->Height() > 0)
    SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
}

void TImage::Paint(TCanvas& canvas) {
  TGraphic* graphic = picture_->Graphic();
  if (!graphic || graphic->Empty()) return;
  graphic->SetTransparent(Transparent);
  TRect r = Bounds(0, 0, graphic->Width(), graphic->Height());
  if (Stretch) {
    r = ClientRect();
    // Counts only together with Stretch. The smaller ratio wins, so the whole picture fits: 200 x
    // 100 in a 100 x 100 control gives scale 0.5 and 100 x 50, which Center then moves down by 25.
    // Small pictures are enlarged the same way.
    if (Proportional) {
      double scale =
          std::min(static_cast<double>(Width()) / graphic->Width(), static_cast<double>(Height()) / graphic->Height());
      r = Bounds(0, 0, static_cast<int>(graphic->Width() * scale), static_cast<int>(graphic->Height() * scale));
    }
  }
  if (Center) r = OffsetRect(r, (Width() - r.Width()) / 2, (Height() - r.Height()) / 2);
  canvas.StretchDraw(r, graphic);
}

// TBevel

TBevel::TBevel(TComponent* owner) : TControl(owner) { SetBounds(0, 0, 50, 50); }

void TBevel::Paint(TCanvas& canvas) {
  TColor first = Style == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor second = Style == bsLowered ? clBtnHighlight : clBtnShadow;
  TRect r = ClientRect();
  // The line shapes use this twice, side by side in the two colours, which gives the groove or
  // ridge look.
  auto line = [&canvas](TColor color, int x1, int y1, int x2, int y2) {
    canvas.Pen()->SetColor(color);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
  };
  switch (Shape) {
    case bsBox:
      canvas.Frame3D(r, first, second, 1);
      break;
    case bsFrame:
      canvas.Frame3D(r, first, second, 1);
      canvas.Frame3D(InflateRect(r, -1, -1), second, first, 1);
      break;
    case bsTopLine:
      line(first, 0, 0, Width(), 0);
      line(second, 0, 1, Width(), 1);
      break;
    case bsBottomLine:
      // The pair takes the last two rows inside the control: 48 and 49 at height 50.
      line(first, 0, Height() - 2, Width(), Height() - 2);
      line(second, 0, Height() - 1, Width(), Height() - 1);
      break;
    case bsLeftLine:
      line(first, 0, 0, 0, Height());
      line(second, 1, 0, 1, Height());
      break;
    case bsRightLine:
      line(first, Width() - 2, 0, Width() - 2, Height());
      line(second, Width() - 1, 0, Width() - 1, Height());
      break;
    // bsSpacer ends up here: it takes room on the form but draws nothing.
    default:
      break;
  }
}

void RegisterExtCtrlsClasses() {
  RegisterEnumType<TBevelCut>("TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"});
  RegisterEnumType<TBevelShape>(
      "TBevelShape", {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"});
  RegisterEnumType<TBevelStyle>("TBevelStyle", {"bsLowered", "bsRaised"});

  Publish<TCustomPanel>();
  CaptionMember(ColorMembers(WinControlMembers(ControlMembers(Publish<TPanel>()), false), clBtnFace, false))
      .Property("Alignment", &TCustomPanel::Alignment, taCenter)
      .Property("BevelInner", &TCustomPanel::BevelInner, bvNone)
      .Property("BevelOuter", &TCustomPanel::BevelOuter, bvRaised)
      .Property("BevelWidth", &TCustomPanel::BevelWidth, 1)
      .Property("BorderStyle", &TCustomPanel::BorderStyle, bsNone)
      .Property("BorderWidth", &TCustomPanel::BorderWidth, 0)
      .Property("FullRepaint", &TCustomPanel::FullRepaint, true)
      .Property("Locked", &TCustomPanel::Locked, false)
      .Event("OnResize", &TControl::OnResize);

  Publish<TRadioGroupBase>();
  Publish<TGroupButton>();
  Publish<TCustomRadioGroup>();
  // ItemIndex and Items may be read in either order, since their setters leave the buttons alone
  // until Loaded.
  CaptionMember(ColorMembers(WinControlMembers(ControlMembers(Publish<TRadioGroup>()), true), clBtnFace, true))
      .Property("Columns", &TRadioGroupBase::Columns, &TRadioGroupBase::SetColumns, 1)
      .Property("ItemIndex", &TRadioGroupBase::ItemIndex, &TRadioGroupBase::SetItemIndex, -1)
      .Property("Items", &TRadioGroupBase::Items, &TRadioGroupBase::SetItems);

  ControlMembers(Publish<TImage>())
      .Property("AutoSize", &TImage::AutoSize, false)
      .Property("Center", &TImage::Center, false)
      .Property("Picture", &TImage::Picture, &TImage::SetPicture)
      .Property("Proportional", &TImage::Proportional, false)
      .Property("Stretch", &TImage::Stretch, false)
      .Property("Transparent", &TImage::Transparent, false);

  ControlMembers(Publish<TBevel>())
      .Property("Shape", &TBevel::Shape, bsBox)
      .Property("Style", &TBevel::Style, bsLowered);
}
