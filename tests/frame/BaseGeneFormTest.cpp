// The option form base as its form resource builds it: the components the
// code relies on, their captions and the handlers bound by name.
#include <gtest/gtest.h>

#include <string>

#include "frame/BaseGeneF.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/SocketConnection.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/ExtCtrls.h"
#include "platform/toolkit/FormResourceLoader.h"
#include "platform/toolkit/FormResourceRegistry.h"
#include "platform/toolkit/FormResourceWriter.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/StdCtrls.h"
#include "platform/toolkit/TypInfo.h"

namespace {

// A report's option form with a resource of its own on top of the base's.
class TDescendantForm : public TfrmBaseGene {
  KR_CLASS(TDescendantForm, TfrmBaseGene)

 public:
  explicit TDescendantForm(TComponent* owner) : TfrmBaseGene(owner) {}
};
KR_IMPLEMENT_CLASS(TDescendantForm)

struct TFreeLater {
  TObject* Object;
  // Frees the object on each way out of a test, including the early return of a failed ASSERT.
  ~TFreeLater() { Object->Free(); }
};

// Turns an event into the name of the handler it is bound to. The handler's object must be this
// very form; an event bound elsewhere or not at all gives the marker text, so it can never equal
// an expected handler name.
template <class TEventType>
AnsiString BoundTo(const TfrmBaseGene& form, const TEventType& event) {
  if (event.Method().Data != &form) return "<another object>";
  return MethodName(&form, event.Method().Code);
}

TEST(BaseGeneForm, TheResourceBuildsTheSchemePanelWithCaptionsAndHandlers) {
  auto* form = New<TfrmBaseGene>(nullptr);
  TFreeLater later{form};

  // A field stays null when the resource has no component of its name, so the test stops here
  // before using it.
  ASSERT_TRUE(form->pnlCondition);
  EXPECT_EQ(form->pnlCondition->Caption(), " 条件方案");
  EXPECT_EQ(form->pnlCondition->Parent(), form);
  struct TButtonCase {
    TToolButton* Button;
    const char* Caption;
    const char* Handler;
  };
  // The handler name labels the failures, since the last button has no caption to tell it by.
  for (const TButtonCase& c : {TButtonCase{form->btnInsert, "保存(&S)", "btnInsertClick"},
                               TButtonCase{form->btnOpen, "开启(&O)", "btnOpenClick"},
                               TButtonCase{form->btnDelete, "删除(&D)", "btnDeleteClick"},
                               TButtonCase{form->ToolButton1, "", "ToolButton1Click"}}) {
    ASSERT_TRUE(c.Button) << c.Handler;
    EXPECT_EQ(c.Button->Caption(), c.Caption) << c.Handler;
    EXPECT_EQ(BoundTo(*form, c.Button->OnClick), c.Handler);
    // The tool bar lies between a button and the panel, hence the two steps up.
    EXPECT_EQ(c.Button->Parent()->Parent(), form->pnlCondition) << c.Handler << " lies on the panel's tool bar";
  }
  EXPECT_EQ(form->ToolButton1->Style, tbsDropDown);
  EXPECT_EQ(form->ToolButton1->DropdownMenu(), form->mnList);

  ASSERT_TRUE(form->lstCondition);
  EXPECT_EQ(form->lstCondition->Parent(), form->pnlCondition);
  EXPECT_EQ(form->lstCondition->ViewStyle, vsIcon);
  EXPECT_EQ(form->lstCondition->PopupMenu(), form->PopupMenu1);
  // A double click on a scheme runs the same handler as the open button, so a change to that
  // handler affects both, as well as the first item of the list's popup menu.
  EXPECT_EQ(BoundTo(*form, form->lstCondition->OnDblClick), "btnOpenClick");
  EXPECT_EQ(BoundTo(*form, form->lstCondition->OnEdited), "lstConditionEdited");
  EXPECT_EQ(BoundTo(*form, form->lstCondition->OnKeyDown), "lstConditionKeyDown");

  struct TItemCase {
    TMenu* Menu;
    int Index;
    const char* Caption;
    const char* Handler;
  };
  // Index is the item's position in its menu, so moving an item in the resource breaks the match
  // even if its caption and handler stay the same.
  for (const TItemCase& c : {TItemCase{form->PopupMenu1, 0, "开启(&O)", "btnOpenClick"},
                             TItemCase{form->PopupMenu1, 1, "删除(&D)", "btnDeleteClick"},
                             TItemCase{form->mnList, 0, "大型图标(&G)", "ViewIconExecute"},
                             TItemCase{form->mnList, 1, "小型图标(&M)", "ViewSmallIconExecute"},
                             TItemCase{form->mnList, 2, "清单(&L)", "ViewListExecute"},
                             TItemCase{form->mnList, 3, "详细信息(&D)", "ViewReportExecute"}}) {
    ASSERT_TRUE(c.Menu) << c.Handler;
    TMenuItem* item = c.Menu->Items()->Items(c.Index);
    EXPECT_EQ(item->Caption, c.Caption) << c.Handler;
    // The popup items share their handlers with the tool buttons, while the four view items have
    // one each.
    EXPECT_EQ(BoundTo(*form, item->OnClick), c.Handler);
  }
  EXPECT_EQ(form->mnList->Items()->Items(0), form->N7);
  EXPECT_TRUE(form->N7->Checked()) << "the list starts as large icons";
  EXPECT_EQ(form->mnList->Items()->Items(3), form->N10);

  ASSERT_TRUE(form->ClientDataSet1);
  EXPECT_EQ(form->ClientDataSet1->ProviderName, "pvdConSave");
  // The data set reaches its provider through the form's connection. The link is a reference
  // between two components of the resource, so renaming one without the other would break it.
  EXPECT_EQ(form->ClientDataSet1->RemoteServer(), form->MainMidas);
  ASSERT_TRUE(form->MainMidas);
  EXPECT_FALSE(form->MainMidas->SupportCallbacks);
  EXPECT_TRUE(form->ObjBroker);
}

TEST(BaseGeneForm, TheResourceBuildsThePagesButtonsAndFormEvents) {
  auto* form = New<TfrmBaseGene>(nullptr);
  TFreeLater later{form};

  // Pages and buttons are looked up by the name given in the resource, and As gives null for a
  // component of another class, so the check below covers both the name and the type.
  auto* pages = As<TPageControl>(form->FindComponent("pgOption"));
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->Hint, "请输入选项条件");
  EXPECT_EQ(BoundTo(*form, pages->OnChange), "pgOptionChange");
  EXPECT_EQ(BoundTo(*form, pages->OnChanging), "pgOptionChanging");
  ASSERT_EQ(pages->PageCount(), 2);
  // The order of the pages matters to code that selects them by index: 0 is the basic page and 1
  // the system page, which holds the print date's label.
  EXPECT_EQ(pages->Pages(0)->Name(), "tsOption1");
  EXPECT_EQ(pages->Pages(0)->Caption(), "基本选项");
  TTabSheet* system = pages->Pages(1);
  EXPECT_EQ(system->Name(), "tsOption2");
  EXPECT_EQ(system->Caption(), "系统选项");
  EXPECT_EQ(BoundTo(*form, system->OnShow), "tsOption2Show");
  auto* today = As<TLabel>(form->FindComponent("lblToday"));
  ASSERT_TRUE(today);
  EXPECT_EQ(today->Caption(), "制表日期");
  // The label must point at the print date edit itself, so both sides are compared as components
  // and not by name.
  EXPECT_EQ(today->FocusControl(), form->FindComponent("edPrintDate"));
  EXPECT_EQ(today->Parent(), system);

  auto* ok = As<TButton>(form->FindComponent("btnOk"));
  auto* cancel = As<TButton>(form->FindComponent("btnCancel"));
  ASSERT_TRUE(ok && cancel);
  EXPECT_EQ(ok->Caption(), "确定");
  EXPECT_EQ(BoundTo(*form, ok->OnClick), "btnOkClick");
  EXPECT_EQ(cancel->Caption(), "取消");
  EXPECT_TRUE(cancel->Cancel);
  // The cancel button carries both a modal result and a click handler, so closing the form this
  // way involves the two together.
  EXPECT_EQ(cancel->ModalResult, mrCancel);
  EXPECT_EQ(BoundTo(*form, cancel->OnClick), "btnCancelClick");

  // With key preview on, the form's own key handlers see a key before the focused control does.
  // Without it, the OnKeyDown and OnKeyPress bindings checked below would miss keys typed into an
  // edit.
  EXPECT_TRUE(form->KeyPreview);
  // Each pair sets the handler actually bound beside the expected name. A missing binding shows as
  // the marker text of BoundTo.
  for (const auto& [bound, handler] :
       {std::pair{BoundTo(*form, form->OnCreate), "FormCreate"}, std::pair{BoundTo(*form, form->OnShow), "FormShow"},
        std::pair{BoundTo(*form, form->OnClose), "FormClose"},
        std::pair{BoundTo(*form, form->OnDestroy), "FormDestroy"},
        std::pair{BoundTo(*form, form->OnKeyDown), "FormKeyDown"},
        std::pair{BoundTo(*form, form->OnKeyPress), "FormKeyPress"},
        std::pair{BoundTo(*form, form->OnResize), "FormResize"}})
    EXPECT_EQ(bound, handler);
}

// Forms that hold only what is read into them, without their create handler.
TfrmBaseGene* EmptyForm() {
  // The reader is shared by the whole program, so it is taken away just for this one creation and
  // installed again at once. Otherwise later forms would come up without their components.
  SetFormResourceReader(nullptr);
  auto* form = New<TfrmBaseGene>(nullptr);
  InstallFormResourceReader();
  return form;
}

TEST(BaseGeneForm, TheWrittenFormReadsBackUnchanged) {
  TfrmBaseGene* form = EmptyForm();
  TFreeLater later{form};
  // The form must start empty, because the next step reads the class resource into it and
  // components already there would be met twice.
  ASSERT_EQ(form->ComponentCount(), 0);
  ReadClassResources(*form);
  const AnsiString written = WriteComponentResource(*form);
  // Guards the comparison below: two empty texts would be equal as well, so the first must be
  // shown to hold a real component.
  EXPECT_NE(written.find("object btnInsert: TToolButton"), AnsiString::npos) << written;

  TfrmBaseGene* copy = EmptyForm();
  TFreeLater laterCopy{copy};
  // The copy gets its content from the written text alone. It is then written out again and the
  // two texts are compared, so whatever the writer leaves out goes unnoticed here.
  ReadComponentResource(*copy, written, "written.form");
  EXPECT_EQ(WriteComponentResource(*copy), written);
  // The handler must belong to the copy. Had the text kept a link to the first form, BoundTo would
  // return its marker.
  EXPECT_EQ(BoundTo(*copy, copy->btnOpen->OnClick), "btnOpenClick");
}

TEST(BaseGeneForm, ADescendantsResourceIsReadOnTopOfTheBases) {
  // "inherited" changes a component that the base's resource has already made, here just the
  // panel's caption, and "object" adds a new one. The registration has to come before the form is
  // created, since creating it reads the resource.
  const int ticket = RegisterFormResource("TDescendantForm", "Descendant.form",
                                          "inherited frmDescendant: TDescendantForm\n"
                                          "  inherited pnlCondition: TPanel\n"
                                          "    Caption = 'Schemes'\n"
                                          "  end\n"
                                          "  object edtTA001: TEdit\n"
                                          "  end\n"
                                          "end\n");
  auto* form = New<TDescendantForm>(nullptr);
  TFreeLater later{form};
  // The resource is no longer needed once the form is built. Withdrawing it by its ticket keeps it
  // away from later tests.
  UnregisterFormResource(ticket);
  // The form takes its name from the first line of the descendant's resource, which is read last.
  EXPECT_EQ(form->Name(), "frmDescendant");
  EXPECT_EQ(form->pnlCondition->Caption(), "Schemes");
  EXPECT_EQ(form->btnInsert->Caption(), "保存(&S)") << "the base's resource was read first";
  EXPECT_TRUE(form->FindComponent("edtTA001"));
  // The base's resource names the handler, yet it is bound to the descendant object, so inherited
  // events work without being repeated.
  EXPECT_EQ(BoundTo(*form, form->OnShow), "FormShow");
}

}  // namespace
