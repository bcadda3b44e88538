#pragma once
// The application server the client profile names (DravelloC.ini in the
// client folder the registry names): its first address, "127.0.0.1" when
// the profile names none, and its port. Without a client folder there is
// no server: the address is empty.
#include "platform/runtime/Variant.h"

struct TProfileServer {
  AnsiString Address;
  int32_t Port = 211;

  // "127.0.0.1" exactly: the server object is made in this process.
  bool InProcess() const { return Address == "127.0.0.1"; }
};

TProfileServer ReadProfileServer();

// A server object of that server ("Karvesto.Class1"): made in this process,
// or over TCP signed in as the user the process signed in
// (SocketConnection.h). Raises when the server cannot be reached or refuses
// the user.
Variant ConnectProfileServer();
