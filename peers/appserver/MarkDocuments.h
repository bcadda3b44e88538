#pragma once
// The shipping-mark documents of the company database, table DOCMA: one
// picture per mark text (MA001), its file type (MA002, "PNG" or "JPG") and
// its bytes in base64 (MA003). The document server reads them through the
// member GetMarkDocument.
#include "peers/appserver/ServerSession.h"

// Writes [file type, base64 bytes] of the picture kept under the mark text
// key into result and answers 1; answers 0 and writes Null when no picture
// is kept under it.
int GetMarkDocument(TServerSession& session, const Variant& key, Variant& result);
