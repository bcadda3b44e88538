#pragma once
// The layout package: what a stored layout keeps of a layout form's object
// text, and the local layout files, which hold that text in UTF-8.
#include "platform/runtime/Strings.h"
#include "reportframework/StoredLayoutReader.h"

class TComponent;

// Text (in codePage) without the root form's own properties: the window's
// place, size and caption belong to the run, not to the layout.
AnsiString GetMyNeedProp(const AnsiString& text, int codePage);

// Writes form's differences from its class to fileName, first under a
// temporary name in the same folder that then replaces fileName, so that
// a failed write leaves the previous copy. Raises Exception on failure.
void SaveMyFormToFile(TComponent& form, const AnsiString& fileName);
// Reads a file SaveMyFormToFile wrote into form, as a stored layout is
// read. Raises Exception when the file cannot be read, EFormResourceError
// for text it cannot read.
void LoadMyFormFromFile(TComponent& form, const AnsiString& fileName, const TRefusedItem& refused);
