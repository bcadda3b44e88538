#pragma once
// Reading the report SQL for its clauses: keywords are whole words outside
// quoted texts, quoted identifiers and parentheses, so that a column such as
// FROMDATE, a literal 'ORDER' or a sub-select does not split a statement.
#include <cstddef>
#include <initializer_list>

#include "platform/runtime/Strings.h"

// The offset of the first top-level appearance of keyword in text at or
// after start (compared without regard to case); npos when there is none.
size_t FindSQLKeyword(const AnsiString& text, const char* keyword, size_t start = 0);
// The offset of the first top-level keyword of the list; text's size when none appears.
size_t FindFirstSQLKeyword(const AnsiString& text, std::initializer_list<const char*> keywords);
// Text begins (after blanks) with the words given, each a whole word.
bool StartsWithSQLWords(const AnsiString& text, std::initializer_list<const char*> words);
// The next top-level "(" at or after start; npos when none.
size_t FindTopLevelParen(const AnsiString& text, size_t start);
// The parenthesis closing the one at open; npos when it is not closed.
size_t MatchingParen(const AnsiString& text, size_t open);
// Text with every parenthesised part blanked out, for reading its top-level table list.
AnsiString TopLevelSQL(const AnsiString& text);
