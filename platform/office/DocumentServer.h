#pragma once
// The document server object the layouts with shipping marks create as
// "FenloC.FENLOClass1". Its one member, CheckOut(Request, var Answer),
// takes [user id, "R", mark text, "001", ""]: for a mark whose picture the
// company keeps it writes the picture into a folder of its own (owner-only,
// inside the process's private temporary folder), answers 0 and sets
// Answer to [file name]; otherwise it answers -1 and leaves Answer alone.
// The folder and its files go with the object.
//
// It reads the pictures through the application server of the signed-in
// session (member GetMarkDocument), and hands them only to that session's
// user.
#include <functional>

#include "platform/runtime/Variant.h"

inline constexpr const char* DocumentServerClass = "FenloC.FENLOClass1";

// The signed-in session: its user (in the machine's code page) and its
// connected application server object; false while nobody is signed in or
// the server cannot be reached.
using TDocumentSessionSource = std::function<bool(AnsiString& userID, Variant& appServer)>;

// Registers "FenloC.FENLOClass1" with the automation layer.
void RegisterDocumentServer(TDocumentSessionSource session);
