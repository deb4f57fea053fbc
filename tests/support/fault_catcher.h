// Run-time errors of base code turned into C++ exceptions, so tests can expect them.
#pragma once
#include <string>

#include "base/fault.h"

struct RaisedFault {
  int code;
  std::string operand;
};

// Installs a hook that throws RaisedFault for as long as it lives.
class FaultCatcher {
 public:
  FaultCatcher() : previous_(set_fault_hook(&FaultCatcher::Throw)) {}
  ~FaultCatcher() { set_fault_hook(previous_); }
  FaultCatcher(const FaultCatcher&) = delete;
  FaultCatcher& operator=(const FaultCatcher&) = delete;

 private:
  [[noreturn]] static void Throw(int code, const char* operand) {
    throw RaisedFault{code, operand ? operand : ""};
  }
  FaultHook previous_;
};

// The fault that `body` raises; code -1 when it raises none.
template <typename Body>
RaisedFault fault_of(Body body) {
  FaultCatcher catcher;
  try {
    body();
  } catch (const RaisedFault& fault) {
    return fault;
  }
  return RaisedFault{-1, ""};
}
