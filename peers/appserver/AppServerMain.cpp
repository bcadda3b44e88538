// appserverd: serves the application server object over TCP.
//   appserverd [--profile FILE]
// The settings come from the server profile (ServerProfile.h): the one the
// registry names, or FILE. The shared secret is read from the file the
// profile names; it is never taken from the command line. SIGTERM or SIGINT
// stops it: running statements are cancelled, every connection closed and
// every thread joined before it ends with status 0.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "peers/appserver/AppServerListener.h"
#include "peers/appserver/LogText.h"
#include "platform/runtime/DateTime.h"

namespace {

void Print(const AnsiString& text) {
  std::fprintf(stderr, "%s appserverd: %s\n", FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()).c_str(),
               LogSafe(text).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  AnsiString profile;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--profile") == 0 && i + 1 < argc) {
      profile = argv[++i];
    } else {
      std::fprintf(stderr, "usage: appserverd [--profile FILE]\n");
      return 2;
    }
  }
  // Every thread inherits the blocked signals; only the main thread takes them, in sigwait.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  try {
    TServerSettings settings = profile.empty() ? LoadServerSettings() : LoadServerSettingsFile(profile);
    TAppServerListener listener(settings, ReadSecretFile(settings.SecretFile));
    listener.Log = Print;
    listener.Start();
    // Prints the port for a caller that asked for a free one (Port=0).
    std::printf("%d\n", listener.Port());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    Print("stopping");
    listener.Stop();
    return 0;
  } catch (const Exception& error) {
    Print(error.Message);
    return 1;
  }
}
