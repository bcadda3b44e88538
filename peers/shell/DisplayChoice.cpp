#include "peers/shell/DisplayChoice.h"

#include <cstdlib>

#include "platform/runtime/Exceptions.h"
#include "platform/toolkit/Display.h"

std::unique_ptr<TDisplay> OpenDisplayWhenPresent(bool answersScripted) {
  const char* name = std::getenv("DISPLAY");
  if (answersScripted || !name || !*name) return nullptr;
  try {
    return std::make_unique<TDisplay>();
  } catch (const Exception&) {
    // A display that does not open leaves the shell headless.
    return nullptr;
  }
}
