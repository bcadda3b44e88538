#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <xcb-imdkit/encoding.h>
#include <xcb-imdkit/imdkit.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/Display.h"
#include "platform/toolkit/DisplayInput.h"
#include "platform/toolkit/DreamDesigner.h"
#include "platform/toolkit/ExtCtrls.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/ScriptedInput.h"
#include "platform/toolkit/StdCtrls.h"
#include "tests/platform/toolkit/DisplayFixture.h"
#include "tests/support/XServer.h"

extern char** environ;

namespace {

// Mouse, keys, cursors and the clipboard on an X server of the test's own,
// with xdotool and xclip as the user and the other programs.
class DisplayInputTest : public DisplayFixture {
 protected:
  void SetUp() override {
    // No cursor theme: the server's cursor font has still pictures, a theme's may be animated.
    setenv("XCURSOR_PATH", GetTempFolder().c_str(), 1);
    DisplayFixture::SetUp();
  }
};

// The second press doubles the first only close by in time, place and window.
TEST(DoubleClicksTest, TheSecondPressDoublesOnlyCloseByInTimePlaceAndWindow) {
  struct TCase {
    const char* What;
    uint32_t Window, Time;
    int X, Y;
    bool Doubled;
  };
  const TCase cases[] = {
      {"within time and distance", 7, 1000 + TDoubleClicks::TimeMs, 10 + TDoubleClicks::Distance, 20, true},
      {"too late", 7, 1001 + TDoubleClicks::TimeMs, 10, 20, false},
      {"too far across", 7, 1100, 11 + TDoubleClicks::Distance, 20, false},
      {"too far down", 7, 1100, 10, 21 + TDoubleClicks::Distance, false},
      {"another window", 8, 1100, 10, 20, false},
  };
  for (const TCase& test : cases) {
    TDoubleClicks clicks;
    EXPECT_FALSE(clicks.Press(7, 1000, 10, 20)) << test.What;
    EXPECT_EQ(clicks.Press(test.Window, test.Time, test.X, test.Y), test.Doubled) << test.What;
  }
}

TEST(DoubleClicksTest, APressAfterADoubleClickStartsAfreshAndTheClockMayWrap) {
  TDoubleClicks clicks;
  EXPECT_FALSE(clicks.Press(1, 0xFFFFFF00u, 5, 5));
  EXPECT_TRUE(clicks.Press(1, 0x00000010u, 5, 5));
  EXPECT_FALSE(clicks.Press(1, 0x00000020u, 5, 5));
  EXPECT_TRUE(clicks.Press(1, 0x00000030u, 5, 5));
  clicks.Reset();
  EXPECT_FALSE(clicks.Press(1, 0x00000040u, 5, 5));
}

struct TMouseLog {
  int Clicks = 0;
  int DoubleClicks = 0;
  TPoint Down;
  int Moves = 0;
  void Click(TObject*) { ++Clicks; }
  void DblClick(TObject*) { ++DoubleClicks; }
  void MouseDown(TObject*, TMouseButton, TShiftState, int x, int y) { Down = {x, y}; }
  // Drags the control with the left button, as the designer moves a control.
  void MouseMove(TObject* sender, TShiftState shift, int x, int y) {
    ++Moves;
    auto* control = static_cast<TControl*>(sender);
    if (shift.Contains(ssLeft))
      control->SetBounds(control->Left() + x - Down.X, control->Top() + y - Down.Y, control->Width(),
                         control->Height());
  }
};

TForm* NewForm(const char* caption, int width, int height) {
  TForm* form = New<TForm>(nullptr);
  form->SetCaption(caption);
  form->SetBounds(0, 0, width, height);
  return form;
}

// What code changes while no input comes (a caption, a hidden control)
// reaches the screen: the window again shows the form's own picture.
TEST_F(DisplayInputTest, ChangesMadeByCodeShowWithoutInput) {
  TForm* form = NewForm("Changes", 200, 100);
  auto* label = New<TLabel>(form);
  label->SetParent(form);
  label->SetBounds(10, 10, 150, 20);
  label->SetCaption("Before");
  auto* panel = New<TPanel>(form);
  panel->SetParent(form);
  panel->SetBounds(10, 40, 100, 40);
  panel->SetColor(clRed);
  form->Show();
  ASSERT_TRUE(display_->RunUntil([&] { return display_->WindowOf(*form) != 0; }, 10000));
  ASSERT_EQ(DifferingPixels(*form), 0);

  label->SetCaption("After the change");
  panel->SetVisible(false);
  EXPECT_EQ(DifferingPixels(*form), 0);
  form->Free();
}

// Two quick clicks run OnClick for the first and OnDblClick once for the
// second; a drag with the left button held moves the control the pointer
// went down on, as far as the pointer went, also where it leaves the control.
TEST_F(DisplayInputTest, DoubleClicksAndDragsReachTheControl) {
  TMouseLog log;
  TForm* form = NewForm("Mouse", 300, 200);
  auto* panel = New<TPanel>(form);
  panel->SetParent(form);
  panel->SetBounds(20, 20, 60, 40);
  panel->OnClick = TNotifyEvent::Bind<&TMouseLog::Click>(&log);
  panel->OnDblClick = TNotifyEvent::Bind<&TMouseLog::DblClick>(&log);
  panel->OnMouseDown = TMouseEvent::Bind<&TMouseLog::MouseDown>(&log);
  panel->OnMouseMove = TMouseMoveEvent::Bind<&TMouseLog::MouseMove>(&log);
  form->Show();
  ASSERT_TRUE(display_->RunUntil([&] { return display_->WindowOf(*form) != 0; }, 10000));
  std::string window = std::to_string(display_->WindowOf(*form));

  ASSERT_EQ(RunWhile({"xdotool", "mousemove", "--window", window, "40", "30", "click", "--repeat", "2", "--delay", "60",
                      "1"}),
            0);
  ASSERT_TRUE(display_->RunUntil([&] { return log.DoubleClicks > 0; }, 10000));
  EXPECT_EQ(log.Clicks, 1);
  EXPECT_EQ(log.DoubleClicks, 1);
  EXPECT_GT(log.Moves, 0);  // the pointer came onto the panel
  EXPECT_EQ(panel->Left(), 20);

  ASSERT_EQ(RunWhile({"xdotool", "mousemove", "--window", window, "30", "25", "mousedown", "1", "mousemove", "--window",
                      window, "150", "120", "mouseup", "1"}),
            0);
  EXPECT_TRUE(display_->RunUntil([&] { return panel->Left() == 140; }, 10000)) << panel->Left();
  EXPECT_EQ(panel->Top(), 115);
  form->Free();
}

// With the run-time designer on, a drag on the screen moves the control
// the pointer went down on, on the designer's grid.
TEST_F(DisplayInputTest, ADragInTheDesignerMovesTheControl) {
  TForm* form = NewForm("Designer", 300, 200);
  auto* label = New<TLabel>(form);
  label->SetParent(form);
  label->SetBounds(16, 16, 80, 16);
  label->SetCaption("Supplier");
  auto* designer = New<TDreamDesigner>(form);
  designer->StoreChanges = false;
  designer->SetActive(true);
  form->Show();
  ASSERT_TRUE(display_->RunUntil([&] { return display_->WindowOf(*form) != 0; }, 10000));
  std::string window = std::to_string(display_->WindowOf(*form));
  ASSERT_EQ(RunWhile({"xdotool", "mousemove", "--window", window, "20", "20", "mousedown", "1", "mousemove", "--window",
                      window, "60", "70", "mouseup", "1"}),
            0);
  EXPECT_TRUE(display_->RunUntil([&] { return label->Left() != 16; }, 10000));
  EXPECT_EQ(designer->SelectionCount(), 1);
  EXPECT_EQ(label->Left(), 56);  // 16 + 40 on the grid of 8
  EXPECT_EQ(label->Top(), 64);   // 16 + 50
  form->Free();
}

// Counts the wheel's notches that reach it, towards the user negative.
class TWheelProbe : public TWinControl {
  KR_CLASS(TWheelProbe, TWinControl)

 public:
  explicit TWheelProbe(TComponent* owner) : TWinControl(owner) {}
  void DefaultHandler(TMessage& message) override {
    if (message.Msg == WM_MOUSEWHEEL)
      Notches += static_cast<int16_t>((message.WParam >> 16) & 0xFFFF) / 120;
    else
      TWinControl::DefaultHandler(message);
  }
  int Notches = 0;
};

}  // namespace

KR_IMPLEMENT_CLASS(TWheelProbe)

namespace {

// The wheel turned over a plain control reaches the windowed control it lies on.
TEST_F(DisplayInputTest, TheWheelReachesTheControlUnderThePointer) {
  TForm* form = NewForm("Wheel", 200, 120);
  auto* probe = New<TWheelProbe>(form);
  probe->SetParent(form);
  probe->SetBounds(10, 10, 150, 90);
  auto* label = New<TLabel>(form);
  label->SetParent(probe);
  label->SetBounds(10, 10, 60, 20);
  form->Show();
  ASSERT_TRUE(display_->RunUntil([&] { return display_->WindowOf(*form) != 0; }, 10000));
  std::string window = std::to_string(display_->WindowOf(*form));
  ASSERT_EQ(RunWhile({"xdotool", "mousemove", "--window", window, "30", "30", "click", "5", "click", "5", "click", "4",
                      "click", "5", "click", "5"}),
            0);
  EXPECT_TRUE(display_->RunUntil([&] { return probe->Notches == -3; }, 10000)) << probe->Notches;
  form->Free();
}

// Keys type what the keyboard's layout says: after switching to a German
// layout its own letter arrives as the machine's code page has it, and a
// character the toolkit has no key code for is typed all the same.
TEST_F(DisplayInputTest, KeysTypeTheCharactersOfTheLayout) {
  if (!OnPath("setxkbmap")) GTEST_SKIP() << "setxkbmap is not installed";
  TForm* form = NewForm("Keys", 200, 80);
  auto* edit = New<TEdit>(form);
  edit->SetParent(form);
  edit->SetBounds(8, 8, 150, 21);
  form->Show();
  FocusControl(*edit);
  ASSERT_TRUE(display_->RunUntil([&] { return display_->WindowOf(*form) != 0; }, 10000));
  std::string window = std::to_string(display_->WindowOf(*form));
  ASSERT_EQ(RunWhile({"setxkbmap", "de"}), 0);
  ASSERT_EQ(
      RunWhile({"xdotool", "mousemove", "--window", window, "30", "18", "key", "udiaeresis", "numbersign", "shift+5"}),
      0);
  AnsiString expected = ConvertCodePage("ü#%", CP_UTF8, CP_ACP);
  EXPECT_TRUE(display_->RunUntil([&] { return edit->Text() == expected; }, 10000)) << edit->Text();
  form->Free();
}

struct TMoveCounter {
  int Moves = 0;
  void Move(TObject*, TShiftState, int, int) { ++Moves; }
};

// The picture of the cursor the pointer shows, as the X server has it.
std::vector<uint32_t> CursorImage(const std::string& display) {
  std::vector<uint32_t> pixels;
  xcb_connection_t* conn = xcb_connect(display.c_str(), nullptr);
  std::free(xcb_xfixes_query_version_reply(conn, xcb_xfixes_query_version(conn, 4, 0), nullptr));
  if (xcb_xfixes_get_cursor_image_reply_t* reply =
          xcb_xfixes_get_cursor_image_reply(conn, xcb_xfixes_get_cursor_image(conn), nullptr)) {
    uint32_t* data = xcb_xfixes_get_cursor_image_cursor_image(reply);
    pixels.assign(data, data + xcb_xfixes_get_cursor_image_cursor_image_length(reply));
    std::free(reply);
  }
  xcb_disconnect(conn);
  return pixels;
}

// Over a control with its own cursor the pointer shows that cursor, over an
// edit an I-beam, elsewhere the arrow; while Screen->Cursor is set (a long
// step) it shows everywhere.
TEST_F(DisplayInputTest, ThePointerShowsTheCursorOfTheControlUnderIt) {
  TForm* form = NewForm("Cursors", 300, 120);
  auto* busy = New<TPanel>(form);
  busy->SetParent(form);
  busy->SetBounds(10, 10, 80, 40);
  busy->Cursor = crHourGlass;
  auto* edit = New<TEdit>(form);
  edit->SetParent(form);
  edit->SetBounds(110, 10, 100, 21);
  TMoveCounter overBusy, overEdit, overForm;
  busy->OnMouseMove = TMouseMoveEvent::Bind<&TMoveCounter::Move>(&overBusy);
  edit->OnMouseMove = TMouseMoveEvent::Bind<&TMoveCounter::Move>(&overEdit);
  form->OnMouseMove = TMouseMoveEvent::Bind<&TMoveCounter::Move>(&overForm);
  form->Show();
  ASSERT_TRUE(display_->RunUntil([&] { return display_->WindowOf(*form) != 0; }, 10000));
  std::string window = std::to_string(display_->WindowOf(*form));
  auto pointAt = [&](const char* x, const char* y, TMoveCounter& counter) {
    EXPECT_EQ(RunWhile({"xdotool", "mousemove", "--window", window, x, y}), 0);
    EXPECT_TRUE(display_->RunUntil([&] { return counter.Moves > 0; }, 10000));
    counter.Moves = 0;
    return CursorImage(name_);
  };
  std::vector<uint32_t> hourGlass = pointAt("40", "30", overBusy);
  std::vector<uint32_t> iBeam = pointAt("150", "20", overEdit);
  std::vector<uint32_t> arrow = pointAt("250", "100", overForm);
  ASSERT_FALSE(hourGlass.empty());
  EXPECT_NE(hourGlass, iBeam);
  EXPECT_NE(hourGlass, arrow);
  EXPECT_NE(iBeam, arrow);

  Screen->Cursor = crHourGlass;
  display_->RunUntil([] { return true; });
  EXPECT_EQ(CursorImage(name_), hourGlass);
  Screen->Cursor = crDefault;
  display_->RunUntil([] { return true; });
  EXPECT_EQ(CursorImage(name_), arrow);
  form->Free();
}

std::string ReadFile(const std::string& file) {
  std::string text;
  if (FILE* f = std::fopen(file.c_str(), "rb")) {
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    std::fclose(f);
  }
  return text;
}

// The window that owns the CLIPBOARD selection, as another client sees it.
uint32_t ClipboardOwner(const std::string& display) {
  xcb_connection_t* conn = xcb_connect(display.c_str(), nullptr);
  const char* name = "CLIPBOARD";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  uint32_t owner = 0;
  if (atom) {
    if (xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, atom->atom), nullptr)) {
      owner = reply->owner;
      std::free(reply);
    }
    std::free(atom);
  }
  xcb_disconnect(conn);
  return owner;
}

// Ctrl+C in an edit puts its selection on the desktop's clipboard, where
// another program reads it as UTF-8 and another edit pastes it with Ctrl+V;
// a text another program put there pastes into an edit in the machine's
// code page.
TEST_F(DisplayInputTest, EditsCopyAndPasteThroughTheDesktopsClipboard) {
  if (!OnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
  TForm* form = NewForm("Clipboard", 300, 80);
  auto* source = New<TEdit>(form);
  source->SetParent(form);
  source->SetBounds(8, 8, 130, 21);
  auto* target = New<TEdit>(form);
  target->SetParent(form);
  target->SetBounds(150, 8, 130, 21);
  form->Show();
  ASSERT_TRUE(display_->RunUntil([&] { return display_->WindowOf(*form) != 0; }, 10000));
  std::string window = std::to_string(display_->WindowOf(*form));

  source->SetText(ConvertCodePage("工单 copy", CP_UTF8, CP_ACP));
  FocusControl(*source);
  source->SelectAll();
  ASSERT_EQ(RunWhile({"xdotool", "mousemove", "--window", window, "50", "50", "key", "ctrl+c"}), 0);
  ASSERT_TRUE(display_->RunUntil([&] { return ClipboardOwner(name_) != 0; }, 10000));
  uint32_t ours = ClipboardOwner(name_);
  std::string pasted = GetTempFolder() + "display-clipboard.txt";
  ASSERT_EQ(RunWhile({"xclip", "-selection", "clipboard", "-o"}, pasted), 0);
  EXPECT_EQ(ReadFile(pasted), "工单 copy");

  FocusControl(*target);
  ASSERT_EQ(RunWhile({"xdotool", "key", "ctrl+v"}), 0);
  EXPECT_TRUE(display_->RunUntil([&] { return target->Text() == source->Text(); }, 10000)) << target->Text();

  // xclip owns the clipboard until it served one paste.
  std::string offered = GetTempFolder() + "display-offered.txt";
  {
    FILE* f = std::fopen(offered.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("粘贴 paste", f);
    std::fclose(f);
  }
  pid_t other = SpawnInto(OnDisplay({"xclip", "-quiet", "-loops", "1", "-selection", "clipboard", "-i", offered}),
                          GetTempFolder() + "display-xclip.txt");
  ASSERT_GT(other, 0);
  EXPECT_TRUE(display_->RunUntil(
      [&] {
        uint32_t owner = ClipboardOwner(name_);
        return owner != 0 && owner != ours;
      },
      10000));
  target->SelectAll();
  ASSERT_EQ(RunWhile({"xdotool", "key", "ctrl+v"}), 0);
  AnsiString expected = ConvertCodePage("粘贴 paste", CP_UTF8, CP_ACP);
  EXPECT_TRUE(display_->RunUntil([&] { return target->Text() == expected; }, 10000)) << target->Text();
  kill(other, SIGTERM);
  WaitFor(other);
  form->Free();
}

// A long step the user started with a click, which calls ProcessMessages as
// it goes (as a report's progress window does), until its Cancel is clicked.
struct TLongStep {
  TLabel* Progress = nullptr;
  bool Running = false;
  bool CancelledWhileRunning = false;
  int Steps = 0;
  void Run(TObject*) {
    Running = true;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!CancelledWhileRunning && std::chrono::steady_clock::now() < end) {
      Progress->SetCaption(IntToStr(++Steps));
      Application->ProcessMessages();
      std::this_thread::yield();
    }
    Running = false;
  }
  void Cancel(TObject*) { CancelledWhileRunning = Running; }
};

// While a long step runs inside a click, its window still takes clicks: the
// Cancel button ends it.
TEST_F(DisplayInputTest, ALongStepThatProcessesMessagesCanBeCancelled) {
  TLongStep step;
  TForm* form = NewForm("Progress", 300, 80);
  step.Progress = New<TLabel>(form);
  step.Progress->SetParent(form);
  step.Progress->SetBounds(8, 8, 100, 20);
  auto* run = New<TButton>(form);
  run->SetParent(form);
  run->SetBounds(8, 40, 75, 25);
  run->OnClick = TNotifyEvent::Bind<&TLongStep::Run>(&step);
  auto* cancel = New<TButton>(form);
  cancel->SetParent(form);
  cancel->SetBounds(150, 40, 75, 25);
  cancel->OnClick = TNotifyEvent::Bind<&TLongStep::Cancel>(&step);
  form->Show();
  ASSERT_TRUE(display_->RunUntil([&] { return display_->WindowOf(*form) != 0; }, 10000));
  std::string window = std::to_string(display_->WindowOf(*form));
  ASSERT_EQ(RunWhile({"xdotool", "mousemove", "--window", window, "40", "50", "click", "1", "mousemove", "--window",
                      window, "180", "50", "click", "1"}),
            0);
  EXPECT_TRUE(step.CancelledWhileRunning);
  EXPECT_GT(step.Steps, 0);
  form->Free();
}

// An input method of the test's own on a connection of its own: the Z key
// composes "中文", every other key it gives back to the program.
class TTestInputMethod {
 public:
  explicit TTestInputMethod(const std::string& display) {
    int screen = 0;
    conn_ = xcb_connect(display.c_str(), &screen);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(conn_));
    for (int i = 0; i < screen && screens.rem; ++i) xcb_screen_next(&screens);
    window_ = xcb_generate_id(conn_);
    xcb_create_window(conn_, XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    static uint32_t styles[] = {XCB_IM_PreeditNothing | XCB_IM_StatusNothing};
    static char compoundText[] = "COMPOUND_TEXT";
    static xcb_im_encoding_t encodings[] = {compoundText};
    xcb_im_styles_t styleList{1, styles};
    xcb_im_encodings_t encodingList{1, encodings};
    xcb_im_trigger_keys_t noKeys{0, nullptr};  // no trigger keys: every key press comes to the method
    xcb_compound_text_init();
    im_ = xcb_im_create(conn_, screen, window_, "krtest", XCB_IM_ALL_LOCALES, &styleList, &noKeys, &noKeys,
                        &encodingList, XCB_EVENT_MASK_KEY_PRESS, &TTestInputMethod::Heard, this);
    open_ = im_ && xcb_im_open_im(im_);
    composeKey_ = KeycodeOf('z');
    xcb_flush(conn_);
    serving_ = std::thread([this] { Serve(); });
  }
  ~TTestInputMethod() {
    stop_ = true;
    // Any event wakes the serving thread, which then sees stop_.
    xcb_client_message_event_t wake{};
    wake.response_type = XCB_CLIENT_MESSAGE;
    wake.format = 32;
    wake.window = window_;
    wake.type = XCB_ATOM_STRING;
    xcb_send_event(conn_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&wake));
    xcb_flush(conn_);
    serving_.join();
    if (open_) xcb_im_close_im(im_);
    if (im_) xcb_im_destroy(im_);
    xcb_disconnect(conn_);
  }
  bool Open() const { return open_; }
  int Contexts() const { return contexts_; }

 private:
  void Serve() {
    while (xcb_generic_event_t* event = xcb_wait_for_event(conn_)) {
      if (!stop_) xcb_im_filter_event(im_, event);
      std::free(event);
      xcb_flush(conn_);
      if (stop_) return;
    }
  }
  static void Heard(xcb_im_t* im, xcb_im_client_t*, xcb_im_input_context_t* ic, const xcb_im_packet_header_fr_t* hdr,
                    void*, void* arg, void* self) {
    if (hdr->major_opcode == XCB_XIM_CREATE_IC) ++static_cast<TTestInputMethod*>(self)->contexts_;
    if (hdr->major_opcode != XCB_XIM_FORWARD_EVENT) return;
    auto* key = static_cast<xcb_key_press_event_t*>(arg);
    if ((key->response_type & 0x7f) != XCB_KEY_PRESS) return;
    if (key->detail != static_cast<TTestInputMethod*>(self)->composeKey_) return xcb_im_forward_event(im, ic, key);
    const char* composed = "中文";
    size_t length = 0;
    char* text = xcb_utf8_to_compound_text(composed, std::strlen(composed), &length);
    xcb_im_commit_string(im, ic, XCB_XIM_LOOKUP_CHARS, text, static_cast<uint32_t>(length), 0);
    std::free(text);
  }

  uint8_t KeycodeOf(uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(conn_);
    uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* reply =
        xcb_get_keyboard_mapping_reply(conn_, xcb_get_keyboard_mapping(conn_, setup->min_keycode, count), nullptr);
    uint8_t found = 0;
    if (reply) {
      xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
      int length = xcb_get_keyboard_mapping_keysyms_length(reply);
      for (int i = 0; i < length && !found; ++i)
        if (keysyms[i] == keysym) found = static_cast<uint8_t>(setup->min_keycode + i / reply->keysyms_per_keycode);
      std::free(reply);
    }
    return found;
  }

  xcb_connection_t* conn_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_im_t* im_ = nullptr;
  uint8_t composeKey_ = 0;
  bool open_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> contexts_{0};
  std::thread serving_;
};

// With an input method running, what it composes arrives in the focused
// edit as the machine's code page has it, and a key it gives back types as usual.
TEST_F(DisplayInputTest, TheInputMethodsTextArrivesInTheFocusedEdit) {
  // The looking connection keeps the server from resetting while no other client is connected.
  x_.Connection();
  display_.reset();
  TTestInputMethod method(name_);
  ASSERT_TRUE(method.Open());
  setenv("XMODIFIERS", "@im=krtest", 1);
  display_ = std::make_unique<TDisplay>(AnsiString(name_));
  unsetenv("XMODIFIERS");
  TForm* form = NewForm("Input method", 200, 80);
  auto* edit = New<TEdit>(form);
  edit->SetParent(form);
  edit->SetBounds(8, 8, 150, 21);
  form->Show();
  FocusControl(*edit);
  ASSERT_TRUE(display_->RunUntil([&] { return display_->WindowOf(*form) != 0; }, 10000));
  std::string window = std::to_string(display_->WindowOf(*form));
  ASSERT_TRUE(display_->RunUntil([&] { return method.Contexts() > 0; }, 10000));
  // Shift, too, comes back.
  ASSERT_EQ(RunWhile({"xdotool", "mousemove", "--window", window, "30", "18", "key", "z", "shift+a"}), 0);
  AnsiString expected = ConvertCodePage("中文A", CP_UTF8, CP_ACP);
  EXPECT_TRUE(display_->RunUntil([&] { return edit->Text() == expected; }, 10000)) << edit->Text();
  form->Free();
  display_.reset();
}

}  // namespace
