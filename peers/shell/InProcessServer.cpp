#include "peers/shell/InProcessServer.h"

#include "peers/appserver/AppServer.h"
#include "platform/data/SocketConnection.h"
#include "platform/runtime/StrUtils.h"

void InstallInProcessServerLoader() {
  TSocketConnection::SetInProcessServerLoader([](const AnsiString& className) {
    if (SameText(className, AppServerClassName)) RegisterAppServer();
  });
}
