#pragma once
// Checks that an action raises an exception of one class with one message:
//
//   ExpectRaises<EConvertError>([&] { StrToInt("x"); }, "'x' is not a valid integer value");
//
// Raising nothing, or an exception of another class, is a failure at the
// line of the call.
#include <gtest/gtest.h>

#include <exception>
#include <source_location>
#include <string>

// The message of the E that action raises; "(nothing raised)" when it raises nothing.
template <class E, class F>
std::string MessageOf(F&& action) {
  try {
    action();
  } catch (const E& error) {
    return error.Message;
  }
  return "(nothing raised)";
}

template <class E, class F>
void ExpectRaises(F&& action, const std::string& message,
                  std::source_location where = std::source_location::current()) {
  std::string raised;
  try {
    raised = MessageOf<E>(action);
  } catch (const std::exception& other) {
    raised = std::string("another exception: ") + other.what();
  } catch (...) {
    raised = "an object that is no exception";
  }
  if (raised != message)
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "expected the message \"" << message << "\", got \"" << raised << "\"";
}
