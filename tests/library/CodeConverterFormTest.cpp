/*
 * Runs a code converter over a form filled with GB text and checks which captions, hints, lists,
 * fonts and control styles come out changed. The fixture holds the form. Its helper sets the
 * machine code page and writes the client profile before it creates the converter, because those
 * two together decide the change type. The tests then call DoTranslate and compare against
 * expected texts re-encoded to code page 950. A derived fixture adds further control kinds to the
 * same form, and the boolean argument of DoTranslate decides whether grids and trees take part.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "library/CodeConverter.h"
#include "library/SelectPnl.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/AlignGrid.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/DBCtrls.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Grids.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/StdCtrls.h"
#include "platform/toolkit/Tabs.h"
#include "tests/support/LogFolders.h"

namespace {

namespace fs = std::filesystem;

// The literals are GB bytes at run time; GBK holds the traditional forms too.
AnsiString Big5(const AnsiString& gb) { return ConvertCodePage(gb, 936, 950); }

// A form with one control of each kind the conversion treats.
struct TestForm {
  // The texts are simplified GB, and the tests expect their traditional forms in BIG5, so a text
  // that was only re-encoded and not translated fails the comparison.
  TestForm() {
    Form = New<TForm>(nullptr);
    Form->SetCaption("工单打印");
    Form->Hint = "打印工单";
    Label = Add<TLabel>("lblTitle");
    Label->SetCaption("单号");
    Button = Add<TButton>("btnOK");
    Button->SetCaption("确定");
    Button->Hint = "确定打印";
    Memo = Add<TMemo>("memNote");
    Memo->Lines()->SetText("备注一\r\n备注二\r\n");
    Edit = Add<TEdit>("edtNo");
    Edit->SetText("单据");
    DropDown = Add<TComboBox>("cboKind");
    DropDown->Items()->SetText("厂内\r\n委外\r\n");
    // The index is set once the items exist, and is not 0, so a test can tell a kept selection
    // from one that fell back to the first item. The other combo box gets no selection, to reach
    // that fallback.
    DropDown->SetItemIndex(1);
    Simple = Add<TComboBox>("cboSimple");
    Simple->SetStyle(csSimple);
    Simple->Items()->SetText("全部\r\n");
    List = Add<TListBox>("lstState");
    List->Items()->SetText("已审核\r\n");
    Columns = Add<TListView>("lvwLines");
    // The item caption belongs to column 0, so sub-item n belongs to column n + 1. With three
    // columns, sub-items 0 and 1 have a column and the third, at index 2, has none.
    for (const char* caption : {"品号", "品名", "数量"}) Columns->Columns()->Add()->Caption = caption;
    for (const char* caption : {"甲", "乙"}) {
      TListItem* item = Columns->Items()->Add();
      item->SetCaption(caption);
      item->SubItems()->SetText("规格\r\n单位\r\n多余\r\n");
    }
    Status = Add<TStatusBar>("stbMain");
    Status->Panels()->Add()->Text = "就绪";
    Grid = Add<TStringGrid>("grdPlan");
    // Two of the four cells stay empty, which lets a test see that an empty cell is still empty
    // after conversion.
    Grid->SetColCount(2);
    Grid->SetRowCount(2);
    Grid->SetCells(0, 0, "日期");
    Grid->SetCells(1, 1, "数量");
    // The menus are owned by the form but get no parent or name, so they do not go through Add.
    Popup = New<TPopupMenu>(Form);
    Main = New<TMainMenu>(Form);
  }
  // Freeing the form also frees what it owns: the controls, the menus and a converter created with
  // it as owner. None of these may be freed separately.
  ~TestForm() { Form->Free(); }
  template <class T>
  T* Add(const char* name) {
    // The form is both owner and parent: the owner frees the control, while the parent makes it
    // part of the form's window. T needs a constructor taking an owner, and SetParent.
    T* control = New<T>(Form);
    control->SetName(name);
    control->SetParent(Form);
    return control;
  }

  TForm* Form;
  TLabel* Label;
  TButton* Button;
  TMemo* Memo;
  TEdit* Edit;
  TComboBox* DropDown;
  TComboBox* Simple;
  TListBox* List;
  TListView* Columns;
  TStatusBar* Status;
  TStringGrid* Grid;
  TPopupMenu* Popup;
  TMainMenu* Main;
};

class DoTranslateTest : public LogFoldersTest {
 protected:
  // Takes the machine's code page and the lines of the [CodePage] section, each ending in CR LF.
  // The form owns the returned converter, so tests never free it.
  TCodeConverter* Converter(int machineCodePage, const std::string& codePages) {
    // Code page, path and profile have to be in place before the converter is created, since its
    // change type can be read as soon as it exists.
    SetACP(machineCodePage);
    SetSuiteValue("ClientPath", "C:\\Client");
    fs::create_directories(root_ + "/c/Client");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the converter is created.
    std::ofstream(root_ + "/c/Client/DravelloC.ini", std::ios::binary) << "[CodePage]\r\n" << codePages;
    return New<TCodeConverter>(form_.Form);
  }
  // Built with the fixture, before a test sets the code page, and destroyed after TearDown has
  // run.
  TestForm form_;
};

// Machine and interface are both 936, which gives change type 0. DoTranslate then leaves the form
// as it was built, even with grids asked for.
TEST_F(DoTranslateTest, AGBMachineAndProfileChangeNothing) {
  Converter(936, "UICodePage=936\r\n")->DoTranslate(form_.Form, true);
  EXPECT_EQ(form_.Label->Caption(), "单号");
  EXPECT_EQ(form_.Label->Font()->Name(), "MS Sans Serif");  // not even the fonts
  EXPECT_EQ(form_.DropDown->Style(), csDropDown);
  EXPECT_EQ(form_.List->Style, lbStandard);
}

// Interface 950 on machine 936 is change type 2. Big5 re-encodes without translating, so the
// expected literals are written in traditional characters: 单号 on the form has to match 單號 here.
TEST_F(DoTranslateTest, ABig5InterfaceConvertsTextsFontsAndStyles) {
  Converter(936, "UICodePage=950\r\nDBCodePage=936\r\n")->DoTranslate(form_.Form, true);
  EXPECT_EQ(form_.Form->Caption(), "工单打印");  // a GB machine keeps the form's caption
  EXPECT_EQ(form_.Form->Hint, Big5("打印工單"));
  EXPECT_EQ(form_.Label->Caption(), Big5("單號"));
  EXPECT_EQ(form_.Button->Caption(), Big5("確定"));
  EXPECT_EQ(form_.Button->Hint, Big5("確定打印"));
  EXPECT_EQ(form_.Memo->Lines()->Text(), Big5("備註一\r\n備註二\r\n"));
  EXPECT_EQ(form_.Edit->Text(), "单据");  // Text is never converted
  // The element type is spelled out because the four pointers have different types, from which no
  // common list type could be deduced.
  for (TControl* control : std::initializer_list<TControl*>{form_.Label, form_.Button, form_.Memo, form_.DropDown}) {
    EXPECT_EQ(control->Font()->Name(), "SimSun") << control->Name();
    EXPECT_EQ(control->Font()->Charset(), CHINESEBIG5_CHARSET) << control->Name();
  }
  // The drop-down changes from csDropDown to an owner-drawn style, and index 1 has to survive both
  // that and the replaced items. A csSimple combo keeps its style.
  EXPECT_EQ(form_.DropDown->Style(), csOwnerDrawFixed);
  EXPECT_EQ(form_.DropDown->ItemIndex(), 1);
  EXPECT_EQ(form_.DropDown->Items()->Text(), Big5("廠內\r\n委外\r\n"));
  EXPECT_EQ(form_.Simple->Style(), csSimple);
  EXPECT_EQ(form_.Simple->ItemIndex(), 0);  // no selection and items: the first
  EXPECT_EQ(form_.List->Style, lbOwnerDrawFixed);
  EXPECT_EQ(form_.List->Items()->Text(), Big5("已審核\r\n"));
  EXPECT_EQ(form_.Status->Panels()->Items(0)->Text, Big5("就緒"));
}

// Every column caption is converted once, and of each item the caption
// and as many sub-items as there are further columns.
TEST_F(DoTranslateTest, ListViewRule) {
  // With two items in the view, a column caption converted once per item would pass through a
  // second time as BIG5 bytes and no longer match.
  Converter(936, "UICodePage=950\r\n")->DoTranslate(form_.Form, true);
  TListView* view = form_.Columns;
  EXPECT_EQ(view->Columns()->Items(0)->Caption, Big5("品號"));
  EXPECT_EQ(view->Columns()->Items(1)->Caption, Big5("品名"));
  EXPECT_EQ(view->Columns()->Items(2)->Caption, Big5("數量"));
  // Sub-items 0 and 1 fall under columns 1 and 2 and are converted. Index 2 would need a fourth
  // column, so it keeps its GB text.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(view->Items()->Item(i)->SubItems()->Strings(0), Big5("規格"));
    EXPECT_EQ(view->Items()->Item(i)->SubItems()->Strings(1), Big5("單位"));
    EXPECT_EQ(view->Items()->Item(i)->SubItems()->Strings(2), "多余");  // beyond the last column
  }
  EXPECT_EQ(view->Items()->Item(0)->Caption(), Big5("甲"));
  EXPECT_EQ(view->Items()->Item(1)->Caption(), Big5("乙"));
}

TEST_F(DoTranslateTest, StringGridsOnlyWithGrids) {
  // One converter serves both calls. The first, without grids, converts the label but not the
  // cells, so the second call is the first to reach the grid. Only cells are compared after it.
  TCodeConverter* converter = Converter(936, "UICodePage=950\r\n");
  converter->DoTranslate(form_.Form, false);
  EXPECT_EQ(form_.Grid->Cells(0, 0), "日期");
  EXPECT_EQ(form_.Label->Caption(), Big5("單號"));
  converter->DoTranslate(form_.Form, true);  // the grid comes with WithGrids
  EXPECT_EQ(form_.Grid->Cells(0, 0), Big5("日期"));
  EXPECT_EQ(form_.Grid->Cells(1, 1), Big5("數量"));
  EXPECT_EQ(form_.Grid->Cells(1, 0), "");
}

// A GB interface on a BIG5 machine: the form's caption becomes BIG5, fonts
// and styles change, and no other text does.
TEST_F(DoTranslateTest, ChangeType4ConvertsOnlyTheFormsCaption) {
  TCodeConverter* converter = Converter(950, "UICodePage=936\r\nDBCodePage=936\r\n");
  // Asserted rather than expected, because the checks below mean nothing under another change
  // type.
  ASSERT_EQ(converter->UIChangeType, 4);
  converter->DoTranslate(form_.Form, true);
  // The reverse of type 2, where the form's caption stayed GB while label and memo were converted.
  EXPECT_EQ(form_.Form->Caption(), Big5("工單打印"));
  EXPECT_EQ(form_.Form->Hint, "打印工单");
  EXPECT_EQ(form_.Label->Caption(), "单号");
  EXPECT_EQ(form_.Memo->Lines()->Text(), "备注一\r\n备注二\r\n");
  EXPECT_EQ(form_.Columns->Columns()->Items(0)->Caption, "品号");
  EXPECT_EQ(form_.Label->Font()->Name(), "SimSun");
  EXPECT_EQ(form_.Label->Font()->Charset(), GB2312_CHARSET);
  EXPECT_EQ(form_.DropDown->Style(), csOwnerDrawVariable);  // the combo rule is for BIG5 only
  // The selection is kept under this style as well, although the item texts are not converted.
  EXPECT_EQ(form_.DropDown->ItemIndex(), 1);
  EXPECT_EQ(form_.List->Style, lbOwnerDrawFixed);
  EXPECT_TRUE(form_.Popup->OwnerDraw);
  EXPECT_TRUE(form_.Main->OwnerDraw);
}

// The screen's fonts follow the interface, and the hint window is made anew
// so that hints take the new hint font.
TEST_F(DoTranslateTest, ScreenFontsMenusAndTheHintWindowFollowTheInterface) {
  // The count is taken beforehand and compared as a difference, since Application is shared by the
  // tests of the process and may already have made hint windows.
  const int hintWindows = Application->HintWindowCount();
  // Grids are switched off here, so the screen fonts, the hint window and the menus are shown not
  // to depend on that argument.
  Converter(936, "UICodePage=950\r\n")->DoTranslate(form_.Form, false);
  for (TFont* font : {Screen->IconFont(), Screen->HintFont(), Screen->MenuFont()}) {
    EXPECT_EQ(font->Name(), "SimSun");
    EXPECT_EQ(font->Charset(), CHINESEBIG5_CHARSET);
  }
  EXPECT_TRUE(Application->ShowHint());
  EXPECT_EQ(Application->HintWindowCount(), hintWindows + 1);
  EXPECT_TRUE(form_.Popup->OwnerDraw);
  EXPECT_TRUE(form_.Main->OwnerDraw);
}

TEST_F(DoTranslateTest, AGBInterfaceLeavesMenusAlone) {
  Converter(936, "UICodePage=936\r\n")->DoTranslate(form_.Form, true);
  EXPECT_FALSE(form_.Popup->OwnerDraw);
}

// The tab set, the navigator, the tree view, the align grid and the
// condition panel, added to the form of every kind.
class DoTranslateMoreClassesTest : public DoTranslateTest {
 protected:
  // The base fixture is constructed first, so form_ is complete and can take more controls here.
  DoTranslateMoreClassesTest() {
    Tabs = form_.Add<TTabSet>("tabKind");
    Tabs->Tabs()->SetText("厂内\r\n委外\r\n");
    // Must follow SetText, because new tab text clears the index. DoTranslate faces the same order
    // and has to put the index back.
    Tabs->SetTabIndex(1);
    Navigator = form_.Add<TDBNavigator>("navLines");
    // The middle hint is empty. It has to stay as an empty line, or the third hint would move to
    // the second button.
    Navigator->Hints()->SetText("首笔\r\n\r\n下笔\r\n");
    Bare = form_.Add<TDBNavigator>("navBare");
    Tree = form_.Add<TTreeView>("tvwBom");
    // The inner Add makes a root node and AddChild hangs the second text below it. In flat order
    // the child is item 1 and the next root is item 2.
    Tree->Items()->AddChild(Tree->Items()->Add(nullptr, "成品"), "零件");
    Tree->Items()->Add(nullptr, "备料");
    Grid = form_.Add<TStringAlignGrid>("sagPlan");
    Grid->SetColCount(2);
    Grid->SetRowCount(2);
    Grid->SetCells(0, 0, "日期");
    Grid->SetCellHint(1, 1, "数量");
    // This font and the list below are locals that end with the constructor, while the tests read
    // fonts and lists back later. The fixture therefore relies on the grid not keeping their
    // addresses. The font's charset is still DEFAULT_CHARSET.
    TFont font;
    Grid->SetCellFont(1, 0, &font);
    auto* pick = New<TComboBox>(nullptr);
    pick->Items()->SetText("单位\r\n");
    Grid->SetCellControl(1, 1, pick);
    TStringList list;
    list.SetText("长\r\n宽\r\n");
    // Column 0 gets a fixed font but no ordinary one, which is what the check for an absent font
    // needs.
    Grid->ColumnProps(0)->SetFixedFont(&font);
    Grid->ColumnProps(1)->SetPickList(&list);
    Grid->RowProps(1)->SetFont(&font);
    Grid->RowProps(1)->SetPickList(&list);
    Panel = form_.Add<TSelectPanel>("spnPart");
    // Entry 0 is for the panel as a whole, and entry 1 is the hint that shows up on edBegin.
    Panel->ChildHints()->SetText("区间\r\n起始号\r\n");
    Panel->ListBox->Columns()->Add()->Caption = "品号";
    Panel->ListBox->AddItem({"甲"});
  }

  TTabSet* Tabs;
  TDBNavigator* Navigator;
  TDBNavigator* Bare;
  TTreeView* Tree;
  TStringAlignGrid* Grid;
  TSelectPanel* Panel;
};

TEST_F(DoTranslateMoreClassesTest, ABig5InterfaceConvertsEveryNewClass) {
  Converter(936, "UICodePage=950\r\n")->DoTranslate(form_.Form, true);
  EXPECT_EQ(Tabs->Tabs()->Text(), Big5("廠內\r\n委外\r\n"));
  EXPECT_EQ(Tabs->TabIndex(), 1);  // set back after the new text cleared it
  EXPECT_EQ(Navigator->Hints()->Text(), Big5("首筆\r\n\r\n下筆\r\n"));
  EXPECT_EQ(Bare->Hints()->Count(), 0);
  // The tree's text has one line per node with a tab for each level, so this one comparison covers
  // both the texts and the nesting.
  EXPECT_EQ(Tree->Items()->Text(), Big5("成品\r\n\t零件\r\n備料\r\n"));

  EXPECT_EQ(Grid->Cells(0, 0), Big5("日期"));
  EXPECT_EQ(Grid->CellHint(1, 1), Big5("數量"));
  EXPECT_EQ(Grid->CellFont(1, 0)->Charset(), CHINESEBIG5_CHARSET);
  // A control placed in a cell is translated too, here through the items of a combo box that
  // belongs to no form.
  EXPECT_EQ(As<TComboBox>(Grid->CellControl(1, 1))->Items()->Text(), Big5("單位\r\n"));
  for (TFont* font : {Grid->ColumnProps(0)->FixedFont(), Grid->RowProps(1)->Font()}) {
    EXPECT_EQ(font->Name(), "SimSun");
    EXPECT_EQ(font->Charset(), CHINESEBIG5_CHARSET);
  }
  EXPECT_EQ(Grid->ColumnProps(1)->PickList()->Text(), Big5("長\r\n寬\r\n"));
  EXPECT_EQ(Grid->RowProps(1)->PickList()->Text(), Big5("長\r\n寬\r\n"));
  EXPECT_EQ(Grid->ColumnProps(0)->Font(), nullptr);  // fonts a line lacks stay absent

  EXPECT_EQ(Panel->ChildHints()->Strings(0), Big5("區間"));
  EXPECT_EQ(Panel->ChildHints()->Strings(1), Big5("起始號"));
  EXPECT_EQ(Panel->edBegin->Hint, Big5("起始號"));  // the hints reach the parts
  // The fixture never sets these words, so they are the panel's own. 起 and 止 are written alike in
  // both scripts and differ only in their bytes.
  EXPECT_EQ(Panel->BeginWords()->Text(), Big5("起\r\n起\r\n"));
  EXPECT_EQ(Panel->FinalWords()->Text(), Big5("止\r\n止\r\n"));
  EXPECT_EQ(Panel->HintWord(), Big5("區間選擇"));
  EXPECT_EQ(Panel->ListBox->Columns()->Items(0)->Caption, Big5("品號"));
  EXPECT_EQ(Panel->ListBox->Items()->Item(0)->Caption(), Big5("甲"));
}

TEST_F(DoTranslateMoreClassesTest, TreesAndAlignGridsOnlyWithGrids) {
  Converter(936, "UICodePage=950\r\n")->DoTranslate(form_.Form, false);
  // Item 1 is the child node, so the whole tree is skipped and not just its roots.
  EXPECT_EQ(Tree->Items()->Item(1)->Text(), "零件");
  EXPECT_EQ(Grid->Cells(0, 0), "日期");
  EXPECT_EQ(Grid->CellHint(1, 1), "数量");
  EXPECT_EQ(Grid->ColumnProps(1)->PickList()->Text(), "长\r\n宽\r\n");
  // The charset the default font started with, so cell fonts also wait for the grid argument, as
  // cell texts do.
  EXPECT_EQ(Grid->CellFont(1, 0)->Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(Tabs->Tabs()->Strings(0), Big5("廠內"));  // the other rules do not wait for WithGrids
  EXPECT_EQ(Navigator->Hints()->Strings(0), Big5("首筆"));
}

TEST_F(DoTranslateMoreClassesTest, ChangeType4LeavesTheirTexts) {
  // Machine 950 with interface 936 gives type 4, under which these classes keep their GB texts
  // even though grids are asked for.
  Converter(950, "UICodePage=936\r\nDBCodePage=936\r\n")->DoTranslate(form_.Form, true);
  EXPECT_EQ(Tabs->Tabs()->Strings(0), "厂内");
  EXPECT_EQ(Navigator->Hints()->Strings(0), "首笔");
  EXPECT_EQ(Tree->Items()->Item(0)->Text(), "成品");
  EXPECT_EQ(Grid->Cells(0, 0), "日期");
  EXPECT_EQ(Panel->HintWord(), "区间选择");
  EXPECT_EQ(Panel->ListBox->Items()->Item(0)->Caption(), "甲");
}

}  // namespace
