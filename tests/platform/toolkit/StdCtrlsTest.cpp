/*
 * Drives the standard controls as a user would, with keys, typed text and clicks sent to a form
 * that is really shown, and checks both the state of the controls and the events they fire. The
 * fixture builds the form with two edits and a button; tests add further controls, bind events to
 * the key log, call Show where focus matters, and then send input. Expected events are compared as
 * whole lists of lines, so a missing, extra or misplaced event fails the test. Many cases set a
 * value from code next to one picked by the user, since the two differ in what they fire.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Buttons.h"
#include "platform/toolkit/Clipbrd.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/ExtCtrls.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/ScriptedInput.h"
#include "platform/toolkit/StdCtrls.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/platform/toolkit/Tracer.h"

namespace {

// A shown form with a few controls and a trace of what their events did.
struct TKeyLog {
  // One line for each event in the order they arrive. Keys are logged as their decimal codes, so
  // Enter appears as 13.
  std::vector<std::string> Lines;
  void KeyDown(TObject* sender, uint16_t& key, TShiftState shift) {
    Lines.push_back("down " + std::to_string(key) + (shift.Contains(ssCtrl) ? "+ctrl" : ""));
  }
  void KeyPress(TObject* sender, char& key) { Lines.push_back("press " + std::to_string(key)); }
  // The cast takes the sender to be a component, so bind this only to events of components; the
  // name tells several senders apart.
  void Change(TObject* sender) { Lines.push_back("change " + static_cast<TComponent*>(sender)->Name()); }
  void Click(TObject* sender) { Lines.push_back("click " + static_cast<TComponent*>(sender)->Name()); }
};

class StdCtrlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = New<TForm>(nullptr);
    form->SetName("frmTest");
    form->SetBounds(0, 0, 300, 200);
    // The order of creation is the tab order the tests rely on: first edit, second edit, button.
    first = Add<TEdit>("edtFirst");
    second = Add<TEdit>("edtSecond");
    ok = Add<TButton>("btnOk");
    tracer.HookFocus(*first);
    tracer.HookFocus(*second);
  }
  void TearDown() override { form->Free(); }

  template <class T>
  T* Add(const char* name) {
    // The form owns the control, so freeing the form in TearDown frees it too. The parent is set
    // separately and decides where the control appears.
    T* control = New<T>(form);
    control->SetName(name);
    control->SetParent(form);
    return control;
  }
  void Show() {
    form->Show();
    ASSERT_TRUE(form->Active());
  }

  TTestUIDriver driver;
  TTracer tracer;
  TKeyLog log;
  TForm* form = nullptr;
  TEdit* first = nullptr;
  TEdit* second = nullptr;
  TButton* ok = nullptr;
};

TEST_F(StdCtrlsTest, TabMovesTheFocusInTabOrderWithExitBeforeEnter) {
  Show();
  EXPECT_EQ(FocusedControl(), first);
  PressKey(VK_TAB);
  EXPECT_EQ(FocusedControl(), second);
  PressKey(VK_TAB);
  EXPECT_EQ(FocusedControl(), ok);
  PressKey(VK_TAB, {ssShift});
  EXPECT_EQ(FocusedControl(), second);
  // The second edit moves in front of the first, so Tab from it now leads to the first; in the old
  // order it would have led to the button.
  second->SetTabOrder(0);
  PressKey(VK_TAB);
  EXPECT_EQ(FocusedControl(), first);
  // Focus is traced on the two edits alone. The visit to the button leaves no line, which is why
  // an exit of the second edit is followed directly by its enter.
  EXPECT_EQ(tracer.Lines,
            (std::vector<std::string>{"enter edtFirst", "exit edtFirst", "enter edtSecond", "exit edtSecond",
                                      "enter edtSecond", "exit edtSecond", "enter edtFirst"}));
}

TEST_F(StdCtrlsTest, EnterAndEscPressTheDefaultAndCancelButtonsBeforeTheFormSeesThem) {
  TButton* cancel = Add<TButton>("btnCancel");
  cancel->Cancel = true;
  cancel->ModalResult = mrCancel;
  ok->OnClick = TNotifyEvent::Bind<&TKeyLog::Click>(&log);
  cancel->OnClick = TNotifyEvent::Bind<&TKeyLog::Click>(&log);
  // With the preview on, the form is offered keys before the focused control, so a key missing
  // from its log was taken even earlier, as a dialog key.
  form->KeyPreview = true;
  form->OnKeyDown = TKeyEvent::Bind<&TKeyLog::KeyDown>(&log);
  form->OnKeyPress = TKeyPressEvent::Bind<&TKeyLog::KeyPress>(&log);
  Show();
  // No default button: Enter reaches the form as a key and as a character.
  PressKey(VK_RETURN);
  ok->Default = true;
  PressKey(VK_RETURN);
  PressKey(VK_ESCAPE);
  // Ctrl+Tab is not a dialog key; F1 and F2 are plain keys.
  PressKey(VK_TAB, {ssCtrl});
  PressKey(VK_F2);
  // The second Enter and Esc appear just as clicks, with no key line before them. F2 has a key
  // line but no press line, as it produces no character.
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"down 13", "press 13", "click btnOk", "click btnCancel", "down 9+ctrl",
                                                 "press 9", "down 113"}));
  // The clicked button passes its own modal result on to the form.
  EXPECT_EQ(form->ModalResult(), mrCancel);
  EXPECT_EQ(FocusedControl(), first);
}

TEST_F(StdCtrlsTest, TypingEditsTheTextAndEveryChangeFiresOnChange) {
  // Bound before the text is set, so that this first change from code is counted too.
  first->OnChange = TNotifyEvent::Bind<&TKeyLog::Change>(&log);
  first->MaxLength = 6;
  first->SetText("old");
  Show();
  TypeText("ab");  // replaces the text selected on entering
  EXPECT_EQ(first->Text(), "ab");
  TypeText(ConvertCodePage("工", CP_UTF8, CP_ACP));  // two bytes, one change
  EXPECT_EQ(first->Text().size(), 4u);
  // The text holds 4 of its 6 bytes, so x and y go in while z is refused and fires nothing.
  TypeText("xyz");  // only two more bytes fit
  EXPECT_EQ(first->Text().size(), 6u);
  PressKey(VK_BACK);
  PressKey(VK_HOME);
  PressKey(VK_DELETE);
  // Backspace takes the y at the end; Home and Delete then take the a at the start, leaving b in
  // front.
  EXPECT_EQ(first->Text().substr(0, 1), "b");
  EXPECT_EQ(log.Lines.size(), 8u);  // the set, six typed changes less the refused one, backspace, delete
}

// Ctrl+C and Ctrl+V carry a selection from one edit into another, Ctrl+X
// takes it out, and each of the other ways does the same.
TEST_F(StdCtrlsTest, CopyCutAndPasteCarryTheSelectionThroughTheClipboard) {
  AnsiString order = ConvertCodePage("工单 text", CP_UTF8, CP_ACP);
  Show();
  first->SetText(order);
  first->SelectAll();
  PressKey('C', {ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), order);
  FocusControl(*second);
  second->SetText("ab");
  // The caret stands between a and b with nothing selected, so the paste goes in there and
  // replaces nothing.
  second->SetSelStart(1);
  PressKey('V', {ssCtrl});
  EXPECT_EQ(second->Text(), "a" + order + "b");
  FocusControl(*first);
  first->SetSelStart(0);
  // Positions and lengths count bytes: 2 selects the first Chinese character whole, as substr(2)
  // below assumes.
  first->SetSelLength(2);
  PressKey('X', {ssCtrl});
  EXPECT_EQ(first->Text(), order.substr(2));
  EXPECT_EQ(Clipboard()->AsText(), order.substr(0, 2));
  first->SelectAll();
  // The older keys for the same actions: Ctrl+Insert copies, Shift+Delete cuts and Shift+Insert
  // pastes.
  PressKey(VK_INSERT, {ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), order.substr(2));
  PressKey(VK_DELETE, {ssShift});
  EXPECT_EQ(first->Text(), "");
  PressKey(VK_INSERT, {ssShift});
  // The text can only have come back from the clipboard, since the cut had emptied the edit.
  EXPECT_EQ(first->Text(), order.substr(2));
}

// What a paste may put in: whole characters up to MaxLength, one line in an
// edit, every line in a memo, nothing in a read-only edit; and a password
// edit gives nothing out.
TEST_F(StdCtrlsTest, PastingKeepsTheEditsLimitsAndPasswordsStayInside) {
  struct TCase {
    const char* What;
    const char* Clipboard;
    int MaxLength;
    bool ReadOnly;
    bool Memo;
    const char* Pasted;
  };
  // In the first case the limit of 3 bytes has room for one character of 2 bytes. The byte left
  // over would hold half of the next, so it stays unused. A MaxLength of 0 sets no limit.
  const TCase cases[] = {
      {"whole characters that fit", "工单", 3, false, false, "工"},
      {"the first line", "ab\r\ncd", 0, false, false, "ab"},
      {"every line in a memo", "ab\r\ncd", 0, false, true, "ab\r\ncd"},
      {"nothing when read-only", "ab", 0, true, false, ""},
  };
  Show();
  for (const TCase& test : cases) {
    TCustomEdit* edit = test.Memo ? static_cast<TCustomEdit*>(Add<TMemo>("")) : Add<TEdit>("");
    edit->MaxLength = test.MaxLength;
    edit->ReadOnly = test.ReadOnly;
    Clipboard()->SetAsText(ConvertCodePage(test.Clipboard, CP_UTF8, CP_ACP));
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), ConvertCodePage(test.Pasted, CP_UTF8, CP_ACP)) << test.What;
  }
  // A known text on the clipboard shows whether copy or cut touched it. The cut must also leave
  // the password in the edit, or it would be lost without a copy.
  Clipboard()->SetAsText("before");
  first->PasswordChar = '*';
  first->SetText("secret");
  first->SelectAll();
  first->CopyToClipboard();
  first->CutToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "before");
  EXPECT_EQ(first->Text(), "secret");
}

TEST_F(StdCtrlsTest, ComboIndexFromCodeFiresNothingButAUsersPickFiresClickThenChange) {
  auto* combo = Add<TComboBox>("cboKind");
  combo->SetStyle(csDropDownList);
  combo->Items()->SetText("in-house\r\noutsourced\r\n");
  combo->OnChange = TNotifyEvent::Bind<&TKeyLog::Change>(&log);
  combo->OnClick = TNotifyEvent::Bind<&TKeyLog::Click>(&log);
  combo->SetItemIndex(1);
  // An index past the end of the two items selects nothing instead of keeping the old one.
  combo->SetItemIndex(9);
  EXPECT_EQ(combo->ItemIndex(), -1);
  // Text set from code is matched to an item without regard to case.
  combo->SetText("IN-HOUSE");
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_TRUE(log.Lines.empty());
  // Stands for a user's choice and so fires the first of the three pairs of events, click before
  // change.
  combo->PickItem(1);
  EXPECT_EQ(combo->Text(), "outsourced");
  Show();
  FocusControl(*combo);
  // Up moves from item 1 to item 0, and the typed letter then finds the item starting with o,
  // which is item 1 again. Each step fires its own pair.
  PressKey(VK_UP);
  TypeText("o");
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"click cboKind", "change cboKind", "click cboKind", "change cboKind",
                                                 "click cboKind", "change cboKind"}));
}

TEST_F(StdCtrlsTest, CheckBoxesRadioButtonsAndListsFollowTheUsersClicks) {
  auto* check = Add<TCheckBox>("chkA");
  check->AllowGrayed = true;
  std::vector<TCheckBoxState> states;
  for (int i = 0; i < 3; ++i) {
    ClickControl(*check);
    states.push_back(check->State());
  }
  // With the grey state allowed, the clicks run from unchecked over grey and checked back to
  // unchecked.
  EXPECT_EQ(states, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));

  auto* group = Add<TGroupBox>("grpRadio");
  auto* one = New<TRadioButton>(form);
  // Both buttons belong to the form as owner, but the group box is their parent, and it is the
  // parent that makes them a group.
  one->SetParent(group);
  auto* two = New<TRadioButton>(form);
  two->SetParent(group);
  auto* outside = Add<TRadioButton>("rbOutside");
  outside->SetChecked(true);
  one->SetChecked(true);
  ClickControl(*two);
  EXPECT_FALSE(one->Checked());
  EXPECT_TRUE(two->Checked());
  EXPECT_TRUE(outside->Checked());  // another parent, another group

  auto* list = Add<TListBox>("lstA");
  list->Items()->SetText("a\r\nb\r\nc\r\n");
  list->OnClick = TNotifyEvent::Bind<&TKeyLog::Click>(&log);
  // Three pixels into the third row, which is index 2.
  ClickAt(*list, 5, list->ItemHeight * 2 + 3);
  EXPECT_EQ(list->ItemIndex(), 2);
  // A selection made from code fires no click, so the log keeps the single line of the user's
  // click.
  list->SetItemIndex(0);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"click lstA"}));
}

TEST_F(StdCtrlsTest, MemoLinesAndEnterInsideTheMemo) {
  auto* memo = Add<TMemo>("memNote");
  memo->Lines()->Add("first");
  memo->Lines()->Add("");
  memo->Lines()->Add("third");
  // Each line ends with a line break, the last one too, and the empty line counts as a line of its
  // own.
  EXPECT_EQ(memo->Text(), "first\r\n\r\nthird\r\n");
  EXPECT_EQ(memo->Lines()->Count(), 3);
  memo->Lines()->Delete(1);
  EXPECT_EQ(memo->Lines()->Text(), "first\r\nthird\r\n");
  Show();
  FocusControl(*memo);
  memo->SetCaretPos({5, 0});
  PressKey(VK_RETURN);  // a memo wants Enter: a line break, not the default button
  EXPECT_EQ(memo->CaretPos(), (TPoint{0, 1}));
  EXPECT_EQ(memo->Lines()->Text(), "first\r\n\r\nthird\r\n");
  EXPECT_EQ(FocusedControl(), memo);
}

TEST_F(StdCtrlsTest, AcceleratorsOfLabelsAndButtonsAndPopupMenusOnRightClick) {
  auto* label = Add<TLabel>("lblSecond");
  label->SetCaption("&Second");
  label->SetFocusControl(second);
  ok->SetCaption("&OK");
  ok->OnClick = TNotifyEvent::Bind<&TKeyLog::Click>(&log);
  auto* menu = New<TPopupMenu>(form);
  menu->SetName("mnuEdit");
  menu->OnPopup = TNotifyEvent::Bind<&TKeyLog::Click>(&log);
  first->SetPopupMenu(menu);
  Show();
  // A label cannot take the focus itself; its accelerator hands it to the control set as its focus
  // control.
  PressKey('S', {ssAlt});
  EXPECT_EQ(FocusedControl(), second);
  PressKey('O', {ssAlt});
  RightClickControl(*first);
  // The menu records which control was clicked, so that one menu can serve several controls.
  EXPECT_EQ(menu->PopupComponent, first);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"click btnOk", "click mnuEdit"}));
  menu->Free();
  // Freeing the menu must clear the edit's reference, or the next right click would use a deleted
  // object.
  EXPECT_EQ(first->PopupMenu(), nullptr);
}

TEST_F(StdCtrlsTest, ChildrenFollowTheParentsFontAndColourUntilTheyHaveTheirOwn) {
  auto* panel = Add<TPanel>("pnlA");
  auto* label = New<TLabel>(form);
  // Owned by the form but placed on the panel. Font and colour follow the parent, so the form's
  // font reaches the label through the panel.
  label->SetParent(panel);
  form->Font()->SetSize(12);
  panel->SetColor(clRed);
  EXPECT_EQ(label->Font()->Size(), 12);
  EXPECT_EQ(label->Color(), clRed);
  // Changing one property gives the label a font of its own. The size of 12 it had inherited stays
  // with it, while the panel goes on following the form.
  label->Font()->SetName("Tahoma");
  form->Font()->SetSize(9);
  EXPECT_FALSE(label->ParentFont());
  EXPECT_EQ(label->Font()->Size(), 12);
  EXPECT_EQ(panel->Font()->Size(), 9);
  EXPECT_EQ(first->Color(), clWindow);  // an edit keeps its own colour
}

TEST(BitBtnTest, AKindGivesCaptionResultRoleAndTheStandardImageOfOKAndCancel) {
  struct {
    TBitBtnKind Kind;
    const char* Caption;
    TModalResult Result;
    bool Cancel;
    TNumGlyphs Images;  // 2: normal and disabled
  } cases[] = {
      {bkOK, "OK", mrOk, false, 2}, {bkCancel, "Cancel", mrCancel, true, 2}, {bkRetry, "&Retry", mrRetry, false, 1}};
  for (const auto& c : cases) {
    TBitBtn* button = New<TBitBtn>(nullptr);
    button->SetKind(c.Kind);
    EXPECT_EQ(button->Caption(), c.Caption);
    EXPECT_EQ(button->ModalResult, c.Result) << c.Caption;
    EXPECT_EQ(button->Cancel, c.Cancel) << c.Caption;
    EXPECT_EQ(button->NumGlyphs(), c.Images) << c.Caption;
    if (c.Images == 2) {
      TBitmap* glyph = button->Glyph();
      // Two square images side by side, the normal one on the left and the disabled one on the
      // right.
      ASSERT_EQ(glyph->Width(), 2 * glyph->Height()) << c.Caption;
      // Drawn on the transparent colour; the disabled image differs from the normal one.
      EXPECT_EQ(glyph->TransparentColor(), clOlive) << c.Caption;
      bool differs = false;
      // Compares the left half of each row with the right half. A half is Height pixels of 3
      // bytes, so the second image starts Height * 3 bytes into the row; the search stops at the
      // first row that differs.
      for (int y = 0; y < glyph->Height() && !differs; ++y)
        differs = std::memcmp(glyph->ScanLine(y), glyph->ScanLine(y) + glyph->Height() * 3, glyph->Height() * 3) != 0;
      EXPECT_TRUE(differs) << c.Caption;
    } else {
      // A kind without a standard image keeps an empty glyph and the image count of 1.
      EXPECT_TRUE(button->Glyph()->Empty()) << c.Caption;
    }
    // Created without an owner, so the test has to free it itself.
    button->Free();
  }
}

}  // namespace
