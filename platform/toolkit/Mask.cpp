/*
 * Implements an edit control whose mask fixes what each character position accepts. Parse turns
 * the mask into positions_, one entry for each character shown, and the other methods use the same
 * index for positions_ and the edit text. Typing and deleting therefore overwrite or blank
 * characters in place and never shift them. EditChars and Format convert between the shown text
 * and the bare characters, and leaving the control runs ValidateEdit. Without a mask the text and
 * key methods fall back to the plain edit.
 */
#include "platform/toolkit/Mask.h"

#include "platform/runtime/DateTime.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/PublishControls.h"

KR_IMPLEMENT_CLASS(TCustomMaskEdit)
KR_IMPLEMENT_CLASS(TMaskEdit)

namespace {
// Every byte from 0x80 up counts as a letter, whatever the code page makes of it.
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The capital letters and 0 demand a character, while their counterparts l, a, c and 9 allow a
// blank. Fits treats both kinds alike; only ValidateEdit tells them apart.
bool IsRequired(char maskChar) { return maskChar == 'L' || maskChar == 'A' || maskChar == 'C' || maskChar == '0'; }

// The mask's fields, split at the semicolons that a backslash does not escape.
std::vector<AnsiString> Fields(const AnsiString& mask) {
  // Starts with one field, so fields[0] exists even for an empty mask. "00-00;0;*" splits into
  // "00-00", "0" and "*"; any further semicolon stays in the third. Backslashes are kept, as Parse
  // still needs them.
  std::vector<AnsiString> fields(1);
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '\\' && i + 1 < mask.size()) {
      fields.back() += mask[i];
      fields.back() += mask[++i];
    } else if (mask[i] == ';' && fields.size() < 3) {
      fields.emplace_back();
    } else {
      fields.back() += mask[i];
    }
  }
  return fields;
}
}  // namespace

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

void TCustomMaskEdit::Parse(const AnsiString& mask) {
  std::vector<AnsiString> fields = Fields(mask);
  positions_.clear();
  // Literals are part of the saved text unless the second field starts with 0; a missing or empty
  // field keeps them.
  saveLiterals_ = fields.size() < 2 || fields[1].empty() || fields[1][0] != '0';
  blank_ = fields.size() >= 3 && !fields[2].empty() ? fields[2][0] : '_';
  const AnsiString& body = fields[0];
  // 1 forces upper case, -1 lower case, and 0 leaves letters as typed. It holds for the positions
  // that follow until another mark changes it.
  int letterCase = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    TPosition position;
    switch (c) {
      case '!':
        // Continues the for loop, not the switch, so a mark adds no position: ">LL-00" gives five.
        continue;
      case '>':
        if (i + 1 < body.size() && body[i + 1] == '<') {
          letterCase = 0;
          ++i;
        } else {
          letterCase = 1;
        }
        continue;
      case '<':
        letterCase = -1;
        continue;
      case '\\':
        if (i + 1 >= body.size()) continue;
        position = {true, body[++i], 0};
        break;
      case 'L':
      case 'l':
      case 'A':
      case 'a':
      case 'C':
      case 'c':
      case '0':
      case '9':
      case '#':
        position = {false, c, letterCase};
        break;
      case '/':
        // The separator is taken when the mask is parsed; a later change to it does not reach
        // positions already made.
        position = {true, DateSeparator, 0};
        break;
      case ':':
        position = {true, TimeSeparator, 0};
        break;
      case '_':
        position = {true, ' ', 0};
        break;
      default:
        position = {true, c, 0};
        break;
    }
    positions_.push_back(position);
  }
}

// Drops the literals and turns blanks into spaces, keeping one character for each editable
// position. With the mask "00-00", "12-_4" gives "12 4", from which Format builds the same text
// again.
AnsiString TCustomMaskEdit::EditChars() const {
  AnsiString text = EditText();
  AnsiString chars;
  for (size_t i = 0; i < positions_.size(); ++i) {
    if (positions_[i].Literal) continue;
    char c = i < text.size() ? text[i] : blank_;
    chars += c == blank_ ? ' ' : c;
  }
  return chars;
}

AnsiString TCustomMaskEdit::Format(const AnsiString& chars) const {
  AnsiString text;
  size_t next = 0;
  for (const TPosition& position : positions_) {
    if (position.Literal) {
      text += position.Char;
      continue;
    }
    // Characters that run out are shown as blanks, and those beyond the last position are dropped.
    char c = next < chars.size() ? chars[next++] : ' ';
    text += c == ' ' ? blank_ : c;
  }
  return text;
}

void TCustomMaskEdit::SetEditMask(const AnsiString& value) {
  if (value == editMask_) return;
  // Must be read before Parse, since EditChars depends on the old mask's positions. The characters
  // then move over: "12-34" under "00-00" becomes "12.34" under "00.00".
  AnsiString chars = IsMasked() ? EditChars() : EditText();
  editMask_ = value;
  Parse(value);
  SetEditText(IsMasked() ? Format(chars) : chars);
}

AnsiString TCustomMaskEdit::Text() const {
  if (!IsMasked()) return EditText();
  AnsiString text = EditText();
  AnsiString result;
  for (size_t i = 0; i < positions_.size(); ++i) {
    // Unfilled positions come out as spaces so that the later ones keep their place. "1_-__" gives
    // "1 -  " with literals saved and "1" with three spaces without.
    char c = i < text.size() ? text[i] : blank_;
    if (positions_[i].Literal) {
      if (saveLiterals_) result += positions_[i].Char;
      continue;
    }
    result += c == blank_ ? ' ' : c;
  }
  return result;
}

void TCustomMaskEdit::SetText(const AnsiString& value) {
  if (!IsMasked()) return TCustomEdit::SetText(value);
  if (!saveLiterals_) return SetMaskedEditText(Format(value));
  // Fitted field by field: a literal of the text closes the mask's field
  // before that literal, the field's remaining positions staying blank.
  AnsiString text;
  size_t next = 0;
  for (size_t i = 0; i < positions_.size(); ++i) {
    const TPosition& position = positions_[i];
    if (position.Literal) {
      text += position.Char;
      if (next < value.size() && value[next] == position.Char) ++next;
      continue;
    }
    size_t end = i;
    while (end < positions_.size() && !positions_[end].Literal) ++end;
    // With the mask "00-00" and the value "1-23", the dash is met at the second position, which
    // stays blank, and the result is "1_-23".
    bool closed = next >= value.size() || (end < positions_.size() && value[next] == positions_[end].Char);
    char c = closed ? ' ' : value[next++];
    text += c == ' ' ? blank_ : c;
  }
  SetMaskedEditText(text);
}

void TCustomMaskEdit::SetMaskedEditText(const AnsiString& value) {
  SetSelStart(0);
  SetEditText(value);
}

bool TCustomMaskEdit::Fits(const TPosition& position, char c) const {
  switch (position.Char) {
    case 'L':
    case 'l':
      return IsLetter(c);
    case 'A':
    case 'a':
      return IsLetter(c) || IsDigit(c);
    case '0':
    case '9':
      return IsDigit(c);
    case '#':
      return IsDigit(c) || c == '+' || c == '-';
    default:
      return true;
  }
}

// The search includes from itself, and a negative start counts as 0. The result is -1 when only
// literals are left.
int TCustomMaskEdit::NextEditPosition(int from) const {
  for (int i = std::max(0, from); i < static_cast<int>(positions_.size()); ++i)
    if (!positions_[static_cast<size_t>(i)].Literal) return i;
  return -1;
}

// Changes only the caller's copy, and blanks instead of erasing so that the indexes still match
// positions_.
void TCustomMaskEdit::ClearSelection(AnsiString& text) {
  for (int i = SelStart(); i < SelStart() + SelLength() && i < static_cast<int>(text.size()); ++i)
    if (!positions_[static_cast<size_t>(i)].Literal) text[static_cast<size_t>(i)] = blank_;
}

void TCustomMaskEdit::TypeChar(char key) {
  if (!IsMasked()) return TCustomEdit::TypeChar(key);
  // Works on a copy until the end, so a refused key returns with the text and the selection
  // unchanged.
  AnsiString text = EditText();
  int caret = SelStart();
  bool selection = SelLength() > 0;
  if (selection) ClearSelection(text);
  if (key == '\b') {
    if (!selection) {
      // Backspace steps left over literals: at caret 3 in "12-34" it passes the dash, blanks the 2
      // and leaves the caret at 1.
      int i = caret - 1;
      while (i >= 0 && positions_[static_cast<size_t>(i)].Literal) --i;
      if (i < 0) return;
      text[static_cast<size_t>(i)] = blank_;
      caret = i;
    }
  } else {
    if (static_cast<unsigned char>(key) < 0x20) return;
    // Typing skips literals too: with "00-00" and the caret at 2, a digit lands at 3 and the caret
    // goes on to 4.
    int at = NextEditPosition(caret);
    if (at < 0) return;
    const TPosition& position = positions_[static_cast<size_t>(at)];
    if (!Fits(position, key)) return;
    if (position.Case > 0 && key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
    if (position.Case < 0 && key >= 'A' && key <= 'Z') key = static_cast<char>(key - 'A' + 'a');
    text[static_cast<size_t>(at)] = key;
    int next = NextEditPosition(at + 1);
    caret = next < 0 ? at + 1 : next;
  }
  Modified = true;
  SetEditText(text);
  SetSelStart(caret);
}

void TCustomMaskEdit::KeyDown(uint16_t& key, TShiftState shift) {
  if (!IsMasked() || key != VK_DELETE) return TCustomEdit::KeyDown(key, shift);
  // Delete passes over TCustomEdit's handling. The key goes by reference and may come back as
  // zero, in which case nothing is deleted.
  TWinControl::KeyDown(key, shift);
  if (!key || ReadOnly) return;
  AnsiString text = EditText();
  int caret = SelStart();
  if (SelLength() > 0) {
    ClearSelection(text);
  } else {
    int at = NextEditPosition(caret);
    if (at < 0) return;
    text[static_cast<size_t>(at)] = blank_;
  }
  SetEditText(text);
  SetSelStart(caret);
}

void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked()) return;
  AnsiString text = EditText();
  for (size_t i = 0; i < positions_.size(); ++i) {
    const TPosition& position = positions_[i];
    if (position.Literal || !IsRequired(position.Char)) continue;
    char c = i < text.size() ? text[i] : blank_;
    if (c != blank_ && c != ' ') continue;
    // The caret goes to the first required position left blank, so the user sees what is missing
    // when the exception arrives.
    SetSelStart(static_cast<int>(i));
    throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
  }
}

void TCustomMaskEdit::DoExit() {
  // Comes first, so that an exception keeps the inherited exit handling from running.
  ValidateEdit();
  TCustomEdit::DoExit();
}

void RegisterMaskClasses() {
  Publish<TCustomMaskEdit>();
  // The mask comes before the text, which it shapes.
  EditMembers(Publish<TMaskEdit>().Property("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask));
}
