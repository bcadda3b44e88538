#pragma once
// Amounts in Chinese capital money words, as printed under the total of the
// outsourced work-order layouts, from the option form's table of words.
#include <array>

#include "platform/runtime/Strings.h"

// 0 零, 1-9 the digits, 10 仟, 11 佰, 12 拾, 13 角, 14 分, 15 the last
// group's word (empty), 16 万, 17 亿, 18 元, 19 整.
using TCapitalWords = std::array<AnsiString, 20>;

// The words of four digit characters; a character that is no digit counts as 0.
AnsiString GroupInCapitals(const TCapitalWords& words, const AnsiString& group);

// The money words of Amount, a plain decimal text (optional sign, digits
// with optional thousands commas, one optional point), rounded half away
// from zero to fen; anything else, and zero, gives 零元整. An integer part
// beyond twelve digits has no group word: the amount stays in digits and
// the alert log says why.
AnsiString AmountInCapitals(const TCapitalWords& words, const AnsiString& minusWord, const AnsiString& amount);
