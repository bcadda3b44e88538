/*
 * Implements the standard controls: labels, edits, memos, combo and list boxes, buttons, check
 * boxes, radio buttons and group boxes. WantsKey says which navigation keys a control claims for
 * itself; KeyDown, KeyPress and KeyUp then act on them, mostly after the base class has had the
 * chance to clear the key. Typing, pasting and deleting in edits and memos end in SetSelText, and
 * CM_TEXTCHANGED leads on to OnChange. Text positions and lengths count bytes, and caret moves go
 * by whole double-byte characters. The painting code shares one canvas state, so a brush set to
 * bsClear for text is set back to bsSolid.
 */
#include "platform/toolkit/StdCtrls.h"

#include <algorithm>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Clipbrd.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/PublishControls.h"

KR_IMPLEMENT_CLASS(TCustomLabel)
KR_IMPLEMENT_CLASS(TLabel)
KR_IMPLEMENT_CLASS(TCustomEdit)
KR_IMPLEMENT_CLASS(TEdit)
KR_IMPLEMENT_CLASS(TCustomMemo)
KR_IMPLEMENT_CLASS(TMemo)
KR_IMPLEMENT_CLASS(TCustomComboBox)
KR_IMPLEMENT_CLASS(TComboBox)
KR_IMPLEMENT_CLASS(TCustomListBox)
KR_IMPLEMENT_CLASS(TListBox)
KR_IMPLEMENT_CLASS(TButtonControl)
KR_IMPLEMENT_CLASS(TButton)
KR_IMPLEMENT_CLASS(TCustomCheckBox)
KR_IMPLEMENT_CLASS(TCheckBox)
KR_IMPLEMENT_CLASS(TRadioButton)
KR_IMPLEMENT_CLASS(TCustomGroupBox)
KR_IMPLEMENT_CLASS(TGroupBox)

namespace {

// Only the ASCII letters change; bytes from 0x80 up pass through, whatever the code page.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The length of the character that ends at byte end of text (1 or 2).
int CharBefore(const AnsiString& text, int end) {
  // The scan has to start at the beginning, because a trail byte can have the value of a lead byte
  // or a letter and cannot be told apart by looking back. With 0x83 as a lead byte, 41 83 41 and
  // end 3 give steps of 1 and 2, so the result is 2. For end 0 the result is still 1, so callers
  // guard against moving below zero.
  int i = 0;
  int last = 1;
  while (i < end) {
    last = IsDBCSLeadByte(static_cast<unsigned char>(text[static_cast<size_t>(i)])) && i + 1 < end ? 2 : 1;
    i += last;
  }
  return last;
}

// Gives 0 at the end of the text, so Delete and Right do nothing there. A lead byte with nothing
// after it counts as one byte.
int CharAt(const AnsiString& text, int at) {
  if (at >= static_cast<int>(text.size())) return 0;
  return IsDBCSLeadByte(static_cast<unsigned char>(text[static_cast<size_t>(at)])) &&
                 at + 1 < static_cast<int>(text.size())
             ? 2
             : 1;
}

void PrepareText(TCanvas& canvas, const TControl& control) {
  // Assign replaces the whole font, colour included, so the grey for a disabled control has to
  // come after it.
  canvas.Font()->Assign(control.Font());
  if (!control.Enabled()) canvas.Font()->SetColor(clGrayText);
}

// The two nested frames take two pixels on each side, so callers draw their contents at least that
// far in.
void SunkenBox(TCanvas& canvas, const TRect& r, TColor face) {
  canvas.Brush()->SetColor(face);
  canvas.FillRect(r);
  canvas.Frame3D(r, clBtnShadow, clBtnHighlight, 1);
  canvas.Frame3D(InflateRect(r, -1, -1), cl3DDkShadow, cl3DLight, 1);
}

// A check or radio mark beside a caption, as both button kinds draw it.
void PaintMarkAndCaption(TCanvas& canvas, const TControl& control, TLeftRight alignment, bool round,
                         TCheckBoxState state, bool focused) {
  canvas.Brush()->SetColor(control.Color());
  canvas.FillRect(control.ClientRect());
  int box = 13;
  int top = (control.Height() - box) / 2;
  // The alignment is that of the caption: taRightJustify puts the caption on the right and the
  // mark at the left edge. In a control 17 high the mark runs from y 2 to 15.
  int left = alignment == taRightJustify ? 0 : control.Width() - box;
  TRect mark = Bounds(left, top, box, box);
  TColor face = control.Enabled() && state != cbGrayed ? clWindow : clBtnFace;
  if (round) {
    canvas.Pen()->SetColor(clBtnShadow);
    canvas.Brush()->SetColor(face);
    canvas.Ellipse(mark.Left, mark.Top, mark.Right, mark.Bottom);
    if (state == cbChecked) {
      canvas.Brush()->SetColor(control.Enabled() ? clWindowText : clGrayText);
      canvas.Pen()->SetColor(canvas.Brush()->Color());
      // Four pixels off each side of the 13 pixel circle leave a dot 5 across.
      canvas.Ellipse(mark.Left + 4, mark.Top + 4, mark.Right - 4, mark.Bottom - 4);
    }
  } else {
    SunkenBox(canvas, mark, face);
    if (state != cbUnchecked) {
      canvas.Pen()->SetColor(state == cbGrayed || !control.Enabled() ? clGrayText : clWindowText);
      canvas.Pen()->SetWidth(2);
      canvas.Polyline({{mark.Left + 3, mark.Top + 6}, {mark.Left + 5, mark.Top + 9}, {mark.Left + 10, mark.Top + 3}});
      // The pen belongs to the canvas, so its width is put back for whatever is drawn next.
      canvas.Pen()->SetWidth(1);
    }
  }
  PrepareText(canvas, control);
  // The text starts four pixels past the mark, at x 17, or ends four pixels before it.
  TRect text = alignment == taRightJustify ? Rect(box + 4, 0, control.Width(), control.Height())
                                           : Rect(0, 0, control.Width() - box - 4, control.Height());
  canvas.Brush()->SetStyle(bsClear);
  canvas.DrawText(control.Caption(), text, DT_SINGLELINE | DT_VCENTER);
  if (focused) {
    // DT_CALCRECT draws nothing and shrinks the copy to the size of the caption, so the focus
    // frame fits the words and not the whole control.
    TRect extent = text;
    canvas.DrawText(control.Caption(), extent, DT_SINGLELINE | DT_CALCRECT);
    // The measured rectangle sits at the top while the caption was drawn centred, so it is moved
    // by half the spare height: 17 less 13 gives 2.
    int shift = (control.Height() - extent.Height()) / 2;
    canvas.DrawFocusRect(InflateRect(OffsetRect(extent, 0, shift), 1, 1));
  }
  canvas.Brush()->SetStyle(bsSolid);
}

}  // namespace

// Finds the first single ampersand and compares the character after it without regard to ASCII
// case. A doubled ampersand is a literal one and is skipped as a pair, so in "Save && E&xit" only
// x matches. Writing the bound as i + 1 < size leaves out a trailing ampersand and holds for an
// empty caption, where size - 1 would wrap round.
bool IsAccel(char key, const AnsiString& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return UpperAscii(caption[i + 1]) == UpperAscii(key);
  }
  return false;
}

// TCustomLabel

TCustomLabel::TCustomLabel(TComponent* owner) : TControl(owner) { SetBounds(0, 0, 65, 17); }

// The label does not own the control it points to. It asks to be told when that control is freed,
// and Notification then clears the pointer; the request to the former control is withdrawn first.
void TCustomLabel::SetFocusControl(TWinControl* value) {
  if (value == focusControl_) return;
  if (focusControl_) RemoveFreeNotification(focusControl_);
  focusControl_ = value;
  if (value) FreeNotification(value);
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
  TControl::Notification(component, operation);
}

void TCustomLabel::SetAlignment(TAlignment value) {
  alignment_ = value;
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool value) {
  if (value == autoSize_) return;
  autoSize_ = value;
  // Turning AutoSize off leaves the label at its present size, as AdjustBounds then returns at
  // once.
  AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool value) {
  if (value == wordWrap_) return;
  wordWrap_ = value;
  AdjustBounds();
}

void TCustomLabel::Loaded() {
  TControl::Loaded();
  // Property setters called during loading left the size alone because of csLoading, so the label
  // is measured once here, when all of them have their values.
  AdjustBounds();
}

void TCustomLabel::AdjustBounds() {
  if (!autoSize_ || ComponentState().Contains(csLoading)) return;
  AnsiString text = Caption();
  // An empty caption, or a lone ampersand that would show as nothing, is measured as a space so
  // that the label keeps the height of one line.
  if (text.empty() || (ShowAccelChar && text == "&")) text += ' ';
  // Measuring on the canvas of a scratch bitmap needs no window of the label's own.
  TBitmap scratch;
  TCanvas& canvas = *scratch.Canvas();
  canvas.Font()->Assign(Font());
  // With word wrap the width is given and only the height follows the text; without it both are
  // measured.
  TRect r = Rect(0, 0, wordWrap_ ? Width() : 0, 0);
  uint32_t flags = DT_CALCRECT | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE) | (ShowAccelChar ? 0 : DT_NOPREFIX);
  canvas.DrawText(text, r, flags);
  int width = wordWrap_ ? Width() : r.Width();
  // A right-justified label keeps its right edge: at Left 100 and Width 65, a new width of 40
  // moves Left to 125.
  int left = alignment_ == taRightJustify ? Left() + Width() - width : Left();
  SetBounds(left, Top(), width, r.Height());
}

void TCustomLabel::Paint(TCanvas& canvas) {
  if (!Transparent) {
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(ClientRect());
  }
  PrepareText(canvas, *this);
  canvas.Brush()->SetStyle(bsClear);
  uint32_t flags = alignment_ == taCenter ? DT_CENTER : alignment_ == taRightJustify ? DT_RIGHT : DT_LEFT;
  flags |= wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE;
  if (!ShowAccelChar) flags |= DT_NOPREFIX;
  TRect r = ClientRect();
  // DrawText centres vertically only for a single line, so the text is measured and its top moved
  // instead. For a height of 40 and a text height of 13 the spare 27 gives a top of 13 for
  // tlCenter and 27 for tlBottom.
  if (Layout != tlTop) {
    TRect extent = r;
    canvas.DrawText(Caption(), extent, flags | DT_CALCRECT);
    int offset = r.Height() - extent.Height();
    r.Top += Layout == tlCenter ? offset / 2 : offset;
  }
  canvas.DrawText(Caption(), r, flags);
  canvas.Brush()->SetStyle(bsSolid);
}

void TCustomLabel::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      AdjustBounds();
      break;
    case CM_DIALOGCHAR:
      // A label cannot take the focus itself, so its accelerator moves the focus to the linked
      // control. Result 1 reports the key as used, and it stays untouched when the linked control
      // cannot take the focus.
      if (focusControl_ && Enabled() && ShowAccelChar && IsAccel(static_cast<char>(message.WParam), Caption()) &&
          focusControl_->CanFocus()) {
        focusControl_->SetFocus();
        message.Result = 1;
      }
      break;
    default:
      TControl::DefaultHandler(message);
  }
}

// TCustomEdit

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  // Colour, ParentColor and TabStop set here are the defaults that EditMembers publishes; change
  // both together.
  SetColor(clWindow);
  SetParentColor(false);
  TabStop = true;
  ControlStyle.Include(csFocusOnClick);
}

AnsiString TCustomEdit::ApplyCharCase(const AnsiString& text) const {
  if (charCase_ == ecNormal) return text;
  AnsiString result = text;
  for (size_t i = 0; i < result.size(); ++i) {
    // Both bytes of a double-byte character are passed over, because the second can have the value
    // of an ASCII letter. The length never changes, so positions in the text stay valid.
    if (IsDBCSLeadByte(static_cast<unsigned char>(result[i]))) {
      ++i;
      continue;
    }
    result[i] = charCase_ == ecUpperCase ? UpperAscii(result[i]) : LowerAscii(result[i]);
  }
  return result;
}

void TCustomEdit::SetText(const AnsiString& value) {
  // The selection is reset before the text is set, since the old one may lie past the end of the
  // new text and an OnChange handler may ask for it.
  selStart_ = 0;
  selLength_ = 0;
  TWinControl::SetText(ApplyCharCase(value));
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
  if (value == charCase_) return;
  charCase_ = value;
  // This goes past TCustomEdit::SetText to keep the caret and selection, which still fit because
  // changing case keeps the length.
  TWinControl::SetText(ApplyCharCase(Text()));
}

void TCustomEdit::SetSelStart(int value) {
  // Setting the start drops the selection, so a caller who wants one sets SelStart first and
  // SelLength after it.
  selStart_ = std::clamp(value, 0, static_cast<int>(EditText().size()));
  selLength_ = 0;
  Invalidate();
}

void TCustomEdit::SetSelLength(int value) {
  // The length is cut at the end of the text: with 5 bytes and a start of 3, a request for 10
  // gives 2.
  selLength_ = std::clamp(value, 0, static_cast<int>(EditText().size()) - selStart_);
  Invalidate();
}

AnsiString TCustomEdit::SelText() const {
  return EditText().substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
}

// Replaces the selection, or inserts at the caret when there is none, and puts the caret behind
// the new text: "abcdef" with start 2 and length 2 becomes "abXef" for "X", with the caret at 3.
// ReadOnly and MaxLength are not looked at here; the keyboard and clipboard methods check them
// before they call.
void TCustomEdit::SetSelText(const AnsiString& value) {
  AnsiString text = EditText();
  text.replace(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_), value);
  int caret = selStart_ + static_cast<int>(value.size());
  selStart_ = caret;
  selLength_ = 0;
  // Modified and the caret are set before the text, so that an OnChange handler finds them up to
  // date.
  Modified = true;
  TWinControl::SetText(text);
  // The handler may have set another text, which resets or shortens what the caret refers to, so
  // it is placed again within the text as it is now.
  selStart_ = std::min(caret, static_cast<int>(EditText().size()));
}

void TCustomEdit::SelectAll() {
  selStart_ = 0;
  selLength_ = static_cast<int>(EditText().size());
}

void TCustomEdit::CopyToClipboard() {
  // Text masked by PasswordChar is not given to the clipboard, and neither is an empty selection,
  // which would wipe out what the clipboard holds.
  if (!PasswordChar && selLength_ > 0) Clipboard()->SetAsText(SelText());
}

void TCustomEdit::CutToClipboard() {
  if (PasswordChar || ReadOnly || selLength_ == 0) return;
  Clipboard()->SetAsText(SelText());
  SetSelText(AnsiString());
}

void TCustomEdit::PasteFromClipboard() {
  if (ReadOnly) return;
  AnsiString text = Clipboard()->AsText();
  // A single-line edit takes only what comes before the first line break; without a break,
  // find_first_of gives npos and the whole text is kept.
  if (!Is<TCustomMemo>()) text = text.substr(0, text.find_first_of("\r\n"));
  if (MaxLength > 0) {
    // The selection is about to be replaced, so its bytes count as free: MaxLength 10 with 8 bytes
    // of text and 3 selected leaves room for 5. Of a text made of two-byte characters 4 bytes
    // would then be pasted.
    int room = std::max(0, MaxLength - (static_cast<int>(EditText().size()) - selLength_));
    // Whole characters only.
    int fits = 0;
    while (fits < static_cast<int>(text.size()) && fits + CharAt(text, fits) <= room) fits += CharAt(text, fits);
    text.resize(static_cast<size_t>(fits));
  }
  // Nothing left to paste must not reach SetSelText, which would delete the selection.
  if (!text.empty()) SetSelText(ApplyCharCase(text));
}

void TCustomEdit::Change() { OnChange(this); }

void TCustomEdit::DoEnter() {
  if (AutoSelect) SelectAll();
  TWinControl::DoEnter();
}

// The codes from VK_LEFT to VK_DOWN are the four arrows, in the order left, up, right, down.
// Claiming them keeps them from being used to move between controls.
bool TCustomEdit::WantsKey(uint16_t key, TShiftState) const { return key >= VK_LEFT && key <= VK_DOWN; }

void TCustomEdit::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  switch (key) {
    // Ctrl with a letter arrives as the letter's code less 0x40, so Ctrl+C is 3. These cases come
    // before the ReadOnly test because copying is allowed in a read-only edit; cutting and pasting
    // test it themselves.
    case 'C' - 0x40:
      return CopyToClipboard();
    case 'X' - 0x40:
      return CutToClipboard();
    case 'V' - 0x40:
      return PasteFromClipboard();
    default:
      break;
  }
  if (key && !ReadOnly) TypeChar(key);
}

void TCustomEdit::TypeChar(char key) {
  AnsiString text = EditText();
  if (key == '\b') {
    // Without a selection, Backspace selects the whole character before the caret, one or two
    // bytes, and the deletion below then serves both cases.
    if (selLength_ == 0 && selStart_ > 0) {
      int length = CharBefore(text, selStart_);
      selStart_ -= length;
      selLength_ = length;
    }
    if (selLength_ > 0) SetSelText(AnsiString());
    return;
  }
  if (static_cast<unsigned char>(key) < 0x20) return;
  // A double-byte character arrives as two characters; it is typed whole.
  AnsiString typed(1, key);
  // A lead byte is held back until the next call brings its trail byte, and the two are then
  // inserted as one. This keeps half a character out of the text and out of OnChange.
  if (pendingLead_) {
    typed.insert(typed.begin(), pendingLead_);
    pendingLead_ = '\0';
  } else if (IsDBCSLeadByte(static_cast<unsigned char>(key))) {
    pendingLead_ = key;
    return;
  }
  typed = ApplyCharCase(typed);
  // The bytes being replaced are taken off first. A double-byte character that fits only by half
  // is refused: 4 bytes of text plus 2 exceed a MaxLength of 5.
  if (MaxLength > 0 && static_cast<int>(text.size()) - selLength_ + static_cast<int>(typed.size()) > MaxLength) return;
  SetSelText(typed);
}

void TCustomEdit::KeyDown(uint16_t& key, TShiftState shift) {
  // The base class goes first and may set key to zero, which matches none of the cases below. The
  // text is read after it, as a handler may have changed it.
  TWinControl::KeyDown(key, shift);
  AnsiString text = EditText();
  int length = static_cast<int>(text.size());
  switch (key) {
    case VK_INSERT:
      if (shift.Contains(ssCtrl)) CopyToClipboard();
      if (shift.Contains(ssShift)) PasteFromClipboard();
      break;
    case VK_DELETE:
      if (shift.Contains(ssShift)) {
        CutToClipboard();
        break;
      }
      if (ReadOnly) break;
      // Delete without a selection selects the character at the caret; at the end of the text
      // CharAt gives 0 and nothing is deleted.
      if (selLength_ == 0) selLength_ = CharAt(text, selStart_);
      if (selLength_ > 0) SetSelText(AnsiString());
      break;
    case VK_LEFT:
      // With a selection, Left only drops it and stays at its start. The max is needed because
      // CharBefore gives 1 even at position 0.
      selStart_ = selLength_ ? selStart_ : std::max(0, selStart_ - CharBefore(text, selStart_));
      selLength_ = 0;
      break;
    case VK_RIGHT:
      // Right goes to the end of a selection, or else over one whole character.
      selStart_ = selLength_ ? selStart_ + selLength_ : std::min(length, selStart_ + CharAt(text, selStart_));
      selLength_ = 0;
      break;
    case VK_HOME:
      SetSelStart(0);
      break;
    case VK_END:
      SetSelStart(length);
      break;
    default:
      break;
  }
}

void TCustomEdit::DefaultHandler(TMessage& message) {
  // Change hangs on the notification and not on the key handling, so text set by code is reported
  // in the same way as typed text.
  if (message.Msg == CM_TEXTCHANGED) return Change();
  TWinControl::DefaultHandler(message);
}

void TCustomEdit::Paint(TCanvas& canvas) {
  if (BorderStyle == bsSingle)
    SunkenBox(canvas, ClientRect(), Color());
  else
    TWinControl::Paint(canvas);
  PrepareText(canvas, *this);
  // The mask has one character for each byte of the text.
  AnsiString shown = PasswordChar ? AnsiString(Text().size(), PasswordChar) : Text();
  TRect r = InflateRect(ClientRect(), -3, -2);
  canvas.Brush()->SetStyle(bsClear);
  // DT_NOPREFIX shows an ampersand in the text as it is instead of underlining the next letter.
  canvas.DrawText(shown, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  canvas.Brush()->SetStyle(bsSolid);
}

// TCustomMemo

namespace {
// A memo's lines end in CR LF; the empty line after the last line break
// is no line of its own.
std::vector<AnsiString> SplitLines(const AnsiString& text) {
  // "a", CR LF, "b", CR LF gives the two lines "a" and "b"; an empty text gives none, and a single
  // CR LF gives one empty line.
  std::vector<AnsiString> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == AnsiString::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Where line index starts in text; the end of the text for the line after
// a final line break; npos for a line that does not exist.
size_t LineStart(const AnsiString& text, int index) {
  // For "ab", CR LF, "cd" the starts are 0 and 4, and index 2 gives npos. For "ab", CR LF, index 1
  // gives 4, which is the size of the text.
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    size_t end = text.find("\r\n", start);
    if (end == AnsiString::npos) return AnsiString::npos;
    start = end + 2;
  }
  return start;
}

// The lines of a memo, read from and edited in its text as the memo's
// window edits it.
class TMemoStrings : public TStrings {
 public:
  explicit TMemoStrings(TCustomMemo& memo) : memo_(memo) {}
  // Nothing is cached: each call splits the memo's text anew, so it cannot go stale when the text
  // is typed into, but a loop over all lines costs a split for each one.
  int Count() const override { return static_cast<int>(SplitLines(memo_.Text()).size()); }
  AnsiString Strings(int index) const override {
    std::vector<AnsiString> lines = SplitLines(memo_.Text());
    if (index < 0 || index >= static_cast<int>(lines.size())) IndexError(index);
    return lines[static_cast<size_t>(index)];
  }
  void SetStrings(int index, const AnsiString& s) override {
    AnsiString text = memo_.Text();
    std::vector<AnsiString> lines = SplitLines(text);
    if (index < 0 || index >= static_cast<int>(lines.size())) IndexError(index);
    // Only the characters of the line are replaced; its line break, if it has one, stays.
    text.replace(LineStart(text, index), lines[static_cast<size_t>(index)].size(), s);
    memo_.SetText(text);
  }
  void Insert(int index, const AnsiString& s) override {
    AnsiString text = memo_.Text();
    if (index < 0 || index > Count()) IndexError(index);
    size_t start = LineStart(text, index);
    // npos means the last line has no break yet, so one is put before the new line: "ab", CR LF,
    // "cd" with an insert at 2 ends in CR LF, "ef". In the other case the new line brings its own
    // break.
    if (start != AnsiString::npos)
      text.insert(start, s + "\r\n");
    else
      text += "\r\n" + s;
    memo_.SetText(text);
  }
  void Delete(int index) override {
    AnsiString text = memo_.Text();
    if (index < 0 || index >= Count()) IndexError(index);
    size_t start = LineStart(text, index);
    size_t next = LineStart(text, index + 1);
    // When the next line does not exist, the erase runs to the end of the text. The break before
    // the deleted line remains, and SplitLines does not count a line after it.
    text.erase(start, next == AnsiString::npos ? AnsiString::npos : next - start);
    memo_.SetText(text);
  }
  void Clear() override { memo_.SetText(AnsiString()); }

 private:
  TCustomMemo& memo_;
};
}  // namespace

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner), lines_(new TMemoStrings(*this)) {
  SetBounds(0, 0, 185, 89);
  // The edits select everything on entry; in a memo the next key typed would then replace the
  // whole text.
  AutoSelect = false;
}

TCustomMemo::~TCustomMemo() { delete lines_; }

void TCustomMemo::SetLines(TStrings* value) {
  // The contents are copied into the memo's own list, which stays the same object for the memo's
  // whole life, so the caller keeps ownership of value.
  if (value) lines_->Assign(value);
}

TPoint TCustomMemo::CaretPos() const {
  AnsiString before = Text().substr(0, static_cast<size_t>(SelStart()));
  int line = 0;
  size_t lineStart = 0;
  // Each line break before the caret adds a line, counted from 0. With "ab", CR LF, "cde" and the
  // caret at 6, the line is 1, its start is 4, and the column is 2.
  for (size_t at = before.find("\r\n"); at != AnsiString::npos; at = before.find("\r\n", at + 2)) {
    ++line;
    lineStart = at + 2;
  }
  return {static_cast<int>(before.size() - lineStart), line};
}

void TCustomMemo::SetCaretPos(TPoint value) {
  std::vector<AnsiString> lines = SplitLines(Text());
  int offset = 0;
  int line = std::clamp(value.Y, 0, std::max(0, static_cast<int>(lines.size()) - 1));
  for (int i = 0; i < line && i < static_cast<int>(lines.size()); ++i)
    offset += static_cast<int>(lines[static_cast<size_t>(i)].size()) + 2;
  int width = lines.empty() ? 0 : static_cast<int>(lines[static_cast<size_t>(line)].size());
  SetSelStart(offset + std::clamp(value.X, 0, width));
}

bool TCustomMemo::WantsKey(uint16_t key, TShiftState shift) const {
  // When WantReturns is off, Enter is left to the form and can press its default button. Ctrl+Tab
  // is left to it even with WantTabs on.
  if (key == VK_RETURN) return WantReturns;
  if (key == VK_TAB) return WantTabs && !shift.Contains(ssCtrl);
  return TCustomEdit::WantsKey(key, shift);
}

void TCustomMemo::TypeChar(char key) {
  // Enter and Tab are handled before the base class, which drops codes below 0x20. Enter is stored
  // as CR LF, hence the 2 bytes checked against MaxLength.
  if (key == '\r') {
    if (WantReturns && (MaxLength == 0 || static_cast<int>(Text().size()) + 2 <= MaxLength)) SetSelText("\r\n");
    return;
  }
  if (key == '\t') {
    if (WantTabs) SetSelText("\t");
    return;
  }
  TCustomEdit::TypeChar(key);
}

void TCustomMemo::KeyDown(uint16_t& key, TShiftState shift) {
  if (key != VK_UP && key != VK_DOWN) return TCustomEdit::KeyDown(key, shift);
  // For Up and Down the edit's own handling is passed over and the base class called directly, so
  // that a handler still sees the key and can cancel it by clearing it.
  TWinControl::KeyDown(key, shift);
  if (!key) return;
  TPoint caret = CaretPos();
  // Above the first and below the last line SetCaretPos keeps the caret on that line, and on a
  // shorter line it moves the column in to the line's end.
  SetCaretPos({caret.X, caret.Y + (key == VK_DOWN ? 1 : -1)});
}

void TCustomMemo::Paint(TCanvas& canvas) {
  SunkenBox(canvas, ClientRect(), Color());
  PrepareText(canvas, *this);
  TRect r = InflateRect(ClientRect(), -3, -3);
  canvas.Brush()->SetStyle(bsClear);
  canvas.DrawText(Text(), r, (WordWrap ? DT_WORDBREAK : 0) | DT_NOPREFIX);
  canvas.Brush()->SetStyle(bsSolid);
}

// TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner), items_(new TStringList) {
  // The items can be changed through the list without the combo box, so the list reports back for
  // itemIndex_ to be checked.
  items_->OnChange = TNotifyEvent::Bind<&TCustomComboBox::ItemsChanged>(this);
  SetBounds(0, 0, 145, 21);
  SetColor(clWindow);
  SetParentColor(false);
  TabStop = true;
  // csClickEvents is left out, so a mouse click raises no OnClick by itself; UserSelect calls
  // Click when the choice really changes.
  ControlStyle = {csCaptureMouse, csDoubleClicks, csFocusOnClick};
}

TCustomComboBox::~TCustomComboBox() { delete items_; }

TStrings* TCustomComboBox::Items() const { return items_; }

void TCustomComboBox::SetItems(TStrings* value) {
  if (value) items_->Assign(value);
}

void TCustomComboBox::ItemsChanged(TObject*) {
  if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
  Invalidate();
}

void TCustomComboBox::SetItemIndex(int value) {
  // An index outside the list means no selection and clears the text. Unlike UserSelect, this
  // raises neither Click nor Change.
  itemIndex_ = value >= 0 && value < items_->Count() ? value : -1;
  editText_ = itemIndex_ >= 0 ? items_->Strings(itemIndex_) : AnsiString();
  Invalidate();
}

AnsiString TCustomComboBox::Text() const {
  // In the csDropDownList style the text is that of the chosen item and editText_ is not
  // consulted; in the other styles editText_ may be something the list does not hold.
  if (style_ == csDropDownList) return itemIndex_ >= 0 ? items_->Strings(itemIndex_) : AnsiString();
  return editText_;
}

void TCustomComboBox::SetText(const AnsiString& value) {
  Invalidate();
  if (style_ == csDropDownList) {
    // A text that is not in the list leaves no item chosen, and Text then returns an empty string.
    itemIndex_ = items_->IndexOf(value);
    return;
  }
  editText_ = value;
  itemIndex_ = -1;
  for (int i = 0; i < items_->Count(); ++i)
    if (items_->Strings(i) == value) {
      itemIndex_ = i;
      break;
    }
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
  if (value == style_) return;
  style_ = value;
  // The free text is replaced by the item's, so it does not come back when the style is changed
  // again.
  if (style_ == csDropDownList) editText_ = itemIndex_ >= 0 ? items_->Strings(itemIndex_) : AnsiString();
}

bool TCustomComboBox::Sorted() const { return items_->Sorted(); }

void TCustomComboBox::SetSorted(bool value) { items_->SetSorted(value); }

void TCustomComboBox::Clear() {
  items_->Clear();
  itemIndex_ = -1;
  editText_.clear();
}

void TCustomComboBox::SetDroppedDown(bool value) {
  // Ending here when nothing changes keeps DropDown and CloseUp in pairs; Esc on a closed list
  // raises no event.
  if (value == droppedDown_) return;
  droppedDown_ = value;
  if (value)
    DropDown();
  else
    CloseUp();
}

// Raises the events in the order a user's choice does: drop down, click, change, close up. Picking
// the current item gives only the first and the last.
void TCustomComboBox::PickItem(int index) {
  SetDroppedDown(true);
  UserSelect(index);
  SetDroppedDown(false);
}

void TCustomComboBox::UserSelect(int index) {
  // The arrow keys rely on this test: at the first item Up asks for -1, at the last Down asks for
  // the count, and both are ignored.
  if (index < 0 || index >= items_->Count() || index == itemIndex_) return;
  itemIndex_ = index;
  editText_ = items_->Strings(index);
  // Index and text are both set before the events, so handlers see the new choice.
  Click();
  Change();
}

void TCustomComboBox::Change() { OnChange(this); }
void TCustomComboBox::DropDown() { OnDropDown(this); }
void TCustomComboBox::CloseUp() { OnCloseUp(this); }

bool TCustomComboBox::WantsKey(uint16_t key, TShiftState) const {
  // Enter and Esc are claimed only while the list is down, where they close it; otherwise they
  // remain for the form's default and cancel buttons.
  if (key == VK_RETURN || key == VK_ESCAPE) return droppedDown_;
  return key >= VK_LEFT && key <= VK_DOWN;
}

void TCustomComboBox::KeyDown(uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  switch (key) {
    case VK_UP:
      if (shift.Contains(ssAlt)) return SetDroppedDown(!droppedDown_);
      // With nothing chosen, Up picks the first item, as Down does through -1 + 1.
      UserSelect(itemIndex_ < 0 ? 0 : itemIndex_ - 1);
      break;
    case VK_DOWN:
      if (shift.Contains(ssAlt)) return SetDroppedDown(!droppedDown_);
      UserSelect(itemIndex_ + 1);
      break;
    case VK_F4:
      SetDroppedDown(!droppedDown_);
      break;
    case VK_RETURN:
    case VK_ESCAPE:
      SetDroppedDown(false);
      break;
    default:
      break;
  }
}

void TCustomComboBox::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  if (!key || key == '\r' || key == 27) return;
  if (style_ == csDropDownList) {
    // A letter moves to the next item that starts with it.
    int count = items_->Count();
    for (int step = 1; step <= count; ++step) {
      // The search wraps round and tries the current item last. Of 5 items with index 2, step 1
      // gives 8 % 5 = 3; with index -1 it gives 0, because adding count keeps the sum from going
      // negative. With an empty list the loop does not run, so there is no division by zero.
      int index = (itemIndex_ + step + count) % count;
      AnsiString item = items_->Strings(index);
      if (!item.empty() && UpperAscii(item[0]) == UpperAscii(key)) return UserSelect(index);
    }
    return;
  }
  if (key == '\b') {
    // There is no caret here: Backspace takes the last character off, with both its bytes, and
    // typing adds at the end.
    if (!editText_.empty())
      editText_.erase(editText_.size() -
                      static_cast<size_t>(CharBefore(editText_, static_cast<int>(editText_.size()))));
  } else if (static_cast<unsigned char>(key) >= 0x20) {
    if (MaxLength > 0 && static_cast<int>(editText_.size()) >= MaxLength) return;
    editText_ += CharCase == ecUpperCase ? UpperAscii(key) : CharCase == ecLowerCase ? LowerAscii(key) : key;
  } else {
    return;
  }
  // The typed text is looked up again after each change, so ItemIndex points to an item only while
  // the text equals it.
  itemIndex_ = -1;
  for (int i = 0; i < items_->Count(); ++i)
    if (items_->Strings(i) == editText_) itemIndex_ = i;
  Change();
}

void TCustomComboBox::Paint(TCanvas& canvas) {
  SunkenBox(canvas, ClientRect(), Enabled() ? Color() : clBtnFace);
  // At the default width of 145 the button is 17 wide, from x 126 to 143, and the text ends at
  // 124. In a very narrow box it takes no more than half.
  int button = std::min(17, Width() / 2);
  TRect arrow = Rect(Width() - button - 2, 2, Width() - 2, Height() - 2);
  canvas.Brush()->SetColor(clBtnFace);
  canvas.FillRect(arrow);
  canvas.Frame3D(arrow, clBtnHighlight, clBtnShadow, 1);
  int cx = (arrow.Left + arrow.Right) / 2;
  int cy = (arrow.Top + arrow.Bottom) / 2;
  canvas.Brush()->SetColor(Enabled() ? clBtnText : clGrayText);
  canvas.Pen()->SetColor(canvas.Brush()->Color());
  canvas.Polygon({{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
  PrepareText(canvas, *this);
  TRect r = Rect(4, 0, arrow.Left - 2, Height());
  canvas.Brush()->SetStyle(bsClear);
  canvas.DrawText(Text(), r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  canvas.Brush()->SetStyle(bsSolid);
}

// TCustomListBox

TCustomListBox::TCustomListBox(TComponent* owner) : TWinControl(owner), items_(new TStringList) {
  // selected_ holds one flag for each item, and this binding keeps it so: ItemsChanged resizes it
  // whenever the list reports a change.
  items_->OnChange = TNotifyEvent::Bind<&TCustomListBox::ItemsChanged>(this);
  SetBounds(0, 0, 121, 97);
  SetColor(clWindow);
  SetParentColor(false);
  TabStop = true;
  ControlStyle = {csCaptureMouse, csDoubleClicks, csFocusOnClick};
}

TCustomListBox::~TCustomListBox() { delete items_; }

TStrings* TCustomListBox::Items() const { return items_; }

void TCustomListBox::SetItems(TStrings* value) {
  if (value) items_->Assign(value);
}

void TCustomListBox::ItemsChanged(TObject*) {
  // Any change of the items clears all flags, as the old ones no longer match their positions.
  // Only the current item is marked again, after its index has been checked against the new count.
  selected_.assign(static_cast<size_t>(items_->Count()), false);
  if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
  if (itemIndex_ >= 0) selected_[static_cast<size_t>(itemIndex_)] = true;
  Invalidate();
}

void TCustomListBox::SetItemIndex(int value) {
  itemIndex_ = value >= 0 && value < items_->Count() ? value : -1;
  // In multi-select mode the other flags stay, so a caller who wants a single item marked clears
  // them first, as MouseDown and KeyDown do.
  if (!multiSelect_) selected_.assign(static_cast<size_t>(items_->Count()), false);
  if (itemIndex_ >= 0) selected_[static_cast<size_t>(itemIndex_)] = true;
  Invalidate();
}

bool TCustomListBox::Selected(int index) const {
  // Out of range is an error here, while SetItemIndex takes it to mean no selection.
  if (index < 0 || index >= items_->Count()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return selected_[static_cast<size_t>(index)];
}

void TCustomListBox::SetSelected(int index, bool value) {
  if (index < 0 || index >= items_->Count()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  // Without multi-select, marking an item goes through SetItemIndex, which unmarks the former one;
  // unmarking the current item below also resets itemIndex_.
  if (!multiSelect_ && value) return SetItemIndex(index);
  selected_[static_cast<size_t>(index)] = value;
  if (!multiSelect_ && !value && itemIndex_ == index) itemIndex_ = -1;
  Invalidate();
}

int TCustomListBox::SelCount() const {
  // -1 says that counting does not apply to a single-select list; it does not mean an empty
  // selection.
  if (!multiSelect_) return -1;
  return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

void TCustomListBox::SetMultiSelect(bool value) { multiSelect_ = value; }

bool TCustomListBox::Sorted() const { return items_->Sorted(); }

void TCustomListBox::SetSorted(bool value) { items_->SetSorted(value); }

void TCustomListBox::Clear() { items_->Clear(); }

int TCustomListBox::ItemAtPos(TPoint point) const {
  // ItemHeight is tested before the division below. With TopIndex 3 and ItemHeight 16, a Y of 40
  // gives 3 + 2 = 5.
  if (!ClientRect().Contains(point) || ItemHeight <= 0) return -1;
  int index = TopIndex + point.Y / ItemHeight;
  return index < items_->Count() ? index : -1;
}

void TCustomListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  int index = button == mbLeft ? ItemAtPos({x, y}) : -1;
  if (index >= 0) {
    // Ctrl flips one item and keeps the rest; a plain click clears every flag first, since
    // SetItemIndex would leave them in multi-select mode.
    if (multiSelect_ && shift.Contains(ssCtrl)) {
      selected_[static_cast<size_t>(index)] = !selected_[static_cast<size_t>(index)];
      itemIndex_ = index;
    } else {
      selected_.assign(static_cast<size_t>(items_->Count()), false);
      SetItemIndex(index);
    }
    // Click comes with the press, and only when an item was hit, so a click below the last item
    // raises no OnClick.
    Click();
  }
  TWinControl::MouseDown(button, shift, x, y);
}

bool TCustomListBox::WantsKey(uint16_t key, TShiftState) const { return key >= VK_LEFT && key <= VK_DOWN; }

void TCustomListBox::KeyDown(uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  // Starting from the current index, every key but Up and Down ends at the test below, and so does
  // Down on the last item, without a Click.
  int next = itemIndex_;
  if (key == VK_UP) next = std::max(0, itemIndex_ - 1);
  if (key == VK_DOWN) next = std::min(items_->Count() - 1, itemIndex_ + 1);
  if (next == itemIndex_ || next < 0) return;
  selected_.assign(static_cast<size_t>(items_->Count()), false);
  SetItemIndex(next);
  Click();
}

void TCustomListBox::Paint(TCanvas& canvas) {
  SunkenBox(canvas, ClientRect(), Color());
  PrepareText(canvas, *this);
  for (int i = TopIndex; i < items_->Count(); ++i) {
    TRect r = Bounds(2, 2 + (i - TopIndex) * ItemHeight, Width() - 4, ItemHeight);
    // Drawing stops at the first row that would start below the control, so the cost depends on
    // the rows shown and not on the number of items.
    if (r.Top >= Height()) break;
    bool chosen = selected_[static_cast<size_t>(i)];
    canvas.Brush()->SetColor(chosen ? clHighlight : Color());
    canvas.FillRect(r);
    // The font colour is set for every row, because a highlighted row before it left another one
    // on the canvas.
    canvas.Font()->SetColor(chosen ? clHighlightText : Enabled() ? Font()->Color() : clGrayText);
    canvas.Brush()->SetStyle(bsClear);
    TRect text = InflateRect(r, -2, 0);
    canvas.DrawText(items_->Strings(i), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    canvas.Brush()->SetStyle(bsSolid);
  }
}

// Buttons

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  // With csClickEvents the mouse handling raises Click itself, as push buttons need. Check boxes
  // and radio buttons replace this style with one that lacks it.
  ControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csFocusOnClick};
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
  SetBounds(0, 0, 75, 25);
  SetColor(clBtnFace);
}

void TButton::Click() {
  // The form's result is set before the base class raises OnClick, so a handler can still change
  // it, for example back to mrNone to keep a dialog open.
  if (TForm* form = GetParentForm(this)) form->SetModalResult(ModalResult);
  TButtonControl::Click();
}

void TButton::KeyUp(uint16_t& key, TShiftState shift) {
  TButtonControl::KeyUp(key, shift);
  // The space bar clicks on release, after the base class, so a handler that clears the key
  // prevents it.
  if (key == VK_SPACE) Click();
}

void TButton::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case CM_DIALOGKEY: {
      uint16_t key = static_cast<uint16_t>(message.WParam);
      // LParam carries the shift state as a bit mask. With Ctrl, Shift or Alt held the key is not
      // taken, and neither is it by a button that cannot have the focus.
      if (TShiftState::FromBits(static_cast<uint32_t>(message.LParam)) != TShiftState{} || !CanFocus()) break;
      TForm* form = GetParentForm(this);
      TWinControl* focused = form ? form->ActiveControl() : nullptr;
      // Enter presses the focused button, or the default one while no button has the focus.
      bool active = focused == this || (Default && !As<TButton>(focused));
      // With the focus in an edit or a check box, Enter presses the default button; with the focus
      // on another TButton it presses that one. Esc goes to the Cancel button wherever the focus
      // is.
      if ((key == VK_RETURN && active) || (key == VK_ESCAPE && Cancel)) {
        Click();
        message.Result = 1;
      }
      break;
    }
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char>(message.WParam), Caption()) && CanFocus()) {
        // The accelerator clicks the button without moving the focus to it.
        Click();
        message.Result = 1;
      }
      break;
    default:
      TButtonControl::DefaultHandler(message);
  }
}

void TButton::PaintFace(TCanvas& canvas, bool down) {
  TRect r = ClientRect();
  canvas.Brush()->SetColor(clBtnFace);
  canvas.FillRect(r);
  TForm* form = GetParentForm(this);
  // This follows the rule of CM_DIALOGKEY, so the dark frame marks the button that Enter would
  // press. The frame takes one pixel, and the bevel moves in by as much.
  bool strong = Focused() || (Default && !(form && As<TButton>(form->ActiveControl())));
  if (strong) {
    canvas.Brush()->SetColor(cl3DDkShadow);
    canvas.FrameRect(r);
    r = InflateRect(r, -1, -1);
  }
  if (down) {
    canvas.Brush()->SetColor(clBtnShadow);
    canvas.FrameRect(r);
  } else {
    canvas.Frame3D(r, clBtnHighlight, cl3DDkShadow, 1);
    canvas.Frame3D(InflateRect(r, -1, -1), cl3DLight, clBtnShadow, 1);
  }
}

void TButton::Paint(TCanvas& canvas) {
  PaintFace(canvas, false);
  PrepareText(canvas, *this);
  TRect r = ClientRect();
  canvas.Brush()->SetStyle(bsClear);
  canvas.DrawText(Caption(), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  canvas.Brush()->SetStyle(bsSolid);
  if (Focused()) canvas.DrawFocusRect(InflateRect(ClientRect(), -4, -4));
}

// With allowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, unchecked and
// checked alternate. A grayed box goes on to checked in either case.
TCheckBoxState NextCheckBoxState(TCheckBoxState state, bool allowGrayed) {
  switch (state) {
    case cbUnchecked:
      return allowGrayed ? cbGrayed : cbChecked;
    case cbChecked:
      return cbUnchecked;
    default:
      return cbChecked;
  }
}

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {
  SetBounds(0, 0, 97, 17);
  // Without csClickEvents the mouse does not raise Click, which SetState does instead; with it one
  // mouse click would raise OnClick twice.
  ControlStyle = {csCaptureMouse, csDoubleClicks, csFocusOnClick};
}

void TCustomCheckBox::SetState(TCheckBoxState value) {
  if (value == state_) return;
  state_ = value;
  Invalidate();
  // A change made by code raises OnClick too, unless ClicksDisabled() says otherwise. Setting the
  // state the box already has raises nothing.
  if (!ClicksDisabled()) Click();
}

void TCustomCheckBox::Toggle() { SetState(NextCheckBoxState(state_, AllowGrayed)); }

void TCustomCheckBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // csCaptureMouse brings the release here even when the mouse has left the box, so the position
  // is tested: letting go outside leaves the state alone. The toggle comes before the base class,
  // so OnMouseUp sees the new state.
  if (button == mbLeft && ClientRect().Contains({x, y})) Toggle();
  TButtonControl::MouseUp(button, shift, x, y);
}

void TCustomCheckBox::KeyUp(uint16_t& key, TShiftState shift) {
  TButtonControl::KeyUp(key, shift);
  if (key == VK_SPACE) Toggle();
}

void TCustomCheckBox::DefaultHandler(TMessage& message) {
  if (message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<char>(message.WParam), Caption()) && CanFocus()) {
    SetFocus();
    // The focus may not have arrived, for instance when a handler moved it elsewhere, and the box
    // is then left as it was.
    if (Focused()) Toggle();
    message.Result = 1;
    return;
  }
  TButtonControl::DefaultHandler(message);
}

void TCustomCheckBox::Paint(TCanvas& canvas) {
  PaintMarkAndCaption(canvas, *this, Alignment, false, state_, Focused());
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
  SetBounds(0, 0, 113, 17);
  // An unchecked radio button is no tab stop; SetChecked makes the checked one the stop, so Tab
  // enters a group at its choice.
  TabStop = false;
  ControlStyle = {csCaptureMouse, csDoubleClicks, csFocusOnClick};
}

void TRadioButton::SetChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  Invalidate();
  TabStop = value;
  // Unchecking ends here without a Click. It also ends the recursion, as the siblings below are
  // set through this same method.
  if (!value) return;
  // The group is made up of the radio buttons with the same parent. The others are cleared before
  // Click, so a handler finds exactly this one checked.
  if (Parent())
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* sibling = As<TRadioButton>(Parent()->Controls(i)); sibling && sibling != this)
        sibling->SetChecked(false);
  if (!ClicksDisabled()) Click();
}

void TRadioButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && ClientRect().Contains({x, y})) SetChecked(true);
  TButtonControl::MouseUp(button, shift, x, y);
}

void TRadioButton::DefaultHandler(TMessage& message) {
  if (message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<char>(message.WParam), Caption()) && CanFocus()) {
    SetFocus();
    message.Result = 1;
    return;
  }
  TButtonControl::DefaultHandler(message);
}

void TRadioButton::Paint(TCanvas& canvas) {
  PaintMarkAndCaption(canvas, *this, Alignment, true, checked_ ? cbChecked : cbUnchecked, Focused());
}

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 105);
  // csAcceptsControls marks the group box as a container for other controls.
  ControlStyle.Include(csAcceptsControls);
}

void TCustomGroupBox::Paint(TCanvas& canvas) {
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(ClientRect());
  PrepareText(canvas, *this);
  // The height is measured on a fixed character, so the frame sits in the same place with an empty
  // caption.
  int textHeight = canvas.TextHeight("0");
  // The frame's top line runs through the middle of the caption: a text height of 13 puts it at y
  // 6. The second frame swaps the two colours, which makes the border look like a groove.
  TRect frame = Rect(0, textHeight / 2, Width(), Height());
  canvas.Frame3D(frame, clBtnShadow, clBtnHighlight, 1);
  canvas.Frame3D(InflateRect(frame, -1, -1), clBtnHighlight, clBtnShadow, 1);
  if (Caption().empty()) return;
  TRect caption = Rect(8, 0, 0, textHeight);
  canvas.DrawText(Caption(), caption, DT_SINGLELINE | DT_CALCRECT);
  // The caption's area, two pixels wider on each side, is filled with the background to break the
  // frame line behind the words.
  caption = InflateRect(caption, 2, 0);
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(caption);
  canvas.Brush()->SetStyle(bsClear);
  canvas.DrawText(Caption(), caption, DT_SINGLELINE | DT_CENTER);
  canvas.Brush()->SetStyle(bsSolid);
}

void RegisterStdCtrlsClasses() {
  // The names must stand in the order of the enumeration, since nothing but their position ties
  // them to a value.
  RegisterEnumType<TTextLayout>("TTextLayout", {"tlTop", "tlCenter", "tlBottom"});
  RegisterEnumType<TEditCharCase>("TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"});
  RegisterEnumType<TScrollStyle>("TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
  RegisterEnumType<TComboBoxStyle>(
      "TComboBoxStyle", {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"});
  RegisterEnumType<TListBoxStyle>("TListBoxStyle", {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"});
  RegisterEnumType<TCheckBoxState>("TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"});

  // The TCustom classes are published without members; what a user may set is listed for the final
  // class, so another descendant can publish a different choice.
  Publish<TCustomLabel>();
  CaptionMember(ColorMembers(ControlMembers(Publish<TLabel>()), clBtnFace, true))
      .Property("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment, taLeftJustify)
      .Property("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize, true)
      .Property("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl)
      .Property("Layout", &TCustomLabel::Layout, tlTop)
      .Property("ShowAccelChar", &TCustomLabel::ShowAccelChar, true)
      .Property("Transparent", &TCustomLabel::Transparent, false)
      .Property("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap, false);

  Publish<TCustomEdit>();
  EditMembers(Publish<TEdit>());

  Publish<TCustomMemo>();
  // The memo has its own list instead of EditMembers: Lines takes the place of Text, and CharCase,
  // PasswordChar and AutoSelect are not published.
  ColorMembers(WinControlMembers(ControlMembers(Publish<TMemo>()), true), clWindow, false)
      .Property("Alignment", &TCustomMemo::Alignment, taLeftJustify)
      .Property("BorderStyle", &TCustomEdit::BorderStyle, bsSingle)
      .Property("ImeName", &TWinControl::ImeName)
      .Property("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines)
      .Property("MaxLength", &TCustomEdit::MaxLength, 0)
      .Property("ReadOnly", &TCustomEdit::ReadOnly, false)
      .Property("ScrollBars", &TCustomMemo::ScrollBars, ssNone)
      .Property("WantReturns", &TCustomMemo::WantReturns, true)
      .Property("WantTabs", &TCustomMemo::WantTabs, false)
      .Property("WordWrap", &TCustomMemo::WordWrap, true)
      .Event("OnChange", &TCustomEdit::OnChange);

  Publish<TCustomComboBox>();
  // Items stands before ItemIndex, and wherever both are set it has to come first: SetItemIndex
  // turns an index into -1 while the list is still empty.
  ColorMembers(WinControlMembers(ControlMembers(Publish<TComboBox>()), true), clWindow, false)
      .Property("CharCase", &TCustomComboBox::CharCase, ecNormal)
      .Property("DropDownCount", &TCustomComboBox::DropDownCount, 8)
      .Property("ImeName", &TWinControl::ImeName)
      .Property("ItemHeight", &TCustomComboBox::ItemHeight, 16)
      .Property("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems)
      .Property("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex, -1)
      .Property("MaxLength", &TCustomComboBox::MaxLength, 0)
      .Property("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted, false)
      .Property("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle, csDropDown)
      .Property("Text", &TControl::Text, &TControl::SetText)
      .Event("OnChange", &TCustomComboBox::OnChange)
      .Event("OnCloseUp", &TCustomComboBox::OnCloseUp)
      .Event("OnDropDown", &TCustomComboBox::OnDropDown);

  Publish<TCustomListBox>();
  ColorMembers(WinControlMembers(ControlMembers(Publish<TListBox>()), true), clWindow, false)
      .Property("Columns", &TCustomListBox::Columns, 0)
      .Property("ExtendedSelect", &TCustomListBox::ExtendedSelect, true)
      .Property("ImeName", &TWinControl::ImeName)
      .Property("IntegralHeight", &TCustomListBox::IntegralHeight, false)
      .Property("ItemHeight", &TCustomListBox::ItemHeight, 16)
      .Property("Items", &TCustomListBox::Items, &TCustomListBox::SetItems)
      .Property("ItemIndex", &TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex, -1)
      .Property("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect, false)
      .Property("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted, false)
      .Property("Style", &TCustomListBox::Style, lbStandard);

  Publish<TButtonControl>();
  // ColorMembers is left out, as PaintFace fills the button with clBtnFace whatever its Color is.
  CaptionMember(WinControlMembers(ControlMembers(Publish<TButton>()), true))
      .Property("Cancel", &TButton::Cancel, false)
      .Property("Default", &TButton::Default, false)
      .Property("ModalResult", &TButton::ModalResult, mrNone)
      .OfType("TModalResult")
      .Property("WordWrap", &TButtonControl::WordWrap, false);

  Publish<TCustomCheckBox>();
  CaptionMember(ColorMembers(WinControlMembers(ControlMembers(Publish<TCheckBox>()), true), clBtnFace, true))
      .Property("Alignment", &TCustomCheckBox::Alignment, taRightJustify)
      .Property("AllowGrayed", &TCustomCheckBox::AllowGrayed, false)
      .Property("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked, false)
      .Property("State", &TCustomCheckBox::State, &TCustomCheckBox::SetState, cbUnchecked)
      .Property("WordWrap", &TButtonControl::WordWrap, false);

  // The tab stop default is false here to match the constructor; checking the button then makes
  // TabStop differ from it.
  CaptionMember(ColorMembers(WinControlMembers(ControlMembers(Publish<TRadioButton>()), false), clBtnFace, true))
      .Property("Alignment", &TRadioButton::Alignment, taRightJustify)
      .Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked, false)
      .Property("WordWrap", &TButtonControl::WordWrap, false);

  Publish<TCustomGroupBox>();
  CaptionMember(ColorMembers(WinControlMembers(ControlMembers(Publish<TGroupBox>()), false), clBtnFace, true));
}
