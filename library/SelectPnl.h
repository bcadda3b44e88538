#pragma once
// Unit SelectPnl: the condition panel, in which a user states one condition
// of a report: a range (a from and a to edit, each with a lookup button), a
// list of chosen values (with lookup, delete and clear buttons), or a choice
// between the two made with a check box on the panel; and the controls the
// panel is made of.
#include <cstdint>
#include <vector>

#include "library/BtChkBox.h"
#include "platform/runtime/DateTime.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Mask.h"

class TF2Button;
class TGSpeedButton;
class TPanel;
class TStringList;
class TStrings;

// The identifiers are stored as text in condition schemes.
enum TSelectStyle { sp_Range, sp_Discrete, sp_UserChoice };
enum TValueType { vt_String, vt_Number, vt_Date, vt_Time, vt_Float, vt_OtherMask };
// The last five in the order of the user's date styles 1 to 5.
enum TDateType { dt_NoneCare, dt_YYYYMMDD, dt_MMDDYYYY, dt_DDMMYYYY, dt_YYMMDD, dt_YYYMMDD };
enum TCheckDuplicate { cd_None, cd_CheckCase, cd_CaseInsensitive };

class TSelectPanel;

using TStyleChangingEvent = TEvent<void(TObject* Sender, TSelectStyle NowStyle, TSelectStyle& NewStyle, bool& Accept)>;
using TStyleChangeEvent = TEvent<void(TObject* Sender, TSelectStyle OldStyle, TSelectStyle NewStyle)>;
using TDeleteClickEvent = TEvent<void(TObject* Sender, bool& Accept)>;
using TOpenWinClickEvent = TEvent<void(TSelectPanel* SenderParent, TWinControl* Sender)>;
using TListViewSelectItemEvent = TEvent<void(TObject* Sender, TListItem* xItem, int xIndex, bool xIsSelect)>;
using TListViewDataChangeEvent = TEvent<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TListViewDataChangingEvent =
    TEvent<void(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange)>;

// The choice box of a panel.
class TQelCheckBox : public TBitCheckBox {
  KR_CLASS(TQelCheckBox, TBitCheckBox)

 public:
  using TBitCheckBox::TBitCheckBox;
};

// A range edit of a panel. While Mute is set its text changes notify nothing.
class TQelMaskEdit : public TMaskEdit {
  KR_CLASS(TQelMaskEdit, TMaskEdit)

 public:
  using TMaskEdit::TMaskEdit;
  bool Mute = false;

 protected:
  void Change() override;
};

// The value list of a panel: one row per value, the value as the caption
// and its descriptive columns as sub-items.
class TQelListView : public TListView {
  KR_CLASS(TQelListView, TListView)

 public:
  explicit TQelListView(TComponent* owner);

  // Sizes the columns to their texts after every AddItem.
  bool ColumnsAutoSize = true;
  // Adds a row: values[0] as caption, the others as sub-items, with columns
  // "Data1", "Data2", ... added as needed and every row padded to the same
  // number of sub-items; then the duplicates go by the owning panel's
  // CheckDuplicate. False, with the list as it was, for no values or when
  // anything fails.
  bool AddItem(const std::vector<AnsiString>& values);
  // Removes every row whose caption equals that of a row above it, exactly
  // or without regard to the case of single-byte letters.
  void RemoveDuplicates(TCheckDuplicate rule);

 protected:
  // A left press selects only once the list has taken the focus.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void AppendRow(const std::vector<AnsiString>& values);
  void SizeColumns();
};

class TSelectPanel : public TGroupBox {
  KR_CLASS(TSelectPanel, TGroupBox)

 public:
  explicit TSelectPanel(TComponent* owner);
  ~TSelectPanel() override;
  void Loaded() override;

  // The parts option forms name in their keys.
  TQelMaskEdit* edBegin = nullptr;
  TQelMaskEdit* edFinal = nullptr;
  TQelListView* ListBox = nullptr;

  // The other parts, in the order the panel creates them.
  TQelCheckBox* ChoiceBox() const { return choiceBox_; }
  TPanel* RangeArea() const { return rangeArea_; }
  TLabel* BeginLabel() const { return beginLabel_; }
  TF2Button* BeginButton() const { return beginButton_; }
  TLabel* FinalLabel() const { return finalLabel_; }
  TF2Button* FinalButton() const { return finalButton_; }
  TPanel* ListArea() const { return listArea_; }
  TF2Button* ListButton() const { return listButton_; }
  TGSpeedButton* DeleteButton() const { return deleteButton_; }
  TGSpeedButton* ClearButton() const { return clearButton_; }

  // Published properties.
  bool AutoChangeDateSite = true;
  TStrings* BeginWords() const;
  // Keeps the first two items; the begin label shows item 0, or item 1 for
  // sp_UserChoice; an empty list leaves the label as it is.
  void SetBeginWords(TStrings* value);
  bool ColumnsAutoSize() const;
  void SetColumnsAutoSize(bool value);
  bool CanOpenWin() const { return canOpenWin_; }
  void SetCanOpenWin(bool value);
  TCheckDuplicate CheckDuplicate() const { return checkDuplicate_; }
  // Anything but cd_None also turns SortListBox on; in list mode the
  // duplicates go at once.
  void SetCheckDuplicate(TCheckDuplicate value);
  // Hints of the choice box, edBegin, its button, edFinal, its button,
  // ListBox, its button, the delete and the clear button.
  TStrings* ChildHints() const;
  void SetChildHints(TStrings* value);
  // Refilled from the columns on every read; changing it replaces the columns.
  TStrings* ColumnCaptions();
  void SetColumnCaptions(TStrings* value);
  TListColumns* Columns() const;
  void SetColumns(TListColumns* value);
  TDateType DateType = dt_NoneCare;
  AnsiString DateSign = "/";
  AnsiString Discard;
  const AnsiString& EditMask() const;
  // Gives both edits the mask; edBegin keeps its text and notifies nothing.
  void SetEditMask(const AnsiString& value);
  TStrings* FinalWords() const;
  void SetFinalWords(TStrings* value);
  int GlyphIndex() const { return glyphIndex_; }
  void SetGlyphIndex(int value);
  AnsiString HintWord() const;
  void SetHintWord(const AnsiString& value);
  bool HideSelection() const;
  void SetHideSelection(bool value);
  TListItems* Items() const;
  void SetItems(TListItems* value);
  int OtherHeight = 105;
  int OtherWidth = 200;
  bool ShowColumnHeader() const;
  void SetShowColumnHeader(bool value);
  bool SortListBox() const;
  void SetSortListBox(bool value);
  TSelectStyle Style() const { return style_; }
  // OnStyleChanging may change the new style or refuse it; switching between
  // sp_Range and another style in one row swaps the size with
  // (OtherWidth, OtherHeight).
  void SetStyle(TSelectStyle value);
  bool UseDiscard = false;
  bool UserChoice() const { return userChoice_; }
  // Acts only with sp_UserChoice: checks the choice box and runs its click.
  void SetUserChoice(bool value);
  bool UseVertical() const { return useVertical_; }
  // Acts only with sp_Range: two rows instead of one.
  void SetUseVertical(bool value);
  TValueType ValueType = vt_String;

  // Disables or enables every part too.
  void SetEnabled(bool value) override;
  // In list mode the focus goes on to ListBox.
  void SetFocus() override;

  TNotifyEvent OnTypeClick;
  TNotifyEvent OnClearClick;
  TOpenWinClickEvent OnOpenWinClick;
  TDeleteClickEvent OnDeleteClick;
  TStyleChangingEvent OnStyleChanging;
  TStyleChangeEvent OnStyleChange;
  TListViewSelectItemEvent OnItemSelect;
  TListViewDataChangeEvent OnItemChange;
  TListViewDataChangingEvent OnItemChanging;

 protected:
  // Leaving the panel puts the range in order before OnExit.
  void DoExit() override;
  void Resize() override;

 private:
  friend void RegisterSelectPnlClasses();

  bool Designing() const { return ComponentState().Contains(csDesigning); }
  // The panel, or the form around it, is being read from a resource.
  bool Loading() const;
  bool InRangeMode() const;
  void ApplyVisibility(TSelectStyle style);
  void SwapSize();
  void HookPart(TControl* part, bool clicks, bool keys);
  void SetWords(TStringList* words, TLabel* label, TStrings* value);
  void WordsChanged(TObject* sender);
  void ChildHintsChanged(TObject* sender);
  void ColumnCaptionsChanged(TObject* sender);
  void ReplaceColumns(TStrings* captions);
  void WMFontChanged(TMessage& message);

  void Layout(TSelectStyle style);
  void SizeChoiceBox();
  void PlaceAreas(TPanel* front, TPanel* back, int top, int rightMargin, int bottomMargin);
  void LayoutOneRow();
  void LayoutTwoRows();
  void LayoutList();

  // The ordering of a range on leaving.
  void TrimEdit(TQelMaskEdit* edit);
  bool IsReversed(const AnsiString& from, const AnsiString& to) const;
  bool CanOrderTexts(const AnsiString& from, const AnsiString& to) const;
  TDateTime ReadDate(const AnsiString& text) const;

  // What the parts do and pass on.
  void LookupClick(TObject* sender);
  void DeleteClick(TObject* sender);
  void ClearClick(TObject* sender);
  void ChoiceClick(TObject* sender);
  TObject* SenderFor(TObject* part);
  TPoint PointFor(TObject* part, int x, int y);
  int CompareRows(TListItem* item1, TListItem* item2) const;
  void PartClick(TObject* sender);
  void PartDblClick(TObject* sender);
  void PartMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void PartMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void PartMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void PartKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void PartKeyUp(TObject* sender, uint16_t& key, TShiftState shift);
  void PartKeyPress(TObject* sender, char& key);
  void ListSelectItem(TObject* sender, TListItem* item, bool selected);
  void ListChange(TObject* sender, TListItem* item, TItemChange change);
  void ListChanging(TObject* sender, TListItem* item, TItemChange change, bool& allowChange);
  void ListColumnClick(TObject* sender, TListColumn* column);
  void ListCompare(TObject* sender, TListItem* item1, TListItem* item2, int data, int& compare);

  TQelCheckBox* choiceBox_ = nullptr;
  TPanel* rangeArea_ = nullptr;
  TLabel* beginLabel_ = nullptr;
  TF2Button* beginButton_ = nullptr;
  TLabel* finalLabel_ = nullptr;
  TF2Button* finalButton_ = nullptr;
  TPanel* listArea_ = nullptr;
  TF2Button* listButton_ = nullptr;
  TGSpeedButton* deleteButton_ = nullptr;
  TGSpeedButton* clearButton_ = nullptr;

  TStringList* beginWords_;
  TStringList* finalWords_;
  TStringList* childHints_;
  TStringList* columnCaptions_;
  // What edBegin shows under the current mask with nothing typed.
  AnsiString blankText_;
  TSelectStyle style_ = sp_Range;
  bool userChoice_ = true;
  bool useVertical_ = false;
  bool canOpenWin_ = true;
  int glyphIndex_ = 8;
  TCheckDuplicate checkDuplicate_ = cd_None;
  // 0 sorts by the caption, k by sub-item k - 1.
  int sortColumn_ = 0;
  bool sortAscending_ = true;
  bool fillingCaptions_ = false;
};

// Registers the unit's types and publishes its classes.
void RegisterSelectPnlClasses();
