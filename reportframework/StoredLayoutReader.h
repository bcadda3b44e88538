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

struct TFormObject;

// The tree of a stored text (in codePage); raises EFormResourceError for
// text that is no form resource.
TFormObject ParseStoredLayout(const AnsiString& text, int codePage);
// Reads what the tree may change into layout; raises EFormResourceError
// when it does not fit the layout.
void ApplyStoredLayout(TComponent& layout, TFormObject& tree, const TRefusedItem& refused);
// Both in one.
void ReadStoredLayout(TComponent& layout, const AnsiString& text, int codePage, const TRefusedItem& refused);
