#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/toolkit/Display.h"
#include "platform/toolkit/DisplayWindowHints.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/ScriptedInput.h"
#include "platform/toolkit/StdCtrls.h"
#include "tests/platform/toolkit/DisplayFixture.h"
#include "tests/support/XServer.h"

namespace {

using DisplayTest = DisplayFixture;

// A user program working on a modal form the test runs. Should the modal
// run not end within a minute, the program is stopped and every window is
// asked to close, so that a failing test fails instead of waiting for ever.
class TModalUser {
 public:
  TModalUser(TXServer& x, const std::vector<std::string>& command) : x_(x), pid_(Spawn(command)) {
    watch_ = std::thread([this] {
      std::unique_lock guard(lock_);
      if (ended_.wait_for(guard, std::chrono::seconds(60), [this] { return modalEnded_; })) return;
      if (pid_ > 0) kill(pid_, SIGTERM);
      x_.CloseAllWindows();
    });
  }
  ~TModalUser() { Finish(); }
  bool Started() const { return pid_ > 0; }
  // Once the modal run ended: the program's exit status.
  int Finish() {
    {
      std::lock_guard guard(lock_);
      modalEnded_ = true;
    }
    ended_.notify_all();
    if (watch_.joinable()) watch_.join();
    if (pid_ > 0 && status_ < 0) status_ = WaitFor(pid_);
    return status_;
  }

 private:
  TXServer& x_;
  pid_t pid_;
  int status_ = -1;
  std::mutex lock_;
  std::condition_variable ended_;
  bool modalEnded_ = false;
  std::thread watch_;
};

struct TClickCounter {
  int Clicks = 0;
  TCloseAction Action = caNone;
  void ButtonClick(TObject*) { ++Clicks; }
  void FormClose(TObject*, TCloseAction& action) { Action = action; }
};

// A small form shows as a window with the pixels of its PNG; a click on its
// button runs OnClick, typed keys reach its edit, and the close button of
// the window closes the form through OnClose.
TEST_F(DisplayTest, AFormShowsAsItsPictureAndAnswersTheMouseAndKeys) {
  TClickCounter counter;
  TForm* form = New<TForm>(nullptr);
  form->SetCaption(ConvertCodePage("工单打印", CP_UTF8, CP_ACP));
  form->SetBounds(20, 30, 240, 120);
  form->OnClose = TCloseEvent::Bind<&TClickCounter::FormClose>(&counter);
  auto* edit = New<TEdit>(form);
  edit->SetParent(form);
  edit->SetBounds(8, 8, 120, 21);
  edit->TabStop = true;
  auto* button = New<TButton>(form);
  button->SetParent(form);
  button->SetBounds(150, 80, 75, 25);
  button->SetCaption("OK");
  button->OnClick = TNotifyEvent::Bind<&TClickCounter::ButtonClick>(&counter);
  form->Show();
  ASSERT_TRUE(display_->RunUntil([&] { return display_->WindowOf(*form) != 0; }, 10000));
  std::string window = std::to_string(display_->WindowOf(*form));

  // Tolerance: no channel of any pixel differs by more than 2.
  EXPECT_EQ(DifferingPixels(*form), 0);

  ASSERT_EQ(RunWhile({"xdotool", "mousemove", "--window", window, "180", "92", "click", "1"}), 0);
  ASSERT_TRUE(display_->RunUntil([&] { return counter.Clicks > 0; }, 10000));
  EXPECT_EQ(counter.Clicks, 1);

  ASSERT_EQ(RunWhile({"xdotool", "mousemove", "--window", window, "30", "18", "click", "1", "type", "a5"}), 0);
  ASSERT_TRUE(display_->RunUntil([&] { return edit->Text() == "a5"; }, 10000)) << edit->Text();

  // The window manager's close button sends WM_DELETE_WINDOW.
  x_.SendDeleteWindow(display_->WindowOf(*form));
  EXPECT_TRUE(display_->RunUntil([&] { return !form->Visible(); }, 10000));
  EXPECT_EQ(counter.Action, caHide);
  EXPECT_EQ(display_->WindowOf(*form), 0u);
  form->Free();
}

// While a modal form runs as a window, a click on its owner's button does
// nothing; Esc presses the modal form's Cancel button, which ends it, and
// the focus goes back to the owner's control that had it.
TEST_F(DisplayTest, AModalFormBlocksItsOwnerAndEscCancelsIt) {
  TDisplayUIDriver driver(*display_);
  TUIDriver* previous = SetUIDriver(&driver);
  TClickCounter owner;
  TForm* form = New<TForm>(nullptr);
  form->SetCaption("Owner");
  form->SetBounds(0, 0, 240, 120);
  auto* button = New<TButton>(form);
  button->SetParent(form);
  button->SetBounds(150, 80, 75, 25);
  button->OnClick = TNotifyEvent::Bind<&TClickCounter::ButtonClick>(&owner);
  auto* edit = New<TEdit>(form);
  edit->SetParent(form);
  edit->SetBounds(8, 8, 120, 21);
  form->Show();
  FocusControl(*edit);
  ASSERT_TRUE(display_->RunUntil([&] { return display_->WindowOf(*form) != 0; }, 10000));
  std::string window = std::to_string(display_->WindowOf(*form));

  TForm* dialog = New<TForm>(nullptr);
  dialog->SetCaption("Modal");
  dialog->SetBounds(300, 0, 200, 100);
  auto* cancel = New<TButton>(dialog);
  cancel->SetParent(dialog);
  cancel->SetBounds(110, 60, 75, 25);
  cancel->Cancel = true;
  cancel->ModalResult = mrCancel;
  // The user waits for the dialog, clicks the owner's button, then presses Esc over the dialog.
  // The key goes as keyboard input: sent to the dialog's window, its release
  // would find the window already gone.
  TModalUser user(x_, {"env", "DISPLAY=" + name_, "sh", "-c",
                       "xdotool search --sync --onlyvisible --name '^Modal$' mousemove --window " + window +
                           " 180 92 click 1 mousemove --window %1 20 20 && xdotool key Escape"});
  ASSERT_TRUE(user.Started());
  TModalResult result = dialog->ShowModal();
  EXPECT_EQ(user.Finish(), 0);
  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(owner.Clicks, 0);
  EXPECT_EQ(Screen->ActiveForm(), form);
  EXPECT_EQ(Screen->ActiveControl(), edit);  // the focus is back where it was
  SetUIDriver(previous);
  dialog->Free();
  form->Free();
}

bool Holds(const std::vector<uint32_t>& values, uint32_t value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// A centred dialog lies over its owner, offers only the buttons its border
// style allows, cannot be resized and names its owner to the window manager;
// a form that stays on top asks to be kept above the others.
TEST_F(DisplayTest, AWindowAsksForItsPlaceBordersAndOwner) {
  TForm* owner = New<TForm>(nullptr);
  owner->SetBounds(40, 40, 300, 200);
  uint32_t ownerWindow = ShowWindow(*owner);
  ASSERT_NE(ownerWindow, 0u);
  TForm* dialog = New<TForm>(owner);
  dialog->SetBounds(0, 0, 100, 60);
  dialog->Position = poOwnerFormCenter;
  dialog->BorderStyle = bsDialog;
  uint32_t window = ShowWindow(*dialog);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(x_.Geometry(window), (std::vector<int>{140, 110, 100, 60}));
  EXPECT_EQ(dialog->Left(), 140);
  EXPECT_EQ(dialog->Top(), 110);
  std::vector<uint32_t> motif = x_.Property32(window, "_MOTIF_WM_HINTS");
  ASSERT_EQ(motif.size(), 5u);
  EXPECT_EQ(motif[1], MwmFuncMove | MwmFuncClose);
  EXPECT_EQ(motif[2], MwmDecorBorder | MwmDecorTitle | MwmDecorMenu);
  EXPECT_EQ(x_.Property32(window, "WM_TRANSIENT_FOR"), std::vector<uint32_t>{ownerWindow});
  std::vector<uint32_t> sizes = x_.Property32(window, "WM_NORMAL_HINTS");
  ASSERT_GE(sizes.size(), 9u);
  EXPECT_EQ(std::vector<uint32_t>(sizes.begin() + 5, sizes.begin() + 9), (std::vector<uint32_t>{100, 60, 100, 60}));

  EXPECT_TRUE(x_.Property32(window, "_NET_WM_STATE").empty());

  TForm* centred = New<TForm>(nullptr);
  centred->SetBounds(0, 0, 200, 100);
  centred->Position = poScreenCenter;
  centred->FormStyle = fsStayOnTop;
  uint32_t centredWindow = ShowWindow(*centred);
  EXPECT_EQ(x_.Geometry(centredWindow), (std::vector<int>{220, 190, 200, 100}));
  EXPECT_TRUE(x_.Property32(centredWindow, "WM_TRANSIENT_FOR").empty());
  EXPECT_EQ(x_.Property32(centredWindow, "_NET_WM_STATE"), std::vector<uint32_t>{x_.Atom("_NET_WM_STATE_ABOVE")});
  centred->Free();
  owner->Free();
}

// A maximised form fills the screen and says so; restored it lies where it
// lay before; minimised its window leaves the screen while the form stays
// visible, and comes back when it is restored.
TEST_F(DisplayTest, WindowStateMaximisesMinimisesAndRestores) {
  TForm* form = New<TForm>(nullptr);
  form->SetBounds(10, 20, 100, 80);
  form->SetWindowState(wsMaximized);
  uint32_t window = ShowWindow(*form);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(x_.Geometry(window), (std::vector<int>{0, 0, 640, 480}));
  EXPECT_EQ(form->Width(), 640);
  std::vector<uint32_t> state = x_.Property32(window, "_NET_WM_STATE");
  EXPECT_TRUE(Holds(state, x_.Atom("_NET_WM_STATE_MAXIMIZED_VERT")));
  EXPECT_TRUE(Holds(state, x_.Atom("_NET_WM_STATE_MAXIMIZED_HORZ")));

  form->SetWindowState(wsNormal);
  const std::vector<int> restored{10, 20, 100, 80};
  EXPECT_TRUE(display_->RunUntil([&] { return x_.Geometry(window) == restored; }, 10000)) << x_.Geometry(window)[2];
  EXPECT_TRUE(x_.Property32(window, "_NET_WM_STATE").empty());

  form->SetWindowState(wsMinimized);
  ASSERT_TRUE(display_->RunUntil([&] { return !x_.IsViewable(window); }, 10000));
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->WindowState(), wsMinimized);
  form->SetWindowState(wsNormal);
  ASSERT_TRUE(display_->RunUntil([&] { return x_.IsViewable(window); }, 10000));
  EXPECT_EQ(form->WindowState(), wsNormal);
  EXPECT_EQ(display_->WindowIdOf(*form), window);
  form->Free();
}

// The keyboard focus of the screen and Screen->ActiveForm go together: a
// window the user focuses makes its form active, and a form brought to the
// front takes the focus.
TEST_F(DisplayTest, ActivationFollowsTheFocusAndBringToFront) {
  TForm* first = New<TForm>(nullptr);
  first->SetBounds(0, 0, 200, 100);
  TForm* second = New<TForm>(nullptr);
  second->SetBounds(300, 0, 200, 100);
  uint32_t firstWindow = ShowWindow(*first);
  uint32_t secondWindow = ShowWindow(*second);
  ASSERT_TRUE(firstWindow && secondWindow);
  EXPECT_EQ(Screen->ActiveForm(), second);
  EXPECT_EQ(x_.InputFocus(), secondWindow);

  ASSERT_EQ(RunWhile({"xdotool", "windowfocus", "--sync", std::to_string(firstWindow)}), 0);
  ASSERT_TRUE(display_->RunUntil([&] { return Screen->ActiveForm() == first; }, 10000));

  second->BringToFront();
  ASSERT_TRUE(display_->RunUntil([&] { return x_.InputFocus() == secondWindow; }, 10000));
  EXPECT_EQ(Screen->ActiveForm(), second);
  second->Free();
  first->Free();
}

// Runs a modal form as the display does, once it has read what its window asks for.
class TLookingDriver : public TDisplayUIDriver {
 public:
  TLookingDriver(TDisplay& display, TXServer& x) : TDisplayUIDriver(display), display_(display), x_(x) {}
  void RunModal(TForm& form) override {
    display_.RunUntil([&] { return display_.WindowOf(form) != 0; }, 10000);
    TransientFor = x_.Property32(display_.WindowOf(form), "WM_TRANSIENT_FOR");
    State = x_.Property32(display_.WindowOf(form), "_NET_WM_STATE");
    TDisplayUIDriver::RunModal(form);
  }
  std::vector<uint32_t> TransientFor, State;

 private:
  TDisplay& display_;
  TXServer& x_;
};

// A modal form blocks the form it is shown over, not a form beside it; it
// tells the window manager it is modal and whose. Its Cancel button ends it
// and the form below takes the activation back.
TEST_F(DisplayTest, AModalFormBlocksOnlyTheFormsItIsShownOver) {
  TLookingDriver driver(*display_, x_);
  TUIDriver* previous = SetUIDriver(&driver);
  TClickCounter beside, below;
  auto makeForm = [](const char* caption, int left, TClickCounter& counter) {
    TForm* form = New<TForm>(nullptr);
    form->SetCaption(caption);
    form->SetBounds(left, 0, 200, 100);
    auto* button = New<TButton>(form);
    button->SetParent(form);
    button->SetBounds(100, 60, 75, 25);
    button->OnClick = TNotifyEvent::Bind<&TClickCounter::ButtonClick>(&counter);
    return form;
  };
  TForm* other = makeForm("Beside", 0, beside);
  TForm* owner = makeForm("Below", 210, below);
  std::string otherWindow = std::to_string(ShowWindow(*other));
  std::string ownerWindow = std::to_string(ShowWindow(*owner));

  TForm* dialog = New<TForm>(nullptr);
  dialog->SetCaption("Modal");
  dialog->SetBounds(420, 200, 200, 100);
  auto* cancel = New<TButton>(dialog);
  cancel->SetParent(dialog);
  cancel->SetBounds(110, 60, 75, 25);
  cancel->Cancel = true;
  cancel->ModalResult = mrCancel;
  TModalUser user(x_, {"env",       "DISPLAY=" + name_,
                       "xdotool",   "search",
                       "--sync",    "--onlyvisible",
                       "--name",    "^Modal$",
                       "mousemove", "--window",
                       ownerWindow, "130",
                       "72",        "click",
                       "1",         "mousemove",
                       "--window",  otherWindow,
                       "130",       "72",
                       "click",     "1",
                       "mousemove", "--window",
                       "%1",        "147",
                       "72",        "click",
                       "1"});
  ASSERT_TRUE(user.Started());
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_EQ(user.Finish(), 0);
  EXPECT_EQ(below.Clicks, 0);
  EXPECT_EQ(beside.Clicks, 1);
  // The form it was shown over is active again, though another was clicked meanwhile.
  EXPECT_TRUE(display_->RunUntil([&] { return Screen->ActiveForm() == owner; }, 10000));
  EXPECT_EQ(driver.TransientFor, std::vector<uint32_t>{static_cast<uint32_t>(std::stoul(ownerWindow))});
  EXPECT_TRUE(Holds(driver.State, x_.Atom("_NET_WM_STATE_MODAL")));
  SetUIDriver(previous);
  dialog->Free();
  owner->Free();
  other->Free();
}

// A message dialog is a window of its own: Enter presses its default button, Esc its Cancel button.
TEST_F(DisplayTest, AMessageDialogIsAWindowAnsweredByEnterAndEsc) {
  TDisplayUIDriver driver(*display_);
  TUIDriver* previous = SetUIDriver(&driver);
  for (const auto& [key, expected] : {std::pair{"Return", mrNo}, std::pair{"Escape", mrCancel}}) {
    // As keyboard input, not sent to the window: the dialog is gone before the key's release.
    TModalUser user(x_, {"env", "DISPLAY=" + name_, "sh", "-c",
                         std::string("xdotool search --sync --onlyvisible --name '^Confirm$' windowfocus --sync %1 && "
                                     "xdotool key ") +
                             key});
    ASSERT_TRUE(user.Started());
    TDialogRequest request;
    request.Caption = "Confirm";
    request.Text = "Delete the layout?";
    request.Buttons = {mbYes, mbNo, mbCancel};
    request.DefaultButton = mbNo;
    EXPECT_EQ(GetUIDriver().MessageDialog(request), expected) << key;
    EXPECT_EQ(user.Finish(), 0);
  }
  SetUIDriver(previous);
}

// A window the user moves takes its form along (WM_MOVE, as the host's
// repaint needs it); a form moved from code takes its window along.
TEST_F(DisplayTest, AWindowAndItsFormMoveTogether) {
  struct TMoves : TForm {
    using TForm::TForm;
    int Moves = 0;
    void WndProc(TMessage& message) override {
      if (message.Msg == WM_MOVE) ++Moves;
      TForm::WndProc(message);
    }
  };
  auto* form = New<TMoves>(nullptr);
  form->SetBounds(10, 20, 120, 80);
  uint32_t window = ShowWindow(*form);
  ASSERT_NE(window, 0u);
  x_.MoveWindow(window, 200, 150);
  ASSERT_TRUE(display_->RunUntil([&] { return form->Left() == 200 && form->Top() == 150; }, 10000));
  EXPECT_EQ(form->Moves, 1);
  EXPECT_EQ(form->Width(), 120);

  form->SetBounds(30, 40, 120, 80);
  const std::vector<int> moved{30, 40, 120, 80};
  EXPECT_TRUE(display_->RunUntil([&] { return x_.Geometry(window) == moved; }, 10000));
  EXPECT_EQ(form->Moves, 2);
  // The notice of the display's own move, read before the next move of the user, changes nothing.
  x_.MoveWindow(window, 50, 60);
  ASSERT_TRUE(display_->RunUntil([&] { return form->Left() == 50 && form->Top() == 60; }, 10000));
  EXPECT_EQ(form->Moves, 3);
  form->Free();
}

// The window manager's maximise and restore, from its title bar, reach the form's WindowState.
TEST_F(DisplayTest, TheWindowManagersMaximiseReachesTheForm) {
  TForm* form = New<TForm>(nullptr);
  form->SetBounds(10, 20, 100, 80);
  uint32_t window = ShowWindow(*form);
  ASSERT_NE(window, 0u);
  x_.SetAtoms(window, "_NET_WM_STATE", {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
  EXPECT_TRUE(display_->RunUntil([&] { return form->WindowState() == wsMaximized; }, 10000));
  x_.SetAtoms(window, "_NET_WM_STATE", {});
  EXPECT_TRUE(display_->RunUntil([&] { return form->WindowState() == wsNormal; }, 10000));
  // Only one direction is no maximised window.
  x_.SetAtoms(window, "_NET_WM_STATE", {"_NET_WM_STATE_MAXIMIZED_VERT"});
  x_.MoveWindow(window, 40, 50);
  ASSERT_TRUE(display_->RunUntil([&] { return form->Left() == 40; }, 10000));
  EXPECT_EQ(form->WindowState(), wsNormal);
  form->Free();
}

// Under a window manager (evilwm, when installed) the window asks it to
// maximise, restore and activate, and what it does reaches the form.
// evilwm keeps no icons, so minimising is left to the test without one.
class DisplayUnderWindowManagerTest : public DisplayTest {
 protected:
  void SetUp() override {
    if (!OnPath("evilwm")) GTEST_SKIP() << "evilwm not installed";
    const std::string missing = TXServer::Missing({"Xvfb", "xdotool", "import"});
    if (!missing.empty()) GTEST_SKIP() << missing << " not installed";
    ASSERT_TRUE(x_.Start()) << "Xvfb did not start";
    // Xvfb has no core fonts but its cursor font, which evilwm may use for its labels.
    ASSERT_TRUE(x_.StartWindowManager({"evilwm", "-fn", "cursor"})) << "evilwm did not start";
    name_ = x_.Name();
    display_ = std::make_unique<TDisplay>(AnsiString(name_));
  }
};

TEST_F(DisplayUnderWindowManagerTest, TheWindowManagerMaximisesRestoresAndActivates) {
  TForm* first = New<TForm>(nullptr);
  first->SetBounds(10, 20, 100, 80);
  TForm* second = New<TForm>(nullptr);
  second->SetBounds(300, 20, 100, 80);
  uint32_t firstWindow = ShowWindow(*first);
  uint32_t secondWindow = ShowWindow(*second);
  ASSERT_TRUE(firstWindow && secondWindow);

  first->SetWindowState(wsMaximized);
  EXPECT_TRUE(display_->RunUntil([&] { return first->Width() > 600 && first->Height() > 440; }, 10000))
      << first->Width() << "x" << first->Height();
  first->SetWindowState(wsNormal);
  EXPECT_TRUE(display_->RunUntil([&] { return first->Width() == 100 && first->Height() == 80; }, 10000))
      << first->Width() << "x" << first->Height();

  first->BringToFront();
  EXPECT_TRUE(display_->RunUntil([&] { return x_.InputFocus() == firstWindow; }, 10000));
  EXPECT_EQ(Screen->ActiveForm(), first);

  second->Free();
  first->Free();
}

}  // namespace
