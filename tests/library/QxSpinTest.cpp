/*
 * Types and assigns texts to a spin edit and checks that a sign survives in the first position
 * only. A second part checks which assignments reach OnChange.
 */
#include <gtest/gtest.h>

#include "library/QxSpin.h"
#include "platform/toolkit/ScriptedInput.h"

namespace {

struct TChanges {
  std::vector<AnsiString> Texts;
  TQxSpinEdit* Edit = nullptr;
  void Change(TObject*) { Texts.push_back(Edit->Text()); }
};

TEST(QxSpinTest, ASignAfterTheFirstCharacterIsTakenOut) {
  TForm* form = New<TForm>(nullptr);
  auto* spin = New<TQxSpinEdit>(form);
  spin->SetParent(form);
  TChanges changes{{}, spin};
  spin->OnChange = TNotifyEvent::Bind<&TChanges::Change>(&changes);
  form->Show();
  struct TCase {
    const char* Typed;
    const char* Left;
  };
  for (TCase c : {TCase{"12+", "12"}, {"-5", "-5"}, {"+3", "+3"}, {"7-", "7"}, {"1+2", "12"}}) {
    // The earlier case's text is still in the edit; selecting it all lets the typing replace it.
    FocusControl(*spin);
    spin->SelectAll();
    TypeText(c.Typed);
    EXPECT_EQ(spin->Text(), c.Left) << c.Typed;
  }
  // The sign is taken out where it stands, not whatever character is last.
  spin->SetText("3-45");
  EXPECT_EQ(spin->Text(), "345");
  // The typing above filled the record, so it is emptied before the two assignments under test.
  changes.Texts.clear();
  spin->SetText(" ");
  spin->SetText("9");
  EXPECT_EQ(changes.Texts, (std::vector<AnsiString>{"9"}));  // a blank text reports no change
  form->Free();
}

}  // namespace
