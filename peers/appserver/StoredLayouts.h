#pragma once
// The stored-layout members of the server object, on table WARRANT of the
// company database (Schema.h gives its columns). A replace needs the lock
// that RunUpdFlagSQL took with the version the client read; a lock is the
// user's until the replace releases it, or until it is 30 minutes old, so a
// client that died does not block the layout for ever. The creator and
// company of a stored layout are the session's, whatever the header says.
#include "peers/appserver/ServerSession.h"

// Keys [class, name]; writes [version, layout text] into result and answers
// 1, or answers 0 and writes Null when no such layout is stored.
int GetBlobField(TServerSession& session, const Variant& keys, Variant& result);
// Lock keys [version as integer, version text, class, name]: 1 when the
// layout is stored in that version and now locked for this user, else -1.
int RunUpdFlagSQL(TServerSession& session, const Variant& keys);
// Update false: inserts a new layout, header [company, user, group, class,
// name, '', option values]; -1 when it exists or the name is longer than 20
// bytes in code page 936. Update true: replaces a locked one, header
// [company, user, '', new version, class, name, option values]; -1 without
// the lock. The option values are missing in the edition-7 headers of six
// elements. Lines: the layout text's lines (or one text); 1 on success.
int RunInsUpdSQL(TServerSession& session, bool update, const Variant& lines, const Variant& header, int sizeKB);
// Keys [class, name]: the number of layouts deleted; a layout locked by
// another user is kept.
int RunDeleteSQL(TServerSession& session, const Variant& keys);
