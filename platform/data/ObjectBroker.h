#pragma once
// TSimpleObjectBroker: a list of application servers a socket connection
// can take its address from instead of its own. A connection that names a
// broker tries the broker's enabled servers in order and disables the ones
// that do not answer.
#include <vector>

#include "platform/toolkit/Component.h"

struct TBrokerServer {
  AnsiString ComputerName;
  int Port = 0;  // 0: the connection's own port
  bool Enabled = true;
};

class TSimpleObjectBroker : public TComponent {
  KR_CLASS(TSimpleObjectBroker, TComponent)

 public:
  explicit TSimpleObjectBroker(TComponent* owner) : TComponent(owner) {}

  std::vector<TBrokerServer> Servers;
};
