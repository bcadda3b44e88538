// The edition-7 layout and option bases as their resources and classes
// have them: no builder, capital words, barcode data or deletion of added
// components; designer drops that only move the layout's own fields; the
// preview title of a traditional interface.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "library/CodeConverter.h"
#include "platform/report/QRBands.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/DreamDesigner.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/StdCtrls.h"
#include "platform/toolkit/TypInfo.h"
#include "platform/toolkit/UIDriver.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRBaseOptF.h"
#include "reports/krop19/Krop19FmtF_1.h"
#include "reports/krop19/Krop19OptF.h"
#include "tests/support/LogFolders.h"

namespace {

// The four names expected to be found matter as much as the absent ones: if the resource did not
// load, the absent ones alone would pass.
TEST(Edition7LayoutBaseTest, TheResourceHoldsNeitherBuilderNorCapitalsNorBarcodeDataNorDeletion) {
  TfrmZRBaseFmt* layout = New<TfrmZRBaseFmt>(nullptr);
  struct {
    const char* Name;
    bool Edition7;  // edition 9: every one of them
  } components[] = {{"SQLReBuilder", false}, {"memoChCapital", false}, {"dsBarCode", false},     {"miDel", false},
                    {"QuickRep1", true},     {"ClientDataSet2", true}, {"DreamDesigner1", true}, {"nuSaveAs", true}};
  // Comparing with the flag checks both directions, so a component that turns up unexpectedly
  // fails as well as one that is missing.
  for (const auto& c : components) EXPECT_EQ(layout->FindComponent(c.Name) != nullptr, c.Edition7) << c.Name;
  // Edition 9 binds all three.
  EXPECT_FALSE(layout->DreamDesigner1->OnDeleteComponent);
  EXPECT_FALSE(layout->DreamDesigner1->OnShowProperty);
  EXPECT_FALSE(layout->PopupMenu1->OnPopup);
  // The one designer event here that stays bound; its handler moves listed fields, as the drop
  // tests below show.
  EXPECT_TRUE(layout->DreamDesigner1->OnDragDrop);
  layout->Free();
}

// The lookup goes by class and name and needs no form. The names marked true show that it does
// find what is published.
TEST(Edition7LayoutBaseTest, TheClassesPublishNoHandlersOfWhatTheyLack) {
  struct {
    TClass Class;
    const char* Method;
    bool Edition7;  // edition 9: every one of them
  } methods[] = {{TfrmZRBaseFmt::StaticClass(), "miDelClick", false},
                 {TfrmZRBaseFmt::StaticClass(), "PopupMenu1Popup", false},
                 {TfrmZRBaseFmt::StaticClass(), "DreamDesigner1DeleteComponent", false},
                 {TfrmZRBaseFmt::StaticClass(), "DreamDesigner1ShowProperty", false},
                 {TfrmZRBaseFmt::StaticClass(), "OnAsteriskPrint", false},
                 {TfrmZRBaseFmt::StaticClass(), "OnChinesePrint", false},
                 {TfrmZRBaseFmt::StaticClass(), "BindOnPrint", false},
                 {TfrmZRBaseFmt::StaticClass(), "OnPercentPrint", true},
                 {TfrmZRBaseFmt::StaticClass(), "DreamDesigner1DragDrop", true},
                 {TfrmZRBaseOpt::StaticClass(), "cboFormStyleNameDropDown", false},
                 {TfrmZRBaseOpt::StaticClass(), "cboFormStyleNameKeyPress", true}};
  for (const auto& m : methods)
    EXPECT_EQ(FindPublishedMethod(m.Class, m.Method) != nullptr, m.Edition7) << m.Class->Name << "." << m.Method;
}

// Adds nothing to LogFoldersTest; it gives these tests a suite name of their own.
class Edition7OptionResourceTest : public LogFoldersTest {};

TEST_F(Edition7OptionResourceTest, TheLayoutComboHasNoDropDownHandler) {
  TfrmKrop19* form = New<TfrmKrop19>(nullptr);
  EXPECT_FALSE(form->cboFormStyleName->OnDropDown);  // edition 9: cboFormStyleNameDropDown
  EXPECT_TRUE(form->cboFormStyleName->OnKeyPress);
  form->Free();
}

// A work-order layout in the designer: txtTA002 lies on the group header QRGroup.
class Edition7DesignerDropTest : public LogFoldersTest {
 protected:
  // The base fixture is set up first, so that its folders exist before the forms are created.
  void SetUp() override {
    LogFoldersTest::SetUp();
    form_ = New<TfrmKrop19>(nullptr);
    // The option form is the layout's owner, so freeing form_ in TearDown frees layout_ too; it
    // must not be freed a second time.
    layout_ = New<TfrmKrop19Fmt_1>(form_);
  }
  void TearDown() override {
    // The reverse of SetUp: the forms go while the folders are still there.
    form_->Free();
    LogFoldersTest::TearDown();
  }
  // A list view of that name whose selected item names txtTA002, as the designer's field list does.
  TListView* FieldList(const char* name) {
    // The list belongs to the designer, not to the layout, so making one does not change the
    // layout's ComponentCount.
    auto* list = New<TListView>(layout_->DreamDesigner1);
    list->SetName(name);
    TListItem* item = list->Items()->Add();
    // The order counts: the field's class is the first sub-item and its component name the second.
    item->SubItems()->Add("TQRDBText");
    item->SubItems()->Add("txtTA002");
    list->SetSelected(item);
    return list;
  }
  TControl* Control(const char* name) const { return As<TControl>(layout_->FindComponent(name)); }
  // Asks the drag-over handler directly, without a mouse. accept starts as false, so a handler
  // that leaves it alone counts as a refusal.
  bool Accepted(TObject* source, const char* band) {
    bool accept = false;
    layout_->DreamDesigner1DragOver(layout_->DreamDesigner1, source, 10, 5, Control(band), accept);
    return accept;
  }

  TfrmKrop19* form_ = nullptr;
  TfrmKrop19Fmt_1* layout_ = nullptr;
};

// Acceptance depends on the source and on the band. Both lists name txtTA002, which lies on
// QRGroup, so QRGroup takes it and QRDetailBand does not.
TEST_F(Edition7DesignerDropTest, OnlyFieldsOfAListViewAreTakenAndOnlyWithinTheirBand) {
  TListView* fields = FieldList("lvFields");
  TListView* extension = FieldList("lvExtending");
  // A drag may arrive as an object wrapped around the control; the handler has to look through it
  // to the list inside.
  TDragControlObject carried(fields);
  auto* labelButton = New<TToolButton>(layout_->DreamDesigner1);
  labelButton->SetName("tbLabel");
  struct {
    const char* What;
    TObject* Source;
    const char* Band;
    bool Edition7;
    bool Edition9;
  } cases[] = {
      {"the field list", fields, "QRGroup", true, true},
      {"the field list, another band", fields, "QRDetailBand", false, false},
      {"a drag object carrying the field list", &carried, "QRGroup", true, true},
      {"the builder's extension list", extension, "QRGroup", true, false},  // edition 9: no extension field chosen
      {"the label button", labelButton, "QRGroup", false, true},
      {"a label of the layout", Control("lblDate1"), "QRGroup", false, false},
  };
  // The Edition9 column is not compared; it shows where the editions differ, in the extension list
  // and the label button.
  for (const auto& c : cases) EXPECT_EQ(Accepted(c.Source, c.Band), c.Edition7) << c.What;
}

TEST_F(Edition7DesignerDropTest, ADropMovesAListedFieldAndCreatesNothing) {
  auto* labelButton = New<TToolButton>(layout_->DreamDesigner1);
  labelButton->SetName("tbLabel");
  // Taken before the first drop and compared after each, so a component created by either one
  // would show.
  const int components = layout_->ComponentCount();
  layout_->DreamDesigner1DragDrop(layout_->DreamDesigner1, labelButton, Control("QRGroup"), 40, 6);
  EXPECT_EQ(layout_->ComponentCount(), components);  // edition 9: a new label "ExLbl..."

  TControl* text = Control("txtTA002");
  // Disabled beforehand so that the check below proves that the drop enables the field again.
  text->SetEnabled(false);
  // The drop point becomes the field's position: 40 and 6 are expected back as Left and Top.
  layout_->DreamDesigner1DragDrop(layout_->DreamDesigner1, FieldList("lvExtending"), Control("QRGroup"), 40, 6);
  EXPECT_EQ(text->Left(), 40);  // edition 9: the list of extension fields adds a field instead
  EXPECT_EQ(text->Top(), 6);
  EXPECT_TRUE(text->Enabled());
  EXPECT_EQ(layout_->ComponentCount(), components);
}

// Gives the layout a client profile with a Big5 interface (950) over a GB database (936), and a
// scripted driver in place of the real one, so that a preview can run within a test.
class Edition7PreviewTitleTest : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    // C:\Client is the folder c/Client under the test's root, where the profile is written next.
    SetSuiteValue("ClientPath", "C:\\Client");
    std::filesystem::create_directories(root_ + "/c/Client");
    // Binary mode keeps the line ends as they are written here.
    std::ofstream(root_ + "/c/Client/DravelloC.ini", std::ios::binary)
        << "[CodePage]\r\nUICodePage=950\r\nDBCodePage=936\r\n";
    previousDriver_ = SetUIDriver(&driver_);
  }
  void TearDown() override {
    // driver_ is a member and goes away with the fixture, so the previous driver must be back in
    // place before that.
    SetUIDriver(previousDriver_);
    LogFoldersTest::TearDown();
  }

  TScriptedUIDriver driver_;
  TUIDriver* previousDriver_ = nullptr;
};

TEST_F(Edition7PreviewTitleTest, ATraditionalInterfaceTakesTheTitleToGBBeforeConvertingItForTheScreen) {
  TfrmZRBaseFmt* layout = New<TfrmZRBaseFmt>(nullptr);
  // The conversions below need the translator, so the test stops here without one.
  ASSERT_NE(layout->QxConverter->Translator, nullptr);
  // The option form of this edition hands over the title already converted for the screen.
  const AnsiString shown = layout->QxConverter->GBToBig5("瑞锦精密 - 工单打印");
  // This guards the test itself: if a second conversion left the title unchanged, the last check
  // could not tell one conversion from two.
  ASSERT_NE(layout->QxConverter->GBToBig5(shown), shown);  // edition 9 converts it once more, to this
  layout->QuickRep1->ReportTitle = shown;
  layout->PreviewReport();
  // Taken to GB and then to Big5 again, the title comes back as it was handed over.
  EXPECT_EQ(layout->QuickRep1->ReportTitle, shown);
  layout->Free();
}
}  // namespace
