/*
 * Keeps a pointer to the newest live session, through which the document server asks for a user
 * and a connected application server. The first question connects and signs in; the server is then
 * kept and handed out again, while a failed attempt is remembered and answered with false at once.
 */
#include "peers/shell/ShellDocumentSession.h"

#include "peers/shell/ProfileServer.h"
#include "platform/runtime/CodePage.h"

namespace {

TShellDocumentSession* current = nullptr;

}  // namespace

TShellDocumentSession::TShellDocumentSession(AnsiString user, AnsiString company, AnsiString companyDB)
    : user_(std::move(user)), company_(std::move(company)), companyDB_(std::move(companyDB)) {
  current = this;
}

TShellDocumentSession::~TShellDocumentSession() {
  // A newer session may have taken the place meanwhile, so a session clears only its own entry.
  if (current == this) current = nullptr;
}

bool TShellDocumentSession::Connected(AnsiString& user, Variant& appServer) {
  if (refused_) return false;
  if (server_.IsEmpty()) {
    // One attempt per session: a server that cannot be reached or refuses
    // the user leaves every mark to print as its text.
    refused_ = true;
    try {
      Variant server = ConnectProfileServer();
      const Variant signIn = VarArrayOf({Variant("KROP19"), Variant(Utf8ToWide(user_)), Variant(Utf8ToWide(company_)),
                                         Variant(Utf8ToWide(companyDB_)), Variant("DOCMA")});
      if (!server.Call("Connect", {signIn}).AsBoolean()) return false;
      server_ = server;
    } catch (const std::exception&) {
      return false;
    }
    // Reached only after a successful sign-in; a refusal or an exception leaves refused_ set.
    refused_ = false;
  }
  user = ConvertCodePage(user_, CP_UTF8, CP_ACP);
  appServer = server_;
  return true;
}

bool CurrentDocumentSession(AnsiString& user, Variant& appServer) {
  return current && current->Connected(user, appServer);
}
