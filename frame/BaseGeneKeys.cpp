// The keyboard, the option pages and the F2 lookups every option form shares.
#include <algorithm>

#include "frame/BaseGeneF.h"
#include "library/CodeConverter.h"
#include "library/F2Button.h"
#include "library/SelectPnl.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/ExtCtrls.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Grids.h"

namespace {
// One slot per value that F2GetData puts in its request, indexes 0 to 18. A slot added there needs
// this raised too, or the write falls outside the array.
constexpr int DataPickSize = 19;
// Without AllColumns a picked row gives the list at most its first four values.
constexpr int LeadingColumns = 4;

// Climbs from the control itself through its parents, so a panel passed in is its own answer. A
// null control gives null.
TSelectPanel* OwningPanel(TControl* control) {
  for (TControl* c = control; c; c = c->Parent())
    if (auto* panel = As<TSelectPanel>(c)) return panel;
  return nullptr;
}

// The texts of one picked row: an array gives its values, anything else is one value.
std::vector<AnsiString> RowTexts(const Variant& row, bool allColumns) {
  std::vector<AnsiString> texts;
  if (!row.IsArray()) {
    texts.push_back(VarToStr(row));
    return texts;
  }
  // Runs over the bounds the array itself reports, so an array based at 1 reads as well as one
  // based at 0.
  for (int i = row.LowBound(); i <= row.HighBound(); ++i) {
    // The test comes before the push: of six values, the first four are kept and the loop ends on
    // the fifth.
    if (!allColumns && static_cast<int>(texts.size()) == LeadingColumns) break;
    texts.push_back(VarToStr(row[i]));
  }
  return texts;
}

// The separator goes between texts and not after the last: "A" and "B" with "-" give "A-B". No
// texts give an empty string.
AnsiString JoinTexts(const std::vector<AnsiString>& texts, const AnsiString& separator) {
  AnsiString joined;
  for (size_t i = 0; i < texts.size(); ++i) joined += (i ? separator : AnsiString()) + texts[i];
  return joined;
}

// An answer of several rows is an array of row arrays; one row is the row's values.
const Variant& FirstRow(const Variant& answer) {
  if (answer.IsArray() && answer.HighBound() >= answer.LowBound() && answer[answer.LowBound()].IsArray())
    return answer[answer.LowBound()];
  return answer;
}
}  // namespace

void TfrmBaseGene::FormKeyDown(TObject*, uint16_t& key, TShiftState shift) {
  switch (key) {
    case VK_ESCAPE:
      Close();
      return;
    case VK_F1:
      CallHelp();
      return;
    case VK_F2:
      F2Lookup(VK_F2, ActiveControl());
      return;
    default:
      break;
  }
  // Paging needs Ctrl: with Tab or Page Down it goes forward, with Shift+Tab or Page Up back.
  if (!shift.Contains(ssCtrl)) return;
  const bool previous = (key == VK_TAB && shift.Contains(ssShift)) || key == VK_PRIOR;
  const bool next = (key == VK_TAB && !shift.Contains(ssShift)) || key == VK_NEXT;
  if (!previous && !next) return;
  // When next is false, previous must be true here, so the one flag gives the direction.
  if (auto* pages = As<TPageControl>(FindComponent("pgOption"))) pages->SelectNextPage(next);
  // Cleared even when the form has no pgOption, so that the focused control does not act on the
  // page key as well.
  key = 0;
}

// Turns Enter into a move: to the next cell in a grid, to the next control on a page, and from a
// page's last control to the next page. A key set to 0 is used up; a return before that leaves
// Enter to the control.
void TfrmBaseGene::FormKeyPress(TObject*, char& key) {
  if (key != '\r') return;
  TWinControl* active = ActiveControl();
  if (auto* grid = As<TDrawGrid>(active)) {
    key = 0;
    if (grid->Col() < grid->ColCount() - 1) {
      grid->SetCol(grid->Col() + 1);
      return;
    }
    // On the last row a new one is added first, because MoveTo below needs a row to go to. With 3
    // rows and Row 2, the count becomes 4 and the cell moves to row 3, at the first column that is
    // not fixed.
    if (grid->Row() == grid->RowCount() - 1) grid->SetRowCount(grid->RowCount() + 1);
    grid->MoveTo(grid->FixedCols(), grid->Row() + 1);
    return;
  }
  auto* memo = As<TCustomMemo>(active);
  // CaretPos counts lines from 0, so Enter still breaks the line in the memo's first two lines;
  // from the third on it moves the focus.
  const bool memoTopLines = memo && memo->CaretPos().Y < 2;
  if (memoTopLines) return;
  key = 0;
  // A grid that got past the TDrawGrid branch goes on to the next control even when it is listed
  // as a page end.
  if (!IsPageEndControl(active) || As<TCustomGrid>(active)) {
    SelectNext(active, true, true);
    return;
  }
  auto* pages = As<TPageControl>(FindComponent("pgOption"));
  if (!pages || !pages->ActivePage()) return;
  // The last page has no next one: Enter there stays where it is.
  TTabSheet* following = pages->FindNextPage(pages->ActivePage(), true, true);
  // FindNextPage wraps round, so from the last page it finds an earlier one. Comparing the indexes
  // catches this: from page 2 of 0 to 2 it finds page 0, and 0 > 2 is false.
  if (following && following->PageIndex() > pages->ActivePage()->PageIndex()) pages->SelectNextPage(true);
}

// PageEndControls is searched for a whole panel or radio group, while the focus sits on a part
// inside it, so the part is first traded for its owner.
bool TfrmBaseGene::IsPageEndControl(TControl* control) const {
  if (!control) return false;
  TControl* listed = control;
  // edBegin is left out on purpose of the test: it stays itself, so Enter there moves on inside
  // the panel instead of turning the page.
  if (TSelectPanel* panel = OwningPanel(control); panel && (control == panel->edFinal || control == panel->ListBox))
    listed = panel;
  else if (control->Parent() && control->Parent()->Is<TRadioGroupBase>())
    listed = control->Parent();
  return std::find(PageEndControls.begin(), PageEndControls.end(), listed) != PageEndControls.end();
}

void TfrmBaseGene::WMF2Key(TMessage& message) {
  if (TWinControl* control = F2KeyControl(*this, message)) F2Lookup(VK_F2, control);
}

// Serves edPrintDate alone; any other control just gets the focus. On a form without edPrintDate,
// FindComponent gives null, which no control here equals, so the lookup ends there too.
void TfrmBaseGene::F2Lookup(uint16_t, TWinControl* control) {
  if (!control) return;
  if (control->CanFocus()) control->SetFocus();
  if (control != FindComponent("edPrintDate")) return;
  AnsiString picked;
  ShowDatePicker(control->Text(), picked);
  // An empty pick leaves the field's text as it was.
  if (!picked.empty()) control->SetText(picked);
}

// Packs the lookup into one array whose slots are fixed by position, and calls the F2 service with
// it. Callers read the outcome from result alone, so they must test it for being empty.
void TfrmBaseGene::F2GetData(const AnsiString& table, const AnsiString& key, const Variant& params,
                             const AnsiString& startText, bool multi, Variant& result) {
  // Without a service the result is emptied, so that a value left in it by the caller is not taken
  // for a pick.
  if (F2WindowService.IsEmpty() || F2WindowService.IsNull()) {
    result = Variant();
    return;
  }
  Variant request = Variant::CreateArray({{0, DataPickSize - 1}});
  request[0] = Variant(table);
  request[1] = Variant(key);
  // The caller's params and start text go out through RecoverDataString; the answer comes back
  // through ConvertDataString when Translated is set.
  request[2] = QxConverter->RecoverDataString(params);
  request[3] = Variant(multi);
  request[4] = QxConverter->RecoverDataString(Variant(startText));
  request[5] = Variant(CompanyID);
  request[6] = Variant(CompanyDB);
  request[7] = Variant(static_cast<int32_t>(Handle()));
  request[8] = Variant(int32_t(1));
  request[9] = Variant(false);
  request[10] = Variant(ProductID);
  for (int i = 11; i <= 13; ++i) request[i] = Variant(AnsiString());
  request[14] = Variant(BaseLimited);
  request[15] = Variant(RightsFlag8);
  request[16] = Variant(RightsFlag7);
  request[17] = HostApp;
  request[18] = Variant(UserID);
  result = F2WindowService.Call("F2GetData", {request});
  if (Translated) result = QxConverter->ConvertDataString(result);
}

// Runs a lookup for one part of a select panel. The list box asks for several rows and appends
// them to what it holds; edBegin or edFinal asks for one row and has its text replaced.
void TfrmBaseGene::ShowF2ForSelectPanel(TWinControl* control, const AnsiString& table, const AnsiString& key,
                                        const Variant& params, const AnsiString& startText, bool allColumns) {
  TSelectPanel* panel = OwningPanel(control);
  // The panel itself, or some other child of it, is refused as well, because the part decides how
  // the answer is used.
  const bool isPart = panel && (control == panel->ListBox || control == panel->edBegin || control == panel->edFinal);
  if (!isPart) {
    ShowMessageDialog(LangText("sBBM", "同学, 你吗帮帮忙, 这个 Procedure 是专门给TSelectPanel元件用的!"), mtError,
                      TMsgDlgButtons{mbOK});
    return;
  }
  Variant answer;
  if (control == panel->ListBox) {
    F2GetData(table, key, params, startText, true, answer);
    // Anything but an array means there are no rows to add, and the list stays as it is.
    if (!answer.IsArray()) return;
    for (int i = answer.LowBound(); i <= answer.HighBound(); ++i) {
      std::vector<AnsiString> row = RowTexts(answer[i], allColumns);
      // With UseDiscard the row's texts become one column joined by Discard: "A1" and "Bolt" with
      // "-" are added as the single text "A1-Bolt".
      if (panel->UseDiscard) row = {JoinTexts(row, panel->Discard)};
      panel->ListBox->AddItem(row);
    }
    return;
  }
  F2GetData(table, key, params, startText, false, answer);
  if (answer.IsEmpty()) return;
  const std::vector<AnsiString> values = RowTexts(FirstRow(answer), allColumns);
  if (panel->UseDiscard)
    control->SetText(JoinTexts(values, panel->Discard));
  else
    control->SetText(answer.IsArray() ? values.front() : VarToStr(answer));
}

// Builds the help id from the program code and asks the host to show it. "XYZR05" has R at its
// fourth place and gives "1", "2", "05" and "0000", so "12050000" goes out with "XYZ". In
// "XYZAB05" the A gives "6" and the B after it "3", so the id is "63050000". False means the code
// has no help id.
bool TfrmBaseGene::CallHelp() {
  // The fourth character is read just below, so a shorter code must stop here.
  if (ProgramCode.size() < 4) return false;
  const char c = UpperCase(ProgramCode.substr(3, 1))[0];
  AnsiString id = "1";
  char n = c;
  if (c == 'A' || c == 'M') {
    id = c == 'A' ? "6" : "8";
    // A code that ends at the A or M gives a zero character, which matches neither B nor R, so the
    // method returns false.
    n = ProgramCode.size() >= 5 ? UpperCase(ProgramCode.substr(4, 1))[0] : '\0';
  }
  if (n == 'B')
    id += "3";
  else if (n == 'R')
    id += "2";
  else
    return false;
  id += ProgramCode.substr(ProgramCode.size() - 2) + "0000";
  HostApp.Call("CallHelp", {VarArrayOf({Variant(ProgramCode.substr(0, 3)), Variant(id)})});
  return true;
}

void TfrmBaseGene::pgOptionChange(TObject* sender) {
  auto* pages = As<TPageControl>(sender);
  TTabSheet* page = pages ? pages->ActivePage() : nullptr;
  if (!page) return;
  // Tries the tab orders from 0 upwards and stops at the first enabled control. If order 0 is
  // disabled, order 1 is tried; an order that no child has ends the search without moving the
  // focus.
  for (int order = 0;; ++order) {
    TWinControl* found = nullptr;
    for (int i = 0; i < page->ControlCount() && !found; ++i)
      if (auto* child = As<TWinControl>(page->Controls(i)); child && child->TabOrder() == order) found = child;
    if (!found) return;
    if (!found->Enabled()) continue;
    // The focus belongs in a part of the panel: the first edit when it works as a range, otherwise
    // the list.
    if (auto* panel = As<TSelectPanel>(found))
      found = IsPanelRange(panel) ? static_cast<TWinControl*>(panel->edBegin) : panel->ListBox;
    if (found->CanFocus()) found->SetFocus();
    return;
  }
}

// Runs the exit check of the focused field before the page changes. The check reports through
// CheckFailed, and a failure keeps the page where it is.
void TfrmBaseGene::pgOptionChanging(TObject*, bool& allowChange) {
  TWinControl* active = ActiveControl();
  // The exit handler to run is the panel's, while the focus is on one of its parts.
  if (TSelectPanel* panel = OwningPanel(active)) active = panel;
  if (!active) return;
  // While Silent is set, ShowMessageDialog shows errors and nothing else. It is cleared on both
  // ways out, or later messages would stay hidden.
  Silent = true;
  // A failure left from an earlier check would otherwise block this page change.
  CheckFailed = false;
  try {
    active->OnExit(active);
  } catch (...) {
    Silent = false;
    throw;
  }
  Silent = false;
  allowChange = !CheckFailed;
  if (!allowChange) return;
  // The field was checked just now; the page change must not check it a
  // second time as the focus leaves it, so it hands the focus to its page
  // with its exit handler held back.
  auto* page = As<TTabSheet>(active->Parent());
  for (TWinControl* p = active->Parent(); p && !page; p = p->Parent()) page = As<TTabSheet>(p);
  if (!page || !page->CanFocus()) return;
  // The handler is put back after the focus has moved and also when SetFocus throws; without that
  // the field would lose its check for good.
  const TNotifyEvent exitHandler = active->OnExit;
  active->OnExit = TNotifyEvent();
  try {
    page->SetFocus();
  } catch (...) {
    active->OnExit = exitHandler;
    throw;
  }
  active->OnExit = exitHandler;
}

void TfrmBaseGene::tsOption2Show(TObject*) {
  if (SystemPageLaidOut) return;
  // Set before the layout runs, so showing the page again leaves positions and sizes alone.
  SystemPageLaidOut = true;
  LayoutSystemPage();
}

void TfrmBaseGene::LayoutSystemPage() {
  if (auto* page = As<TControl>(FindComponent("tsOption2"))) {
    // Assign copies the form's font into the page's own, so the size set next does not change the
    // form.
    page->Font()->Assign(Font());
    page->Font()->SetSize(9);
  }
  // Raises a form that is too small to 110 by 315 and leaves a larger one as it is.
  if (Height() < 110) SetHeight(110);
  if (Width() < 315) SetWidth(315);
  if (auto* label = As<TLabel>(FindComponent("lblToday"))) {
    label->SetLeft(8);
    label->SetTop(12);
    label->SetAutoSize(true);
  }
  if (auto* edit = As<TControl>(FindComponent("edPrintDate"))) edit->SetBounds(60, 8, 85, edit->Height());
  if (auto* button = As<TF2Button>(FindComponent("btnPrintDate"))) button->SetAutoAlign(button->AutoAlign());
}

void TfrmBaseGene::CMFocusChanged(TMessage& message) {
  // Kept for ShowMessageDialog, which gives the focus back to this control after an error.
  LastFocused = reinterpret_cast<TWinControl*>(message.LParam);
  DispatchInherited(TQXForm::StaticClass(), message);
}

void TfrmBaseGene::FormResize(TObject*) {
  if (HostWindow) UpdateWindow(HostWindow);
}

void TfrmBaseGene::WMMove(TMessage& message) {
  // The inherited handling comes first, so the form has taken in its move before the host window
  // repaints.
  DispatchInherited(TQXForm::StaticClass(), message);
  if (HostWindow) UpdateWindow(HostWindow);
}
