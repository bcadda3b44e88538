#pragma once
// python3's http.server on loopback, on a port the system picks, serving
// one folder for the life of the object.
#include <sys/types.h>

#include <string>

class TLocalFileServer {
 public:
  explicit TLocalFileServer(const std::string& folder);
  ~TLocalFileServer();
  TLocalFileServer(const TLocalFileServer&) = delete;
  TLocalFileServer& operator=(const TLocalFileServer&) = delete;

  // 0 when the server did not start.
  int Port() const { return port_; }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  int port_ = 0;
};
