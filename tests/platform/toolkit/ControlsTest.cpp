/*
 * Drives controls without a real screen and checks focus moves, key preview, message dispatch, the
 * posted queue, alignment and repaint marks. Focus tests share a fixture whose tracer logs enter
 * and exit events in order; message and layout tests use probe controls that record what their
 * handlers receive. Handlers are found through the published message tables, so those tests
 * register the probes before sending anything. Most controls are owned by one root, and freeing
 * that root ends the test.
 */
#include <gtest/gtest.h>

#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Publish.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/platform/toolkit/Tracer.h"

namespace {

// Counts what reaches its handlers; WM_USER with WParam 1 posts itself once
// more, to show that ProcessMessages runs what is posted while it runs.
class TProbe : public TWinControl {
  KR_CLASS(TProbe, TWinControl)

 public:
  explicit TProbe(TComponent* owner) : TWinControl(owner) {}

  void WMUser(TMessage& message) {
    ++Delivered;
    message.Result = 1;
    // The copy posted here carries WParam 0, so the chain stops after one more delivery.
    if (message.WParam == 1) Application->PostMessage(Handle(), WM_USER, 0, 0);
  }
  void WMSize(TMessage& message) { Sizes.push_back(message.LParam); }
  void WMMove(TMessage& message) { Moves.push_back(message.LParam); }

  // Shared by all probes, so it can still be read after a probe is freed; a test that compares it
  // sets it to 0 first.
  static inline int Delivered = 0;
  std::vector<intptr_t> Sizes;
  std::vector<intptr_t> Moves;
};

class TProbeChild : public TProbe {
  KR_CLASS(TProbeChild, TProbe)

 public:
  explicit TProbeChild(TComponent* owner) : TProbe(owner) {}

  void WMUserFirst(TMessage& message) {
    // Looks for a handler from the parent class upwards; dispatching from the object's own class
    // would come straight back here. TProbe's handler sets 1, and the next line makes it 11.
    DispatchInherited(inherited::StaticClass(), message);
    message.Result += 10;
  }
};

KR_IMPLEMENT_CLASS(TProbe)
KR_IMPLEMENT_CLASS(TProbeChild)

void RegisterProbes() {
  Publish<TProbe>().Message<&TProbe::WMUser>(WM_USER).Message<&TProbe::WMSize>(WM_SIZE).Message<&TProbe::WMMove>(
      WM_MOVE);
  Publish<TProbeChild>().Message<&TProbeChild::WMUserFirst>(WM_USER);
}

// A form with a panel holding a and b, and c beside the panel; all but the
// panel are tab stops.
class FocusTest : public ::testing::Test {
 protected:
  // The order of creation gives the tab order: a and b inside panel, then c.
  void SetUp() override {
    form = New<TForm>(nullptr);
    form->SetName("form");
    panel = Make("panel", form, false);
    a = Make("a", panel, true);
    b = Make("b", panel, true);
    c = Make("c", form, true);
  }
  void TearDown() override { form->Free(); }

  TWinControl* Make(const char* name, TWinControl* parent, bool tabStop) {
    // The form owns every control, whatever its parent, so freeing the form in TearDown also frees
    // the nested ones.
    auto* control = New<TWinControl>(form);
    control->SetName(name);
    control->SetParent(parent);
    control->TabStop = tabStop;
    tracer.HookFocus(*control);
    return control;
  }
  using Lines = std::vector<std::string>;

  TTracer tracer;
  TForm* form;
  TWinControl* panel;
  TWinControl* a;
  TWinControl* b;
  TWinControl* c;
};

TEST_F(FocusTest, FocusMovesWithExitOfTheOldThenEnterOfTheNew) {
  form->Show();
  // The panel is no tab stop, but it is entered before a because it contains a.
  EXPECT_EQ(tracer.Lines, (Lines{"enter panel", "enter a"}));  // the first tab stop
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(Screen->ActiveControl(), a);

  tracer.Lines.clear();
  b->SetFocus();
  // Both lie in the panel, so the panel itself is neither left nor entered.
  EXPECT_EQ(tracer.Lines, (Lines{"exit a", "enter b"}));
  tracer.Lines.clear();
  c->SetFocus();
  // Leaving runs from the inside out: first b, then the panel around it.
  EXPECT_EQ(tracer.Lines, (Lines{"exit b", "exit panel", "enter c"}));
  EXPECT_EQ(form->ActiveControl(), c);
  EXPECT_FALSE(b->Focused());

  tracer.Lines.clear();
  form->SelectNext(c, true, true);  // wraps round, past the panel that is no tab stop
  EXPECT_EQ(tracer.Lines, (Lines{"exit c", "enter panel", "enter a"}));
  c->SetTabOrder(0);
  EXPECT_EQ(form->FindNextControl(nullptr, true, true), c);
  // The order is now c, a, b. Going back from c, the first, wraps round to b, the last.
  EXPECT_EQ(form->FindNextControl(c, false, true), b);
}

// The handler that validates a field on exit and puts the focus back.
struct TRefocus {
  TWinControl* Target;
  TTracer* Tracer;
  void Exit(TObject* sender) {
    // Assigning OnExit replaces the tracer's own handler, so the exit is passed on to keep it in
    // the log.
    Tracer->Exit(sender);
    Target->SetFocus();
  }
};

TEST_F(FocusTest, AnExitHandlerThatTakesTheFocusBackEndsTheMove) {
  form->Show();
  TRefocus refocus{a, &tracer};
  a->OnExit = TNotifyEvent::Bind<&TRefocus::Exit>(&refocus);
  tracer.Lines.clear();
  c->SetFocus();
  // There is no "enter c": SetFocus on a runs inside the move to c, and the outer move must notice
  // this and stop.
  EXPECT_EQ(tracer.Lines, (Lines{"exit a", "enter a"}));
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(form->ActiveControl(), a);
}

TEST_F(FocusTest, TheFocusLeavesControlsThatCannotHaveIt) {
  // The call raises, yet the form remembers b and focuses it when shown, instead of the first tab
  // stop.
  EXPECT_THROW(b->SetFocus(), EInvalidOperation);  // the form is not shown
  form->Show();
  EXPECT_TRUE(b->Focused());  // the control asked for while hidden

  c->SetEnabled(false);
  EXPECT_FALSE(c->CanFocus());
  EXPECT_THROW(c->SetFocus(), EInvalidOperation);

  tracer.Lines.clear();
  panel->SetVisible(false);
  // Hiding a parent takes the focus from the control inside it, with the same exits as an ordinary
  // move; the form then holds the focus with no active control.
  EXPECT_EQ(tracer.Lines, (Lines{"exit b", "exit panel"}));
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_TRUE(form->Focused());

  panel->SetVisible(true);
  a->SetFocus();
  tracer.Lines.clear();
  a->Free();  // gone without an exit of its own; the focus falls back to the form
  EXPECT_EQ(tracer.Lines, Lines{"exit panel"});
  EXPECT_EQ(Screen->ActiveControl(), nullptr);
}

TEST_F(FocusTest, AControlDeletedWithoutFreeLeavesTheTabOrderAndTheFocus) {
  form->Show();
  c->SetFocus();
  delete c;
  EXPECT_EQ(form->ActiveControl(), nullptr);
  // With c gone, the step forward from b wraps to a. A stale entry in the tab order would lead to
  // freed memory here.
  EXPECT_EQ(form->FindNextControl(b, true, true), a);
  EXPECT_EQ(form->ControlCount(), 1);
}

TEST(ControlsTest, KeyPreviewLetsTheFormSeeKeysFirst) {
  struct TKeys {
    std::vector<std::string> Lines;
    void Form(TObject*, uint16_t& key, TShiftState shift) {
      Lines.push_back("form " + std::to_string(key) + (shift.Contains(ssCtrl) ? " ctrl" : ""));
      // The key is passed by reference, so setting it to 0 swallows it and the edit never hears of
      // Escape.
      if (key == VK_ESCAPE) key = 0;
    }
    void Edit(TObject*, uint16_t& key, TShiftState) { Lines.push_back("edit " + std::to_string(key)); }
    // Shows that a changed character is what the edit receives: 'x' is 120, and 120 - 97 + 65
    // gives 88, 'X'.
    void FormChar(TObject*, char& key) { key = static_cast<char>(key - 'a' + 'A'); }
    void EditChar(TObject*, char& key) { Lines.push_back(std::string("char ") + key); }
  } keys;
  auto* form = New<TForm>(nullptr);
  auto* edit = New<TWinControl>(form);
  edit->SetParent(form);
  form->OnKeyDown = TKeyEvent::Bind<&TKeys::Form>(&keys);
  form->OnKeyPress = TKeyPressEvent::Bind<&TKeys::FormChar>(&keys);
  edit->OnKeyDown = TKeyEvent::Bind<&TKeys::Edit>(&keys);
  edit->OnKeyPress = TKeyPressEvent::Bind<&TKeys::EditChar>(&keys);

  // Preview is still off, so this first press reaches the edit alone. The third argument carries
  // the shift state as bits.
  edit->Perform(WM_KEYDOWN, VK_F2, TShiftState{ssCtrl}.Bits());
  form->KeyPreview = true;
  edit->Perform(WM_KEYDOWN, VK_F2, TShiftState{ssCtrl}.Bits());
  edit->Perform(WM_KEYDOWN, VK_ESCAPE);
  edit->Perform(WM_CHAR, 'x');
  std::vector<std::string> expected{"edit 113", "form 113 ctrl", "edit 113", "form 27", "char X"};
  EXPECT_EQ(keys.Lines, expected);
  form->Free();
}

TEST(ControlsTest, MessageHandlersPerClassOverrideAndPassOn) {
  RegisterProbes();
  TTracer tracer;
  auto* probe = New<TProbe>(nullptr);
  auto* child = New<TProbeChild>(nullptr);
  child->SetName("child");
  tracer.HookFocus(*child);
  // Perform calls the handler directly and returns its Result, so neither a window nor the message
  // loop is needed.
  EXPECT_EQ(probe->Perform(WM_USER), 1);
  EXPECT_EQ(child->Perform(WM_USER), 11);
  // No handler takes CM_ENTER, so the toolkit's own handling fires OnEnter.
  child->Perform(CM_ENTER);
  EXPECT_EQ(tracer.Lines, std::vector<std::string>{"enter child"});
  probe->Free();
  child->Free();
}

TEST(ControlsTest, PostedMessagesWaitForTheLoopAndAreDroppedOnceTheWindowIsGone) {
  RegisterProbes();
  auto* parent = New<TWinControl>(nullptr);
  auto* probe = New<TProbe>(parent);
  probe->SetParent(parent);
  EXPECT_FALSE(probe->HandleAllocated());
  // Asking for the handle is what creates the window, and the parent's along with it.
  HWND handle = probe->Handle();
  EXPECT_TRUE(parent->HandleAllocated());  // a child window needs its parent's
  EXPECT_EQ(FindControl(handle), probe);

  TProbe::Delivered = 0;
  EXPECT_TRUE(Application->PostMessage(handle, WM_USER, 1, 0));
  EXPECT_EQ(TProbe::Delivered, 0);
  Application->ProcessMessages();
  EXPECT_EQ(TProbe::Delivered, 2);  // including the one posted while it ran

  Application->PostMessage(handle, WM_USER, 0, 0);
  // The message is still queued when its window goes. It has to be dropped, since delivering it
  // would call into a freed probe; the count therefore stays at 2.
  parent->Free();  // frees the probe with it
  EXPECT_EQ(FindControl(handle), nullptr);
  Application->ProcessMessages();
  EXPECT_EQ(TProbe::Delivered, 2);
  EXPECT_FALSE(Application->PostMessage(handle, WM_USER, 0, 0));
  EXPECT_EQ(Application->SendMessage(handle, WM_USER, 0, 0), 0);

  auto* later = New<TProbe>(nullptr);
  // A reused handle could let a message meant for the old window reach the new one.
  EXPECT_NE(later->Handle(), handle);  // handles are not handed out twice
  later->Free();
}

TEST(ControlsTest, BoundsChangesLayOutAlignedControlsAndReachTheWindow) {
  RegisterProbes();
  struct TResizes {
    int Count = 0;
    void Resized(TObject*) { ++Count; }
  } resizes;
  auto* parent = New<TProbe>(nullptr);
  parent->SetBounds(0, 0, 200, 100);
  EXPECT_TRUE(parent->Sizes.empty());  // no window yet
  parent->HandleNeeded();
  // Bound after the first SetBounds, so the count covers only the later changes.
  parent->OnResize = TNotifyEvent::Bind<&TResizes::Resized>(&resizes);

  auto make = [parent](TAlign align, int width, int height) {
    // The parent owns the control too, so freeing the parent at the end is enough.
    auto* control = New<TControl>(parent);
    control->SetBounds(5, 5, width, height);
    control->SetParent(parent);
    control->SetAlign(align);
    return control;
  };
  TControl* top = make(alTop, 10, 20);
  TControl* client = make(alClient, 10, 10);
  TControl* right = make(alRight, 30, 10);
  auto bounds = [](TControl* c) { return std::vector<int>{c->Left(), c->Top(), c->Width(), c->Height()}; };
  EXPECT_EQ(bounds(top), (std::vector<int>{0, 0, 200, 20}));
  // Top takes the full width and 20 rows, leaving 80. Right keeps its width of 30 and so starts at
  // 200 - 30 = 170. Client gets the remaining 170 columns, although it was aligned before right.
  EXPECT_EQ(bounds(right), (std::vector<int>{170, 20, 30, 80}));
  EXPECT_EQ(bounds(client), (std::vector<int>{0, 20, 170, 80}));

  // Left and width change in one call, which must give one move message, one size message and one
  // OnResize. Client grows to 300 - 30 = 270.
  parent->SetBounds(10, 0, 300, 100);
  EXPECT_EQ(bounds(client), (std::vector<int>{0, 20, 270, 80}));
  EXPECT_EQ(parent->Sizes, std::vector<intptr_t>{MakeLParam(300, 100)});
  EXPECT_EQ(parent->Moves, std::vector<intptr_t>{MakeLParam(10, 0)});
  EXPECT_EQ(resizes.Count, 1);
  parent->SetLeft(20);
  EXPECT_EQ(resizes.Count, 1);  // moved, not resized

  right->SetVisible(false);
  // A hidden control takes no room, so client gains right's 30 columns.
  EXPECT_EQ(bounds(client), (std::vector<int>{0, 20, 300, 80}));

  // While loading, the layout waits for Loaded.
  parent->IncludeState(csLoading);
  parent->SetBounds(10, 0, 100, 100);
  // The parent is already 100 wide, but top keeps the 300 of the last layout.
  EXPECT_EQ(top->Width(), 300);
  parent->Loaded();
  EXPECT_EQ(top->Width(), 100);
  parent->Free();
}

TEST(ControlsTest, AControlCannotLieInsideItself) {
  auto* outer = New<TWinControl>(nullptr);
  auto* inner = New<TWinControl>(outer);
  inner->SetParent(outer);
  EXPECT_THROW(outer->SetParent(outer), EInvalidOperation);
  // Inner already lies in outer, so this would close a loop of parents. The refusal leaves outer
  // without a parent.
  EXPECT_THROW(outer->SetParent(inner), EInvalidOperation);
  EXPECT_EQ(outer->Parent(), nullptr);
  // Only the parent link is cut; outer still owns inner and frees it below.
  inner->SetParent(nullptr);
  EXPECT_EQ(outer->ControlCount(), 0);
  outer->Free();
}

// A change of a control's look marks its outermost parent once; a change
// that changes nothing leaves the mark off.
TEST(ControlsTest, ChangesOfTheLookMarkTheOutermostParent) {
  struct TCase {
    const char* What;
    void (*Change)(TControl& control);
    bool Marks;
  };
  const TCase cases[] = {
      {"caption", [](TControl& c) { c.SetCaption("Changed"); }, true},
      {"same caption", [](TControl& c) { c.SetCaption("Label"); }, false},
      {"hidden", [](TControl& c) { c.SetVisible(false); }, true},
      {"disabled", [](TControl& c) { c.SetEnabled(false); }, true},
      {"moved", [](TControl& c) { c.SetLeft(40); }, true},
      {"same place", [](TControl& c) { c.SetLeft(c.Left()); }, false},
      {"colour", [](TControl& c) { c.SetColor(clRed); }, true},
      {"font", [](TControl& c) { c.Font()->SetSize(20); }, true},
      {"removed", [](TControl& c) { c.SetParent(nullptr); }, true},
  };
  for (const TCase& test : cases) {
    // Each case gets a fresh tree, so a mark left by one change cannot hide a missing one in the
    // next.
    auto* outer = New<TWinControl>(nullptr);
    auto* panel = New<TWinControl>(outer);
    panel->SetParent(outer);
    auto* inner = New<TControl>(outer);
    inner->SetParent(panel);
    inner->SetCaption("Label");
    // Building the tree and setting the caption leave marks of their own, so they are cleared just
    // before the change under test.
    outer->Validate();
    test.Change(*inner);
    EXPECT_EQ(outer->Invalidated(), test.Marks) << test.What;
    // The mark goes to the outermost parent alone, not to the panel in between.
    EXPECT_FALSE(panel->Invalidated()) << test.What;
    outer->Free();
  }
}

}  // namespace
