/*
 * Checks which tab of a TTabSet is current after index writes, edits of its string list and a
 * refused change. Each test starts with three tabs and handlers that record clicks and the index
 * asked for, so it can compare the resulting index with the events behind it.
 */
#include <gtest/gtest.h>

#include "platform/runtime/StringList.h"
#include "platform/toolkit/Tabs.h"

namespace {

struct TabSetTest : ::testing::Test {
  TabSetTest() {
    Tabs->Tabs()->SetText("one\r\ntwo\r\nthree\r\n");
    Tabs->OnClick = TNotifyEvent::Bind<&TabSetTest::Clicked>(this);
  }
  ~TabSetTest() override { Tabs->Free(); }
  void Clicked(TObject*) { ++Clicks; }
  void Refuse(TObject*, int newTab, bool& allowChange) {
    Asked = newTab;
    allowChange = false;
  }
  TTabSet* Tabs = New<TTabSet>(nullptr);
  int Clicks = 0;
  int Asked = -1;
};

TEST_F(TabSetTest, TabIndexStaysWithinTheTabs) {
  // Three tabs make 2 the highest index. Both values outside the range leave -1 in place without a
  // click, so Clicks below counts only the move to 2.
  for (int index : {-2, 3}) {
    Tabs->SetTabIndex(index);
    EXPECT_EQ(Tabs->TabIndex(), -1) << index;
  }
  Tabs->SetTabIndex(2);
  EXPECT_EQ(Tabs->TabIndex(), 2);
  EXPECT_EQ(Clicks, 1);
}

TEST_F(TabSetTest, ChangingTheTabsMovesTheCurrentTab) {
  Tabs->SetTabIndex(2);
  Tabs->Tabs()->Delete(0);  // the current tab is still there, now last
  EXPECT_EQ(Tabs->TabIndex(), 1);
  Tabs->Tabs()->Delete(1);
  EXPECT_EQ(Tabs->TabIndex(), 0);
  Tabs->Tabs()->SetText("four\r\n");  // new texts: no tab is current
  EXPECT_EQ(Tabs->TabIndex(), -1);
}

TEST_F(TabSetTest, OnChangeMayRefuse) {
  Tabs->OnChange = TTabChangeEvent::Bind<&TabSetTest::Refuse>(this);
  Tabs->SetTabIndex(1);
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(Tabs->TabIndex(), -1);
  EXPECT_EQ(Clicks, 0);
}

}  // namespace
