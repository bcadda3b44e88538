// The run-time designer on a layout: what may be dropped where, the
// components a drop creates with their builder entries, deletion and the menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/data/ClientDataSet.h"
#include "platform/report/QRBands.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QXQRBarcode.h"
#include "platform/report/QXQRCtrls.h"
#include "platform/report/QuickRep.h"
#include "platform/report/ZRSQLBuilder.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/DreamDesigner.h"
#include "platform/toolkit/Menus.h"
#include "reportframework/ZRBaseFmtF.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/support/LogFolders.h"

// The class name is itself test data: BackgroundFileName is expected to turn it into DESIGNTEST
// with the ending _2, so renaming the class breaks the picture names checked further down.
// Otherwise it behaves just like the layout base.
class TfrmDesignTestFmt_2 : public TfrmZRBaseFmt {
  KR_CLASS(TfrmDesignTestFmt_2, TfrmZRBaseFmt)

 public:
  using TfrmZRBaseFmt::TfrmZRBaseFmt;
};

KR_IMPLEMENT_CLASS(TfrmDesignTestFmt_2)

namespace {

// Puts a layout into design mode with two joined tables, which give the extension list three rows:
// MQ002 at 0, MA002 at 1 and MA001 at 2. A test picks a row or a field, drops the list on a band
// through the designer, and then reads two places that must agree: the component on the layout and
// the builder entry that holds its name. Deletion has to clear both.
class ZRBaseFmtDesignerTest : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    layout_ = New<TfrmDesignTestFmt_2>(nullptr);
    builder_ = layout_->SQLReBuilder;
    builder_->RelationTables.Add("CMSMQ", "RT0", "单据性质", "RT0.MQ001 = MOCTA.TA001").Fields.Add("MQ002", "单据名称");
    TRelationTable& suppliers = builder_->RelationTables.Add("PURMA", "RT1", "供应商", "RT1.MA001 = MOCTA.TA032");
    suppliers.Fields.Add("MA002", "供应商简称");
    // The extra argument sets this field apart: dropping it creates a barcode, while MA002 creates
    // a text.
    suppliers.Fields.Add("MA001", "供应商编号", 1);
    designer_ = layout_->DreamDesigner1;
    layout_->SetDesignMode(true);
  }
  void TearDown() override {
    layout_->Free();
    LogFoldersTest::TearDown();
  }

  // The cast is unchecked, so the name has to belong to a control. A name that is not found gives
  // null, which the tests check for before they use the result.
  TControl* Control(const AnsiString& name) const { return static_cast<TControl*>(layout_->FindComponent(name)); }
  TListView* Extensions() const { return static_cast<TListView*>(designer_->FindComponent("lvExtending")); }
  TControl* LabelButton() const { return static_cast<TControl*>(designer_->FindComponent("tbLabel")); }
  // Picks the extension field by its index in the list.
  TListView* Extension(int index) const {
    Extensions()->SetSelected(Extensions()->Items()->Item(index));
    return Extensions();
  }
  // Picks the field list's item of the control named name.
  TListView* Field(const AnsiString& name) const {
    TListView* list = designer_->FieldList();
    // The second sub-item holds the control's name. If none matches, the earlier selection stays,
    // and a following drop would carry that field instead.
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (list->Items()->Item(i)->SubItems()->Strings(1) == name) list->SetSelected(list->Items()->Item(i));
    return list;
  }
  // The default point suits every band used here, so a refusal at that point comes from the field
  // or the band and not from the position.
  bool Drop(TObject* source, const AnsiString& band, int x = 20, int y = 8) {
    return designer_->DragDrop(source, Control(band), x, y);
  }
  // The component bound to the supplier table's field.
  AnsiString EntryOf(int field) const { return builder_->RelationTables.Items(1).Fields.Items(field).ComponentName; }

  TfrmZRBaseFmt* layout_ = nullptr;
  TZRSQLBuilder* builder_ = nullptr;
  TDreamDesigner* designer_ = nullptr;
};

TEST_F(ZRBaseFmtDesignerTest, ExtensionFieldsAreListedWithTheirIndexes) {
  ASSERT_EQ(Extensions()->Items()->Count(), 3);
  TStrings* sub = Extensions()->Items()->Item(2)->SubItems();
  // The last two columns are the table's and the field's index, both counted from 0. They lead
  // back to RelationTables.Items(1).Fields.Items(1), the entry a drop has to fill.
  EXPECT_EQ(sub->CommaText(), "PURMA.MA001,PURMAMA001,供应商编号,1,1");
  EXPECT_TRUE(designer_->AllowedActions.Contains(static_cast<TDreamAction>(2)));
}

// The component name is a prefix, the field's alias and a running number. The number is not reused
// after a deletion: the first text ends in 0 and its successor in 1, although the first one is
// gone by then.
TEST_F(ZRBaseFmtDesignerTest, AFieldPlacedOnceIsRefusedUntilItsComponentIsDeleted) {
  ASSERT_TRUE(Drop(Extension(1), "PageHeaderBand1", 24, 8));
  const AnsiString name = EntryOf(0);
  EXPECT_EQ(name, "ExTxtRT1_MA0020");
  auto* text = As<TQXQRDBText>(Control(name));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Parent(), Control("PageHeaderBand1"));
  EXPECT_EQ(text->DataField, "RT1_MA002");
  EXPECT_EQ(text->Hint, "供应商简称");
  EXPECT_EQ(text->DataSet(), layout_->ClientDataSet1);
  EXPECT_EQ(text->Left(), 24);
  EXPECT_EQ(text->Width(), 100);
  EXPECT_EQ(text->Height(), 13);
  EXPECT_GE(layout_->DesignerComponents->IndexOf(name), 0);
  EXPECT_TRUE(designer_->AllowedActions.Contains(daDelete));

  // The other band would take the field. The drop fails because the builder entry still names the
  // component placed before.
  EXPECT_FALSE(Drop(Extension(1), "DetailBand1"));

  designer_->Select(text);
  // The popup handler is what sets the state of the delete item from the selection, so it has to
  // run before Enabled is read, just as opening the menu would run it.
  layout_->PopupMenu1Popup(layout_->PopupMenu1);
  ASSERT_TRUE(static_cast<TMenuItem*>(layout_->FindComponent("miDel"))->Enabled);
  layout_->miDelClick(nullptr);
  EXPECT_EQ(layout_->FindComponent(name), nullptr);
  // An empty entry is what makes the field available again. If it kept the old name, the drop
  // below would be refused.
  EXPECT_EQ(EntryOf(0), "");
  EXPECT_EQ(layout_->DesignerComponents->IndexOf(name), -1);
  EXPECT_TRUE(Drop(Extension(1), "DetailBand1"));
  EXPECT_EQ(EntryOf(0), "ExTxtRT1_MA0021");
}

TEST_F(ZRBaseFmtDesignerTest, DeletingAnAddedBarcodeFreesItsEntry) {
  ASSERT_TRUE(Drop(Extension(2), "DetailBand1"));
  const AnsiString name = EntryOf(1);
  auto* barcode = As<TQxQRDBBarcode>(Control(name));
  ASSERT_NE(barcode, nullptr);
  EXPECT_EQ(name, "ExBcRT1_MA0010");
  EXPECT_EQ(barcode->DataSource(), layout_->dsBarCode);
  EXPECT_EQ(barcode->Text, "1234");
  EXPECT_EQ(barcode->ShowText, 1);
  EXPECT_EQ(barcode->TextPosition, 5);
  EXPECT_EQ(barcode->Height(), 105);

  // Switching the fields off takes away the barcode's data source as well. Deletion must still
  // find the builder entry in that state, so it cannot depend on the data source.
  DisableDesignFields(layout_);
  EXPECT_FALSE(barcode->Enabled());
  EXPECT_EQ(barcode->DataSource(), nullptr);

  designer_->Select(barcode);
  // The Delete key takes another way in than the menu item and has to end in the same clean-up,
  // including the entry's Used flag.
  EXPECT_TRUE(designer_->KeyDown(VK_DELETE, {}));
  EXPECT_EQ(EntryOf(1), "");
  EXPECT_FALSE(builder_->RelationTables.Items(1).Fields.Items(1).Used);
  EXPECT_TRUE(Drop(Extension(2), "DetailBand1"));
}

TEST_F(ZRBaseFmtDesignerTest, NewFieldsGoOnlyOnBandsOfTheReportsData) {
  const struct {
    const char* Band;
    bool Accepted;
  } cases[] = {
      {"PageHeaderBand1", true},                           // neither data set nor expression
      {"QRGroup1", true},                                  // an expression over the report's data set
      {"DetailBand1", true},     {"QRSubDetail1", false},  // another data set
      {"lblTitle", false},                                 // not a band
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Band);
    // The answer starts as the opposite of what is expected, so a handler that leaves it untouched
    // fails in every row.
    bool accept = !c.Accepted;
    // Only the drag-over handler is asked here. Nothing is dropped, so the rows do not affect each
    // other.
    layout_->DreamDesigner1DragOver(designer_, LabelButton(), 10, 5, Control(c.Band), accept);
    EXPECT_EQ(accept, c.Accepted);
  }
}

// A control from the field list is moved, not created, and must stay on its own band. Even there
// the position counts: at x 30 the heights 0 and 24 are refused and 6 is accepted.
TEST_F(ZRBaseFmtDesignerTest, ControlsOfTheFieldListMoveOnlyWithinTheirBand) {
  EXPECT_FALSE(Drop(Field("txtTA002"), "PageHeaderBand1"));
  EXPECT_FALSE(Drop(Field("txtTA002"), "DetailBand1", 30, 0));
  EXPECT_FALSE(Drop(Field("txtTA002"), "DetailBand1", 30, 24));
  auto* text = Control("txtTA002");
  // The text is switched off first to show that a successful drop switches it on again.
  text->SetEnabled(false);
  // Here the list arrives wrapped in a drag object instead of as the source itself, and the drop
  // has to look inside the wrapper to find the selected field.
  TDragControlObject carried(Field("txtTA002"));
  ASSERT_TRUE(Drop(&carried, "DetailBand1", 30, 6));
  EXPECT_EQ(text->Left(), 30);
  EXPECT_EQ(text->Top(), 6);
  EXPECT_TRUE(text->Enabled());
  EXPECT_TRUE(designer_->IsSelected(text));
}

TEST_F(ZRBaseFmtDesignerTest, AddedLabelsCanBeDeletedButTheLayoutsOwnCannot) {
  ASSERT_TRUE(Drop(LabelButton(), "PageHeaderBand1"));
  auto* added = As<TQRLabel>(Control("ExLbl0"));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Caption(), "新建标签");
  EXPECT_EQ(added->Hint, "新建标签");
  auto* miDel = static_cast<TMenuItem*>(layout_->FindComponent("miDel"));

  designer_->Select(Control("lblTitle"));
  EXPECT_FALSE(designer_->AllowedActions.Contains(daDelete));
  // One control of the layout's own in the selection is enough to block deletion for the whole
  // selection, even though the added label alone could be deleted.
  designer_->AddToSelection(added);
  layout_->PopupMenu1Popup(layout_->PopupMenu1);
  EXPECT_FALSE(miDel->Enabled);
  EXPECT_FALSE(designer_->AllowedActions.Contains(daDelete));

  designer_->Select(added);
  layout_->PopupMenu1Popup(layout_->PopupMenu1);
  EXPECT_TRUE(miDel->Enabled);
  layout_->miDelClick(nullptr);
  EXPECT_EQ(layout_->FindComponent("ExLbl0"), nullptr);
  EXPECT_NE(layout_->FindComponent("lblTitle"), nullptr);
}

TEST_F(ZRBaseFmtDesignerTest, AFailedCreationIsReportedAndLeavesNothing) {
  TTestUIDriver driver;
  auto* taken = New<TQRLabel>(layout_);
  // A new label would be called ExLbl0, so taking that name beforehand makes the naming fail in
  // the middle of the creation.
  taken->SetName("ExLbl0");
  Drop(LabelButton(), "DetailBand1");
  ASSERT_EQ(driver.Dialogs.size(), 1u);
  EXPECT_EQ(driver.Dialogs[0].Text.rfind("Create Error ", 0), 0u);
  EXPECT_EQ(driver.Dialogs[0].Kind, mtError);
  EXPECT_EQ(layout_->DesignerComponents->Count(), 0);
  // The band holds the one control it had before, so the half-made label has been removed again
  // and not merely left out of the component list.
  EXPECT_EQ(static_cast<TWinControl*>(Control("DetailBand1"))->ControlCount(), 1);
}

// The page style adds H or F in front of the layout's number, giving DESIGNTESTH_2 for a half
// page. Change type 0 has no picture, and then the whole name is empty, without even the folder.
TEST_F(ZRBaseFmtDesignerTest, BackgroundPicturesAreNamedByLayoutAndPageStyle) {
  const struct {
    TCodePageChangeType ChangeType;
    TQRPageStyle Style;
    const char* Name;
  } cases[] = {
      {2, qrNormalPage, "CHT_DESIGNTEST_2.emf"},
      {2, qrHalfPage, "CHT_DESIGNTESTH_2.emf"},
      {2, qrFullPage, "CHT_DESIGNTESTF_2.emf"},
      {0, qrNormalPage, ""},
  };
  layout_->ClientPath = "C:\\Client\\";
  for (const auto& c : cases) {
    layout_->UIChangeType = c.ChangeType;
    layout_->QuickRep1->PageStyle = c.Style;
    AnsiString name;
    layout_->BackgroundFileName(name);
    EXPECT_EQ(name, *c.Name ? AnsiString("C:\\Client\\C_DATA\\") + c.Name : AnsiString());
  }
}

// The replacement depends on the type alone: types 7 and 22 get two zeros, 12 gets one, and the
// others tried here get a blank.
TEST_F(ZRBaseFmtDesignerTest, InvalidBarcodeCharactersByType) {
  const struct {
    int Type;
    const char* Replacement;
  } cases[] = {{7, "00"}, {22, "00"}, {12, "0"}, {0, " "}, {13, " "}};
  auto* barcode = New<TQxQRDBBarcode>(layout_);
  for (const auto& c : cases) {
    barcode->BarType = c.Type;
    AnsiString replacement;
    layout_->OnBarCodeInvalidChar(barcode, replacement);
    EXPECT_EQ(replacement, c.Replacement) << c.Type;
  }
}

TEST_F(ZRBaseFmtDesignerTest, TheConverterRunsOnlyFromTheClientsBinFolder) {
  TTestUIDriver driver;
  // This folder has no converter, so starting it must fail. The error then shows which path was
  // tried, and that path has to come from ClientPath.
  layout_->ClientPath = GetTempFolder() + "no-client/";
  layout_->mnuDOCtoEMFClick(nullptr);
  ASSERT_EQ(driver.Dialogs.size(), 1u);
  EXPECT_EQ(driver.Dialogs[0].Kind, mtError);
  // Only the start of the message is compared, since the rest is the reason for the failure and
  // may differ between systems.
  EXPECT_EQ(driver.Dialogs[0].Text.rfind(layout_->ClientPath + "C_QXBIN\\doc2emf.exe: ", 0), 0u)
      << driver.Dialogs[0].Text;
}

}  // namespace
