#pragma once
// Code pages and conversions between them, through iconv. Code pages are the
// Windows numbers: 936 (GBK), 950 (BIG5), 437, 65001 (UTF-8). The machine's
// code page comes from its source (the registry stand-in installs one that
// reads the value ACP under
// HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Nls\CodePage), 936
// when there is none or it names none.
#include "platform/runtime/Strings.h"

constexpr int CP_ACP = 0;  // the machine's code page
constexpr int CP_UTF8 = 65001;

// Answers the machine's code page, or 0 when it names none.
using TMachineCodePageSource = int (*)();
// Answers the source it replaces.
TMachineCodePageSource SetMachineCodePageSource(TMachineCodePageSource source);

int GetACP();
// Replaces the machine's code page for this process (tests, the shell's settings).
void SetACP(int codePage);

// True when byte starts a double-byte character in codePage.
bool IsDBCSLeadByte(unsigned char byte, int codePage = CP_ACP);

// Conversions never raise: characters that cannot be converted become "?".
WideString AnsiToWide(const AnsiString& text, int codePage = CP_ACP);
AnsiString WideToAnsi(const WideString& text, int codePage = CP_ACP);
AnsiString ConvertCodePage(const AnsiString& text, int fromCodePage, int toCodePage);
AnsiString WideToUtf8(const WideString& text);
WideString Utf8ToWide(const AnsiString& text);
