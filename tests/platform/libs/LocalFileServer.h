#pragma once
// Servers the tests start on loopback, on a port the system picks: a
// program that names its port on its first line of output ("... port N ..."
// or the number alone) once it listens, stopped with the object.
#include <sys/types.h>

#include <string>
#include <vector>

class TLoopbackServer {
 public:
  explicit TLoopbackServer(const std::vector<std::string>& argv);
  virtual ~TLoopbackServer();
  TLoopbackServer(const TLoopbackServer&) = delete;
  TLoopbackServer& operator=(const TLoopbackServer&) = delete;

  // 0 when the server did not start.
  int Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  int port_ = 0;
};

// python3's http.server serving one folder.
class TLocalFileServer : public TLoopbackServer {
 public:
  explicit TLocalFileServer(const std::string& folder)
      : TLoopbackServer({"python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder}) {}
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(Port()) + "/"; }
};
