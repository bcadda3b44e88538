#pragma once
// The shell's application object, handed to the module as HostApp.
#include "platform/automation/AutoObject.h"

class THostApplication : public TAutoObject {
 public:
  THostApplication();

  // The edition of the suite the shell stands for.
  static constexpr int32_t VersionType = 9;
  static constexpr int32_t ProductID = 1;
};
