#pragma once
// Reads a stored layout into a layout form. A stored text comes from the
// database or a local file, so it may only adjust the layout's report:
// entries may create report controls and bands only, adjust only the
// report, its bands and its controls, set only their published properties,
// bind events only to the layout's print formats (or keep the handler they
// have) and refer only to the form's components. Everything else is left
// out and handed to refused, one description each.
#include <functional>

#include "platform/runtime/Strings.h"

class TComponent;

using TRefusedItem = std::function<void(const AnsiString& description)>;

// Parses text (in codePage) and reads what it may into layout. Raises
// EFormResourceError for text that cannot be parsed or read.
void ReadStoredLayout(TComponent& layout, const AnsiString& text, int codePage, const TRefusedItem& refused);
