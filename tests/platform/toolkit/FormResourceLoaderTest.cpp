/*
 * Checks how a form is filled from its text resource. Creating a registered form class reads the
 * resources of its class chain, base first, while ReadComponentResource reads a given text into a
 * form that already exists. The tests follow components, values, references and events from the
 * text into the form's fields, and then check that a failing read names its line and undoes the
 * components it made. TfrmSampleBare has no built-in resource, so it serves as the empty target
 * for texts written in the tests. Resources registered by a test are shared by the whole process
 * and are unregistered with the ticket returned.
 */
#include <gtest/gtest.h>

#include "platform/toolkit/FormResourceLoader.h"
#include "platform/toolkit/FormResourceParser.h"
#include "platform/toolkit/FormResourceRegistry.h"
#include "tests/platform/toolkit/FormResourceSamples.h"
#include "tests/support/ExpectRaises.h"

namespace {

// Frees the form at the end of the scope, also when an ASSERT returns early or an exception passes
// through. The raw pointer stays reachable as Form for calls and comparisons that need it.
template <class T>
struct TOwned {
  T* Form;
  explicit TOwned(T* form) : Form(form) {}
  ~TOwned() { Form->Free(); }
  T* operator->() const { return Form; }
};

TEST(FormResourceLoader, BuiltInResourcesAreFoundByClassName) {
  // The lookup ignores case; the entry found still carries the class name in its proper spelling.
  std::optional<TFormResource> resource = FindFormResource("tfrmsamplechild");
  ASSERT_TRUE(resource);
  EXPECT_EQ(resource->ClassName, "TfrmSampleChild");
  EXPECT_EQ(resource->ResourceName, "tests/platform/toolkit/FormResourceSampleChild.form");
  // The text is kept whole, including the comment at its top; 14 is the length of the prefix
  // compared.
  EXPECT_EQ(resource->Text.compare(0, 14, "// The child f"), 0);
  EXPECT_FALSE(FindFormResource("TfrmSampleBare"));
}

TEST(FormResourceLoader, FormReadsItsClassChainWithNestedInheritedComponentsAndEvents) {
  // No read is called here: creating the form already loads both resources, so everything below
  // describes the state right after construction.
  TOwned form(New<TfrmSampleChild>(nullptr));

  EXPECT_EQ(form->Name(), "frmSampleChild");
  EXPECT_EQ(form->Caption(), "Child");
  EXPECT_EQ(form->Left(), 100);  // from the base form's resource
  ASSERT_TRUE(form->pnlMain && form->btnOk && form->tmrPoll && form->edtExtra);
  // The form owns all four components however deeply they are nested; nesting in the text only
  // sets the parent, as the next checks show.
  EXPECT_EQ(form->ComponentCount(), 4);
  EXPECT_EQ(form->pnlMain->Parent(), form.Form);
  EXPECT_EQ(form->btnOk->Parent(), form->pnlMain);
  EXPECT_EQ(form->edtExtra->Parent(), form->pnlMain);
  EXPECT_EQ(form->tmrPoll->Owner(), form.Form);

  // The base's values, then the child's changes on top.
  EXPECT_EQ(form->btnOk->Caption(), "OK");
  EXPECT_EQ(form->btnOk->Kind, skRaised);
  // Each string of the list is followed by a line break, the last one included.
  EXPECT_EQ(form->btnOk->Lines()->Text(), "first\r\nsecond\r\n");
  EXPECT_EQ(form->pnlMain->Color(), 0x0000FF);
  EXPECT_EQ(form->pnlMain->OwnFont()->Name(), "Tahoma");
  EXPECT_EQ(form->pnlMain->OwnFont()->Charset(), 134);
  EXPECT_TRUE(form->pnlMain->OwnFont()->Style().Contains(fsBold));
  EXPECT_EQ(form->tmrPoll->Interval, 250);
  // The resource gives a component's name here, and the reader turns it into a pointer to that
  // component.
  EXPECT_EQ(form->edtExtra->Buddy, form->btnOk);
  ASSERT_EQ(form->edtExtra->Items()->Count(), 2);
  EXPECT_EQ(form->edtExtra->Items()->Item(0)->Width, 80);
  EXPECT_EQ(form->edtExtra->Items()->Item(1)->Caption, "B");
  EXPECT_EQ(form->edtExtra->Items()->Item(1)->Width, 50);

  // OnCreate came from the resource and ran once everything was read.
  ASSERT_EQ(form->Calls.size(), 1u);
  EXPECT_EQ(form->Calls[0], "FormCreate with btnOk");
  form->btnOk->Click();
  form->edtExtra->Click();
  // Calls the event directly instead of waiting for the interval. Timer and button share one
  // handler, and the sender's name in the log tells them apart.
  form->tmrPoll->OnTimer(form->tmrPoll);
  EXPECT_EQ(form->Calls, (std::vector<std::string>{"FormCreate with btnOk", "btnOkClick btnOk", "ExtraClick",
                                                   "btnOkClick tmrPoll"}));

  // Loaded ran once per component, after both resources, with csReading gone.
  for (TSampleControl* control : {form->pnlMain, form->btnOk, form->edtExtra}) {
    EXPECT_EQ(control->LoadedCalls, 1) << control->Name();
    EXPECT_TRUE(control->CaptionSetWhileLoading) << control->Name();
    EXPECT_FALSE(control->ReadingAtLoaded) << control->Name();
    EXPECT_TRUE(control->ComponentState().Empty()) << control->Name();
  }
  EXPECT_EQ(form->btnOk->CaptionAtLoaded, "OK");
  EXPECT_TRUE(form->ComponentState().Empty());
}

TEST(FormResourceLoader, NarrowTextsArriveInTheMachineCodePage) {
  TOwned form(New<TfrmSampleBase>(nullptr));
  EXPECT_EQ(form->Caption(), Narrow("样例窗口"));
  EXPECT_EQ(form->btnOk->Caption(), Narrow("确定"));
  // Creating the base class must not bring in what only the child's resource adds.
  EXPECT_FALSE(form->FindComponent("edtExtra"));
}

TEST(FormResourceLoader, SecondFormOfOneOwnerGetsAFreeName) {
  // Both forms belong to this component, which frees them when it goes out of scope, so they are
  // not wrapped in TOwned.
  TComponent owner(nullptr);
  auto* first = New<TfrmSampleBase>(&owner);
  auto* second = New<TfrmSampleBase>(&owner);
  EXPECT_EQ(first->Name(), "frmSampleBase");
  // Names must be unique within one owner, so the second form cannot keep the name its resource
  // gives and gets a numbered one.
  EXPECT_EQ(second->Name(), "frmSampleBase_1");
}

TEST(FormResourceLoader, ValuesOfEveryKind) {
  TOwned form(New<TfrmSampleBare>(nullptr));
  // Reads straight into the existing form, so the root line names this form and creates nothing,
  // while the nested object line creates a button.
  ReadComponentResource(*form.Form,
                        "object frmBare: TfrmSampleBare\n"
                        "  KeyPreview = True\n"
                        "  OnKeyDown = FormKeyDown\n"
                        "  object btnOk: TSampleControl\n"
                        "    Color = $00FF00\n"
                        "    Visible = False\n"
                        "    Options = [soWrap, soBold]\n"
                        "    Ratio = 3\n"
                        "    Letter = 'z'\n"
                        "    Caption = '한글'\n"
                        "    WideCaption = '한글'\n"
                        "    Extra = 1.5c\n"
                        "    Buddy = nil\n"
                        "  end\n"
                        "end\n",
                        "Values.form");
  // The form's field is set because its name matches the component read.
  TSampleControl* button = form->btnOk;
  ASSERT_TRUE(button);
  EXPECT_EQ(form->Name(), "frmBare");
  EXPECT_TRUE(form->KeyPreview);
  EXPECT_TRUE(form->OnKeyDown);
  EXPECT_EQ(button->Color(), 0x00FF00);
  EXPECT_FALSE(button->Visible());
  EXPECT_EQ(button->Options, (TSampleOptions{soWrap, soBold}));
  // The text holds the integer 3; a floating point property accepts it.
  EXPECT_DOUBLE_EQ(button->Ratio, 3.0);
  EXPECT_EQ(button->Letter, 'z');
  // Each of the two characters becomes one question mark in the narrow caption, while the wide
  // property below keeps the same text intact.
  EXPECT_EQ(button->Caption(), "??");  // Hangul has no place in the GB code page
  EXPECT_EQ(button->WideCaption, u"한글");
  // The suffix c marks a currency value, and the variant keeps that type instead of becoming a
  // plain float.
  EXPECT_EQ(button->Extra.VarType(), varCurrency);
  EXPECT_DOUBLE_EQ(button->Extra.AsDouble(), 1.5);
}

// A part with a resource of its own, placed inline on a form that adjusts it.
class TSamplePart : public TSampleControl {
  KR_CLASS(TSamplePart, TSampleControl)

 public:
  explicit TSamplePart(TComponent* owner) : TSampleControl(owner) {}
};
KR_IMPLEMENT_CLASS(TSamplePart)

TEST(FormResourceLoader, InlineComponentReadsItsOwnResourceFirst) {
  // The reader looks classes up by name, so the class must be registered before a text mentions
  // it; an unknown one ends in "Class ... not found".
  RegisterClass(TSamplePart::StaticClass());
  int ticket = RegisterFormResource("TSamplePart", "Part.form",
                                    "object SamplePart: TSamplePart\n"
                                    "  Caption = 'part'\n"
                                    "  Width = 10\n"
                                    "  object lblInner: TSampleControl\n"
                                    "    Caption = 'inner'\n"
                                    "  end\n"
                                    "end\n");
  TOwned form(New<TfrmSampleBare>(nullptr));
  ReadComponentResource(*form.Form,
                        "object frmBare: TfrmSampleBare\n"
                        "  inline fraPart: TSamplePart\n"
                        "    Width = 20\n"
                        "    OnClick = btnOkClick\n"
                        "    inherited lblInner: TSampleControl\n"
                        "      Caption = 'adjusted'\n"
                        "    end\n"
                        "  end\n"
                        "end\n",
                        "Inline.form");
  // Taken back before the first ASSERT, which could return early and leave the resource registered
  // for later tests.
  UnregisterFormResource(ticket);
  auto* part = As<TSamplePart>(form->FindComponent("fraPart"));
  ASSERT_TRUE(part);
  EXPECT_EQ(part->Parent(), form.Form);
  EXPECT_EQ(part->Caption(), "part");
  // The part's own resource is applied first with 10, then the form's text puts 20 on top; the
  // caption, which the form does not mention, stays "part".
  EXPECT_EQ(part->Width(), 20);
  // The inner label is looked up in the part, not in the form. The "inherited" entry finds it
  // there and changes it instead of creating a second one.
  auto* inner = As<TSampleControl>(part->FindComponent("lblInner"));
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->Parent(), part);
  EXPECT_EQ(inner->Caption(), "adjusted");
  // Once, although two texts set properties on the label.
  EXPECT_EQ(inner->LoadedCalls, 1);
  // The handler named in the form's text is a method of the form, so the call is logged there with
  // the part as sender.
  part->Click();
  EXPECT_EQ(form->Calls, std::vector<std::string>{"btnOkClick fraPart"});
}

struct TBadResource {
  const char* Entry;  // the lines inside btnOk, from line 3 on
  // The line counts from the top of the whole text built below, not from the start of Entry.
  int Line;
  const char* Reason;
};

// Each case gets a new form, so nothing left by one fault can hide or cause another.
TEST(FormResourceLoader, BadResourcesNameTheLineAndLeaveNothingBehind) {
  const TBadResource cases[] = {
      {"Captin = 'x'", 3, "Error reading btnOk.Captin: Property Captin does not exist"},
      {"Font.Nothing = 1", 3, "Error reading btnOk.Font.Nothing: Property Nothing does not exist"},
      {"Caption.Size = 1", 3, "Error reading btnOk.Caption.Size: Property Caption holds no object"},
      {"Kind = skNone", 3, "Error reading btnOk.Kind: Invalid property element: skNone"},
      {"Caption = 12", 3, "Error reading btnOk.Caption: Invalid property value"},
      {"Color = clNoSuchColour", 3, "Error reading btnOk.Color: Invalid property value"},
      {"Lines.Strings = (1 2)", 3, "Error reading btnOk.Lines.Strings: A list of strings expected"},
      {"Items = <item Width = 'x' end>", 3, "Error reading Items[0].Width: Invalid property value"},
      {"OnClick = NoSuchClick", 3, "Error reading btnOk.OnClick: Method NoSuchClick not found in TfrmSampleBare"},
      {"OnClick = FormKeyDown", 3,
       "Error reading btnOk.OnClick: Method FormKeyDown is a TKeyEvent, not a TNotifyEvent"},
      {"Left = 1\n    Buddy = nobody", 4, "Error reading Buddy: Component nobody not found"},
      {"object x: TNoSuchClass\n    end", 3, "Class TNoSuchClass not found"},
      {"object x: TFont\n    end", 3, "TFont is not a component class"},
      {"inherited nothing: TSampleControl\n    end", 3, "Ancestor component nothing not found"},
      {"object btnOk: TSampleControl\n    end", 3, "Error reading btnOk: A component named btnOk already exists"},
  };
  for (const TBadResource& c : cases) {
    TOwned form(New<TfrmSampleBare>(nullptr));
    AnsiString text =
        AnsiString("object frmBare: TfrmSampleBare\n  object btnOk: TSampleControl\n    ") + c.Entry + "\n  end\nend\n";
    SCOPED_TRACE(c.Entry);
    ExpectRaises<EFormResourceError>([&] { ReadComponentResource(*form.Form, text, "Bad.form"); },
                                     "Bad.form(" + std::to_string(c.Line) + "): " + c.Reason);
    // The button had already been created when the entry failed. The reader must remove it again
    // and clear the form's field, or that field would point to a freed component.
    EXPECT_EQ(form->ComponentCount(), 0) << c.Entry;
    EXPECT_EQ(form->btnOk, nullptr) << c.Entry;
    EXPECT_TRUE(form->ComponentState().Empty()) << c.Entry;
  }
}

TEST(FormResourceLoader, AFailedReadPutsMovedControlsBackAndKeepsWhatWasThere) {
  TOwned form(New<TfrmSampleChild>(nullptr));
  TSampleControl* button = form->btnOk;
  // By the time skUnknown fails, pnlNew exists, btnOk has moved into it and its caption has
  // changed. The undo removes the new panel and returns the button to pnlMain, but does not
  // restore property values.
  EXPECT_THROW(ReadComponentResource(*form.Form,
                                     "inherited frmSampleChild: TfrmSampleChild\n"
                                     "  object pnlNew: TSampleControl\n"
                                     "    inherited btnOk: TSampleControl\n"
                                     "      Caption = 'moved'\n"
                                     "      Kind = skUnknown\n"
                                     "    end\n"
                                     "  end\n"
                                     "end\n",
                                     "Layout.form"),
               EFormResourceError);
  // The same object as before the read, not one created anew under the old name.
  EXPECT_EQ(form->btnOk, button);
  EXPECT_EQ(button->Parent(), form->pnlMain);
  EXPECT_EQ(button->Caption(), "moved");  // set before the fault
  EXPECT_FALSE(form->FindComponent("pnlNew"));
  EXPECT_TRUE(button->ComponentState().Empty());
}

TEST(FormResourceLoader, AResourceThatFailsWhileAFormIsCreatedFailsTheCreation) {
  // Works because TfrmSampleBare has no resource of its own; with this one registered, each new
  // form of the class reads it and fails.
  int ticket = RegisterFormResource("TfrmSampleBare", "Broken.form", "object frmBare: TfrmSampleBare\n  Nope = 1\nend");
  ExpectRaises<EFormResourceError>([&] { New<TfrmSampleBare>(nullptr); },
                                   "Broken.form(2): Error reading frmBare.Nope: Property Nope does not exist");
  UnregisterFormResource(ticket);
  TOwned form(New<TfrmSampleBare>(nullptr));
  // With the ticket returned, the class has no resource again, so creation succeeds and nothing
  // gives the form a name.
  EXPECT_EQ(form->Name(), "");
}

}  // namespace
