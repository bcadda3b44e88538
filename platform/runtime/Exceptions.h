#pragma once
// The exception classes the system raises and catches. Messages are narrow
// text in the machine's code page.
#include <exception>

#include "platform/runtime/Strings.h"

class Exception : public std::exception {
 public:
  explicit Exception(AnsiString message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }

  AnsiString Message;
};

// The silent exception: handlers let it pass and nothing is shown.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
};
[[noreturn]] void Abort();

class EAbstractError : public Exception {
  using Exception::Exception;
};
class EConvertError : public Exception {
  using Exception::Exception;
};
class EInOutError : public Exception {
  using Exception::Exception;
};
class EClassNotFound : public Exception {
  using Exception::Exception;
};
class EListError : public Exception {
  using Exception::Exception;
};
class EVariantError : public Exception {
  using Exception::Exception;
};
class EVariantTypeCastError : public EVariantError {
  using EVariantError::EVariantError;
};
class EVariantInvalidOpError : public EVariantError {
  using EVariantError::EVariantError;
};
class EVariantBadIndexError : public EVariantError {
  using EVariantError::EVariantError;
};
// Failures of late-bound calls: a missing member, a refused call.
class EOleError : public Exception {
  using Exception::Exception;
};
class EOleSysError : public EOleError {
  using EOleError::EOleError;
};
