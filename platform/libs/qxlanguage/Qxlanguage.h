#pragma once
// The conversion library "Qxlanguage.dll" (libQxlanguage.so here), loaded by
// name at run time: text between simplified Chinese in GB (code page 936)
// and traditional Chinese in BIG5 (code page 950). Characters are mapped with
// OpenCC's Taiwan tables and the code pages with iconv; a character that
// has no counterpart in the target code page becomes "?".
//
// Each entry converts length bytes at text, writes at most size bytes of
// the result to buffer and answers the result's whole length, so a caller
// whose buffer was too small calls again with a larger one. It answers -1
// when it cannot convert at all (the OpenCC tables are not installed).
extern "C" {
int GBtoBIG5(const char* text, int length, char* buffer, int size);
int BIG5toGB(const char* text, int length, char* buffer, int size);
}

// The type of both entries, for GetProcAddress.
using TQxConvertProc = int (*)(const char* text, int length, char* buffer, int size);
