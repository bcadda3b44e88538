// appserverd: serves the application server object over TCP.
//   appserverd [--profile FILE]
// The settings come from the server profile (ServerProfile.h): the one the
// registry names, or FILE. The shared secret is read from the file the
// profile names; it is never taken from the command line.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "peers/appserver/AppServerListener.h"
#include "platform/runtime/DateTime.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

void Print(const AnsiString& text) {
  std::fprintf(stderr, "%s appserverd: %s\n", FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()).c_str(), text.c_str());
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
  try {
    TServerSettings settings = profile.empty() ? LoadServerSettings() : LoadServerSettingsFile(profile);
    TAppServerListener listener(settings, ReadSecretFile(settings.SecretFile));
    listener.Log = Print;
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGPIPE, SIG_IGN);
    listener.Start();
    // Prints the port for a caller that asked for a free one (Port=0).
    std::printf("%d\n", listener.Port());
    std::fflush(stdout);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Print("stopping");
    listener.Stop();
    return 0;
  } catch (const Exception& error) {
    Print(error.Message);
    return 1;
  }
}
