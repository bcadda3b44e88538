#pragma once
// The session through which the document server of the shell's process
// reads mark pictures: the user the shell signed in, on the company chosen,
// connected on first use to the application server the client profile
// names (in this process for "127.0.0.1", else over TCP).
#include "platform/runtime/Variant.h"

class TShellDocumentSession {
 public:
  // Becomes the current session while it lives; the texts in UTF-8, as the
  // shell's command line and settings give them.
  TShellDocumentSession(AnsiString user, AnsiString company, AnsiString companyDB);
  ~TShellDocumentSession();
  TShellDocumentSession(const TShellDocumentSession&) = delete;
  TShellDocumentSession& operator=(const TShellDocumentSession&) = delete;

 private:
  friend bool CurrentDocumentSession(AnsiString& user, Variant& appServer);
  bool Connected(AnsiString& user, Variant& appServer);

  AnsiString user_, company_, companyDB_;
  Variant server_;
  bool refused_ = false;  // no sign-in to be had in this session
};

// The document server's session source (DocumentServer.h): the current
// session's user and server; false without a session or a sign-in.
bool CurrentDocumentSession(AnsiString& user, Variant& appServer);
