#pragma once
// Form resource tree to text, in the layout the parser reads: two blanks of
// indent per level, one property per line, the comments before the entry
// they came with, long strings broken into segments joined by "+", lists and
// binary data over several lines. Parsing the text gives the tree again.
#include "platform/runtime/CodePage.h"
#include "platform/toolkit/FormResourceTree.h"

// UTF-8 text, or text converted to codePage. Raises EConvertError for a
// float that is not finite, which the text form cannot hold.
AnsiString PrintFormResource(const TFormObject& tree, int codePage = CP_UTF8);
// One value as it stands after "Name = ", at the given indent.
AnsiString PrintFormValue(const TFormValue& value, int indent = 0);
