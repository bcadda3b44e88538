/*
 * Drives pages, lists, progress bars, tool buttons and a string grid by direct calls and by
 * simulated clicks and keys, then checks the state and the events that result. Small log structs
 * serve as event handlers. Some append a line for each event, so comparing the whole list checks
 * the order as well as the presence of events, and some answer through a reference parameter to
 * refuse or alter an action. Each test creates its controls with a form as owner and frees that
 * form at the end.
 */
#include <gtest/gtest.h>

#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/Grids.h"
#include "platform/toolkit/ScriptedInput.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/platform/toolkit/Tracer.h"

namespace {

struct TPageLog {
  std::vector<std::string> Lines;
  bool Allow = true;
  // The answer goes back through the reference: a test sets Allow to false beforehand to have the
  // change refused.
  void Changing(TObject*, bool& allow) {
    Lines.push_back("changing");
    allow = Allow;
  }
  void Change(TObject*) { Lines.push_back("change"); }
  void Show(TObject* sender) { Lines.push_back("show " + static_cast<TComponent*>(sender)->Name()); }
};

class ComCtrlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = New<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    pages = New<TPageControl>(form);
    pages->SetParent(form);
    for (const char* name : {"tsOne", "tsTwo", "tsThree"}) {
      TTabSheet* page = New<TTabSheet>(form);
      page->SetName(name);
      page->SetCaption(name);
      page->SetPageControl(pages);
      // Bound after the page has joined the control, so nothing raised during insertion can end up
      // in the log.
      page->OnShow = TNotifyEvent::Bind<&TPageLog::Show>(&log);
      // Gives each page a child that can take the focus; the Ctrl+Tab test reaches it as
      // Controls(0).
      auto* edit = New<TEdit>(form);
      edit->SetParent(page);
      sheets.push_back(page);
    }
    pages->OnChanging = TTabChangingEvent::Bind<&TPageLog::Changing>(&log);
    pages->OnChange = TNotifyEvent::Bind<&TPageLog::Change>(&log);
  }
  void TearDown() override { form->Free(); }

  TForm* form = nullptr;
  TPageControl* pages = nullptr;
  std::vector<TTabSheet*> sheets;
  TPageLog log;
};

TEST_F(ComCtrlsTest, TabIndexCountsVisibleTabsOnly) {
  // With the middle tab hidden, the third page moves from tab 1's right-hand neighbour to tab 1
  // itself, while its page index stays 2.
  sheets[1]->SetTabVisible(false);
  EXPECT_EQ(pages->TabCount(), 2);
  EXPECT_EQ(sheets[0]->TabIndex(), 0);
  EXPECT_EQ(sheets[1]->TabIndex(), -1);
  EXPECT_EQ(sheets[2]->TabIndex(), 1);
  EXPECT_EQ(sheets[2]->PageIndex(), 2);
  EXPECT_EQ(pages->PageOfTab(1), sheets[2]);
  EXPECT_EQ(pages->PageOfTab(2), nullptr);
  // Hiding the active page's tab shows the page whose tab takes its place.
  pages->SetActivePage(sheets[2]);
  // The hidden tab was the last one, so there is none to its right and the page of the remaining
  // tab 0 is shown.
  sheets[2]->SetTabVisible(false);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
}

TEST_F(ComCtrlsTest, AUsersTabChangeCanBeRefusedWhileCodeChangesQuietly) {
  EXPECT_EQ(pages->ActivePage(), sheets[0]);  // the first page inserted
  // A change made by code raises just the page's own show event, without asking OnChanging or
  // reporting OnChange.
  pages->SetActivePageIndex(1);
  EXPECT_TRUE(sheets[1]->Visible());
  EXPECT_FALSE(sheets[0]->Visible());
  log.Allow = false;
  // The refused change leaves a lone "changing" in the log and the active page as it was.
  EXPECT_FALSE(pages->SelectTab(2));
  EXPECT_EQ(pages->ActivePage(), sheets[1]);
  log.Allow = true;
  // Three pixels in from the corner is inside the first tab. An accepted change logs "changing",
  // the show event and then "change".
  ClickAt(*pages, pages->TabRect(0).Left + 3, pages->TabRect(0).Top + 3);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"show tsTwo", "changing", "changing", "show tsOne", "change"}));
}

TEST_F(ComCtrlsTest, CtrlTabInsideThePagesWrapsRoundTheVisibleTabs) {
  sheets[1]->SetTabVisible(false);
  form->Show();
  FocusControl(*static_cast<TWinControl*>(sheets[0]->Controls(0)));
  // With the middle page skipped, the keys go from the first page to the third, wrap to the first,
  // and with Shift wrap backwards to the third.
  PressKey(VK_TAB, {ssCtrl});
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  PressKey(VK_TAB, {ssCtrl});
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  PressKey(VK_TAB, {ssCtrl, ssShift});
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  // The focus left the page that was hidden.
  EXPECT_FALSE(sheets[0]->ContainsControl(FocusedControl()));
}

struct TListLog {
  std::vector<std::string> Lines;
  int Column = 0;
  // Column 0 is the caption, and column n is sub-item n - 1, because the sub-items leave the
  // caption out.
  void Compare(TObject*, TListItem* a, TListItem* b, int, int& result) {
    AnsiString left = Column == 0 ? a->Caption() : a->SubItems()->Strings(Column - 1);
    AnsiString right = Column == 0 ? b->Caption() : b->SubItems()->Strings(Column - 1);
    result = left < right ? -1 : left > right ? 1 : 0;
  }
  void Select(TObject*, TListItem* item, bool selected) {
    Lines.push_back((selected ? "select " : "unselect ") + item->Caption());
  }
  void ColumnClick(TObject*, TListColumn* column) { Lines.push_back("column " + std::to_string(column->Index())); }
  // Replaces an empty entry through the reference, which shows that the handler has the last word
  // on the new caption.
  void Edited(TObject*, TListItem*, AnsiString& s) {
    if (s.empty()) s = "kept";
  }
};

TEST(ListViewTest, RowsWithSubItemsSortByTheCallbackAndReportSelection) {
  TForm* form = New<TForm>(nullptr);
  auto* view = New<TListView>(form);
  view->SetParent(form);
  view->ViewStyle = vsReport;
  TListLog log;
  view->OnCompare = TLVCompareEvent::Bind<&TListLog::Compare>(&log);
  view->OnSelectItem = TLVSelectItemEvent::Bind<&TListLog::Select>(&log);
  view->OnColumnClick = TLVColumnClickEvent::Bind<&TListLog::ColumnClick>(&log);
  view->OnEdited = TLVEditedEvent::Bind<&TListLog::Edited>(&log);
  view->Columns()->Add()->Caption = "Code";
  view->Columns()->Add()->Caption = "Name";
  for (auto [code, name] : {std::pair{"B", "apple"}, {"A", "cherry"}, {"C", "banana"}}) {
    TListItem* item = view->Items()->Add();
    item->SetCaption(code);
    item->SubItems()->Add(name);
  }
  view->SetSortType(stText);
  EXPECT_EQ(view->Items()->Item(0)->Caption(), "A");
  // Changing the column sorts nothing by itself; AlphaSort has to run the callback again. By name
  // the order is then apple, banana, cherry.
  log.Column = 1;
  view->AlphaSort();
  EXPECT_EQ(view->Items()->Item(0)->SubItems()->Strings(0), "apple");
  // Sorts by falling caption, which leaves C, B, A. The row clicks further down rely on this
  // order.
  view->CustomSort([](TListItem* a, TListItem* b, intptr_t) { return b->Caption() < a->Caption() ? -1 : 1; }, 0);
  EXPECT_EQ(view->Items()->Item(0)->Caption(), "C");

  view->Columns()->Items(1)->SetWidth(-1);
  EXPECT_GT(view->Columns()->Items(1)->Width(), 12);  // sized to its widest entry
  int header = view->HeaderHeight();
  // Five pixels past the first column's width lands in the header of column 1. The next click is
  // one row height below the header, on the second row, B.
  ClickAt(*view, view->Columns()->Items(0)->Width() + 5, header / 2);
  ClickAt(*view, 5, header + view->RowHeight() + 2);
  // Selecting A first unselects B, hence the two lines in the log.
  view->SetItemIndex(2);
  EXPECT_TRUE(view->EditCaption(view->Items()->Item(2), ""));
  EXPECT_EQ(view->Items()->Item(2)->Caption(), "kept");
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"column 1", "select B", "unselect B", "select A"}));
  form->Free();
}

TEST(StatusProgressToolTest, PanelsPositionsAndCheckButtons) {
  TForm* form = New<TForm>(nullptr);
  auto* bar = New<TProgressBar>(form);
  bar->SetPosition(250);
  // The position is held between 0 and the maximum: 250 becomes 100, lowering the maximum to 50
  // pulls it along, and stepping 80 back from there stops at 0.
  EXPECT_EQ(bar->Position(), 100);
  bar->SetMax(50);
  EXPECT_EQ(bar->Position(), 50);
  bar->StepBy(-80);
  EXPECT_EQ(bar->Position(), 0);

  auto* tools = New<TToolBar>(form);
  tools->SetParent(form);
  std::vector<TToolButton*> buttons;
  for (int i = 0; i < 3; ++i) {
    TToolButton* button = New<TToolButton>(form);
    button->Style = tbsCheck;
    // The first button stands alone, and the other two form a group in which pressing one releases
    // the other.
    button->Grouped = i > 0;
    button->SetParent(tools);
    buttons.push_back(button);
  }
  EXPECT_EQ(buttons[1]->Left(), buttons[0]->Left() + tools->ButtonWidth);
  ClickControl(*buttons[1]);
  ClickControl(*buttons[2]);
  ClickControl(*buttons[0]);
  EXPECT_FALSE(buttons[1]->Down());
  EXPECT_TRUE(buttons[2]->Down());
  EXPECT_TRUE(buttons[0]->Down());
  ClickControl(*buttons[2]);  // a grouped button that does not allow all up stays down
  EXPECT_TRUE(buttons[2]->Down());
  form->Free();
}

struct TGridLog {
  bool Refuse = false;
  // Refuses column 2 alone, and only while Refuse is set.
  void SelectCell(TObject*, int col, int row, bool& canSelect) { canSelect = !(Refuse && col == 2); }
};

TEST(StringGridTest, CellsCurrentCellAndTyping) {
  TForm* form = New<TForm>(nullptr);
  auto* grid = New<TStringGrid>(form);
  grid->SetParent(form);
  grid->SetColCount(3);
  grid->SetRowCount(2);
  grid->SetCells(2, 1, "x");
  grid->Options.Include(goEditing);
  TGridLog log;
  grid->OnSelectCell = TSelectCellEvent::Bind<&TGridLog::SelectCell>(&log);
  form->Show();
  FocusControl(*grid);
  // Typing goes to cell (1, 1), the current cell at the start.
  TypeText("ab");
  EXPECT_EQ(grid->Cells(1, 1), "ab");
  log.Refuse = true;
  // The refused move leaves the current cell in column 1.
  PressKey(VK_RIGHT);
  EXPECT_EQ(grid->Col(), 1);
  log.Refuse = false;
  PressKey(VK_RIGHT);
  EXPECT_EQ(grid->Col(), 2);
  TypeText("y");  // a new cell's first character replaces its text
  EXPECT_EQ(grid->Cells(2, 1), "y");
  grid->SetRowCount(3);
  EXPECT_EQ(grid->Cells(2, 1), "y");
  // Removing column 2 discards its text and moves the current cell back into the last remaining
  // column.
  grid->SetColCount(2);
  EXPECT_EQ(grid->Cells(2, 1), "");
  EXPECT_EQ(grid->Col(), 1);
  form->Free();
}

}  // namespace
