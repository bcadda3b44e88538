#pragma once
// "harnor-shell probe": loads a module, signs in through its controller and
// reports every answer and notification.
#include <ostream>
#include <string>

struct TProbeOptions {
  std::string Module;
  std::string User = "DS";
  std::string Company = "RJ01";
  std::string CompanyDB = "RJDEMO";
};

// 0 when the module loaded and the calls were made, else 1.
int RunProbe(const TProbeOptions& options, std::ostream& out, std::ostream& err);
