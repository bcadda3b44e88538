#pragma once
// The condition-scheme members of the server object. Each answers a wide
// text: empty on success, the reason otherwise. A scheme belongs to one user
// and program; a user reaches only the schemes of the user signed in. Names
// are at most 20 bytes in code page 936, as the option forms count them.
#include "peers/appserver/DataProviders.h"

// [name, user id, date "YYYYMMDD", program code, property list, values text,
// overwrite flag]: stores a scheme; without the flag an existing one of the
// same name is kept and the call answers why.
Variant InsertConTable(TServerSession& session, const Variant& scheme);
// [user id, program code]: the pvdConSave provider then delivers the user's schemes of the program.
Variant LoadTable(TServerSession& session, TDataProviders& providers, const Variant& keys);
// [name, user id, program code].
Variant DeleteConTable(TServerSession& session, const Variant& keys);
// [name, user id, program code]: true when the user signed in keeps a
// scheme of that name for the program (the host's check before a scheme is
// saved); another user's schemes are never found.
Variant ExistConTable(TServerSession& session, const Variant& keys);
// Old and new [name, user id, program code]; the same name again changes nothing.
Variant ChangeConName(TServerSession& session, const Variant& oldKeys, const Variant& newKeys);
