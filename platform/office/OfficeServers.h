#pragma once
// The mail and fax servers of the desktop, registered by the programs that
// play the desktop's part (the shell, the stand-alone program).
#include "platform/office/FaxServer.h"
#include "platform/office/MailApplication.h"

inline void RegisterOfficeServers() {
  RegisterMailApplication();
  RegisterFaxServer();
}
