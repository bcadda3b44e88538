#pragma once
// The machine's code page pinned for a scope (a fixture's life, one case):
// double-byte awareness and every CP_ACP conversion follow it. The code page
// before it is given back at the end.
#include "platform/runtime/CodePage.h"

class TCodePageScope {
 public:
  explicit TCodePageScope(int codePage) : saved_(GetACP()) { SetACP(codePage); }
  ~TCodePageScope() { SetACP(saved_); }
  TCodePageScope(const TCodePageScope&) = delete;
  TCodePageScope& operator=(const TCodePageScope&) = delete;

 private:
  int saved_;
};
