/*
 * Exercises the list inside a selection panel: adding rows, growing columns, dropping duplicates,
 * sorting, and the delete and clear buttons. The fixture shows a form with a panel in the
 * sp_Discrete style and works on the panel's own ListBox, while panel setters such as
 * SetCheckDuplicate govern what AddItem does next. Rows and Captions flatten the list and its
 * headers into texts, so a test can compare the whole state at once, padding included.
 */
#include <gtest/gtest.h>

#include "library/F2Button.h"
#include "library/SelectPnl.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/ScriptedInput.h"
#include "tests/platform/toolkit/TestUIDriver.h"

namespace {

// The rows of a list as "caption|sub|sub" texts.
std::vector<AnsiString> Rows(const TListView& list) {
  std::vector<AnsiString> rows;
  for (int i = 0; i < list.Items()->Count(); ++i) {
    TListItem* item = list.Items()->Item(i);
    AnsiString row = item->Caption();
    // An empty sub-item still adds its bar, so "A02||" means two empty cells and differs from
    // "A02".
    for (int s = 0; s < item->SubItems()->Count(); ++s) row += "|" + item->SubItems()->Strings(s);
    rows.push_back(row);
  }
  return rows;
}

std::vector<AnsiString> Captions(TSelectPanel& panel) {
  std::vector<AnsiString> captions;
  TStrings* list = panel.ColumnCaptions();
  for (int i = 0; i < list->Count(); ++i) captions.push_back(list->Strings(i));
  return captions;
}

// Logs events as texts in the order they arrive. Accept is the answer Delete hands back through
// its reference parameter, and Throw turns Row into a handler that refuses an insertion or a
// deletion by raising.
struct TListEvents {
  bool Accept = true;
  bool Throw = false;
  std::vector<AnsiString> Calls;
  void Delete(TObject* sender, bool& accept) {
    Calls.push_back("delete " + static_cast<TComponent*>(sender)->ClassName());
    accept = Accept;
  }
  void Clear(TObject* sender) { Calls.push_back("clear " + static_cast<TComponent*>(sender)->ClassName()); }
  void Select(TObject*, TListItem* item, int index, bool selected) {
    Calls.push_back("select " + item->Caption() + " " + IntToStr(index) + (selected ? " on" : " off"));
  }
  void Row(TObject*, TListItem*) {
    if (Throw) throw Exception("refused");
  }
};

class SelectPnlListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = New<TForm>(nullptr);
    form->SetBounds(0, 0, 500, 300);
    panel = New<TSelectPanel>(form);
    panel->SetParent(form);
    panel->SetStyle(sp_Discrete);
    list = panel->ListBox;
    form->Show();
  }
  void TearDown() override { form->Free(); }

  void Add(std::initializer_list<const char*> values) {
    ASSERT_TRUE(list->AddItem(std::vector<AnsiString>(values.begin(), values.end())));
  }

  // As a member it exists before SetUp makes the form and is still there when TearDown frees it.
  TTestUIDriver driver;
  TListEvents events;
  TForm* form = nullptr;
  TSelectPanel* panel = nullptr;
  TQelListView* list = nullptr;
};

TEST_F(SelectPnlListTest, AddItemMakesColumnsAndPadsTheRows) {
  // A row without values is refused before a column is made for it.
  EXPECT_FALSE(list->AddItem({}));
  EXPECT_EQ(list->Items()->Count(), 0);
  EXPECT_EQ(list->Columns()->Count(), 0);

  Add({"A01", "工单", "说明"});
  EXPECT_EQ(Captions(*panel), (std::vector<AnsiString>{"Data1", "Data2", "Data3"}));
  // A short row is filled up with empty cells to the current number of columns. The four-value row
  // that follows works the other way and adds a column, for which all earlier rows gain an empty
  // cell.
  Add({"A02"});
  EXPECT_EQ(Rows(*list), (std::vector<AnsiString>{"A01|工单|说明", "A02||"}));
  Add({"A03", "x", "y", "z"});
  EXPECT_EQ(Captions(*panel), (std::vector<AnsiString>{"Data1", "Data2", "Data3", "Data4"}));
  EXPECT_EQ(Rows(*list), (std::vector<AnsiString>{"A01|工单|说明|", "A02|||", "A03|x|y|z"}));

  // Each column is as wide as its longest text in bytes, in widths of "W".
  int letter = MeasureText(list->Font(), "W").cx;
  EXPECT_EQ(list->Columns()->Items(0)->Width(), 5 * letter);  // "Data1"
  EXPECT_EQ(list->Columns()->Items(1)->Width(), 5 * letter);  // "Data2"; "工单" is four bytes
  // From here the widths stand still: the 18 characters added next would otherwise widen the first
  // column from 5 to 18 letters.
  list->ColumnsAutoSize = false;
  Add({"A-much-longer-code"});
  EXPECT_EQ(list->Columns()->Items(0)->Width(), 5 * letter);
}

TEST_F(SelectPnlListTest, DuplicatesGoByTheCaseRule) {
  struct TCase {
    TCheckDuplicate Rule;
    const char* First;
    const char* Second;
    int Rows;
  };
  const TCase cases[] = {
      {cd_None, "ABC", "ABC", 2},
      {cd_CheckCase, "ABC", "abc", 2},
      {cd_CheckCase, "ABC", "ABC", 1},
      {cd_CaseInsensitive, "ABC", "abc", 1},
      // Two different characters whose trail bytes differ like "A" and "a".
      {cd_CaseInsensitive, "\x81\x41", "\x81\x61", 2},
      {cd_CaseInsensitive, "\x81\x41x", "\x81\x41X", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.First);
    // Emptying the list before the rule changes leaves the two rows of the case as the only ones
    // the rule can act on.
    list->Clear();
    panel->SetCheckDuplicate(c.Rule);
    Add({c.First});
    Add({c.Second});
    EXPECT_EQ(list->Items()->Count(), c.Rows);
  }
}

TEST_F(SelectPnlListTest, CheckDuplicateTurnsSortingOnAndRemovesDuplicatesInListMode) {
  Add({"b"});
  Add({"a"});
  Add({"b"});
  // Setting the rule cleans up the rows already present: b, a, b is sorted and loses its second b.
  // Going back to cd_None does not switch the sorting off again.
  panel->SetCheckDuplicate(cd_CheckCase);
  EXPECT_TRUE(panel->SortListBox());
  EXPECT_EQ(Rows(*list), (std::vector<AnsiString>{"a", "b"}));
  panel->SetCheckDuplicate(cd_None);
  EXPECT_TRUE(panel->SortListBox());

  // In range mode the list keeps what it holds until the next AddItem.
  panel->SetSortListBox(false);
  // Sorting is off, so this row goes to the end, and a, b, a holds a duplicate for the range mode
  // to leave alone.
  Add({"a"});
  panel->SetStyle(sp_Range);
  panel->SetCheckDuplicate(cd_CheckCase);
  EXPECT_EQ(list->Items()->Count(), 3);
}

TEST_F(SelectPnlListTest, DuplicatesAreFoundWhateverTheSortColumn) {
  panel->SetSortListBox(true);
  Add({"A", "3"});
  Add({"B", "1"});
  list->ClickColumn(1);  // sort by the second column: A|3 is last
  EXPECT_EQ(Rows(*list), (std::vector<AnsiString>{"B|1", "A|3"}));
  panel->SetCheckDuplicate(cd_CheckCase);
  Add({"A", "0"});  // sorts first, two rows away from its duplicate; the later row goes
  EXPECT_EQ(Rows(*list), (std::vector<AnsiString>{"A|0", "B|1"}));

  // The sort ignores case while the rule does not: abc, ABC, abc sort as one.
  list->Clear();
  list->ClickColumn(0);
  Add({"abc", "1"});
  Add({"ABC", "2"});
  // Its duplicate is the first row, with ABC in between, so comparing neighbours alone would miss
  // it.
  Add({"abc", "3"});
  EXPECT_EQ(Rows(*list), (std::vector<AnsiString>{"abc|1", "ABC|2"}));
}

TEST_F(SelectPnlListTest, AHeaderClickSortsAndAgainReverses) {
  Add({"b", "2"});
  Add({"c", "1"});
  Add({"a", "3"});
  // The panel starts with column 0 ascending, so its first click reverses that.
  list->ClickColumn(0);
  EXPECT_EQ(Rows(*list), (std::vector<AnsiString>{"c|1", "b|2", "a|3"}));
  list->ClickColumn(1);
  // The order looks unchanged, but it now comes from the second column read upwards, 1, 2, 3: a
  // newly clicked column starts ascending even after a descending one.
  EXPECT_EQ(Rows(*list), (std::vector<AnsiString>{"c|1", "b|2", "a|3"}));
  list->ClickColumn(1);
  EXPECT_EQ(Rows(*list), (std::vector<AnsiString>{"a|3", "b|2", "c|1"}));

  // Ties go to column 0; texts compare without regard to case.
  list->Clear();
  Add({"B", "x"});
  Add({"a", "x"});
  Add({"c", "X"});
  // All three second texts compare equal, "x" and "X" included, so the first column alone decides:
  // a, B, c.
  list->ClickColumn(1);
  EXPECT_EQ(Rows(*list), (std::vector<AnsiString>{"a|x", "B|x", "c|X"}));
}

TEST_F(SelectPnlListTest, AFailedAddItemLeavesTheListAsItWas) {
  Add({"A"});
  Add({"B"});
  list->Items()->Item(1)->SetSelected(true);
  list->OnInsert = TLVDeletedEvent::Bind<&TListEvents::Row>(&events);
  events.Throw = true;
  // This row would need two more columns. When its insertion is refused they must go again, and
  // the selection must stay on B.
  EXPECT_FALSE(list->AddItem({"C", "x", "y"}));
  EXPECT_EQ(Rows(*list), (std::vector<AnsiString>{"A", "B"}));
  EXPECT_EQ(Captions(*panel), std::vector<AnsiString>{"Data1"});
  EXPECT_TRUE(list->Items()->Item(1)->Selected());
  EXPECT_TRUE(list->OnInsert);  // the handler stays

  // A failure late in the work, while a duplicate goes after the rows were padded.
  list->OnInsert = {};
  panel->SetCheckDuplicate(cd_CheckCase);
  list->OnDeletion = TLVDeletedEvent::Bind<&TListEvents::Row>(&events);
  // The row brings a second column and pads A and B before it is found to repeat A. The refusal
  // comes when the duplicate is being deleted, so the padding and the column have to be taken back
  // too.
  EXPECT_FALSE(list->AddItem({"A", "x"}));
  EXPECT_EQ(Rows(*list), (std::vector<AnsiString>{"A", "B"}));
  EXPECT_EQ(list->Columns()->Count(), 1);
  events.Throw = false;
  EXPECT_TRUE(list->AddItem({"A", "x"}));
  // With the handler quiet the same call succeeds. The new row goes as the duplicate of A, but the
  // column it brought stays, which leaves both old rows with an empty cell.
  EXPECT_EQ(Rows(*list), (std::vector<AnsiString>{"A|", "B|"}));
}

TEST_F(SelectPnlListTest, DeleteAndClearButtons) {
  panel->OnDeleteClick = TDeleteClickEvent::Bind<&TListEvents::Delete>(&events);
  panel->OnClearClick = TNotifyEvent::Bind<&TListEvents::Clear>(&events);
  for (const char* value : {"A", "B", "C", "D"}) Add({value});
  list->Items()->Item(1)->SetSelected(true);
  list->Items()->Item(2)->SetSelected(true);

  // The refusal must keep the selection as well as the rows, since the second click deletes B and
  // C without their being selected again.
  events.Accept = false;
  ClickControl(*panel->DeleteButton());
  EXPECT_EQ(list->Items()->Count(), 4);
  events.Accept = true;
  ClickControl(*panel->DeleteButton());
  EXPECT_EQ(Rows(*list), (std::vector<AnsiString>{"A", "D"}));

  ClickControl(*panel->ClearButton());
  EXPECT_EQ(list->Items()->Count(), 0);
  // Clearing also hands the focus to the list. The calls below count the refused deletion too,
  // because the handler is asked in both cases.
  EXPECT_TRUE(list->Focused());
  EXPECT_EQ(events.Calls,
            (std::vector<AnsiString>{"delete TGSpeedButton", "delete TGSpeedButton", "clear TGSpeedButton"}));
}

TEST_F(SelectPnlListTest, ListPropertiesOfThePanel) {
  TStringList captions;
  captions.SetCommaText("代号,名称");
  panel->SetColumnCaptions(&captions);
  EXPECT_EQ(Captions(*panel), (std::vector<AnsiString>{"代号", "名称"}));
  EXPECT_EQ(Captions(*panel), (std::vector<AnsiString>{"代号", "名称"}));  // refilled, not grown
  Add({"A01", "一车间"});
  int letter = MeasureText(list->Font(), "W").cx;
  // The three characters take six bytes, more than the four of the header, so the cell sets the
  // width.
  EXPECT_EQ(list->Columns()->Items(1)->Width(), 6 * letter);

  // A resource fills the list the getter gives.
  panel->ColumnCaptions()->SetCommaText("X,Y,Z");
  EXPECT_EQ(list->Columns()->Count(), 3);

  // The form owns this panel, so TearDown frees it along with the rest.
  TSelectPanel* copy = New<TSelectPanel>(form);
  copy->SetItems(panel->Items());
  copy->SetColumns(panel->Columns());
  EXPECT_EQ(Rows(*copy->ListBox), Rows(*list));
  EXPECT_EQ(Captions(*copy), (std::vector<AnsiString>{"X", "Y", "Z"}));

  EXPECT_FALSE(panel->ShowColumnHeader());
  EXPECT_FALSE(panel->HideSelection());
  panel->SetShowColumnHeader(true);
  panel->SetHideSelection(true);
  panel->SetColumnsAutoSize(false);
  EXPECT_TRUE(list->ShowColumnHeaders);
  EXPECT_TRUE(list->HideSelection);
  EXPECT_FALSE(list->ColumnsAutoSize);
}

TEST_F(SelectPnlListTest, APressSelectsOnlyOnceTheListHasTheFocus) {
  panel->OnItemSelect = TListViewSelectItemEvent::Bind<&TListEvents::Select>(&events);
  Add({"A"});
  Add({"B"});
  // The header is hidden by default, so row 0 begins at the top and one and a half row heights
  // land in the middle of row 1.
  int rowY = list->RowHeight() + list->RowHeight() / 2;
  ClickAt(*list, 5, rowY);
  EXPECT_TRUE(list->Focused());
  EXPECT_TRUE(list->Items()->Item(1)->Selected());
  EXPECT_EQ(events.Calls, std::vector<AnsiString>{"select B 1 on"});

  form->Hide();  // a list that cannot take the focus ignores the press
  // Two pixels down is inside row 0, which would be selected if the press counted.
  ClickAt(*list, 5, 2);
  EXPECT_FALSE(list->Items()->Item(0)->Selected());
}

}  // namespace
