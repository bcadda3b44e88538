/*
 * Checks that a navigator takes its button hints line by line from a list, falling back to
 * built-in texts, and drops its data source when that is freed.
 */
#include <gtest/gtest.h>

#include "platform/runtime/StringList.h"
#include "platform/toolkit/DBCtrls.h"

namespace {

TEST(DBNavigator, AButtonWithoutALineOfHintsKeepsItsOwnHint) {
  TDBNavigator* navigator = New<TDBNavigator>(nullptr);
  EXPECT_EQ(navigator->ButtonHint(nbFirst), "First record");
  navigator->Hints()->SetText("Top\r\n\r\nOnwards\r\n");
  EXPECT_EQ(navigator->ButtonHint(nbFirst), "Top");
  EXPECT_EQ(navigator->ButtonHint(nbPrior), "Prior record");  // an empty line
  EXPECT_EQ(navigator->ButtonHint(nbNext), "Onwards");
  EXPECT_EQ(navigator->ButtonHint(nbRefresh), "Refresh data");  // beyond the lines
  navigator->Free();
}

TEST(DBNavigator, ForgetsAFreedDataSource) {
  TComponent* source = New<TComponent>(nullptr);
  TDBNavigator* navigator = New<TDBNavigator>(nullptr);
  navigator->SetDataSource(source);
  // The navigator must hear of this and clear its pointer, or DataSource would return a freed
  // component.
  source->Free();
  EXPECT_EQ(navigator->DataSource(), nullptr);
  navigator->Free();
}

}  // namespace
