#pragma once
// The suite's message table: the text of every message code the modules
// issue, in the three interface languages.
#include "platform/runtime/Strings.h"

enum class THostLanguage { SimplifiedChinese, TraditionalChinese, English };

// "CHS", "CHT" or "ENG", without regard to case; else by the machine's code
// page (950 traditional, 437 English, any other simplified).
THostLanguage HostLanguageOf(const AnsiString& name);

// The text of type letter and id ("E", "000036"), "%s" where the caller
// puts an argument. An unknown code answers a text that names it.
WideString HostMessageText(const AnsiString& msgType, const AnsiString& msgId, THostLanguage language);
