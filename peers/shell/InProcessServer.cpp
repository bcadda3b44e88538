#include "peers/shell/InProcessServer.h"

#include <mutex>

#include "platform/runtime/DynLib.h"

namespace {

// The library's registration function, looked up by its name.
constexpr const char* RegistrationFunction = "RegisterAppServerClasses";

AnsiString Register() {
  // The library stays loaded: the objects it makes live as long as the process.
  HMODULE library = LoadLibrary(AppServerLibrary);
  if (!library) return AnsiString("the application server library ") + AppServerLibrary + " cannot be loaded";
  auto* registration = reinterpret_cast<void (*)()>(GetProcAddress(library, RegistrationFunction));
  if (!registration) return AnsiString("the application server library has no function ") + RegistrationFunction;
  registration();
  return AnsiString();
}

}  // namespace

bool RegisterInProcessServer(AnsiString& why) {
  static std::once_flag once;
  static AnsiString failure;
  std::call_once(once, [] { failure = Register(); });
  why = failure;
  return failure.empty();
}
