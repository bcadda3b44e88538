#pragma once
// The two XML routines of the workflow reply: a new document, and one
// loaded from text.
#include "platform/runtime/Strings.h"

class TXMLDocument;

// Document := a new empty document (in place of the one it held).
void CreateXMLDocument(TXMLDocument& document);
// CreateXMLDocument, then the text loaded into it. Whether the text parsed
// is not answered: callers read the document's ParseError and find its
// DocumentElement empty.
void LoadXMLDocument(const AnsiString& text, TXMLDocument& document);
