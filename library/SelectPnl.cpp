/*
 * Builds a group box in which the user gives either a range in two masked edits or a list of
 * values. The style and, for sp_UserChoice, the check box decide which of two overlapping areas
 * shows: ApplyVisibility switches them and Layout sizes and places the parts. The constructor
 * creates the parts and binds their events to methods that pass them on as the panel's own. The
 * list view adds rows and drops duplicates by its panel's rule. DoExit trims and orders the range,
 * and changes to the string lists lead back into layout, hints or columns.
 */
#include "library/SelectPnl.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "library/F2Button.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/ExtCtrls.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TQelCheckBox)
KR_IMPLEMENT_CLASS(TQelMaskEdit)
KR_IMPLEMENT_CLASS(TQelListView)
KR_IMPLEMENT_CLASS(TSelectPanel)

namespace {
// Paired by index with the parts array in ChildHintsChanged, so both must keep the same order.
const char* const DefaultChildHints[] = {"用户自定输入方式",  "区间选择-起始信息",     "区间选择-起始信息开窗",
                                         "区间选择-截止信息", "区间选择-截止信息开窗", "多选-己选择的信息",
                                         "多选-信息开窗",     "多选-删除一笔信息",     "多选-删除己选信息"};

AnsiString ColumnText(const TListItem* item, int column) {
  // Column 0 is the caption and column n is sub-item n - 1: column 2 reads sub-item 1. A row too
  // short for the column gives an empty text.
  if (column == 0) return item->Caption();
  TStrings* subItems = item->SubItems();
  return column - 1 < subItems->Count() ? subItems->Strings(column - 1) : AnsiString();
}

int Right(const TControl* control) { return control->Left() + control->Width(); }
int Bottom(const TControl* control) { return control->Top() + control->Height(); }
void MoveTo(TControl* control, int left, int top) {
  control->SetBounds(left, top, control->Width(), control->Height());
}

// Goes down into nested window controls, so the edits and buttons inside the two areas are reached
// as well. The value replaces whatever state a child had of its own.
void EnableChildren(TWinControl* parent, bool value) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* child = parent->Controls(i);
    child->SetEnabled(value);
    if (auto* windowed = As<TWinControl>(child)) EnableChildren(windowed, value);
  }
}

// Keeps a list's item events quiet while it is put back as it was, so that a
// handler that made a change fail cannot also fail the way back.
class TQuietItems {
 public:
  // The handlers are copied before they are cleared, and the destructor puts them back even when
  // the restoring throws. OnCompare is left in place, so sorting keeps its rule.
  explicit TQuietItems(TListView& list)
      : list_(list),
        change_(list.OnChange),
        changing_(list.OnChanging),
        insert_(list.OnInsert),
        deletion_(list.OnDeletion),
        selectItem_(list.OnSelectItem) {
    list.OnChange = {};
    list.OnChanging = {};
    list.OnInsert = {};
    list.OnDeletion = {};
    list.OnSelectItem = {};
  }
  ~TQuietItems() {
    list_.OnChange = change_;
    list_.OnChanging = changing_;
    list_.OnInsert = insert_;
    list_.OnDeletion = deletion_;
    list_.OnSelectItem = selectItem_;
  }
  // A copy would write the handlers back a second time, so copying is barred.
  TQuietItems(const TQuietItems&) = delete;
  TQuietItems& operator=(const TQuietItems&) = delete;

 private:
  TListView& list_;
  TLVChangeEvent change_;
  TLVChangingEvent changing_;
  TLVDeletedEvent insert_;
  TLVDeletedEvent deletion_;
  TLVSelectItemEvent selectItem_;
};
}  // namespace

// TQelMaskEdit

void TQelMaskEdit::Change() {
  // SetEditMask of the panel sets Mute while it empties and refills the edit, so those passing
  // texts are not reported as changes.
  if (!Mute) TMaskEdit::Change();
}

// TQelListView

TQelListView::TQelListView(TComponent* owner) : TListView(owner) {}

// Adds a row entirely or not at all: columns, items and selection are noted first, and an
// exception from AppendRow puts them back and gives false. True does not promise a new row, since
// a duplicate may have been removed again at once.
bool TQelListView::AddItem(const std::vector<AnsiString>& values) {
  if (values.empty()) return false;
  // These copies have no owner and are freed by hand at the end.
  TListColumns* columns = New<TListColumns>(nullptr);
  TListItems* items = New<TListItems>(nullptr);
  bool added = true;
  try {
    columns->Assign(Columns());
    items->Assign(Items());
    std::vector<bool> selected;
    // The selection is noted by row number, apart from the copied items, and set again after they
    // are back.
    for (int i = 0; i < Items()->Count(); ++i) selected.push_back(Items()->Item(i)->Selected());
    try {
      AppendRow(values);
    } catch (...) {
      added = false;
      // Must exist before the first Assign below, which could otherwise set off the handlers that
      // made the change fail.
      TQuietItems quiet(*this);
      Columns()->Assign(columns);
      Items()->Assign(items);
      for (int i = 0; i < Items()->Count(); ++i)
        if (selected[static_cast<size_t>(i)]) Items()->Item(i)->SetSelected(true);
    }
  } catch (...) {
    added = false;
  }
  // The outer catch also holds back failures of the copying and of the way back, so both copies
  // are freed in those cases too.
  columns->Free();
  items->Free();
  return added;
}

void TQelListView::AppendRow(const std::vector<AnsiString>& values) {
  size_t count = values.size();
  // A row wider than the list brings its own columns, named by the count after the add: the third
  // is "Data3".
  while (static_cast<size_t>(Columns()->Count()) < count) {
    TListColumn* column = Columns()->Add();
    column->Caption = "Data" + IntToStr(Columns()->Count());
  }
  TListItem* row = Items()->Add();
  row->SetCaption(values[0]);
  for (size_t i = 1; i < count; ++i) row->SubItems()->Add(values[i]);
  // Brings the rows to one length: if the longest has four sub-items, a row with one gets three
  // empty ones.
  int widest = 0;
  for (int i = 0; i < Items()->Count(); ++i) widest = std::max(widest, Items()->Item(i)->SubItems()->Count());
  for (int i = 0; i < Items()->Count(); ++i)
    for (TStrings* subItems = Items()->Item(i)->SubItems(); subItems->Count() < widest;) subItems->Add(AnsiString());
  // A sorted list placed the row by its caption alone, before its columns came.
  if (SortType() != stNone) AlphaSort();
  // The rule belongs to the panel, so a list with another owner keeps its duplicates. This comes
  // after the sort, so the row sorted first survives, and before the sizing, so removed rows do
  // not widen a column.
  if (auto* panel = As<TSelectPanel>(Owner())) RemoveDuplicates(panel->CheckDuplicate());
  if (ColumnsAutoSize) SizeColumns();
}

void TQelListView::RemoveDuplicates(TCheckDuplicate rule) {
  if (rule == cd_None) return;
  // Every earlier caption counts, not only the neighbour's: the list may be
  // sorted by another column, or by a comparison other than this rule's.
  std::set<AnsiString> seen;
  // Collected first and deleted afterwards, so the row count stays fixed during the scan.
  std::vector<int> doubles;
  for (int i = 0; i < Items()->Count(); ++i) {
    AnsiString caption = Items()->Item(i)->Caption();
    // The second value of insert is false when the caption was there before. "ab" and "AB" are
    // doubles under cd_CaseInsensitive and differ under cd_CheckCase; the sub-items play no part.
    if (!seen.insert(rule == cd_CaseInsensitive ? UpperCase(caption) : caption).second) doubles.push_back(i);
  }
  // From the last index down, because a deletion moves the rows after it: for 1 and 3, row 3 goes
  // first and row 1 keeps its number.
  for (auto index = doubles.rbegin(); index != doubles.rend(); ++index) Items()->Delete(*index);
}

void TQelListView::SizeColumns() {
  // Widths are the longest text's length times the width of a "W", not measured texts: 6
  // characters and a "W" of 11 pixels give 66. The column's own caption counts too.
  auto letter = static_cast<int>(MeasureText(Font(), "W").cx);
  for (int c = 0; c < Columns()->Count(); ++c) {
    TListColumn* column = Columns()->Items(c);
    size_t longest = column->Caption.size();
    for (int i = 0; i < Items()->Count(); ++i) {
      TListItem* item = Items()->Item(i);
      if (c == 0 || c - 1 < item->SubItems()->Count()) longest = std::max(longest, ColumnText(item, c).size());
    }
    column->SetWidth(static_cast<int>(longest) * letter);
  }
}

void TQelListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The first click has to bring the focus to the list. If the focus is refused, the click is
  // dropped and the inherited handler does not see it.
  if (button == mbLeft && !Focused()) {
    if (CanFocus()) SetFocus();
    if (!Focused()) return;
  }
  TListView::MouseDown(button, shift, x, y);
}

// TSelectPanel

TSelectPanel::TSelectPanel(TComponent* owner)
    : TGroupBox(owner),
      beginWords_(new TStringList),
      finalWords_(new TStringList),
      childHints_(new TStringList),
      columnCaptions_(new TStringList) {
  // Entry 0 is the word for the one-row layout and entry 1 the word for the two-row layout, hence
  // two entries that start out equal.
  beginWords_->Add("起");
  beginWords_->Add("起");
  finalWords_->Add("止");
  finalWords_->Add("止");
  for (const char* hint : DefaultChildHints) childHints_->Add(hint);

  choiceBox_ = New<TQelCheckBox>(this);
  choiceBox_->SetParent(this);
  MoveTo(choiceBox_, 16, 17);
  choiceBox_->SetCaption("区间选择");
  // Set while the box has no OnClick yet, so ChoiceClick does not run on a half-built panel.
  choiceBox_->SetChecked(Designing());

  rangeArea_ = New<TPanel>(this);
  rangeArea_->SetParent(this);
  rangeArea_->BevelInner = bvNone;
  rangeArea_->BevelOuter = bvNone;
  rangeArea_->SetCaption(" ");

  beginLabel_ = New<TLabel>(this);
  beginLabel_->SetParent(rangeArea_);
  beginLabel_->SetAutoSize(true);
  beginLabel_->SetCaption(beginWords_->Strings(1));

  // Most parts below sit inside an area but are owned by the panel, which makes them its
  // components while the area moves and hides them.
  edBegin = New<TQelMaskEdit>(this);
  edBegin->SetName("edBegin");
  edBegin->SetParent(rangeArea_);
  edBegin->SetHeight(24);

  beginButton_ = New<TF2Button>(this);
  beginButton_->SetParent(rangeArea_);

  finalLabel_ = New<TLabel>(this);
  finalLabel_->SetParent(rangeArea_);
  finalLabel_->SetAutoSize(true);
  finalLabel_->SetCaption(finalWords_->Strings(1));

  edFinal = New<TQelMaskEdit>(this);
  edFinal->SetName("edFinal");
  edFinal->SetParent(rangeArea_);
  edFinal->SetHeight(edBegin->Height());

  finalButton_ = New<TF2Button>(this);
  finalButton_->SetParent(rangeArea_);

  listArea_ = New<TPanel>(this);
  listArea_->SetParent(this);
  listArea_->BevelInner = bvNone;
  listArea_->BevelOuter = bvNone;
  listArea_->SetCaption(" ");

  listButton_ = New<TF2Button>(this);
  listButton_->SetParent(listArea_);
  // The three lookup buttons share one handler, which tells them apart by its sender.
  for (TF2Button* button : {beginButton_, finalButton_, listButton_}) {
    button->Flat = true;
    button->SetBounds(0, 0, 23, 23);
    button->SetGlyphIndex(glyphIndex_);
    button->SetNumGlyphs(1);
    button->SetAutoAlign(button != listButton_);
    button->OnClick = TNotifyEvent::Bind<&TSelectPanel::LookupClick>(this);
  }

  deleteButton_ = New<TGSpeedButton>(this);
  deleteButton_->SetParent(listArea_);
  clearButton_ = New<TGSpeedButton>(this);
  clearButton_->SetParent(listArea_);
  for (TGSpeedButton* button : {deleteButton_, clearButton_}) {
    button->Flat = true;
    button->SetBounds(0, 0, 23, 23);
  }
  deleteButton_->SetGlyphIndex(47);
  deleteButton_->SetNumGlyphs(1);
  deleteButton_->OnClick = TNotifyEvent::Bind<&TSelectPanel::DeleteClick>(this);
  clearButton_->SetGlyphIndex(4);
  clearButton_->SetNumGlyphs(2);
  clearButton_->OnClick = TNotifyEvent::Bind<&TSelectPanel::ClearClick>(this);

  ListBox = New<TQelListView>(this);
  ListBox->SetName("ListBox");
  ListBox->SetParent(listArea_);
  ListBox->Cursor = crHandPoint;
  ListBox->MultiSelect = true;
  ListBox->RowSelect = true;
  ListBox->ShowColumnHeaders = false;
  ListBox->ViewStyle = vsReport;
  ListBox->ReadOnly = true;
  ListBox->HideSelection = false;
  ListBox->OnSelectItem = TLVSelectItemEvent::Bind<&TSelectPanel::ListSelectItem>(this);
  ListBox->OnChange = TLVChangeEvent::Bind<&TSelectPanel::ListChange>(this);
  ListBox->OnChanging = TLVChangingEvent::Bind<&TSelectPanel::ListChanging>(this);
  ListBox->OnColumnClick = TLVColumnClickEvent::Bind<&TSelectPanel::ListColumnClick>(this);
  // With this handler a sort follows the panel's chosen column and direction.
  ListBox->OnCompare = TLVCompareEvent::Bind<&TSelectPanel::ListCompare>(this);

  choiceBox_->OnClick = TNotifyEvent::Bind<&TSelectPanel::ChoiceClick>(this);
  // clicks is false because PartClick would replace the ChoiceClick bound just above.
  HookPart(choiceBox_, false, true);
  for (TControl* part : std::initializer_list<TControl*>{rangeArea_, listArea_, beginLabel_, finalLabel_})
    HookPart(part, true, false);
  for (TControl* part : std::initializer_list<TControl*>{edBegin, edFinal, ListBox}) HookPart(part, true, true);
  // These five buttons already have click handlers of their own, so just the mouse events are
  // hooked.
  for (TControl* part :
       std::initializer_list<TControl*>{beginButton_, finalButton_, listButton_, deleteButton_, clearButton_})
    HookPart(part, false, false);

  // The default hints reach the parts only when someone assigns the list.
  childHints_->OnChange = TNotifyEvent::Bind<&TSelectPanel::ChildHintsChanged>(this);
  // Bound after the default words were added: the second word would otherwise have called Layout
  // before the parts existed.
  beginWords_->OnChange = TNotifyEvent::Bind<&TSelectPanel::WordsChanged>(this);
  finalWords_->OnChange = TNotifyEvent::Bind<&TSelectPanel::WordsChanged>(this);
  columnCaptions_->OnChange = TNotifyEvent::Bind<&TSelectPanel::ColumnCaptionsChanged>(this);

  ApplyVisibility(style_);
  SetBounds(Left(), Top(), 353, 45);
  Layout(style_);
}

TSelectPanel::~TSelectPanel() {
  // The string lists have no owner and are deleted here; the parts belong to the panel and go with
  // it.
  delete beginWords_;
  delete finalWords_;
  delete childHints_;
  delete columnCaptions_;
}

void TSelectPanel::HookPart(TControl* part, bool clicks, bool keys) {
  // The mouse events are hooked for whatever part is given. clicks adds the click and the double
  // click, and keys adds the keyboard events, which only a window control has.
  if (clicks) part->OnClick = TNotifyEvent::Bind<&TSelectPanel::PartClick>(this);
  if (clicks || part == choiceBox_) part->OnDblClick = TNotifyEvent::Bind<&TSelectPanel::PartDblClick>(this);
  part->OnMouseDown = TMouseEvent::Bind<&TSelectPanel::PartMouseDown>(this);
  part->OnMouseMove = TMouseMoveEvent::Bind<&TSelectPanel::PartMouseMove>(this);
  part->OnMouseUp = TMouseEvent::Bind<&TSelectPanel::PartMouseUp>(this);
  auto* windowed = As<TWinControl>(part);
  if (!keys || !windowed) return;
  windowed->OnKeyDown = TKeyEvent::Bind<&TSelectPanel::PartKeyDown>(this);
  windowed->OnKeyUp = TKeyEvent::Bind<&TSelectPanel::PartKeyUp>(this);
  windowed->OnKeyPress = TKeyPressEvent::Bind<&TSelectPanel::PartKeyPress>(this);
}

void TSelectPanel::Loaded() {
  TGroupBox::Loaded();
  // Layout returns at once while csLoading is set, so the setters called during reading placed
  // nothing. The inherited Loaded clears that state, and this call does the work they left.
  Layout(style_);
}

bool TSelectPanel::Loading() const {
  // Covers a panel read as part of its parent as well. SetStyle and SetUseVertical ask this before
  // they swap sizes, because a size read from the form already belongs to its style.
  return ComponentState().Contains(csLoading) || (Parent() && Parent()->ComponentState().Contains(csReading));
}

bool TSelectPanel::InRangeMode() const {
  // sp_Discrete is never a range, sp_Range always is, and sp_UserChoice follows the check box.
  return style_ == sp_Range || (style_ == sp_UserChoice && choiceBox_->Checked());
}

// Properties.

TStrings* TSelectPanel::BeginWords() const { return beginWords_; }
void TSelectPanel::SetBeginWords(TStrings* value) { SetWords(beginWords_, beginLabel_, value); }
TStrings* TSelectPanel::FinalWords() const { return finalWords_; }
void TSelectPanel::SetFinalWords(TStrings* value) { SetWords(finalWords_, finalLabel_, value); }

void TSelectPanel::SetWords(TStringList* words, TLabel* label, TStrings* value) {
  // Copied before Clear, because value may be the very list that is emptied below.
  std::vector<AnsiString> kept;
  // Entries after the second are dropped. A null value counts as an empty list: the words go and
  // the label keeps its caption for now.
  for (int i = 0; value && i < value->Count() && i < 2; ++i) kept.push_back(value->Strings(i));
  words->BeginUpdate();
  words->Clear();
  for (const AnsiString& word : kept) words->Add(word);
  words->EndUpdate();
  if (kept.size() == 1) label->SetCaption(kept[0]);
  // Layout may set the caption again by the number of rows: a vertical sp_Range takes the second
  // word although the first is chosen here.
  if (kept.size() == 2) label->SetCaption(kept[style_ == sp_UserChoice ? 1 : 0]);
  Layout(style_);
}

void TSelectPanel::WordsChanged(TObject* sender) {
  // A list filled line by line passes through zero and one entry; the layout waits until both
  // words are there.
  if (static_cast<TStringList*>(sender)->Count() >= 2) Layout(style_);
}

bool TSelectPanel::ColumnsAutoSize() const { return ListBox->ColumnsAutoSize; }
void TSelectPanel::SetColumnsAutoSize(bool value) { ListBox->ColumnsAutoSize = value; }

void TSelectPanel::SetCanOpenWin(bool value) {
  if (value == canOpenWin_) return;
  canOpenWin_ = value;
  for (TF2Button* button : {beginButton_, finalButton_, listButton_}) button->SetVisible(value);
  // Hidden buttons give up their room, so the edits have to be sized again.
  Layout(style_);
}

void TSelectPanel::SetCheckDuplicate(TCheckDuplicate value) {
  checkDuplicate_ = value;
  // Setting a rule switches sorting on, but going back to cd_None does not switch it off.
  if (value != cd_None) SetSortListBox(true);
  // In range mode the rows stay as they are; the next row added applies the rule.
  if (!InRangeMode()) ListBox->RemoveDuplicates(value);
}

TStrings* TSelectPanel::ChildHints() const { return childHints_; }

void TSelectPanel::SetChildHints(TStrings* value) {
  // The hints reach the parts through the list's OnChange. Null changes nothing.
  if (value) childHints_->Assign(value);
}

void TSelectPanel::ChildHintsChanged(TObject*) {
  TControl* const parts[] = {choiceBox_, edBegin,     beginButton_,  edFinal,     finalButton_,
                             ListBox,    listButton_, deleteButton_, clearButton_};
  // Fewer hints leave the remaining parts alone, and surplus ones are ignored: three hints reach
  // the check box, edBegin and its button.
  int count = std::min(childHints_->Count(), static_cast<int>(std::size(parts)));
  for (int i = 0; i < count; ++i) parts[i]->Hint = childHints_->Strings(i);
}

TStrings* TSelectPanel::ColumnCaptions() {
  // The list is refilled from the columns on each read. The flag keeps ColumnCaptionsChanged from
  // taking this for an assignment, which would clear and rebuild the very columns being read.
  fillingCaptions_ = true;
  columnCaptions_->BeginUpdate();
  columnCaptions_->Clear();
  for (int i = 0; i < ListBox->Columns()->Count(); ++i) columnCaptions_->Add(ListBox->Columns()->Items(i)->Caption);
  columnCaptions_->EndUpdate();
  // Lowered after EndUpdate, since that call can still report the change.
  fillingCaptions_ = false;
  return columnCaptions_;
}

void TSelectPanel::SetColumnCaptions(TStrings* value) {
  if (value) ReplaceColumns(value);
}

// A form resource fills the list it read through the getter.
void TSelectPanel::ColumnCaptionsChanged(TObject*) {
  if (!fillingCaptions_) ReplaceColumns(columnCaptions_);
}

void TSelectPanel::ReplaceColumns(TStrings* captions) {
  // Copied first, because captions may be columnCaptions_, which the getter refills from the
  // columns cleared below.
  std::vector<AnsiString> texts;
  for (int i = 0; i < captions->Count(); ++i) texts.push_back(captions->Strings(i));
  TListColumns* columns = ListBox->Columns();
  columns->Clear();
  for (const AnsiString& text : texts) {
    TListColumn* column = columns->Add();
    column->Caption = text;
    column->SetWidth(-1);
  }
}

// These accessors go straight to the list view. The panel keeps no copy, so the two cannot differ.
TListColumns* TSelectPanel::Columns() const { return ListBox->Columns(); }
void TSelectPanel::SetColumns(TListColumns* value) { ListBox->SetColumns(value); }
TListItems* TSelectPanel::Items() const { return ListBox->Items(); }
void TSelectPanel::SetItems(TListItems* value) { ListBox->SetItems(value); }

// Either edit could answer, because SetEditMask gives both the same mask.
const AnsiString& TSelectPanel::EditMask() const { return edBegin->EditMask(); }

void TSelectPanel::SetEditMask(const AnsiString& value) {
  // The user's text is set aside, since the edit must be empty for a moment to show what the new
  // mask looks like without input.
  AnsiString text = edBegin->Text();
  edBegin->Mute = true;
  try {
    edBegin->Clear();
    edBegin->SetEditMask(value);
    edFinal->SetEditMask(value);
    // What the empty edit shows under its mask, for example blanks between date separators.
    // TrimEdit, CanOrderTexts and ReadDate compare with it to recognise an edit without input.
    blankText_ = edBegin->Text();
    edBegin->SetText(text);
  } catch (...) {
    // Changes must be reported again after a failure as well, for instance when the mask or the
    // old text is refused.
    edBegin->Mute = false;
    throw;
  }
  edBegin->Mute = false;
}

void TSelectPanel::SetGlyphIndex(int value) {
  if (value == glyphIndex_) return;
  try {
    for (TF2Button* button : {beginButton_, finalButton_, listButton_}) button->SetGlyphIndex(value);
    glyphIndex_ = value;
  } catch (const Exception&) {
    // A failure is kept in, and the three buttons get the same index 0 rather than a mixture of
    // glyphs.
    for (TF2Button* button : {beginButton_, finalButton_, listButton_}) button->SetGlyphIndex(0);
  }
}

AnsiString TSelectPanel::HintWord() const { return choiceBox_->Caption(); }

void TSelectPanel::SetHintWord(const AnsiString& value) {
  choiceBox_->SetCaption(value);
  // The box is as wide as its text, so a new caption needs a new size.
  SizeChoiceBox();
}

bool TSelectPanel::HideSelection() const { return ListBox->HideSelection; }
void TSelectPanel::SetHideSelection(bool value) { ListBox->HideSelection = value; }
bool TSelectPanel::ShowColumnHeader() const { return ListBox->ShowColumnHeaders; }
void TSelectPanel::SetShowColumnHeader(bool value) { ListBox->ShowColumnHeaders = value; }
bool TSelectPanel::SortListBox() const { return ListBox->SortType() != stNone; }
void TSelectPanel::SetSortListBox(bool value) { ListBox->SetSortType(value ? stText : stNone); }

void TSelectPanel::SetStyle(TSelectStyle value) {
  TSelectStyle newStyle = value;
  bool accept = true;
  // The handler can refuse the change through accept, before anything was touched. While the form
  // is designed nobody is asked.
  if (!Designing()) OnStyleChanging(this, style_, newStyle, accept);
  if (!accept) return;
  ApplyVisibility(newStyle);
  // The panel has one size for the one-row range and another for the taller forms. Going from
  // sp_Discrete to sp_UserChoice therefore keeps the size, and so does leaving a vertical range,
  // which is tall already.
  if (newStyle != style_ && (newStyle == sp_Range || style_ == sp_Range) && !useVertical_ && !Loading()) SwapSize();
  // The style is passed in because style_ still holds the old one, which the event below reports.
  Layout(newStyle);
  if (!Designing()) OnStyleChange(this, style_, newStyle);
  style_ = newStyle;
}

void TSelectPanel::ApplyVisibility(TSelectStyle style) {
  choiceBox_->SetVisible(style == sp_UserChoice);
  // The box was made visible just above when the style is sp_UserChoice, so its check decides.
  // Exactly one of the two areas is shown.
  bool range = style == sp_Range || (style == sp_UserChoice && choiceBox_->Visible() && choiceBox_->Checked());
  rangeArea_->SetVisible(range);
  listArea_->SetVisible(!range);
}

void TSelectPanel::SwapSize() {
  // Saved first, because SetBounds overwrites both. A panel of 353 by 45 with 200 by 105 set aside
  // becomes 200 by 105 and keeps 353 by 45 for the next swap.
  int width = Width();
  int height = Height();
  SetBounds(Left(), Top(), OtherWidth, OtherHeight);
  OtherWidth = width;
  OtherHeight = height;
}

void TSelectPanel::SetUserChoice(bool value) {
  // Ignored in the other styles, so the style has to be set before the choice.
  if (style_ != sp_UserChoice) return;
  choiceBox_->SetChecked(value);
  // Called directly, so userChoice_ and the layout follow even when the box already had this
  // value.
  ChoiceClick(choiceBox_);
}

// Only a change swaps: setting the same value again keeps the size.
void TSelectPanel::SetUseVertical(bool value) {
  // Only sp_Range has the choice between one row and two; sp_UserChoice uses two rows regardless.
  if (style_ != sp_Range || value == useVertical_) return;
  useVertical_ = value;
  if (!Loading()) SwapSize();
  Layout(style_);
}

void TSelectPanel::SetEnabled(bool value) {
  TGroupBox::SetEnabled(value);
  EnableChildren(this, value);
}

void TSelectPanel::SetFocus() {
  TGroupBox::SetFocus();
  // In list mode the focus goes on to the list, provided that it can take it.
  if (!InRangeMode() && ListBox->CanFocus()) ListBox->SetFocus();
}

// Layout.

void TSelectPanel::Resize() {
  // The parts stand in their new places before the inherited Resize runs.
  Layout(style_);
  TGroupBox::Resize();
}

// The parts follow the new font first, so that the labels have their new sizes.
void TSelectPanel::WMFontChanged(TMessage& message) {
  DispatchInherited(inherited::StaticClass(), message);
  for (int i = 0; i < ControlCount(); ++i)
    if (Controls(i)->ParentFont()) Controls(i)->Perform(CM_PARENTFONTCHANGED);
  Layout(style_);
}

void TSelectPanel::SizeChoiceBox() {
  TSize text = MeasureText(choiceBox_->Font(), choiceBox_->Caption());
  // A text of 60 by 14 pixels gives a box of 84 by 16; the position is kept.
  choiceBox_->SetBounds(choiceBox_->Left(), choiceBox_->Top(), text.cx + 24, text.cy + 2);
}

void TSelectPanel::Layout(TSelectStyle style) {
  // During loading the properties arrive one by one and would be laid out in vain; during
  // destruction the parts may be gone.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  SizeChoiceBox();
  int captionHeight = MeasureText(Font(), Caption()).cy;
  switch (style) {
    case sp_Range:
      choiceBox_->SetVisible(false);
      PlaceAreas(rangeArea_, listArea_, captionHeight + 3, rangeArea_->BevelWidth + 2, rangeArea_->BevelWidth + 2);
      if (useVertical_)
        LayoutTwoRows();
      else
        LayoutOneRow();
      break;
    case sp_Discrete:
      choiceBox_->SetVisible(false);
      PlaceAreas(listArea_, rangeArea_, captionHeight + 3, listArea_->BevelWidth + 2, listArea_->BevelWidth + 2);
      LayoutList();
      break;
    case sp_UserChoice: {
      choiceBox_->SetVisible(true);
      choiceBox_->BringToFront();
      // Moved before the next line reads its Top: a caption height of 14 gives a Top of 15, and a
      // box text of 14 then starts the areas at 14 + 15 + 2 = 31.
      MoveTo(choiceBox_, 16, captionHeight + 1);
      int top = MeasureText(choiceBox_->Font(), choiceBox_->Caption()).cy + choiceBox_->Top() + 2;
      // This reads the choice as ChoiceClick last stored it, not the box itself.
      if (userChoice_)
        PlaceAreas(rangeArea_, listArea_, top, 2, 2);
      else
        PlaceAreas(listArea_, rangeArea_, top, 2, 2);
      // Both areas are laid out here, the covered one included.
      LayoutTwoRows();
      LayoutList();
      break;
    }
  }
}

void TSelectPanel::PlaceAreas(TPanel* front, TPanel* back, int top, int rightMargin, int bottomMargin) {
  front->BringToFront();
  // Both areas get the same bounds, and the front one covers the other. A width of 353 with a
  // right margin of 2 leaves 349; a panel smaller than its margins gives 0 instead of a negative
  // size.
  int width = std::max(0, Width() - 2 - rightMargin);
  int height = std::max(0, Height() - top - bottomMargin);
  front->SetBounds(2, top, width, height);
  back->SetBounds(2, top, width, height);
}

void TSelectPanel::LayoutOneRow() {
  // The captions come first: the labels size themselves to them, and the edits share what the
  // labels leave.
  if (beginWords_->Count() > 0) beginLabel_->SetCaption(beginWords_->Strings(0));
  if (finalWords_->Count() > 0) finalLabel_->SetCaption(finalWords_->Strings(0));
  int areaWidth = rangeArea_->Width();
  int top = (rangeArea_->Height() - edBegin->Height()) / 2;
  int labelLeft = 2;
  int labels = labelLeft + beginLabel_->Width() + finalLabel_->Width();
  // With an area of 349, labels taking 30 and two buttons of 23, the edits get (349 - 30 - 46 - 8)
  // / 2 - 1 = 131 each. Without lookup buttons it is (349 - 30 - 4) / 2 - 1 = 156.
  int editWidth = canOpenWin_ ? (areaWidth - labels - beginButton_->Width() - finalButton_->Width() - 8) / 2 - 1
                              : (areaWidth - labels - 4) / 2 - 1;
  MoveTo(beginLabel_, labelLeft, top);
  edBegin->SetBounds(Right(beginLabel_) + 1, top, editWidth, edBegin->Height());
  MoveTo(beginButton_, Right(edBegin) + 2, top);
  // A hidden button still has a position, so without lookups the label is placed from the edit
  // instead.
  MoveTo(finalLabel_, canOpenWin_ ? Right(beginButton_) + 2 : Right(edBegin) + 4, top);
  edFinal->SetBounds(Right(finalLabel_) + 2, top, editWidth, edFinal->Height());
  MoveTo(finalButton_, Right(edFinal) + 2, top);
}

void TSelectPanel::LayoutTwoRows() {
  if (beginWords_->Count() > 1) beginLabel_->SetCaption(beginWords_->Strings(1));
  if (finalWords_->Count() > 1) finalLabel_->SetCaption(finalWords_->Strings(1));
  // The free height is split into three gaps: a height of 84 with two edits of 24 gives 12.
  int gap = (rangeArea_->Height() - edBegin->Height() - edFinal->Height()) / 3;
  MoveTo(beginLabel_, 2, gap);
  int editLeft = Right(beginLabel_) + 2;
  // Both edits start behind the begin label and have the same width. A visible lookup button of 23
  // takes 27 pixels from it.
  int editWidth = rangeArea_->Width() - editLeft - 2 - (canOpenWin_ ? beginButton_->Width() + 4 : 0);
  edBegin->SetBounds(editLeft, gap, editWidth, edBegin->Height());
  MoveTo(beginButton_, Right(edBegin) + 1, gap);
  // The begin label's Top equals the gap, so with the numbers above this is 12 + 12 + 24 = 48,
  // which leaves 12 below the second edit.
  int secondTop = gap + beginLabel_->Top() + edBegin->Height();
  MoveTo(finalLabel_, 2, secondTop);
  edFinal->SetBounds(editLeft, secondTop, editWidth, edFinal->Height());
  MoveTo(finalButton_, beginButton_->Left(), secondTop);
}

void TSelectPanel::LayoutList() {
  // The list takes what the button column leaves: 349 - 23 - 3 = 323, with the buttons at 325.
  ListBox->SetBounds(0, 0, std::max(0, listArea_->Width() - listButton_->Width() - 3), listArea_->Height());
  MoveTo(listButton_, Right(ListBox) + 2, ListBox->Top());
  // Each button hangs below the one before, so this order of placing matters.
  MoveTo(deleteButton_, listButton_->Left(), Bottom(listButton_));
  MoveTo(clearButton_, listButton_->Left(), Bottom(deleteButton_));
}

// Leaving the panel.

void TSelectPanel::DoExit() {
  const AnsiString& mask = EditMask();
  // Under a mask that begins with "!" both texts keep their blanks. The test for an empty mask has
  // to come before its first character is read.
  if (mask.empty() || mask[0] != '!') {
    TrimEdit(edBegin);
    TrimEdit(edFinal);
  }
  AnsiString from = edBegin->Text();
  AnsiString to = edFinal->Text();
  // An empty end leaves the range open, and there is nothing to swap.
  if (!from.empty() && !to.empty() && IsReversed(from, to)) {
    // from and to are copies, so the first assignment does not disturb the second.
    edBegin->SetText(to);
    edFinal->SetText(from);
  }
  // Fired last, so the handler reads the trimmed and ordered texts.
  OnExit(this);
}

// An edit that shows only its mask is cleared rather than given the trimmed
// blank text, which the mask would read as typed characters.
void TSelectPanel::TrimEdit(TQelMaskEdit* edit) {
  AnsiString text = edit->Text();
  AnsiString trimmed = Trim(text);
  // A text without outer blanks is not written back, which avoids a needless change.
  if (trimmed == text) return;
  if (edit->IsMasked() && trimmed == Trim(blankText_))
    edit->Clear();
  else
    edit->SetText(trimmed);
}

bool TSelectPanel::CanOrderTexts(const AnsiString& from, const AnsiString& to) const {
  // An edit that shows only its empty mask has no value to order. With UseDiscard, a text equal to
  // Discard at either end also keeps the pair as it stands.
  if (from == blankText_ || to == blankText_) return false;
  return !UseDiscard || (Trim(from) != Discard && Trim(to) != Discard);
}

// Numbers are compared as numbers, and only when both texts are numbers;
// the texts themselves stay as the user typed them.
bool TSelectPanel::IsReversed(const AnsiString& from, const AnsiString& to) const {
  switch (ValueType) {
    case vt_String:
    case vt_Time:
      // Compared character by character, so times need hours of equal length: "09:00" to "10:00"
      // stays, "10:00" to "09:00" is swapped.
      return CanOrderTexts(from, to) && CompareStr(from, to) > 0;
    case vt_Number: {
      int64_t low = 0;
      int64_t high = 0;
      // "10" to "9" is reversed here, although as text "10" would come first. If either text is no
      // number, the pair stays.
      return TryStrToInt64(Trim(from), low) && TryStrToInt64(Trim(to), high) && high < low;
    }
    case vt_Date:
      if (!AutoChangeDateSite || !CanOrderTexts(from, to)) return false;
      // Without a known order of year, month and day the texts themselves are compared.
      if (DateType == dt_NoneCare) return CompareStr(from, to) > 0;
      return ReadDate(from) > ReadDate(to);
    case vt_Float: {
      double low = 0;
      double high = 0;
      return TryStrToFloat(Trim(from), low) && TryStrToFloat(Trim(to), high) && high < low;
    }
    default:
      return false;
  }
}

TDateTime TSelectPanel::ReadDate(const AnsiString& text) const {
  AnsiString date = Trim(text);
  // 0 is the answer for no date. The test for an empty DateSign also protects the counting loop
  // below, which would not move on with an empty separator.
  if (date.empty() || date == Trim(blankText_) || DateSign.empty()) return 0;
  int separators = 0;
  for (size_t at = date.find(DateSign); at != AnsiString::npos; at = date.find(DateSign, at + DateSign.size()))
    ++separators;
  // One separator means that the day was left out, and the first of the month is put in.
  if (separators == 1) {
    switch (DateType) {
      case dt_YYYYMMDD:
      case dt_YYMMDD:
      case dt_YYYMMDD:
        // "2024/05" becomes "2024/05/01".
        date += DateSign + "01";
        break;
      case dt_MMDDYYYY:
        // "05/2024" becomes "05/01/2024". The month is cut out as the first two characters, so it
        // needs two digits.
        date = Copy(date, 1, 2) + DateSign + "01" + Copy(date, 3, static_cast<int>(date.size()));
        break;
      case dt_DDMMYYYY:
        // "05/2024" becomes "01/05/2024".
        date = "01" + DateSign + date;
        break;
      case dt_NoneCare:
        break;
    }
  } else if (separators != 2) {
    return 0;
  }
  int parts[3] = {0, 0, 0};
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    // The first two parts end at a separator and the last takes the rest. Each must be a whole
    // number once trimmed, or the answer is 0.
    size_t end = i < 2 ? date.find(DateSign, start) : date.size();
    if (end == AnsiString::npos) return 0;
    if (!TryStrToInt(Trim(date.substr(start, end - start)), parts[i])) return 0;
    start = end + DateSign.size();
  }
  int year = 0;
  int month = 0;
  int day = 0;
  switch (DateType) {
    case dt_YYYYMMDD:
      year = parts[0], month = parts[1], day = parts[2];
      break;
    case dt_MMDDYYYY:
      month = parts[0], day = parts[1], year = parts[2];
      break;
    case dt_DDMMYYYY:
      day = parts[0], month = parts[1], year = parts[2];
      break;
    case dt_YYMMDD:
    case dt_YYYMMDD:
      // Both formats add 1911 to the year as typed: 113 becomes 2024.
      year = parts[0] + 1911, month = parts[1], day = parts[2];
      break;
    case dt_NoneCare:
      return 0;
  }
  TDateTime value = 0;
  // A day that does not exist, such as 31 April, cannot be encoded and gives 0.
  return TryEncodeDate(year, month, day, value) ? value : 0;
}

// The parts' own actions.

void TSelectPanel::LookupClick(TObject* sender) {
  if (Designing()) return;
  // A range button stands for its own edit, and the remaining button for the list.
  TWinControl* control = sender == beginButton_   ? static_cast<TWinControl*>(edBegin)
                         : sender == finalButton_ ? static_cast<TWinControl*>(edFinal)
                                                  : static_cast<TWinControl*>(ListBox);
  // A target that cannot take the focus ends the click: neither the message nor the event follows.
  if (!control->CanFocus()) return;
  control->SetFocus();
  if (auto* form = As<TWinControl>(Owner()))
    Application->SendMessage(form->Handle(), WM_F2KEY, 0, reinterpret_cast<intptr_t>(control));
  // Fired after the message to the owner, and also when the owner is no window control and got
  // none.
  OnOpenWinClick(this, control);
}

void TSelectPanel::DeleteClick(TObject* sender) {
  bool accept = true;
  // The handler can keep the rows by clearing accept. It is asked once for the whole selection,
  // not for single rows.
  if (!Designing()) OnDeleteClick(sender, accept);
  if (!accept) return;
  TListItems* items = ListBox->Items();
  // The index moves on just when a row stays, because after a deletion the next row has taken its
  // number.
  for (int i = 0; i < items->Count();) {
    if (items->Item(i)->Selected())
      items->Delete(i);
    else
      ++i;
  }
}

void TSelectPanel::ClearClick(TObject* sender) {
  ListBox->Clear();
  if (ListBox->CanFocus()) ListBox->SetFocus();
  // Fired when the list is already empty, so a handler cannot hold the clearing back.
  if (!Designing()) OnClearClick(sender);
}

void TSelectPanel::ChoiceClick(TObject*) {
  if (style_ != sp_UserChoice) return;
  // Stored before Layout, which reads userChoice_ to bring the right area to the front;
  // ApplyVisibility then reads the box itself.
  userChoice_ = choiceBox_->Checked();
  Layout(sp_UserChoice);
  ApplyVisibility(style_);
  if (!Designing()) OnTypeClick(this);
}

// What the parts pass on: the edits and the list are named as themselves,
// every other part as the panel, with its positions in the panel's client area.

TObject* TSelectPanel::SenderFor(TObject* part) {
  return part == edBegin || part == edFinal || part == ListBox ? part : this;
}

TPoint TSelectPanel::PointFor(TObject* part, int x, int y) {
  if (SenderFor(part) == part) return Point(x, y);
  // Going through screen coordinates works for parts directly on the panel and for those nested in
  // an area.
  return ScreenToClient(static_cast<TControl*>(part)->ClientToScreen(Point(x, y)));
}

void TSelectPanel::PartClick(TObject* sender) { OnClick(SenderFor(sender)); }
void TSelectPanel::PartDblClick(TObject* sender) { OnDblClick(SenderFor(sender)); }

void TSelectPanel::PartMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
  TPoint at = PointFor(sender, x, y);
  OnMouseDown(SenderFor(sender), button, shift, at.X, at.Y);
}

void TSelectPanel::PartMouseMove(TObject* sender, TShiftState shift, int x, int y) {
  TPoint at = PointFor(sender, x, y);
  OnMouseMove(SenderFor(sender), shift, at.X, at.Y);
}

void TSelectPanel::PartMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
  TPoint at = PointFor(sender, x, y);
  OnMouseUp(SenderFor(sender), button, shift, at.X, at.Y);
}

// Key events name the part itself as the sender, the check box included. key is a reference, so a
// handler's change reaches the part.
void TSelectPanel::PartKeyDown(TObject* sender, uint16_t& key, TShiftState shift) { OnKeyDown(sender, key, shift); }
void TSelectPanel::PartKeyUp(TObject* sender, uint16_t& key, TShiftState shift) { OnKeyUp(sender, key, shift); }
void TSelectPanel::PartKeyPress(TObject* sender, char& key) { OnKeyPress(sender, key); }

void TSelectPanel::ListSelectItem(TObject* sender, TListItem* item, bool selected) {
  // The row number is passed along with the item, and is -1 when there is no item.
  OnItemSelect(sender, item, item ? item->Index() : -1, selected);
}

void TSelectPanel::ListChange(TObject* sender, TListItem* item, TItemChange change) {
  OnItemChange(sender, item, change);
}

void TSelectPanel::ListChanging(TObject* sender, TListItem* item, TItemChange change, bool& allowChange) {
  // allowChange is a reference, so the panel's handler can refuse the list's change.
  OnItemChanging(sender, item, change, allowChange);
}

void TSelectPanel::ListColumnClick(TObject*, TListColumn* column) {
  int index = column->Index();
  // A second click on the same column turns the direction round, and another column starts
  // ascending.
  if (index == sortColumn_) {
    sortAscending_ = !sortAscending_;
  } else {
    sortColumn_ = index;
    sortAscending_ = true;
  }
  // The sort calls back into ListCompare, so column and direction have to be set before it.
  ListBox->AlphaSort();
}

void TSelectPanel::ListCompare(TObject*, TListItem* item1, TListItem* item2, int, int& compare) {
  compare = CompareRows(item1, item2);
}

// The sort column first, then columns 0 and 1 unless already compared.
int TSelectPanel::CompareRows(TListItem* item1, TListItem* item2) const {
  int columns[3] = {sortColumn_, 0, 1};
  for (int i = 0; i < 3; ++i) {
    // For sort column 1 the order is 1, 0 and the last entry is skipped; for sort column 3 it is
    // 3, 0, 1.
    if (i > 0 && columns[i] == sortColumn_) continue;
    int result = CompareText(ColumnText(item1, columns[i]), ColumnText(item2, columns[i]));
    // The direction applies to the tie-breaking columns as well, so a descending sort reverses
    // them too.
    if (result != 0) return sortAscending_ ? result : -result;
  }
  return 0;
}

void RegisterSelectPnlClasses() {
  // In these lists the names have to stand in the order of the enumerators, as a name's place
  // gives its value.
  RegisterEnumType<TSelectStyle>("TSelectStyle", {"sp_Range", "sp_Discrete", "sp_UserChoice"});
  RegisterEnumType<TValueType>("TValueType",
                               {"vt_String", "vt_Number", "vt_Date", "vt_Time", "vt_Float", "vt_OtherMask"});
  RegisterEnumType<TDateType>("TDateType",
                              {"dt_NoneCare", "dt_YYYYMMDD", "dt_MMDDYYYY", "dt_DDMMYYYY", "dt_YYMMDD", "dt_YYYMMDD"});
  RegisterEnumType<TCheckDuplicate>("TCheckDuplicate", {"cd_None", "cd_CheckCase", "cd_CaseInsensitive"});
  // The event types are registered before the panel below publishes events that use them.
  RegisterMethodType<TStyleChangingEvent>("TStyleChangingEvent");
  RegisterMethodType<TStyleChangeEvent>("TStyleChangeEvent");
  RegisterMethodType<TDeleteClickEvent>("TDeleteClickEvent");
  RegisterMethodType<TOpenWinClickEvent>("TOpenWinClickEvent");
  RegisterMethodType<TListViewSelectItemEvent>("TListViewSelectItemEvent");
  RegisterMethodType<TListViewDataChangeEvent>("TListViewDataChangeEvent");
  RegisterMethodType<TListViewDataChangingEvent>("TListViewDataChangingEvent");

  Publish<TQelCheckBox>();
  Publish<TQelMaskEdit>();
  Publish<TQelListView>().Property("ColumnsAutoSize", &TQelListView::ColumnsAutoSize, true);
  // In the order a resource is read: Style before UserChoice.
  Publish<TSelectPanel>()
      .Property("AutoChangeDateSite", &TSelectPanel::AutoChangeDateSite, true)
      .Property("BeginWords", &TSelectPanel::BeginWords, &TSelectPanel::SetBeginWords)
      .Property("ColumnsAutoSize", &TSelectPanel::ColumnsAutoSize, &TSelectPanel::SetColumnsAutoSize, true)
      .Property("CanOpenWin", &TSelectPanel::CanOpenWin, &TSelectPanel::SetCanOpenWin, true)
      .Property("CheckDuplicate", &TSelectPanel::CheckDuplicate, &TSelectPanel::SetCheckDuplicate, cd_None)
      .Property("ChildHints", &TSelectPanel::ChildHints, &TSelectPanel::SetChildHints)
      // Columns carries the same captions with their widths.
      .Property("ColumnCaptions", &TSelectPanel::ColumnCaptions, &TSelectPanel::SetColumnCaptions)
      .Stored(false)
      .Property("Columns", &TSelectPanel::Columns, &TSelectPanel::SetColumns)
      .Property("DateType", &TSelectPanel::DateType, dt_NoneCare)
      .Property("DateSign", &TSelectPanel::DateSign, AnsiString("/"))
      .Property("Discard", &TSelectPanel::Discard)
      .Property("EditMask", &TSelectPanel::EditMask, &TSelectPanel::SetEditMask)
      .Property("FinalWords", &TSelectPanel::FinalWords, &TSelectPanel::SetFinalWords)
      .Property("GlyphIndex", &TSelectPanel::GlyphIndex, &TSelectPanel::SetGlyphIndex, 8)
      .Property("HintWord", &TSelectPanel::HintWord, &TSelectPanel::SetHintWord, AnsiString("区间选择"))
      .Property("HideSelection", &TSelectPanel::HideSelection, &TSelectPanel::SetHideSelection, false)
      .Property("Items", &TSelectPanel::Items, &TSelectPanel::SetItems)
      .Property("OtherHeight", &TSelectPanel::OtherHeight, 105)
      .Property("OtherWidth", &TSelectPanel::OtherWidth, 200)
      .Property("ShowColumnHeader", &TSelectPanel::ShowColumnHeader, &TSelectPanel::SetShowColumnHeader, false)
      .Property("SortListBox", &TSelectPanel::SortListBox, &TSelectPanel::SetSortListBox, false)
      .Property("Style", &TSelectPanel::Style, &TSelectPanel::SetStyle, sp_Range)
      .Property("UseDiscard", &TSelectPanel::UseDiscard, false)
      .Property("UserChoice", &TSelectPanel::UserChoice, &TSelectPanel::SetUserChoice, true)
      .Property("UseVertical", &TSelectPanel::UseVertical, &TSelectPanel::SetUseVertical, false)
      .Property("ValueType", &TSelectPanel::ValueType, vt_String)
      .Event("OnTypeClick", &TSelectPanel::OnTypeClick)
      .Event("OnClearClick", &TSelectPanel::OnClearClick)
      .Event("OnOpenWinClick", &TSelectPanel::OnOpenWinClick)
      .Event("OnDeleteClick", &TSelectPanel::OnDeleteClick)
      .Event("OnStyleChanging", &TSelectPanel::OnStyleChanging)
      .Event("OnStyleChange", &TSelectPanel::OnStyleChange)
      .Event("OnExit", &TWinControl::OnExit)
      .Event("OnItemSelect", &TSelectPanel::OnItemSelect)
      .Event("OnItemChange", &TSelectPanel::OnItemChange)
      .Event("OnItemChanging", &TSelectPanel::OnItemChanging)
      .Event("OnKeyDown", &TWinControl::OnKeyDown)
      .Event("OnKeyUp", &TWinControl::OnKeyUp)
      .Event("OnKeyPress", &TWinControl::OnKeyPress)
      .Message<&TSelectPanel::WMFontChanged>(CM_FONTCHANGED);
}
