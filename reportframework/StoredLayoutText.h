#pragma once
// The text rules of a stored layout: its lines as they travel to the
// application server, the designer-added components a stored text names,
// the charset names of the two interfaces, versions and local file names.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/runtime/Strings.h"

class TStrings;

// Lines of text with the designer's components written as new objects
// (an "inherited" entry of a name in designerComponents becomes "object"),
// each line passed through recover (the text back in its stored code page)
// and written with GB charset names. Every line is trimmed.
std::vector<AnsiString> StoredLayoutLines(const AnsiString& text, const TStrings* designerComponents,
                                          const std::function<AnsiString(const AnsiString&)>& recover);
std::vector<AnsiString> SplitLines(const AnsiString& text);

// Names of the components a stored layout creates: the second word of
// every entry line that starts with "object".
std::vector<AnsiString> CreatedComponentNames(const AnsiString& text);

// Every GB2312_CHARSET becomes CHINESEBIG5_CHARSET (toBig5) or the other way round.
AnsiString ReplaceCharsetNames(const AnsiString& text, bool toBig5);

// The stored version as the lock keys give it: its number, 0 for 999 and
// for a text that is no number.
int32_t LockVersion(const AnsiString& version);
// The version a replace stores: the old one + 1, with 999 followed by 1.
AnsiString NextVersion(const AnsiString& version);

// The layout name as a part of a file name: trimmed, with separators,
// drive colons, wildcards, control characters and ".." runs replaced by "_".
AnsiString FileNamePart(const AnsiString& layoutName);
