#include <gtest/gtest.h>

#include "platform/toolkit/Mask.h"
#include "platform/toolkit/ScriptedInput.h"

namespace {

class MaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = New<TForm>(nullptr);
    edit = New<TMaskEdit>(form);
    edit->SetParent(form);
  }
  void TearDown() override { form->Free(); }

  TForm* form = nullptr;
  TMaskEdit* edit = nullptr;
};

TEST_F(MaskTest, EmptyMasksShowTheirLiteralsAndBlanks) {
  struct TCase {
    const char* Mask;
    const char* EditText;
    const char* Text;
  };
  const TCase cases[] = {
      {"9999/99/99;1; ", "    /  /  ", "    /  /  "},  // a date mask of the option forms
      {"99/99/9999;1;_", "__/__/____", "  /  /    "},
      {"9999/99/99;0;_", "____/__/__", "        "},
      {"!>LL-000;1;*", "**-***", "  -   "},
      {"\\(999\\);1;_", "(___)", "(   )"},
      {"99:99", "__:__", "  :  "},
      {"", "", ""},
  };
  for (const TCase& c : cases) {
    edit->SetEditMask(c.Mask);
    edit->SetText("");
    EXPECT_EQ(edit->MaskedEditText(), c.EditText) << c.Mask;
    EXPECT_EQ(edit->Text(), c.Text) << c.Mask;
  }
}

TEST_F(MaskTest, TextIsMatchedToTheLiteralsOrFillsThePositions) {
  edit->SetEditMask("9999/99/99;1; ");
  edit->SetText("2024/03/15");
  EXPECT_EQ(edit->Text(), "2024/03/15");
  edit->SetText("2024/3");
  EXPECT_EQ(edit->Text(), "2024/3 /  ");
  edit->SetEditMask("9999/99/99;0;_");
  EXPECT_EQ(edit->MaskedEditText(), "2024/3_/__");  // the characters move to the new mask
  edit->SetText("20240315");
  EXPECT_EQ(edit->Text(), "20240315");
  EXPECT_EQ(edit->MaskedEditText(), "2024/03/15");
  edit->SetEditMask("");
  EXPECT_EQ(edit->Text(), "20240315");  // without a mask the literals are gone
}

TEST_F(MaskTest, TextWithLiteralsFillsEachFieldFromTheLeft) {
  struct TCase {
    const char* Mask;
    const char* Text;
    const char* EditText;
  };
  const TCase cases[] = {
      {"9999/99/99;1;_", "2024/3/15", "2024/3_/15"},
      {"9999/99/99;1;_", "/03/15", "____/03/15"},
      {"9999/99/99;1;_", "2024//15", "2024/__/15"},
      {"9999/99/99;1;_", "24/3", "24__/3_/__"},
      {"9999/99/99;1;_", "20240315", "2024/03/15"},  // no literals: the positions in order
      {"9999/99/99;1;_", "2024-03", "2024/-0/3_"},   // another literal is an ordinary character
      {"\\(999\\) 999-9999;1;_", "(1) 23-4", "(1__) 23_-4___"},
      {"99:99;1;_", ":5", "__:5_"},
  };
  for (const TCase& c : cases) {
    edit->SetEditMask(c.Mask);
    edit->SetText(c.Text);
    EXPECT_EQ(edit->MaskedEditText(), c.EditText) << c.Mask << " " << c.Text;
  }
}

// How the required-field check of the option forms finds what an empty edit
// shows: clear it under a mask that drops literals, then put its own mask back.
TEST_F(MaskTest, ClearingUnderAnotherMaskLeavesTheBlankText) {
  edit->SetEditMask("9999/99/99;1; ");
  edit->SetText("2024/01/01");
  edit->SetEditMask("9999/99/99;0; ");
  edit->SetText("");
  edit->SetEditMask("9999/99/99;1; ");
  EXPECT_EQ(edit->Text(), "    /  /  ");
}

TEST_F(MaskTest, TypingFillsOnlyFittingPositionsAndSkipsLiterals) {
  edit->SetEditMask(">LL-0099;1;_");
  form->Show();
  FocusControl(*edit);
  TypeText("ab1x23");  // x does not fit a digit position and is refused
  EXPECT_EQ(edit->MaskedEditText(), "AB-123_");
  PressKey(VK_BACK);
  EXPECT_EQ(edit->MaskedEditText(), "AB-12__");
  TypeText("-9");  // a sign does not fit either
  EXPECT_EQ(edit->Text(), "AB-129 ");
  edit->ValidateEdit();  // every required position is filled
  edit->SetText("A");
  EXPECT_THROW(edit->ValidateEdit(), EDBEditError);
  EXPECT_EQ(edit->SelStart(), 1);  // at the first empty required position
}

}  // namespace
