/*
 * Drives a form designer through its public calls, through mouse messages and keys, through its
 * dialogs and through text scripts, and checks what happens to real controls on a small form. The
 * fixture builds a panel with two labels, binds handlers that record drops, deletions and save
 * requests, and then switches the designer on. A test selects controls first, because the editing
 * steps work on the current selection. The expected coordinates assume the bounds given in SetUp
 * and a grid of 8.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/DreamDesigner.h"
#include "platform/toolkit/DreamDesignerScript.h"
#include "platform/toolkit/ExtCtrls.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/StdCtrls.h"
#include "platform/toolkit/TypInfo.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/support/ExpectRaises.h"

namespace {

// Holds the designed form, its controls and what the handlers recorded. GoogleTest makes a new
// object for each test, so the records start empty each time.
class DreamDesignerTest : public ::testing::Test {
 protected:
  // The controls and the designer are all created with form_ as owner. The handlers are bound
  // before SetActive, so they are in place from the moment the designer is on.
  void SetUp() override {
    form_ = New<TForm>(nullptr);
    form_->SetName("frmDesigned");
    form_->SetBounds(0, 0, 640, 360);
    band_ = AddControl<TPanel>("pnlBand", form_, 0, 100, 600, 200);
    first_ = AddControl<TLabel>("lblFirst", band_, 16, 16, 80, 16);
    second_ = AddControl<TLabel>("lblSecond", band_, 40, 48, 120, 24);
    designer_ = New<TDreamDesigner>(form_);
    designer_->SetName("DreamDesigner1");
    designer_->OnDragOver = TDreamDragOverEvent::Bind<&DreamDesignerTest::DragOver>(this);
    designer_->OnDragDrop = TDreamDragDropEvent::Bind<&DreamDesignerTest::DragDropped>(this);
    designer_->OnDeleteComponent = TDreamComponentEvent::Bind<&DreamDesignerTest::Deleted>(this);
    designer_->OnSaveChanges = TDreamChangesEvent::Bind<&DreamDesignerTest::Saved>(this);
    designer_->SetActive(true);
  }
  // Freeing the form also frees the controls and the designer it owns, so none of them may be
  // freed separately here.
  void TearDown() override { form_->Free(); }

  // Owner and parent differ on purpose: the form owns each control, which lets FindComponent on
  // the form find it, while the parent decides where it sits and what its coordinates are relative
  // to.
  template <class T>
  T* AddControl(const AnsiString& name, TWinControl* parent, int left, int top, int width, int height) {
    T* control = New<T>(form_);
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
  }

  // Accepts a drop on the band only, and only below its top row, so a test gets a refusal either
  // by y = 0 or by another target.
  void DragOver(TObject*, TObject* source, int, int y, TObject* target, bool& accept) {
    accept = target == band_ && y > 0;
  }
  void DragDropped(TObject*, TObject* source, TObject* target, int x, int y) { drops_.push_back({source, x, y}); }
  // Copies the name while the component still exists; keeping the pointer would leave it dangling
  // once the deletion is finished.
  void Deleted(TObject*, TComponent* component) { deleted_.push_back(component->Name()); }
  // Counts the request before aborting, so a stop that was called off is counted as well.
  void Saved(TObject*, bool&) {
    ++saves_;
    if (abortSave_) Abort();
  }

  struct TDrop {
    TObject* Source;
    int X;
    int Y;
  };

  TForm* form_ = nullptr;
  TPanel* band_ = nullptr;
  TLabel* first_ = nullptr;
  TLabel* second_ = nullptr;
  TDreamDesigner* designer_ = nullptr;
  std::vector<TDrop> drops_;
  std::vector<AnsiString> deleted_;
  int saves_ = 0;
  bool abortSave_ = false;
};

TEST_F(DreamDesignerTest, StepsNeedTheDesignerOnAndTheirAction) {
  designer_->Select(first_);
  // Only daMove is taken out, yet deleting is refused too: daDelete is not in the set the designer
  // starts with, which is why the deletion test includes it first.
  designer_->AllowedActions.Exclude(daMove);
  ExpectRaises<EInvalidOperation>([&] { designer_->MoveSelection(8, 8); }, "The designer does not allow this action");
  ExpectRaises<EInvalidOperation>([&] { designer_->DeleteSelection(); }, "The designer does not allow this action");
  ExpectRaises<EInvalidOperation>([&] { designer_->Select(form_); }, "The control cannot be designed");
  designer_->StoreChanges = false;
  designer_->SetActive(false);
  ExpectRaises<EInvalidOperation>([&] { designer_->Select(first_); }, "The designer is not active");
  // Nothing stays selected once the designer is off.
  EXPECT_EQ(designer_->SelectionCount(), 0);
}

TEST_F(DreamDesignerTest, MovesSnapToTheGridAndSizesFollowTheFirstSelected) {
  designer_->Select(first_);
  designer_->AddToSelection(second_);
  // The new position, not the distance, is rounded to the nearest multiple of 8: 16 + 5 = 21 gives
  // 24, 16 + 3 = 19 gives 16, 40 + 5 = 45 gives 48 and 48 + 3 = 51 gives 48.
  designer_->MoveSelection(5, 3);
  EXPECT_EQ(first_->Left(), 24);
  EXPECT_EQ(first_->Top(), 16);
  EXPECT_EQ(second_->Left(), 48);
  EXPECT_EQ(second_->Top(), 48);

  // The control selected first is the reference and stays put. The second label's right edge goes
  // to 24 + 80 = 104, so its left becomes -16; a position outside the parent is allowed.
  designer_->AlignSelection(dhRight, dvBottom);
  EXPECT_EQ(second_->Left(), 24 + 80 - 120);
  EXPECT_EQ(second_->Top(), 16 + 16 - 24);

  // dsGrow takes the largest width in the selection, here 120 from the second label, and ignores
  // the 0 beside it; dsValue uses the number given, 30, for both heights.
  designer_->SizeSelection(dsGrow, 0, dsValue, 30);
  EXPECT_EQ(first_->Width(), 120);
  EXPECT_EQ(first_->Height(), 30);
  EXPECT_EQ(second_->Height(), 30);

  // Position and size are both scaled: left 24 becomes 12 and width 120 becomes 60. The result is
  // not snapped, as 12 is off the grid.
  designer_->ScaleSelection(50);
  EXPECT_EQ(first_->Left(), 12);
  EXPECT_EQ(first_->Width(), 60);
  ExpectRaises<EInvalidOperation>([&] { designer_->ScaleSelection(0); }, "A scale must be above zero");
}

// The mouse on a designed control selects it (Shift adds), a left drag
// moves the selection as a move step does, and the control itself hears
// nothing; once the designer is off the control answers the mouse again.
TEST_F(DreamDesignerTest, TheMouseSelectsAndDragsMoveTheSelection) {
  int clicks = 0;
  // An event binds to a method of an object, so the count sits behind a small local struct that
  // must outlive the clicks sent below.
  struct TCounter {
    int* Count;
    void Click(TObject*) { ++*Count; }
  } counter{&clicks};
  first_->OnClick = TNotifyEvent::Bind<&TCounter::Click>(&counter);
  first_->Perform(WM_LBUTTONDOWN, 0, MakeLParam(2, 2));
  first_->Perform(WM_LBUTTONUP, 0, MakeLParam(2, 2));
  // The shift state travels in the message's first parameter. Without ssShift this press would
  // replace the selection of first_ instead of adding to it.
  second_->Perform(WM_LBUTTONDOWN, TShiftState{ssShift}.Bits(), MakeLParam(5, 5));
  second_->Perform(WM_MOUSEMOVE, TShiftState{ssShift, ssLeft}.Bits(), MakeLParam(15, 9));
  // The release lies 19 right and 9 down of the press at (5, 5), and the expected positions follow
  // from that whole distance, not from the move in between: 40 + 19 = 59 snaps to 56 and 48 + 9 =
  // 57 to 56.
  second_->Perform(WM_LBUTTONUP, TShiftState{ssShift}.Bits(), MakeLParam(5 + 19, 5 + 9));
  ASSERT_EQ(designer_->SelectionCount(), 2);
  EXPECT_EQ(first_->Left(), 32);  // 16 + 19 on the grid of 8
  EXPECT_EQ(first_->Top(), 24);   // 16 + 9
  EXPECT_EQ(second_->Left(), 56);
  EXPECT_EQ(second_->Top(), 56);
  EXPECT_EQ(clicks, 0);
  designer_->SetActive(false);
  first_->Perform(WM_LBUTTONDOWN, 0, MakeLParam(2, 2));
  first_->Perform(WM_LBUTTONUP, 0, MakeLParam(2, 2));
  EXPECT_EQ(clicks, 1);
}

TEST_F(DreamDesignerTest, OrdersTheSelectionAmongItsSiblings) {
  designer_->Select(second_);
  // Index 0 in the parent's list is the back and the last index the front, so both steps show up
  // as a change of place among the band's controls.
  designer_->SendToBack();
  EXPECT_EQ(band_->Controls(0), second_);
  designer_->BringToFront();
  EXPECT_EQ(band_->Controls(band_->ControlCount() - 1), second_);
}

TEST_F(DreamDesignerTest, DeletesTellTheOwnerThenFree) {
  designer_->AllowedActions.Include(daDelete);
  designer_->Select(first_);
  // The key counts as handled, which the true result tells the caller, and it runs the same
  // deletion of the selection that daDelete permits.
  EXPECT_TRUE(designer_->KeyDown(VK_DELETE, {}));
  EXPECT_EQ(deleted_, std::vector<AnsiString>{"lblFirst"});
  EXPECT_EQ(form_->FindComponent("lblFirst"), nullptr);
  EXPECT_EQ(designer_->SelectionCount(), 0);
  // The second sub-item of a row holds the component's name; the deleted label must have left the
  // list as well as the form.
  for (int i = 0; i < designer_->FieldList()->Items()->Count(); ++i)
    EXPECT_NE(designer_->FieldList()->Items()->Item(i)->SubItems()->Strings(1), "lblFirst");
}

TEST_F(DreamDesignerTest, InspectsAndEditsPublishedProperties) {
  designer_->Select(first_);
  const std::vector<AnsiString> names = designer_->PropertyNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Caption"), names.end());
  // Events are published too, but the designer leaves them out of the names it offers.
  EXPECT_EQ(std::find(names.begin(), names.end(), "OnClick"), names.end());
  designer_->SetPropertyText("Caption", "Order no.");
  EXPECT_EQ(first_->Caption(), "Order no.");
  // Values come back as text whatever the type of the property, so the integer 16 reads as "16".
  EXPECT_EQ(designer_->PropertyText("Left"), "16");
  ExpectRaises<EPropertyError>([&] { designer_->SetPropertyText("NoSuch", "1"); },
                               "The control has no property NoSuch");
  designer_->AddToSelection(second_);
  ExpectRaises<EInvalidOperation>([&] { designer_->SetPropertyText("Caption", "x"); },
                                  "Properties are edited on one control at a time");
}

TEST_F(DreamDesignerTest, DropsOnlyWhereTheOwnerAccepts) {
  TListView* fields = designer_->FieldList();
  // One row for each of the three controls SetUp adds. The designer belongs to the same form but
  // is not counted.
  ASSERT_EQ(fields->Items()->Count(), 3);
  EXPECT_EQ(fields->Items()->Item(1)->SubItems()->Strings(1), "lblFirst");

  // A drag may arrive as a drag object wrapped around the list or as the list itself. The drop
  // handler gets whichever was passed, unchanged, as the check on Source shows.
  TDragControlObject carried(fields);
  EXPECT_TRUE(designer_->DragDrop(&carried, band_, 30, 40));
  // Refused by DragOver for y = 0, and the next one for its target. A refusal returns false and
  // never reaches the drop handler, hence the single record.
  EXPECT_FALSE(designer_->DragDrop(fields, band_, 30, 0));
  EXPECT_FALSE(designer_->DragDrop(fields, first_, 3, 3));
  ASSERT_EQ(drops_.size(), 1u);
  EXPECT_EQ(drops_[0].Source, &carried);
  EXPECT_EQ(drops_[0].X, 30);
  EXPECT_EQ(drops_[0].Y, 40);
}

TEST_F(DreamDesignerTest, TheHotKeyStopsAfterOfferingTheChanges) {
  abortSave_ = true;
  // The key is reported as handled although the handler aborted the stop; the abort does not
  // escape from KeyDown, and the designer stays on.
  EXPECT_TRUE(designer_->KeyDown(VK_F12, {ssCtrl}));
  EXPECT_TRUE(designer_->Active());
  abortSave_ = false;
  designer_->KeyDown(VK_F12, {ssCtrl});
  EXPECT_FALSE(designer_->Active());
  EXPECT_EQ(saves_, 2);
  // Without Ctrl, and with the designer now off, the key is left for others to handle.
  EXPECT_FALSE(designer_->KeyDown(VK_F12, {}));
}

TEST_F(DreamDesignerTest, DialogsAnswerThroughTheDriver) {
  TTestUIDriver driver;
  // Stands in for the person at each modal dialog. One function serves both dialogs because it
  // fills in only the controls it finds by name.
  driver.OnModal = [](TForm& dialog) {
    if (auto* box = As<TComboBox>(dialog.FindComponent("cboHorizontal"))) box->SetItemIndex(dhCenter);
    if (auto* edit = As<TEdit>(dialog.FindComponent("edtScale"))) edit->SetText("150");
    dialog.SetModalResult(mrOk);
  };
  TDreamHorzAlign horz = dhNone;
  TDreamVertAlign vert = dvTop;
  ASSERT_TRUE(designer_->ExecuteAlignDialog(horz, vert));
  EXPECT_EQ(horz, dhCenter);
  // The callback leaves the vertical choice alone, so the value passed in must come back
  // unchanged.
  EXPECT_EQ(vert, dvTop);
  int percent = 100;
  ASSERT_TRUE(designer_->ExecuteScaleDialog(percent));
  EXPECT_EQ(percent, 150);
  driver.OnModal = [](TForm& dialog) { dialog.SetModalResult(mrCancel); };
  EXPECT_FALSE(designer_->ExecuteScaleDialog(percent));
}

TEST_F(DreamDesignerTest, AScriptIsTheUsersStepsWithAPictureAfterEach) {
  // A folder of this test's own in the process's private temporary folder.
  const AnsiString folder = GetTempFolder() + "dreamdesigner-script";
  ASSERT_TRUE(ForceDirectories(folder));
  // Steps are separated by semicolons and pictures are numbered from 1, so four steps end with
  // step-4.png. The part after # names the row of the field list to drag.
  RunDesignerScript(*designer_, "select:lblFirst; move:8,0; set:Caption=Order no.; drag:fields#lblSecond,pnlBand,30,40",
                    folder);
  EXPECT_EQ(first_->Left(), 24);
  EXPECT_EQ(first_->Caption(), "Order no.");
  ASSERT_EQ(drops_.size(), 1u);
  EXPECT_EQ(drops_[0].Source, designer_->FieldList());
  EXPECT_TRUE(FileExists(folder + "/step-4.png"));

  // A script turns a refused drop into an exception quoting the step, where DragDrop itself only
  // returns false.
  ExpectRaises<EInvalidOperation>([&] { RunDesignerStep(*designer_, "drag:fields#lblSecond,pnlBand,30,0"); },
                                  "The drop was refused: drag:fields#lblSecond,pnlBand,30,0");
  ExpectRaises<EInvalidOperation>([&] { RunDesignerStep(*designer_, "twirl:3"); },
                                  "Designer step not understood: twirl:3");
}

}  // namespace
