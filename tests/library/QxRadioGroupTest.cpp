/*
 * Tests the radio button alone and then the group that builds one button per item. The group
 * fixture places a 210 by 100 group on a form and records, at every OnClick, the item index the
 * group holds at that moment. The recorded list therefore shows both how often the event fires and
 * that the index is already up to date when it does.
 */
#include <gtest/gtest.h>

#include "library/QxRadioGroup.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/FormResourceLoader.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/ScriptedInput.h"

namespace {

struct TClicks {
  std::vector<int> Indexes;
  TQxRadioGroup* Group = nullptr;
  // Without a group it records -9, which no group can report because its lowest index is -1.
  void Click(TObject*) { Indexes.push_back(Group ? Group->ItemIndex() : -9); }
};

class QxRadioGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = New<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    group = New<TQxRadioGroup>(form);
    group->SetParent(form);
    group->SetBounds(10, 10, 210, 100);
    clicks.Group = group;
    group->OnClick = TNotifyEvent::Bind<&TClicks::Click>(&clicks);
  }
  // The form owns the group, so freeing the form is enough.
  void TearDown() override { form->Free(); }

  TClicks clicks;
  TForm* form = nullptr;
  TQxRadioGroup* group = nullptr;
};

TEST(QxRadioButtonTest, CheckingOneUnchecksItsSiblingsAndClicks) {
  TForm* form = New<TForm>(nullptr);
  std::vector<TQxRadioButton*> buttons;
  for (int i = 0; i < 3; ++i) {
    TQxRadioButton* button = New<TQxRadioButton>(form);
    button->SetParent(form);
    buttons.push_back(button);
  }
  TClicks clicks;
  // Only the middle button has a handler, so the count at the end covers its clicks and not the
  // checking of the first button.
  buttons[1]->OnClick = TNotifyEvent::Bind<&TClicks::Click>(&clicks);
  buttons[0]->SetChecked(true);
  ClickControl(*buttons[1]);
  EXPECT_FALSE(buttons[0]->Checked());
  EXPECT_TRUE(buttons[1]->Checked());
  EXPECT_TRUE(buttons[1]->TabStop);
  EXPECT_FALSE(buttons[0]->TabStop);
  ClickControl(*buttons[1]);  // already checked: nothing
  buttons[1]->SetChecked(false);
  // Between these two calls a change of state stays silent. Of all the steps only the first user
  // click counts, which gives 1.
  buttons[1]->DisableClicks();
  buttons[1]->SetChecked(true);
  buttons[1]->EnableClicks();
  EXPECT_EQ(clicks.Indexes.size(), 1u);
  EXPECT_EQ((std::vector<int>{buttons[0]->Width(), buttons[0]->Height()}), (std::vector<int>{113, 17}));
  form->Free();
}

TEST(QxRadioButtonTest, TheCaptionIndentFollowsTheFontSize) {
  // The pairs probe both sides of the steps: 8 still gives 17 and 9 gives 19, 43 gives 29 and 44
  // gives 31. Size 0 takes the widest indent, as 81 does.
  std::vector<std::pair<int, int>> table = {{1, 17},  {8, 17},  {9, 19},  {15, 19}, {16, 20}, {17, 20}, {18, 21},
                                            {23, 21}, {24, 23}, {30, 25}, {36, 27}, {42, 29}, {43, 29}, {44, 31},
                                            {60, 31}, {61, 39}, {80, 39}, {81, 44}, {0, 44}};
  for (auto [points, indent] : table) EXPECT_EQ(RadioCaptionIndent(points), indent) << points;
}

TEST_F(QxRadioGroupTest, ItemIndexAndColumnsAreClamped) {
  group->Items()->SetText("a\r\nb\r\nc\r\n");
  // With three items 7 is cut to 2, and -5 below is raised to -1, meaning no choice. Clearing the
  // choice reports no click, so the recorded list holds just the 2.
  group->SetItemIndex(7);
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_TRUE(group->Buttons(2)->Checked());
  group->SetItemIndex(-5);
  EXPECT_EQ(group->ItemIndex(), -1);
  EXPECT_FALSE(group->Buttons(2)->Checked());
  group->SetColumns(0);
  EXPECT_EQ(group->Columns(), 1);
  group->SetColumns(20);
  EXPECT_EQ(group->Columns(), 16);
  EXPECT_EQ(clicks.Indexes, (std::vector<int>{2}));  // checking a button from code clicks it
}

TEST_F(QxRadioGroupTest, ButtonsAreArrangedInColumnsTopToBottom) {
  group->Items()->SetText("a\r\nb\r\nc\r\nd\r\ne\r\n");
  group->SetColumns(2);
  int text = MeasureText(group->Font(), "0").cy;
  // Five items in two columns need three rows, which share the height left under the caption. With
  // a text height of 13, usable is 100 - 13 - 5 = 82, a row is 27 high, one pixel remains, and the
  // first row starts at 0 + 13 + 1 = 14.
  int usable = 100 - text - 5;
  int rowHeight = usable / 3;
  int topOffset = (usable % 3) / 2 + text + 1;
  for (int i = 0; i < 5; ++i) {
    TQxGroupButton* button = group->Buttons(i);
    // Items fill a column before the next one begins: item 4 falls in column 1, row 1, so its left
    // edge is 100 + 8 = 108 and its top is one row height below the offset.
    EXPECT_EQ(button->BoundsRect(), Bounds((i / 3) * 100 + 8, (i % 3) * rowHeight + topOffset, 100, rowHeight)) << i;
    EXPECT_TRUE(button->Visible());
    EXPECT_EQ(button->Caption(), AnsiString(1, static_cast<char>('a' + i)));
  }
  group->SetEnabled(false);
  EXPECT_FALSE(group->Buttons(4)->Enabled());
}

TEST_F(QxRadioGroupTest, DeletingTheChosenLastItemChoosesTheNewLast) {
  group->Items()->SetText("a\r\nb\r\nc\r\n");
  group->SetItemIndex(2);
  group->Items()->Delete(2);
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_EQ(group->ButtonCount(), 2);
  EXPECT_TRUE(group->Buttons(1)->Checked());
}

TEST_F(QxRadioGroupTest, AUsersClickChoosesTheButtonsItem) {
  group->Items()->SetText("a\r\nb\r\n");
  // The click reaches a button, yet the group must have moved its index before it reports, and it
  // must report once.
  ClickControl(*group->Buttons(1));
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_EQ(clicks.Indexes, (std::vector<int>{1}));
}

TEST_F(QxRadioGroupTest, AFormResourceSetsTheIndexOnceTheButtonsExist) {
  TForm* read = New<TForm>(nullptr);
  // ItemIndex stands before Items in the resource, so it is read while the group has no buttons.
  // Clamping it at once would give -1; it has to be kept until the items are there.
  ReadComponentResource(*read,
                        "object frmRead: TForm\n"
                        "  object rgSendType: TQxRadioGroup\n"
                        "    Width = 210\n"
                        "    Height = 60\n"
                        "    Columns = 2\n"
                        "    ItemIndex = 1\n"
                        "    Items.Strings = (\n"
                        "      'Print'\n"
                        "      'Fax/Email')\n"
                        "  end\n"
                        "end\n",
                        "QxRadioGroupTest", 936);
  auto* loaded = As<TQxRadioGroup>(read->FindComponent("rgSendType"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->ItemIndex(), 1);
  ASSERT_EQ(loaded->ButtonCount(), 2);
  EXPECT_TRUE(loaded->Buttons(1)->Checked());
  EXPECT_EQ(loaded->Buttons(1)->Left(), 108);  // second column: (210 - 10) div 2 + 8
  read->Free();
}

}  // namespace
