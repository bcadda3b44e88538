/*
 * Corrects a spin edit's text as it changes, before the inherited Change sees it.
 */
#include "library/QxSpin.h"

#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TQxSpinEdit)

void TQxSpinEdit::Change() {
  AnsiString text = Text();
  for (char sign : {'+', '-'}) {
    // The search starts at index 1, so "-5" stands while "5-3" becomes "53" with the caret at 1.
    size_t misplaced = text.find(sign, 1);
    if (misplaced == AnsiString::npos) continue;
    // Setting the text runs Change again, which reports the corrected text.
    text.erase(misplaced, 1);
    SetText(text);
    SetSelStart(static_cast<int>(misplaced));
    return;
  }
  if (Trim(text).empty()) return;
  TSpinEdit::Change();
}

void RegisterQxSpinClasses() { Publish<TQxSpinEdit>(); }
