/*
 * Checks the labels and buttons that place themselves beside an edit, and the captions they take
 * from data fields. Every test builds its controls on the fixture's form, moves or reconfigures
 * them and compares the resulting coordinates, texts or focus. The test driver stands in for
 * message boxes and records them, so a refused assignment can be read back. Fake data components
 * give the caption lookup something to find through published properties.
 */
#include <gtest/gtest.h>

#include "library/DBLabel.h"
#include "library/F2Button.h"
#include "library/QxrEdit.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/ScriptedInput.h"
#include "tests/platform/toolkit/TestUIDriver.h"

namespace {

// Persistent fields as a data layer keeps them: components of the form that
// publish their data set, field name and display label.
class TFakeDataSource : public TComponent {
  KR_CLASS(TFakeDataSource, TComponent)

 public:
  using TComponent::TComponent;
  // This pointer is what ties a source to its fields: the caption test gives the same data set to
  // both.
  TComponent* DataSet = nullptr;
};

class TFakeField : public TComponent {
  KR_CLASS(TFakeField, TComponent)

 public:
  using TComponent::TComponent;
  TComponent* DataSet = nullptr;
  AnsiString FieldName;
  AnsiString DisplayLabel;
};

// Class registration and the publishing below run during static initialisation, so the properties
// can be found by name before the first test starts.
KR_IMPLEMENT_CLASS(TFakeDataSource)
KR_IMPLEMENT_CLASS(TFakeField)

[[maybe_unused]] const bool published = (Publish<TFakeDataSource>().Property("DataSet", &TFakeDataSource::DataSet),
                                         Publish<TFakeField>()
                                             .Property("DataSet", &TFakeField::DataSet)
                                             .Property("DisplayLabel", &TFakeField::DisplayLabel)
                                             .Property("FieldName", &TFakeField::FieldName),
                                         true);

class LabelledEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = New<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
  }
  void TearDown() override { form->Free(); }

  // A label of a fixed size, so that the places are the formulas' own.
  static void FixSize(TLabel* label) {
    // Automatic sizing goes off first; otherwise a later caption or font change could replace the
    // 40 by 13 that the expected places are worked out from.
    label->SetAutoSize(false);
    label->SetBounds(label->Left(), label->Top(), 40, 13);
  }

  TTestUIDriver driver;
  TForm* form = nullptr;
};

TEST_F(LabelledEditTest, TheEditLabelIsPlacedByPositionAndSpacing) {
  auto* edit = New<TQxDBEdit>(form);
  edit->SetParent(form);
  ASSERT_NE(edit->EditLabel(), nullptr);
  EXPECT_EQ(edit->EditLabel()->Name(), "EditLabel");
  EXPECT_EQ(edit->EditLabel()->FocusControl(), edit);
  EXPECT_EQ(edit->EditLabel()->Parent(), form);
  FixSize(edit->EditLabel());
  edit->SetBounds(100, 50, 120, 21);
  struct TCase {
    TLabelPosition Position;
    int Spacing;
    TPoint At;
  };
  // With the edit at (100, 50), 120 by 21, and the label 40 by 13: above is 50 - 4 - 13 = 33,
  // below is 50 + 21 + 4 = 75, left is 100 - 4 - 40 = 56 and right is 100 + 120 + 4 = 224. Beside
  // the edit the label is centred, 50 + (21 - 13) / 2 = 54. The order matters: spacing -3 keeps
  // the 0 set by the case before it.
  const TCase cases[] = {
      {lpAbove, 4, {100, 33}}, {lpBelow, 4, {100, 75}}, {lpLeft, 4, {56, 54}},
      {lpRight, 4, {224, 54}}, {lpRight, 0, {220, 54}}, {lpRight, -3, {220, 54}},  // negative: ignored
  };
  for (const TCase& c : cases) {
    edit->SetLabelPosition(c.Position);
    edit->SetLabelSpacing(c.Spacing);
    EXPECT_EQ((TPoint{edit->EditLabel()->Left(), edit->EditLabel()->Top()}), c.At) << c.Position << " " << c.Spacing;
  }
  edit->SetLeft(110);  // the label follows the edit
  // Position and spacing are still those of the last case, right and 0, so the label lands at 110
  // + 120 = 230.
  EXPECT_EQ(edit->EditLabel()->Left(), 230);
  edit->SetEnabled(false);
  edit->SetVisible(false);
  EXPECT_FALSE(edit->EditLabel()->Enabled());
  EXPECT_FALSE(edit->EditLabel()->Visible());
  edit->SetCaption("Code");
  EXPECT_EQ(edit->EditLabel()->Caption(), "Code");
  // The label can be freed on its own. The edit has to drop its pointer then, because its Caption
  // is read from and written to the label.
  edit->EditLabel()->Free();
  EXPECT_EQ(edit->EditLabel(), nullptr);
  EXPECT_EQ(edit->Caption(), "");
  edit->SetCaption("ignored");
  EXPECT_EQ(edit->Text(), "");  // the edit's own text is another thing

  // The same holds for the edit without data binding, here even without a parent.
  auto* plain = New<TQxEdit>(form);
  plain->SetCaption("Name");
  EXPECT_EQ(plain->Caption(), "Name");
  plain->EditLabel()->Free();
  EXPECT_EQ(plain->Caption(), "");
}

TEST_F(LabelledEditTest, TheLookupEditsButtonAsksTheDialogOrTheForm) {
  auto* edit = New<TQxBtnDBEdit>(form);
  edit->SetParent(form);
  edit->SetBounds(100, 50, 120, 21);
  TGSpeedButton* button = edit->Button();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Name(), "F2Button");
  // The button is a square of the edit's height, 2 to its right: 100 + 120 + 2 = 222. Spacing 5
  // moves it to 225.
  EXPECT_EQ(button->BoundsRect(), Bounds(222, 50, 21, 21));
  EXPECT_EQ(edit->GlyphIndex(), 8);
  EXPECT_EQ(button->Glyph()->Width(), 16);
  edit->SetButtonSpacing(5);
  EXPECT_EQ(button->Left(), 225);
  edit->SetButtonHint("lookup");
  EXPECT_EQ(button->Hint, "lookup");

  struct TRequests {
    std::vector<TObject*> Dialogs;
    void Dialog(TObject* sender) { Dialogs.push_back(sender); }
  } requests;
  auto* other = New<TEdit>(form);
  other->SetParent(form);
  form->Show();
  // The focus is parked elsewhere, so that the edit's focus after a click tells which way the
  // click went.
  FocusControl(*other);
  edit->OnDialog = TNotifyEvent::Bind<&TRequests::Dialog>(&requests);
  ClickControl(*button);
  EXPECT_EQ(requests.Dialogs, (std::vector<TObject*>{edit}));
  EXPECT_FALSE(edit->Focused());  // OnDialog and nothing else

  // With no OnDialog handler the click puts the focus on the edit instead. The button follows the
  // edit's enabled state, so the edit is enabled again before the click.
  edit->OnDialog = TNotifyEvent();
  edit->SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
  edit->SetEnabled(true);
  ClickControl(*button);
  EXPECT_TRUE(edit->Focused());
}

TEST_F(LabelledEditTest, TheDBLabelPlacesItselfBesideItsControl) {
  auto* control = New<TEdit>(form);
  control->SetParent(form);
  control->SetBounds(100, 50, 80, 21);
  auto* label = New<TDBLabel>(form);
  label->SetParent(form);
  EXPECT_EQ(label->Caption(), "挂靠标签");
  FixSize(label);
  label->SetFocusControl(control);
  struct TCase {
    TPos Pos;
    TRect Control;
    TPoint At;
  };
  // The label is 40 by 13 and the gap 4, so right is 100 + 80 + 4 = 184. The last two cases would
  // come out negative, 0 - 4 - 13 = -17 and 10 - 4 - 40 = -34, and are held at 0.
  const TCase cases[] = {
      {psLeft, Bounds(100, 50, 80, 21), {56, 54}},  // 50 + 21 div 2 - 13 div 2 = 50 + 10 - 6
      {psRight, Bounds(100, 50, 80, 21), {184, 54}},
      {psTop, Bounds(100, 50, 80, 21), {100, 33}},
      {psBottom, Bounds(100, 50, 80, 21), {100, 75}},
      {psTop, Bounds(100, 0, 80, 21), {100, 0}},  // above a control at the form's top: 0
      {psLeft, Bounds(10, 50, 80, 13), {0, 50}},  // equal heights share the top; left at least 0
  };
  for (const TCase& c : cases) {
    control->SetBounds(c.Control.Left, c.Control.Top, c.Control.Width(), c.Control.Height());
    label->SetPos(c.Pos);
    EXPECT_EQ((TPoint{label->Left(), label->Top()}), c.At) << c.Pos;
  }
  label->SetAutoAlign(false);
  label->SetGap(20);
  EXPECT_EQ(label->Left(), 0);

  auto* second = New<TDBLabel>(form);
  second->SetParent(form);
  // The first label already serves this control, so the second is refused with a message and stays
  // without one.
  second->SetFocusControl(control);
  EXPECT_EQ(second->FocusControl(), nullptr);
  ASSERT_EQ(driver.Dialogs.size(), 1u);
  EXPECT_EQ(driver.Dialogs[0].Text, "不能同时有两个 DBLabel 指到同一个 Control.");
  EXPECT_EQ(driver.Dialogs[0].Kind, mtError);
}

TEST_F(LabelledEditTest, AutoCaptionTakesTheFieldsDisplayLabel) {
  auto* dataSet = New<TComponent>(form);
  auto* source = New<TFakeDataSource>(form);
  source->DataSet = dataSet;
  auto* field = New<TFakeField>(form);
  field->DataSet = dataSet;
  field->FieldName = "TA001";
  field->DisplayLabel = "工单单别";
  auto* edit = New<TQxDBEdit>(form);
  edit->SetParent(form);
  edit->SetDataSource(source);
  // The field exists and is linked, so the empty caption comes from the design state alone.
  edit->SetDataField("ta001");
  EXPECT_EQ(edit->Caption(), "");  // only while designing
  edit->SetDesigning(true);
  edit->SetDataField("TA001");
  EXPECT_EQ(edit->Caption(), "工单单别");

  auto* label = New<TDBLabel>(form);
  label->SetParent(form);
  // The label gets its text by way of the control's data field, without a caption of its own being
  // set.
  label->SetFocusControl(edit);
  EXPECT_EQ(label->Caption(), "工单单别");
  label->SetCaption("kept");
  edit->SetDataField("TA999");  // no such field: the caption stays
  label->SetGap(3);
  EXPECT_EQ(label->Caption(), "kept");
}

}  // namespace
