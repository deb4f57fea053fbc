// WeldHost: the runtime's services to a driver, reached through WeldDriver::host.
//
// The runtime holds one WeldHost for the whole process and writes its
// address into every driver it loads before the driver's first operation.
//
// This header is shared by the runtime and the drivers and holds nothing of
// the runtime: the operations are virtual, in slot order, and neither side
// lets an exception cross them.
#pragma once
#include <cstdint>

class WeldHost {
 public:
  // Raises run-time error 201 "WELD driver" with the text (its first 498
  // characters) and does not return: the run ends from inside the driver's
  // call, so the driver must keep nothing it needs to undo on the stack.
  [[noreturn]] virtual void Error(const char* text) noexcept = 0;   // 0
  // The current work area, 0-249.
  virtual uint8_t CurrentArea() noexcept = 0;                        // 1
  // The value itself.
  virtual int32_t Echo(int32_t value) noexcept = 0;                  // 2

 protected:
  ~WeldHost() = default;
};

static_assert(sizeof(WeldHost) == sizeof(void*), "a WeldHost holds its operations table only");
