// A picture converter that counts its calls, lets the test act during one
// (as a user pressing Cancel meanwhile would) and writes a placeholder file.
#include <cstring>
#include <string>

#include "platform/runtime/Files.h"

namespace {
int calls = 0;
void (*hook)(int call) = nullptr;
}  // namespace

extern "C" {
void SetBmpToFileHook(void (*callback)(int call)) {
  hook = callback;
  calls = 0;
}
int BmpToFileCalls() { return calls; }

int BMPToFile(void*, int, char* fileName, int size) {
  ++calls;
  if (hook) hook(calls);
  std::string name = std::string(fileName) + ".jpg";
  if (static_cast<int>(name.size()) >= size || !WriteFileBytes(name, "stub")) return 5;
  std::memcpy(fileName, name.c_str(), name.size() + 1);
  return 0;
}
}
