#pragma once
// The form resources built into the libraries, by the name of the class
// they belong to. Each library registers its resources when it is loaded
// (the generated registrars of cmake/FormResources.cmake) and takes them
// back when it is unloaded. Class names are found without regard to case.
#include <cstddef>
#include <optional>

#include "platform/runtime/Strings.h"

struct TFormResource {
  AnsiString ClassName;
  AnsiString ResourceName;  // the file it came from, for messages: "frame/BaseGeneF.form"
  AnsiString Text;          // UTF-8
};

// The latest registration of a class is the one found; answers a ticket
// that takes exactly this registration back.
int RegisterFormResource(const AnsiString& className, const AnsiString& resourceName, const AnsiString& text);
void UnregisterFormResource(int ticket);
std::optional<TFormResource> FindFormResource(const AnsiString& className);

// Registers a resource for as long as it exists: a static object of the
// library that holds the resource.
class TFormResourceRegistrar {
 public:
  TFormResourceRegistrar(const char* className, const char* resourceName, const unsigned char* data, size_t size);
  ~TFormResourceRegistrar();
  TFormResourceRegistrar(const TFormResourceRegistrar&) = delete;
  TFormResourceRegistrar& operator=(const TFormResourceRegistrar&) = delete;

 private:
  int ticket_;
};
