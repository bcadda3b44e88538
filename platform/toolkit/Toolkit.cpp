#include "platform/toolkit/Toolkit.h"

#include "platform/toolkit/Component.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Forms.h"

void RegisterToolkitClasses() {
  RegisterComponentClasses();
  RegisterControlsClasses();
  RegisterFormsClasses();
}

namespace {
[[maybe_unused]] const bool registeredOnLoad = (RegisterToolkitClasses(), true);
}
