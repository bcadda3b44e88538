#include <gtest/gtest.h>

#include "library/F2Button.h"
#include "library/QxrEdit.h"
#include "platform/toolkit/FormResourceLoader.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/ScriptedInput.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/support/Clicks.h"

namespace {

// A form that records the lookup requests it receives.
class TLookupForm : public TForm {
  KR_CLASS(TLookupForm, TForm)

 public:
  explicit TLookupForm(TComponent* owner) : TForm(owner) {}
  void WMF2Key(TMessage& message) {
    Requests.push_back(message.LParam);
    Served.push_back(F2KeyControl(*this, message));
  }
  std::vector<intptr_t> Requests;
  std::vector<TWinControl*> Served;
};

KR_IMPLEMENT_CLASS(TLookupForm)

[[maybe_unused]] const bool published = (Publish<TLookupForm>().Message<&TLookupForm::WMF2Key>(WM_F2KEY), true);

class F2ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = New<TLookupForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    edit = New<TEdit>(form);
    edit->SetName("edtCode");
    edit->SetParent(form);
    edit->SetBounds(10, 20, 100, 21);
    button = New<TF2Button>(form);
    button->SetParent(form);
    button->OnClick = TNotifyEvent::Bind<&TClicks::Click>(&clicks);
  }
  void TearDown() override { form->Free(); }

  TTestUIDriver driver;
  TClicks clicks;
  TLookupForm* form = nullptr;
  TEdit* edit = nullptr;
  TF2Button* button = nullptr;
};

TEST_F(F2ButtonTest, GlyphIndexLoadsTheGlyphByNumber) {
  struct TCase {
    int Index;
    const char* Caption;
    int Width;
    int NumGlyphs;
  };
  const TCase cases[] = {
      {0, "0", 0, 1},     // no glyph number
      {-3, "-3", 0, 1},   // a negative number is no glyph either
      {4, "", 32, 2},     // delete or clear: two images
      {9, "", 16, 1},     // date pick
      {47, "", 16, 1},    // delete
      {63, "", 16, 1},    // factory lookup
      {81, "", 16, 1},    // information lookup
      {82, "82", 0, 1},   // above the highest number of the library
      {50, "50", 16, 1},  // a number the library does not hold: the glyph stays as it was
  };
  for (const TCase& c : cases) {
    TGSpeedButton* glyphButton = New<TGSpeedButton>(form);
    glyphButton->SetGlyphIndex(8);
    ASSERT_EQ(glyphButton->Glyph()->Width(), 16);
    glyphButton->SetGlyphIndex(c.Index);
    EXPECT_EQ(glyphButton->Caption(), c.Caption) << c.Index;
    EXPECT_EQ(glyphButton->Glyph()->Width(), c.Width) << c.Index;
    EXPECT_EQ(glyphButton->NumGlyphs(), c.NumGlyphs) << c.Index;
  }
  EXPECT_EQ(button->GlyphIndex(), 8);  // the lookup button's default
  EXPECT_TRUE(button->Flat);
  EXPECT_TRUE(driver.Dialogs.empty());
}

TEST_F(F2ButtonTest, AClickSendsExactlyOneRequestOnceTheControlHasTheFocus) {
  button->SetF2Control(edit);
  form->Show();
  ClickControl(*button);
  EXPECT_EQ(clicks.Count, 1);
  ASSERT_EQ(form->Requests, (std::vector<intptr_t>{reinterpret_cast<intptr_t>(edit)}));
  EXPECT_EQ(form->Served, (std::vector<TWinControl*>{edit}));
  EXPECT_TRUE(edit->Focused());

  edit->SetEnabled(false);  // OnClick only
  ClickControl(*button);
  edit->SetEnabled(true);
  edit->SetVisible(false);  // it cannot take the focus
  ClickControl(*button);
  EXPECT_EQ(clicks.Count, 3);
  EXPECT_EQ(form->Requests.size(), 1u);
}

TEST_F(F2ButtonTest, AControlThatPassesTheFocusOnGetsNoRequest) {
  TEdit* other = New<TEdit>(form);
  other->SetParent(form);
  struct TPassOn {
    TEdit* Next;
    void Enter(TObject*) { Next->SetFocus(); }
  } passOn{other};
  edit->OnEnter = TNotifyEvent::Bind<&TPassOn::Enter>(&passOn);
  button->SetF2Control(edit);
  form->Show();
  FocusControl(*other);
  ClickControl(*button);
  EXPECT_TRUE(form->Requests.empty());
  EXPECT_EQ(clicks.Count, 1);
}

TEST_F(F2ButtonTest, OneButtonPerControlAndTheButtonSitsBesideIt) {
  button->SetF2Control(edit);
  EXPECT_EQ(button->BoundsRect(), Bounds(112, 20, 21, 21));  // square, Gap 2 to the right
  button->SetGap(5);
  EXPECT_EQ(button->Left(), 115);
  button->SetAutoAlign(false);
  edit->SetBounds(40, 60, 80, 25);
  button->SetGap(2);
  EXPECT_EQ(button->Left(), 115);

  TF2Button* second = New<TF2Button>(form);
  second->SetParent(form);
  second->SetF2Control(edit);
  EXPECT_EQ(second->F2Control(), nullptr);
  ASSERT_EQ(driver.Dialogs.size(), 1u);
  EXPECT_EQ(driver.Dialogs[0].Text, "不能同时有两个 F2Button 指到同一个 Edit.");
  EXPECT_EQ(driver.Dialogs[0].Kind, mtError);
  EXPECT_EQ(driver.Dialogs[0].Buttons, TMsgDlgButtons{mbOK});
  button->SetF2Control(edit);  // the button that serves it keeps it quietly
  EXPECT_EQ(driver.Dialogs.size(), 1u);
  button->SetF2Control(nullptr);
  second->SetF2Control(edit);
  EXPECT_EQ(second->F2Control(), edit);
  edit->Free();
  EXPECT_EQ(second->F2Control(), nullptr);
}

TEST_F(F2ButtonTest, ARequestForAnotherFormsControlIsNotServed) {
  TLookupForm* other = New<TLookupForm>(nullptr);
  TEdit* foreign = New<TEdit>(other);
  TMessage request{WM_F2KEY, 0, reinterpret_cast<intptr_t>(foreign), 0};
  EXPECT_EQ(F2KeyControl(*form, request), nullptr);
  EXPECT_EQ(F2KeyControl(*other, request), foreign);
  TQxBtnDBEdit* lookup = New<TQxBtnDBEdit>(form);  // its own button lies one owner deeper
  request.LParam = reinterpret_cast<intptr_t>(lookup->Button());
  EXPECT_EQ(F2KeyControl(*form, request), nullptr);  // a speed button is no windowed control
  request.LParam = reinterpret_cast<intptr_t>(lookup);
  EXPECT_EQ(F2KeyControl(*form, request), lookup);
  request.LParam = 0x1234;  // a pointer to nothing is compared, never followed
  EXPECT_EQ(F2KeyControl(*form, request), nullptr);
  other->Free();
}

// Setters that refuse with a message do so through the UI driver, also while
// a form is being read, and the reading goes on.
TEST_F(F2ButtonTest, ARefusalWhileAFormIsReadIsAnsweredByTheDriver) {
  TLookupForm* read = New<TLookupForm>(nullptr);
  ReadComponentResource(*read,
                        "object frmLookup: TLookupForm\n"
                        "  object edtCode: TEdit\n"
                        "    Left = 10\n"
                        "  end\n"
                        "  object btnFirst: TF2Button\n"
                        "    F2Control = edtCode\n"
                        "  end\n"
                        "  object btnSecond: TF2Button\n"
                        "    F2Control = edtCode\n"
                        "  end\n"
                        "end\n",
                        "F2ButtonTest", 936);
  auto* first = As<TF2Button>(read->FindComponent("btnFirst"));
  auto* second = As<TF2Button>(read->FindComponent("btnSecond"));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->F2Control(), read->FindComponent("edtCode"));
  EXPECT_EQ(second->F2Control(), nullptr);
  EXPECT_EQ(driver.Dialogs.size(), 1u);
  read->Free();
}

}  // namespace
