// Dates in the user's style on an option form: masks, conversion to
// "YYYYMMDD", the check when a date field is left, the hooking of date
// fields and the host's date picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/BaseGeneF.h"
#include "library/SelectPnl.h"
#include "platform/automation/AutoObject.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Mask.h"
#include "platform/toolkit/StdCtrls.h"
#include "tests/platform/toolkit/TestUIDriver.h"

namespace {
class TDateForm : public TfrmBaseGene {
  KR_CLASS(TDateForm, TfrmBaseGene)

 public:
  explicit TDateForm(TComponent* owner) : TfrmBaseGene(owner) {}

  // The fields' own handlers, which must run once after a passed check only.
  void OwnEnter(TObject* sender) { Calls.push_back(static_cast<TComponent*>(sender)->Name() + " enter"); }
  // A passed check must reach this handler and a failed one must not, so the tests look for
  // "edStart exit" in Calls.
  void OwnExit(TObject* sender) { Calls.push_back(static_cast<TComponent*>(sender)->Name() + " exit"); }

  std::vector<AnsiString> Calls;
};
KR_IMPLEMENT_CLASS(TDateForm)

// Answers ShowInputDay with Answer and keeps the request.
class TPickerService : public TAutoObject {
 public:
  TPickerService() {
    // Answer is read when the call comes in, not when the method is registered, so a test can
    // change it between two calls on the same picker.
    Method("ShowInputDay", 1, [this](Args& a) {
      Request = a[0];
      return Variant(Answer);
    });
  }
  AnsiString Answer;
  Variant Request;
};

class BaseGeneDatesTest : public ::testing::Test {
 protected:
  // The form is created but never initialised from a host, so the fixture supplies the two lists
  // itself before any date method is called. SetStyle then fills SysInfoCache.
  void SetUp() override {
    form = New<TDateForm>(nullptr);
    form->SysInfoCache = new TStringList;
    form->SavedFieldEvents = new TStringList;
  }
  void TearDown() override { form->Free(); }

  // Sys001 holds the date style and Sys002 the separator. Setting them again replaces the earlier
  // values, which lets one form run through a whole table of styles.
  void SetStyle(const AnsiString& style, const AnsiString& sep = "/") {
    form->SysInfoCache->SetValues("Sys001", style);
    form->SysInfoCache->SetValues("Sys002", sep);
  }
  // The form is both owner and parent. As owner it frees the control and finds it by the name that
  // SetDateFields is given; as parent it lets the control take the focus.
  template <class T>
  T* Add(const AnsiString& name) {
    T* control = New<T>(form);
    control->SetName(name);
    control->SetParent(form);
    return control;
  }
  TMaskEdit* AddDateEdit(const AnsiString& name) { return WithOwnHandlers(Add<TMaskEdit>(name)); }
  // Call this before SetDateFields. Hooking replaces OnEnter and OnExit, and the handlers set here
  // are the ones to be run after a check and put back when the field leaves the list.
  TMaskEdit* WithOwnHandlers(TMaskEdit* edit) {
    edit->OnEnter = TNotifyEvent::Bind<&TDateForm::OwnEnter>(form);
    edit->OnExit = TNotifyEvent::Bind<&TDateForm::OwnExit>(form);
    return edit;
  }
  AnsiString Standard(const AnsiString& text) {
    AnsiString result;
    form->ToStandardDate(text, result);
    return result;
  }

  // As a member the driver exists before SetUp builds the form. It collects the message dialogs,
  // so their number and text can be read afterwards.
  TTestUIDriver driver;
  TDateForm* form = nullptr;
};
}  // namespace

TEST_F(BaseGeneDatesTest, MasksAndBlankTextsFollowTheStyle) {
  struct TCase {
    const char* Style;
    const char* Sep;
    const char* Mask;
    const char* BlankDate;
    const char* BlankMonth;
  };
  // Styles 1 to 3 have a four-digit year and differ in the order of the parts, while 4 and 5 have
  // a three-digit year. An empty or unreadable style falls back to style 1, and an empty separator
  // to "/". Style "9" is a number without a year part, so its mask starts with the separator.
  const TCase cases[] = {
      {"1", "/", "9999/99/99;1; ", "    /  /  ", "    /  "}, {"2", "/", "99/99/9999;1; ", "  /  /    ", "  /    "},
      {"3", "-", "99-99-9999;1; ", "  -  -    ", "  -    "}, {"4", "/", "999/99/99;1; ", "   /  /  ", "   /  "},
      {"5", ".", "999.99.99;1; ", "   .  .  ", "   .  "},    {"", "", "9999/99/99;1; ", "    /  /  ", "    /  "},
      {"x", "/", "9999/99/99;1; ", "    /  /  ", "    /  "}, {"9", "/", "/99/99;1; ", "/  /  ", "/  "},
  };
  for (const TCase& c : cases) {
    SetStyle(c.Style, c.Sep);
    AnsiString mask, blankDate, blankMonth;
    form->GetDateMask(mask);
    form->GetBlankDate(blankDate);
    form->GetBlankMonth(blankMonth);
    EXPECT_EQ(mask, c.Mask) << "style '" << c.Style << "'";
    EXPECT_EQ(blankDate, c.BlankDate) << "style '" << c.Style << "'";
    EXPECT_EQ(blankMonth, c.BlankMonth) << "style '" << c.Style << "'";
  }
}

TEST_F(BaseGeneDatesTest, TypedDatesBecomeStandardTextsInEveryStyle) {
  struct TCase {
    const char* Style;
    const char* Sep;
    const char* Text;
    const char* Date;
  };
  // In styles 4 and 5 the year counts from 1911: 92 gives 2003 and 113 gives 2024. Single digits
  // are padded, so "2003/7/5" becomes "20030705". A blank mask gives an empty text, while text
  // with letters, a missing day or no separators comes back as it was. An unknown style gives an
  // empty text even for a well-formed date.
  const TCase cases[] = {
      {"1", "/", "2003/7/5", "20030705"},
      {"1", "/", " 2003 / 07 / 15 ", "20030715"},
      {"1", "/", "2003/13/45", "20031345"},  // not checked here
      {"1", "-", "2003-07-15", "20030715"},
      {"2", "/", "07/15/2003", "20030715"},
      {"3", "/", "15/07/2003", "20030715"},
      {"4", "/", "92/07/15", "20030715"},
      {"4", "/", " 92/07/15", "20030715"},
      {"4", "/", "113/01/15", "20240115"},
      {"5", "/", "092/07/15", "20030715"},
      {"1", "/", "    /  /  ", ""},
      {"1", "/", "", ""},
      {"1", "/", "2003/ab/01", "2003/ab/01"},
      {"1", "/", "2003/07", "2003/07"},
      {"1", "/", "20030715", "20030715"},
      {"9", "/", "2003/07/15", ""},
  };
  for (const TCase& c : cases) {
    SetStyle(c.Style, c.Sep);
    EXPECT_EQ(Standard(c.Text), c.Date) << "style " << c.Style << " '" << c.Text << "'";
  }

  // Here the Date member holds the expected "YYYYMM". Month 00 is turned down and the text comes
  // back unchanged, unlike the date table above, where month 13 passes through.
  const TCase months[] = {
      {"1", "/", "2003/7", "200307"}, {"2", "/", "07/2003", "200307"},  {"4", "/", "113/01", "202401"},
      {"5", "/", "092/07", "200307"}, {"1", "/", "2003/00", "2003/00"}, {"1", "/", "    /  ", ""},
  };
  for (const TCase& c : months) {
    SetStyle(c.Style, c.Sep);
    AnsiString month;
    form->ToStandardMonth(c.Text, month);
    EXPECT_EQ(month, c.Date) << "style " << c.Style << " '" << c.Text << "'";
  }
}

TEST_F(BaseGeneDatesTest, ABadDateKeepsTheFocusAndHoldsBackTheFieldsOwnExit) {
  SetStyle("1");
  // The own handlers go on first, so that the hook set by SetDateFields has something to hold back
  // or to run.
  TMaskEdit* date = AddDateEdit("edStart");
  TEdit* other = Add<TEdit>("edOther");
  form->SetDateFields("edStart");
  form->Show();
  // Taking the focus runs the hooked enter handler, after which the edit has the mask of style 1.
  // The entry also leaves "edStart enter" in Calls, hence the clearing before the move below.
  date->SetFocus();
  EXPECT_EQ(date->EditMask(), "9999/99/99;1; ");
  date->SetText("2003/13/45");
  form->Calls.clear();

  // Moving the focus away fires the form's exit check. Month 13 fails it, so the focus goes back
  // to the date, CheckFailed stays set and E;000005 is logged.
  other->SetFocus();
  EXPECT_EQ(form->ActiveControl(), date);
  EXPECT_TRUE(form->CheckFailed);
  EXPECT_NE(form->CodesLog.find("E;000005"), std::string::npos) << form->CodesLog;
  // Only the exit is counted here, since giving the focus back may enter the field again and add
  // other notes.
  EXPECT_EQ(std::count(form->Calls.begin(), form->Calls.end(), "edStart exit"), 0) << "no own exit after a bad date";

  date->SetText("2003/07/15");
  form->Calls.clear();
  // With a real date the same move succeeds. CheckFailed is reset, and the field's own exit
  // handler runs exactly once.
  other->SetFocus();
  EXPECT_EQ(form->ActiveControl(), other);
  EXPECT_FALSE(form->CheckFailed);
  EXPECT_EQ(form->Calls, std::vector<AnsiString>{"edStart exit"});

  // The blank mask alone is no date and passes.
  form->Calls.clear();
  date->SetFocus();
  date->SetText("");
  other->SetFocus();
  EXPECT_EQ(form->ActiveControl(), other);
  EXPECT_EQ(form->Calls, (std::vector<AnsiString>{"edStart enter", "edStart exit"}));
}

TEST_F(BaseGeneDatesTest, APanelWithABadEndDateKeepsTheFocus) {
  SetStyle("1");
  auto* panel = Add<TSelectPanel>("splDate");
  TEdit* other = Add<TEdit>("edOther");
  form->SetDateFields("splDate");
  // Naming a panel in the date list also turns it into a date panel, so the caller need not set
  // its value type or date type.
  EXPECT_EQ(panel->ValueType, vt_Date);
  EXPECT_EQ(panel->DateType, dt_YYYYMMDD);
  form->Show();
  panel->edBegin->SetFocus();
  EXPECT_EQ(panel->EditMask(), "9999/99/99;1; ");
  // The empty start date passes, so the failure below can come only from the end date.
  panel->edBegin->SetText("");
  panel->edFinal->SetText("2024/02/30");

  // 2024 is a leap year: February 30 does not exist, while February 29, typed further down,
  // passes. The focus must land on the end edit, the one with the bad date, and not on the panel's
  // first edit.
  other->SetFocus();
  EXPECT_EQ(form->ActiveControl(), panel->edFinal);
  EXPECT_TRUE(form->CheckFailed);
  EXPECT_NE(form->CodesLog.find("E;000005"), std::string::npos) << form->CodesLog;

  panel->edFinal->SetText("2024/02/29");
  other->SetFocus();
  EXPECT_EQ(form->ActiveControl(), other);
  EXPECT_FALSE(form->CheckFailed);
}

TEST_F(BaseGeneDatesTest, EnteringAPlainEditGivesTheBlankDateOnlyWhenItIsEmpty) {
  SetStyle("2", "-");
  TEdit* plain = Add<TEdit>("edPlain");
  // The second argument is true when a control is entered and false when it is left. Entering
  // fills an empty edit with the blank date, here two spaces, two spaces and four spaces split by
  // "-". A text already there is kept.
  EXPECT_TRUE(form->CheckDateControl(plain, true));
  EXPECT_EQ(plain->Text(), "  -  -    ");
  plain->SetText("07-15-2003");
  EXPECT_TRUE(form->CheckDateControl(plain, true));
  EXPECT_EQ(plain->Text(), "07-15-2003");
  EXPECT_TRUE(form->CheckDateControl(plain, false));

  TMaskEdit* masked = Add<TMaskEdit>("edMasked");
  // This is the mask that style 2 gives with "-", set here by hand. Entering the edit must not
  // clear the date typed under it.
  masked->SetEditMask("99-99-9999;1; ");
  masked->SetText("07-15-2003");
  EXPECT_TRUE(form->CheckDateControl(masked, true));
  EXPECT_EQ(masked->Text(), "07-15-2003");
}

TEST_F(BaseGeneDatesTest, OnlyPanelsAndEditsCanBeChecked) {
  TCheckBox* box = Add<TCheckBox>("chkOther");
  // A check box and a null control are both refused with a dialog instead of a crash, which makes
  // the two dialogs counted below. The first one lists the accepted classes after a carriage
  // return.
  EXPECT_FALSE(form->CheckDateControl(box, false));
  EXPECT_FALSE(form->CheckDateControl(nullptr, true));
  ASSERT_EQ(driver.Dialogs.size(), 2u);
  EXPECT_NE(driver.Dialogs[0].Text.find("\rTSelectPanel, TMaskedit, TEdit"), std::string::npos);
}

TEST_F(BaseGeneDatesTest, DateFieldsAreHookedOnceAndThePrintDateStays) {
  SetStyle("1");
  // The print date edit comes from the form's own resource, so it is looked up by name and only
  // given handlers to watch.
  TMaskEdit* printDate = WithOwnHandlers(As<TMaskEdit>(form->FindComponent("edPrintDate")));
  TMaskEdit* start = AddDateEdit("edStart");
  TEdit* other = Add<TEdit>("edOther");
  // The same name with spaces around it is the same field. The list keeps one trimmed entry.
  form->SetDateFields("edPrintDate");
  form->SetDateFields(" edPrintDate ");
  EXPECT_EQ(form->DateFieldList, "edPrintDate");
  // The print date is appended although the new list leaves it out. The repeated edStart stays in
  // the text but must be hooked once: a second hooking would save the form's own hook as the
  // field's handler and lose the real one.
  form->SetDateFields("edStart, edStart");
  EXPECT_EQ(form->DateFieldList, "edStart, edStart,edPrintDate");
  EXPECT_EQ(start->OnExit, form->OnDateFieldExit);
  EXPECT_EQ(printDate->OnExit, form->OnDateFieldExit);

  form->Show();
  // The print date lies on the system page.
  As<TPageControl>(form->FindComponent("pgOption"))->SetActivePageIndex(1);
  // The focus starts on a field without date handling and Calls is cleared, so the loop notes
  // complete visits only: one enter and one exit for each field.
  other->SetFocus();
  form->Calls.clear();
  for (TMaskEdit* edit : {start, printDate}) {
    edit->SetFocus();
    other->SetFocus();
  }
  EXPECT_EQ(form->Calls,
            (std::vector<AnsiString>{"edStart enter", "edStart exit", "edPrintDate enter", "edPrintDate exit"}));

  // A new list without the print date gives the old fields their own handlers back.
  form->SetDateFields("edPrintDate");
  // Leaving edStart out of the new list releases it, and its exit event equals a freshly bound own
  // handler again. The print date remains hooked.
  EXPECT_EQ(start->OnExit, TNotifyEvent::Bind<&TDateForm::OwnExit>(form));
  EXPECT_EQ(printDate->OnExit, form->OnDateFieldExit);
}

TEST_F(BaseGeneDatesTest, TheDatePickerStartsFromTheShownDateAndKeepsTheTextWithoutAnAnswer) {
  AnsiString result;
  // Without a picker service the call just hands back the text it was given.
  form->ShowDatePicker("2003/07/15", result);
  EXPECT_EQ(result, "2003/07/15") << "no picker service";

  auto* picker = new TPickerService;
  form->F2WindowService = Variant(static_cast<IDispatch*>(picker));
  form->CompanyDB = "DEMO";
  // The half day puts the clock at noon on 2024-01-15. Cases whose text holds no valid date must
  // start the picker from that day, 20240115.
  SetClock([] { return EncodeDate(2024, 1, 15) + 0.5; });
  struct TCase {
    const char* Style;
    const char* Text;
    const char* Answer;
    const char* Initial;
    bool Roc;
    const char* Result;
  };
  // Initial is what the picker must be asked to start from, and Result is its answer in the user's
  // style. In style 3 "15/07/2003" asks for 20030715, and the answer 20240301 becomes
  // "01/03/2024". A blank answer keeps the old text, even the impossible "2003/02/30". Year 92 is
  // filled with a space in style 4 and with a zero in style 5.
  const TCase cases[] = {
      {"3", "15/07/2003", "20240301", "20030715", false, "01/03/2024"},
      {"1", "20030715", "20240301", "20030715", false, "2024/03/01"},
      {"1", "    /  /  ", "20240301", "20240115", false, "2024/03/01"},
      {"1", "2003/02/30", " ", "20240115", false, "2003/02/30"},
      {"4", "92/07/15", "20030716", "20030715", true, " 92/07/16"},
      {"4", "113/01/15", "20240116", "20240115", true, "113/01/16"},
      {"5", "092/07/15", "20030716", "20030715", true, "092/07/16"},
  };
  for (const TCase& c : cases) {
    SetStyle(c.Style);
    picker->Answer = c.Answer;
    form->ShowDatePicker(c.Text, result);
    // The request carries three values in a fixed order: whether years count from 1911, the start
    // date and the company database.
    EXPECT_EQ(picker->Request[0].AsBoolean(), c.Roc) << c.Text;
    EXPECT_EQ(picker->Request[1].AsString(), c.Initial) << c.Text;
    EXPECT_EQ(picker->Request[2].AsString(), "DEMO");
    EXPECT_EQ(result, c.Result) << c.Text;
  }
  // The clock is shared by the whole program, so it has to be put back or later tests would run on
  // the fixed day.
  ResetClock();
}

TEST_F(BaseGeneDatesTest, AStyle4PickedDateFitsTheStyle4MaskAndReadsBack) {
  SetStyle("4");
  TMaskEdit* edit = Add<TMaskEdit>("edDate");
  // Entering is the only step here that can give the edit its mask, so it has to come before the
  // texts are set.
  form->CheckDateControl(edit, true);
  // The mask has three places for the year. The leading space of " 92/07/16" fills the first one;
  // without it the digits would not line up with the separators.
  for (const char* shown : {" 92/07/16", "113/01/16"}) {
    edit->SetText(shown);
    EXPECT_EQ(edit->Text(), shown);
    EXPECT_TRUE(form->CheckDateControl(edit, false)) << shown;
  }
  // The edit still holds the last text of the loop, "113/01/16", and 113 + 1911 is 2024.
  EXPECT_EQ(Standard(edit->Text()), "20240116");
}
