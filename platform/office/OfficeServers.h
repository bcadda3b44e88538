#pragma once
// The mail, fax and document servers of the desktop, registered by the
// programs that play the desktop's part (the shell, the stand-alone
// program). Without a session the document server hands out no picture.
#include "platform/office/DocumentServer.h"
#include "platform/office/FaxServer.h"
#include "platform/office/MailApplication.h"

inline void RegisterOfficeServers(TDocumentSessionSource documentSession = {}) {
  RegisterMailApplication();
  RegisterFaxServer();
  RegisterDocumentServer(std::move(documentSession));
}
