/*
 * Tests the selection panel, which offers a from-to range, a list, or a choice between the two.
 * The fixture puts a named panel and a separate edit on a form whose class catches the lookup
 * message, and connects the panel's events to a recorder. Moving the focus to the outside edit is
 * what makes the panel tidy and order its range, so most range checks go through EnterAndLeave.
 * Other tests cover style changes with their size swap and veto, loading from a form resource,
 * layout, hints and the passing on of events.
 */
#include <gtest/gtest.h>

#include "library/F2Button.h"
#include "library/SelectPnl.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ExtCtrls.h"
#include "platform/toolkit/FormResourceLoader.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/ScriptedInput.h"
#include "platform/toolkit/TypInfo.h"
#include "tests/platform/toolkit/TestUIDriver.h"

namespace {

// An option form in small: it records the lookup requests it receives and
// where the focus was at the time.
class TPanelForm : public TForm {
  KR_CLASS(TPanelForm, TForm)

 public:
  explicit TPanelForm(TComponent* owner) : TForm(owner) {}
  // LParam holds the address of the control that wants a value. The focus is noted here, during
  // the message, because by the time the click returns it would no longer prove the order.
  void WMF2Key(TMessage& message) {
    Requests.push_back(message.LParam);
    FocusAtRequest.push_back(FocusedControl());
    Trace.push_back("request");
  }
  std::vector<intptr_t> Requests;
  std::vector<TWinControl*> FocusAtRequest;
  // The message handler and the OpenWin event both append to this list, which is how a test can
  // tell which came first.
  std::vector<AnsiString> Trace;
};

KR_IMPLEMENT_CLASS(TPanelForm)

[[maybe_unused]] const bool published = (Publish<TPanelForm>().Message<&TPanelForm::WMF2Key>(WM_F2KEY), true);

// What the panel's events report.
struct TPanelEvents {
  std::vector<AnsiString> Calls;
  bool Accept = true;
  TSelectStyle Replace = sp_Range;
  bool ReplaceStyle = false;
  TSelectStyle StyleSeen = sp_Range;
  TSelectPanel* Panel = nullptr;
  TObject* LastSender = nullptr;
  TPoint LastPoint;

  void Exit(TObject*) { Calls.push_back("exit"); }
  void StyleChanging(TObject*, TSelectStyle, TSelectStyle& newStyle, bool& accept) {
    Calls.push_back("changing");
    // The new style is a reference, so writing to it redirects the change; accept, also a
    // reference, decides whether it happens at all.
    if (ReplaceStyle) newStyle = Replace;
    accept = Accept;
  }
  void StyleChange(TObject*, TSelectStyle oldStyle, TSelectStyle newStyle) {
    Calls.push_back("change " + IntToStr(oldStyle) + " " + IntToStr(newStyle));
    // Reads the panel during the event, to learn whether the new style is already stored at that
    // point.
    StyleSeen = Panel->Style();
  }
  void TypeClick(TObject*) { Calls.push_back("type"); }
  void OpenWin(TSelectPanel*, TWinControl* control) {
    Calls.push_back("open " + control->Name());
    // The control is owned by the panel and the panel by the form, hence two steps up. With a form
    // of another class nothing is traced.
    if (auto* form = As<TPanelForm>(control->Owner()->Owner())) form->Trace.push_back("open");
  }
  void Click(TObject* sender) { LastSender = sender; }
  void MouseDown(TObject* sender, TMouseButton, TShiftState, int x, int y) {
    LastSender = sender;
    LastPoint = Point(x, y);
  }
  void KeyPress(TObject* sender, char&) { LastSender = sender; }
};

class SelectPnlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = New<TPanelForm>(nullptr);
    form->SetBounds(0, 0, 500, 300);
    panel = New<TSelectPanel>(form);
    panel->SetName("splTA009");
    panel->SetParent(form);
    panel->SetBounds(10, 10, 353, 45);
    other = New<TEdit>(form);
    other->SetParent(form);
    other->SetBounds(10, 200, 100, 21);
    events.Panel = panel;
    panel->OnExit = TNotifyEvent::Bind<&TPanelEvents::Exit>(&events);
    panel->OnStyleChanging = TStyleChangingEvent::Bind<&TPanelEvents::StyleChanging>(&events);
    panel->OnStyleChange = TStyleChangeEvent::Bind<&TPanelEvents::StyleChange>(&events);
    panel->OnTypeClick = TNotifyEvent::Bind<&TPanelEvents::TypeClick>(&events);
    panel->OnOpenWinClick = TOpenWinClickEvent::Bind<&TPanelEvents::OpenWin>(&events);
    form->Show();
  }
  void TearDown() override { form->Free(); }

  // The user types into the range and moves on to a control outside the panel.
  void EnterAndLeave(const AnsiString& from, const AnsiString& to) {
    // Both texts are set from code before the panel has the focus, so nothing is ordered until the
    // second FocusControl. The focus ends outside the panel, which lets the next call enter it
    // afresh.
    panel->edBegin->SetText(from);
    panel->edFinal->SetText(to);
    FocusControl(*panel->edBegin);
    FocusControl(*other);
  }

  TTestUIDriver driver;
  TPanelEvents events;
  TPanelForm* form = nullptr;
  TSelectPanel* panel = nullptr;
  TEdit* other = nullptr;
};

TEST_F(SelectPnlTest, LeavingPutsAReversedRangeInOrderByValueType) {
  // One range as typed and as expected after leaving. The two flags default to the common setting,
  // so just the rows that differ spell them out.
  struct TCase {
    TValueType Type;
    TDateType Date;
    const char* From;
    const char* To;
    const char* OrderedFrom;
    const char* OrderedTo;
    bool UseDiscard = false;
    bool AutoChange = true;
  };
  // The value type decides how the ends compare. As numbers 10 and 9 are exchanged, though as
  // texts "10" sorts before "9" and would stay. The date 2024/03 counts as 2024/03/01 and so goes
  // after 2024/01/15, but it keeps its short form in the edit. An end that cannot be read as a
  // number leaves the pair as it was, and vt_OtherMask never exchanges.
  const TCase cases[] = {
      {vt_String, dt_NoneCare, "B", "A", "A", "B"},
      {vt_String, dt_NoneCare, "a", "B", "B", "a"},  // character codes: lower case after upper case
      {vt_String, dt_NoneCare, "A", "b", "A", "b"},
      {vt_String, dt_NoneCare, "A", "A", "A", "A"},
      {vt_String, dt_NoneCare, "  B ", "A  ", "A", "B"},  // trimmed first
      {vt_String, dt_NoneCare, "", "A", "", "A"},
      {vt_String, dt_NoneCare, "*", "A", "*", "A", true},
      {vt_String, dt_NoneCare, "Z", " * ", "Z", "*", true},  // the trimmed text is the Discard text
      {vt_Time, dt_NoneCare, "12:30", "08:00", "08:00", "12:30"},
      {vt_Number, dt_NoneCare, "10", "9", "9", "10"},
      {vt_Number, dt_NoneCare, "9", "10", "9", "10"},
      {vt_Number, dt_NoneCare, "-3", "-5", "-5", "-3"},
      {vt_Number, dt_NoneCare, "5", "abc", "5", "abc"},  // not an integer: no exchange
      {vt_Number, dt_NoneCare, "1.5", "1", "1.5", "1"},
      {vt_Float, dt_NoneCare, "12.5", "3.25", "3.25", "12.5"},
      {vt_Float, dt_NoneCare, "12", "1.05", "1.05", "12"},  // left as typed, compared as numbers
      {vt_Float, dt_NoneCare, "1.05", "12", "1.05", "12"},
      {vt_Float, dt_NoneCare, "-0.5", "-1.5", "-1.5", "-0.5"},  // the sign is kept
      {vt_Float, dt_NoneCare, "2.5", "x", "2.5", "x"},
      {vt_Date, dt_YYYYMMDD, "2024/03", "2024/01/15", "2024/01/15", "2024/03"},  // the day 01 completes it
      {vt_Date, dt_YYYYMMDD, "2024/01/15", "2024/03", "2024/01/15", "2024/03"},
      {vt_Date, dt_YYYYMMDD, "2024/02/30", "2024/01/01", "2024/02/30", "2024/01/01"},  // impossible: earliest
      {vt_Date, dt_MMDDYYYY, "03/2024", "02/15/2024", "02/15/2024", "03/2024"},
      {vt_Date, dt_DDMMYYYY, "15/03/2024", "01/02/2024", "01/02/2024", "15/03/2024"},
      {vt_Date, dt_DDMMYYYY, "03/2024", "15/02/2024", "15/02/2024", "03/2024"},
      {vt_Date, dt_YYMMDD, "113/05/01", "112/12/31", "112/12/31", "113/05/01"},
      {vt_Date, dt_YYYMMDD, "113/05", "113/04/30", "113/04/30", "113/05"},
      {vt_Date, dt_NoneCare, "b", "a", "a", "b"},
      {vt_Date, dt_YYYYMMDD, "*", "2024/01/01", "*", "2024/01/01", true},
      {vt_Date, dt_YYYYMMDD, "2024/05/01", "2024/01/01", "2024/05/01", "2024/01/01", false, false},
      {vt_OtherMask, dt_NoneCare, "B", "A", "B", "A"},
  };
  // Set for all cases, but it matters just where UseDiscard is on: there "Z" and "*" keep their
  // places, although "*" sorts before "Z".
  panel->Discard = "*";
  for (const TCase& c : cases) {
    SCOPED_TRACE(AnsiString(c.From) + " .. " + c.To + " as value type " + IntToStr(c.Type));
    panel->ValueType = c.Type;
    panel->DateType = c.Date;
    panel->UseDiscard = c.UseDiscard;
    panel->AutoChangeDateSite = c.AutoChange;
    // Whether or not the ends are exchanged, leaving must report exactly one exit, so the calls of
    // the previous case are dropped here.
    events.Calls.clear();
    EnterAndLeave(c.From, c.To);
    EXPECT_EQ(panel->edBegin->Text(), c.OrderedFrom);
    EXPECT_EQ(panel->edFinal->Text(), c.OrderedTo);
    EXPECT_EQ(events.Calls, std::vector<AnsiString>{"exit"});
  }
}

TEST_F(SelectPnlTest, OnlyAFocusOutsideThePanelCountsAsLeaving) {
  panel->edBegin->SetText("B");
  panel->edFinal->SetText("A");
  FocusControl(*panel->edBegin);
  // Going from one edit to the other stays within the panel: the reversed range is left alone and
  // no exit is reported.
  FocusControl(*panel->edFinal);
  EXPECT_EQ(panel->edBegin->Text(), "B");
  EXPECT_TRUE(events.Calls.empty());
  FocusControl(*other);
  EXPECT_EQ(panel->edBegin->Text(), "A");
  EXPECT_EQ(events.Calls, std::vector<AnsiString>{"exit"});
}

TEST_F(SelectPnlTest, MaskedEditsAreTrimmedUnlessTheMaskBeginsWithBang) {
  panel->SetEditMask("ccc;1;_");
  // Trimming turns " B" into "B", and the three-place mask shows it as "B  "; then the two ends
  // are exchanged.
  EnterAndLeave(" B", "A");
  EXPECT_EQ(panel->edBegin->Text(), "A  ");
  EXPECT_EQ(panel->edFinal->Text(), "B  ");

  panel->SetEditMask("!ccc;1;_");
  // Here the leading blanks survive, so the ends keep their first place empty and gain one blank
  // at the end to fill the mask.
  EnterAndLeave(" B", " A");
  EXPECT_EQ(panel->edBegin->Text(), " A ");  // untrimmed, and " A " sorts before " B "
  EXPECT_EQ(panel->edFinal->Text(), " B ");

  // Empty date edits show the mask's blank text, which is never ordered or mangled.
  panel->SetEditMask("9999/99/99;1; ");
  panel->ValueType = vt_Date;
  panel->DateType = dt_YYYYMMDD;
  // Nothing was typed, so what comes back is eight blanks and the mask's two slashes. Treating
  // that as a date or trimming it would spoil the template.
  EnterAndLeave("", "");
  EXPECT_EQ(panel->edBegin->Text(), "    /  /  ");
  EXPECT_EQ(panel->edFinal->Text(), "    /  /  ");
  // The same mask and value type with real dates, to show that the ordering still works once the
  // edits are filled.
  EnterAndLeave("2024/03/15", "2024/01/01");
  EXPECT_EQ(panel->edBegin->Text(), "2024/01/01");
  EXPECT_EQ(panel->edFinal->Text(), "2024/03/15");
}

struct TChangeCount {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

TEST_F(SelectPnlTest, EditMaskKeepsTheTextOfEdBeginWithoutAChangeEvent) {
  TChangeCount changes;
  // The digits go in without slashes; the mask set below has to lay them out as 2024/03/15 and not
  // drop them.
  panel->edBegin->SetText("20240315");
  panel->edBegin->OnChange = TNotifyEvent::Bind<&TChangeCount::Changed>(&changes);
  panel->SetEditMask("9999/99/99;1; ");
  EXPECT_EQ(panel->EditMask(), "9999/99/99;1; ");
  EXPECT_EQ(panel->edFinal->EditMask(), "9999/99/99;1; ");
  EXPECT_EQ(panel->edBegin->Text(), "2024/03/15");
  // Laying out the text under the mask does alter it, yet the edit is muted meanwhile, so the
  // handler hears nothing.
  EXPECT_EQ(changes.Count, 0);
  EXPECT_FALSE(panel->edBegin->Mute);
  panel->edBegin->SetText("2024/01/01");
  EXPECT_EQ(changes.Count, 1);  // unmuted again
}

TEST_F(SelectPnlTest, StyleChangesSwapTheSizeUnlessVetoed) {
  FocusControl(*other);  // hiding a focused range would leave the panel
  events.Calls.clear();
  panel->SetStyle(sp_Discrete);
  // The numbers are the styles' ordinals, sp_Range 0 and sp_Discrete 1. The question comes first
  // and the report second.
  EXPECT_EQ(events.Calls, (std::vector<AnsiString>{"changing", "change 0 1"}));
  EXPECT_EQ(events.StyleSeen, sp_Range);  // the old style is still stored during OnStyleChange
  EXPECT_EQ(panel->Style(), sp_Discrete);
  // A style change between range and list exchanges the current size with OtherWidth and
  // OtherHeight: 353 by 45 is put aside and 200 by 105 comes in.
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(panel->Height(), 105);
  EXPECT_EQ(panel->OtherWidth, 353);
  EXPECT_EQ(panel->OtherHeight, 45);
  EXPECT_FALSE(panel->RangeArea()->Visible());
  EXPECT_TRUE(panel->ListArea()->Visible());
  EXPECT_FALSE(panel->ChoiceBox()->Visible());

  panel->SetStyle(sp_UserChoice);  // between the two list-sized styles: no swap
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_TRUE(panel->ChoiceBox()->Visible());

  // Coming back from a list-sized style swaps once more and restores the 353 by 45 put aside
  // earlier.
  panel->SetStyle(sp_Range);
  EXPECT_EQ(panel->Width(), 353);
  EXPECT_EQ(panel->Height(), 45);

  events.Calls.clear();
  events.Accept = false;
  // A refused change stops after the question: no report, no new style, no swap and the same area
  // on view.
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(events.Calls, std::vector<AnsiString>{"changing"});
  EXPECT_EQ(panel->Style(), sp_Range);
  EXPECT_EQ(panel->Width(), 353);
  EXPECT_TRUE(panel->RangeArea()->Visible());
  EXPECT_FALSE(panel->ListArea()->Visible());

  // The handler may choose another style instead.
  events.Accept = true;
  events.ReplaceStyle = true;
  events.Replace = sp_UserChoice;
  // Asked for sp_Discrete, the panel ends in the style the handler put in its place, and the size
  // swap follows that style.
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(panel->Style(), sp_UserChoice);
  EXPECT_EQ(panel->Width(), 200);
}

TEST_F(SelectPnlTest, UseVerticalKeepsTheSizeWhenTheStyleChanges) {
  panel->SetUseVertical(true);  // the two-row range takes the other size itself
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(panel->Height(), 105);
  // The vertical range already has the list's size. Swapping again here would bring back 353 by
  // 45, so the change must leave the size alone.
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(panel->Height(), 105);
  panel->SetUseVertical(false);  // ignored outside sp_Range
  EXPECT_TRUE(panel->UseVertical());
}

TEST_F(SelectPnlTest, UserChoiceActsOnlyInTheChoiceStyle) {
  // In the range style the property has no say: it goes on reading true, the range stays visible
  // and no event is reported.
  panel->SetUserChoice(false);
  EXPECT_TRUE(panel->UserChoice());
  EXPECT_TRUE(panel->RangeArea()->Visible());
  EXPECT_TRUE(events.Calls.empty());

  panel->SetStyle(sp_UserChoice);
  EXPECT_FALSE(panel->ChoiceBox()->Checked());  // checked at design time only
  EXPECT_FALSE(panel->RangeArea()->Visible());
  events.Calls.clear();
  // Setting the property from code acts like the user's own click on the box: the range replaces
  // the list and OnTypeClick is reported once.
  panel->SetUserChoice(true);
  EXPECT_TRUE(panel->ChoiceBox()->Checked());
  EXPECT_TRUE(panel->RangeArea()->Visible());
  EXPECT_FALSE(panel->ListArea()->Visible());
  EXPECT_EQ(events.Calls, std::vector<AnsiString>{"type"});

  ClickControl(*panel->ChoiceBox());  // the user's choice: back to the list
  EXPECT_FALSE(panel->UserChoice());
  EXPECT_TRUE(panel->ListArea()->Visible());
  EXPECT_EQ(events.Calls, (std::vector<AnsiString>{"type", "type"}));
}

TEST_F(SelectPnlTest, AStreamedStyleComesBeforeUserChoice) {
  // Clears the form for the two panels about to be read. The fixture's panel pointer, and the copy
  // in events, are dead from here on and must not be used in this test.
  panel->Free();
  ReadComponentResource(*form,
                        "object frmPanel: TPanelForm\n"
                        "  object splTA002: TSelectPanel\n"
                        "    Left = 8\n"
                        "    Width = 200\n"
                        "    Height = 105\n"
                        "    Caption = 'splTA002'\n"
                        "    Style = sp_UserChoice\n"
                        "    UserChoice = True\n"
                        "    ValueType = vt_Date\n"
                        "    CheckDuplicate = cd_CaseInsensitive\n"
                        "  end\n"
                        "  object splTA021: TSelectPanel\n"
                        "    Style = sp_UserChoice\n"
                        "  end\n"
                        "end\n",
                        "Panels.form");
  auto* stored = As<TSelectPanel>(form->FindComponent("splTA002"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Style(), sp_UserChoice);
  // Holds because the style is applied before UserChoice, which has an effect in the choice style
  // alone. In the other order the stored True would be lost.
  EXPECT_TRUE(stored->ChoiceBox()->Checked());
  EXPECT_TRUE(stored->RangeArea()->Visible());
  EXPECT_EQ(stored->Width(), 200);  // no size swap while the form is read
  EXPECT_EQ(stored->Height(), 105);
  EXPECT_EQ(stored->ValueType, vt_Date);
  // The resource does not mention sorting; it was switched on by the CheckDuplicate value.
  EXPECT_TRUE(stored->SortListBox());
  auto* plain = As<TSelectPanel>(form->FindComponent("splTA021"));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->ChoiceBox()->Checked());
  EXPECT_TRUE(plain->ListArea()->Visible());
  // This panel gives no width in the resource, so it keeps the default one, and its style change
  // while loading has not swapped it for 200.
  EXPECT_EQ(plain->Width(), 353);

  // Condition schemes reach the properties by name, enumerations as their identifiers.
  EXPECT_EQ(GetEnumProp(stored, "Style"), "sp_UserChoice");
  EXPECT_EQ(GetEnumProp(stored, "DateType"), "dt_NoneCare");
  // Setting the style by its identifier must have the same result as calling the setter, so it is
  // read back through Style.
  SetEnumProp(stored, "Style", "sp_Discrete");
  EXPECT_EQ(stored->Style(), sp_Discrete);
  SetPropValue(stored, "UseDiscard", Variant(true));
  EXPECT_TRUE(stored->UseDiscard);
  // These names are what stored forms and schemes refer to, so renaming or withdrawing one breaks
  // their loading even though the C++ code still compiles.
  for (
      const char* name :
      {"AutoChangeDateSite", "BeginWords",       "ColumnsAutoSize", "CanOpenWin",    "CheckDuplicate", "ChildHints",
       "ColumnCaptions",     "Columns",          "DateType",        "DateSign",      "Discard",        "EditMask",
       "FinalWords",         "GlyphIndex",       "HintWord",        "HideSelection", "Items",          "OtherHeight",
       "OtherWidth",         "ShowColumnHeader", "SortListBox",     "Style",         "UseDiscard",     "UserChoice",
       "UseVertical",        "ValueType",        "OnTypeClick",     "OnClearClick",  "OnOpenWinClick", "OnDeleteClick",
       "OnStyleChanging",    "OnStyleChange",    "OnExit",          "OnItemSelect",  "OnItemChange",   "OnItemChanging",
       "OnKeyDown",          "OnKeyUp",          "OnKeyPress",      "Caption"})
    EXPECT_TRUE(IsPublishedProp(stored, name)) << name;
  EXPECT_TRUE(GetClass("TQelCheckBox") && GetClass("TQelMaskEdit") && GetClass("TQelListView"));
}

TEST_F(SelectPnlTest, ALookupButtonSendsOneRequestAfterTheFocus) {
  // Names the parts by functions and not by pointers, because the table is shared by cases that
  // fetch them from the panel at run time. Lambdas without captures convert to such plain function
  // pointers.
  struct TCase {
    TSelectStyle Style;
    TControl* (*Button)(TSelectPanel*);
    TWinControl* (*Control)(TSelectPanel*);
  };
  const TCase cases[] = {
      {sp_Range, [](TSelectPanel* p) -> TControl* { return p->BeginButton(); },
       [](TSelectPanel* p) -> TWinControl* { return p->edBegin; }},
      {sp_Range, [](TSelectPanel* p) -> TControl* { return p->FinalButton(); },
       [](TSelectPanel* p) -> TWinControl* { return p->edFinal; }},
      {sp_Discrete, [](TSelectPanel* p) -> TControl* { return p->ListButton(); },
       [](TSelectPanel* p) -> TWinControl* { return p->ListBox; }},
  };
  for (const TCase& c : cases) {
    panel->SetStyle(c.Style);
    // The focus starts outside the panel, so finding it on the control during the request proves
    // that the click moved it first.
    FocusControl(*other);
    form->Requests.clear();
    form->FocusAtRequest.clear();
    form->Trace.clear();
    events.Calls.clear();
    TWinControl* control = c.Control(panel);
    ClickControl(*c.Button(panel));
    // Stops the test here if the count is wrong, since the next checks read element 0.
    ASSERT_EQ(form->Requests.size(), 1u) << control->Name();
    EXPECT_EQ(form->Requests[0], reinterpret_cast<intptr_t>(control));
    EXPECT_EQ(form->FocusAtRequest[0], control);
    // The message goes to the form before OnOpenWinClick is raised, so a handler of that event
    // runs after the request has been dealt with.
    EXPECT_EQ(form->Trace, (std::vector<AnsiString>{"request", "open"}));
  }
}

TEST_F(SelectPnlTest, DisablingReachesEveryPart) {
  std::vector<TControl*> parts;
  // Walks the whole tree below the panel. A lambda cannot refer to itself by name, so it is passed
  // in as self, and the recursion needs the return type written out.
  auto collect = [&parts](auto& self, TWinControl* parent) -> void {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      parts.push_back(parent->Controls(i));
      if (auto* windowed = As<TWinControl>(parent->Controls(i))) self(self, windowed);
    }
  };
  collect(collect, panel);
  // Thirteen are the two areas, the choice box, two labels, two edits, their two buttons, the list
  // and its three buttons. The check also keeps the loops below from passing on an empty
  // collection; a new part means a new number here.
  ASSERT_EQ(parts.size(), 13u);
  panel->SetEnabled(false);
  // Looks at each part's own state, since a disabled parent alone would leave its children
  // reporting true.
  for (TControl* part : parts) EXPECT_FALSE(part->Enabled()) << part->ClassName();
  panel->SetEnabled(true);
  for (TControl* part : parts) EXPECT_TRUE(part->Enabled()) << part->ClassName();
}

TEST_F(SelectPnlTest, TheRangeAndTheListAreLaidOutSideBySide) {
  TPanel* area = panel->RangeArea();
  // The parts in their order from left to right; the loop below compares each with its neighbour.
  TControl* row[] = {panel->BeginLabel(), panel->edBegin, panel->BeginButton(),
                     panel->FinalLabel(), panel->edFinal, panel->FinalButton()};
  for (size_t i = 1; i < std::size(row); ++i) {
    // Strictly greater means at least one free pixel between neighbours.
    EXPECT_GT(row[i]->Left(), row[i - 1]->Left() + row[i - 1]->Width()) << i;
    EXPECT_EQ(row[i]->Top(), row[0]->Top());
  }
  EXPECT_EQ(panel->edBegin->Width(), panel->edFinal->Width());
  EXPECT_LE(panel->FinalButton()->Left() + panel->FinalButton()->Width(), area->Width() + 1);
  int withButtons = panel->edBegin->Width();
  // Without lookup buttons their room goes to the edits, which must grow.
  panel->SetCanOpenWin(false);
  EXPECT_FALSE(panel->BeginButton()->Visible());
  EXPECT_GT(panel->edBegin->Width(), withButtons);

  panel->SetCanOpenWin(true);
  panel->SetUseVertical(true);
  // In two rows the second edit and button line up under the first ones, and the rows must not
  // overlap.
  EXPECT_EQ(panel->edFinal->Left(), panel->edBegin->Left());
  EXPECT_EQ(panel->edFinal->Width(), panel->edBegin->Width());
  EXPECT_GE(panel->edFinal->Top(), panel->edBegin->Top() + panel->edBegin->Height());
  EXPECT_EQ(panel->FinalButton()->Left(), panel->BeginButton()->Left());

  panel->SetStyle(sp_Discrete);
  TPanel* list = panel->ListArea();
  EXPECT_EQ(panel->ListBox->Height(), list->Height());
  // The three buttons form a column two pixels to the right of the list, each 23 pixels below the
  // one before.
  EXPECT_EQ(panel->ListButton()->Left(), panel->ListBox->Width() + 2);
  EXPECT_EQ(panel->DeleteButton()->Top(), panel->ListButton()->Top() + 23);
  EXPECT_EQ(panel->ClearButton()->Top(), panel->DeleteButton()->Top() + 23);
  EXPECT_LE(panel->ListButton()->Left() + 23, list->Width() + 1);
}

TEST_F(SelectPnlTest, WordsAndHintsReachTheirParts) {
  EXPECT_TRUE(panel->edBegin->Hint.empty());  // the default hints wait for an assignment
  TStringList hints;
  hints.SetCommaText("a,b,c,d,e,f,g,h,i,j");
  // Hints are handed out by position: item 0 goes to the choice box, 1 to edBegin, 5 to the list
  // and 8 to the clear button, hence a, b, f and i.
  panel->SetChildHints(&hints);
  EXPECT_EQ(panel->ChoiceBox()->Hint, "a");
  EXPECT_EQ(panel->edBegin->Hint, "b");
  EXPECT_EQ(panel->ListBox->Hint, "f");
  EXPECT_EQ(panel->ClearButton()->Hint, "i");

  TStringList words;
  words.SetCommaText("从,自,另");
  panel->SetBeginWords(&words);
  // A third word has no use, as there is one for each layout, so it is dropped on assignment.
  EXPECT_EQ(panel->BeginWords()->Count(), 2);
  EXPECT_EQ(panel->BeginLabel()->Caption(), "从");  // item 0 in the one-row layout
  panel->SetUseVertical(true);
  // The two-row layout shows item 1, and switching the layout has to refresh the label.
  EXPECT_EQ(panel->BeginLabel()->Caption(), "自");
  words.Clear();
  panel->SetFinalWords(&words);
  // An empty list stays empty when read back, while the label falls back to a built-in word.
  EXPECT_EQ(panel->FinalWords()->Count(), 0);
  EXPECT_EQ(panel->FinalLabel()->Caption(), "止");
}

TEST_F(SelectPnlTest, PartsPassTheirEventsToThePanel) {
  // A recorder of its own, so LastSender starts as null and holds nothing from the fixture's
  // events.
  TPanelEvents seen;
  panel->OnClick = TNotifyEvent::Bind<&TPanelEvents::Click>(&seen);
  panel->OnMouseDown = TMouseEvent::Bind<&TPanelEvents::MouseDown>(&seen);
  panel->OnKeyPress = TKeyPressEvent::Bind<&TPanelEvents::KeyPress>(&seen);

  ClickControl(*panel->edBegin);
  // An edit appears as the sender itself, whereas labels and buttons pass their events on in the
  // panel's name.
  EXPECT_EQ(seen.LastSender, panel->edBegin);
  ClickControl(*panel->BeginLabel());
  EXPECT_EQ(seen.LastSender, panel);
  TControl* button = panel->FinalButton();
  ClickAt(*button, 1, 2);
  EXPECT_EQ(seen.LastSender, panel);
  TPanel* area = panel->RangeArea();
  // Because the panel is the sender, the position is in its coordinates: the point (1, 2) on the
  // button is moved by the button's place in the area and by the area's place in the panel.
  EXPECT_EQ(seen.LastPoint, Point(area->Left() + button->Left() + 1, area->Top() + button->Top() + 2));
  FocusControl(*panel->edFinal);
  TypeText("x");
  EXPECT_EQ(seen.LastSender, panel->edFinal);
}

}  // namespace
