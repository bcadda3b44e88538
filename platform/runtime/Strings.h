#pragma once
// Text types. Narrow text holds bytes in the machine's code page (936, 950 or
// 437); lengths, positions and comparisons count bytes. Wide text is UTF-16.
#include <string>

using AnsiString = std::string;
using WideString = std::u16string;
