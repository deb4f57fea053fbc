// HandleBuffer: a work buffer of a built-in under a string handle, given back when it goes.
#pragma once
#include <cstdint>

#include "vm/string_handles.h"

class HandleBuffer {
 public:
  // At least `bytes` bytes; run-time error 97 when they cannot be had.
  explicit HandleBuffer(uint64_t bytes);
  ~HandleBuffer();
  HandleBuffer(const HandleBuffer&) = delete;
  HandleBuffer& operator=(const HandleBuffer&) = delete;

  char* Data() const { return buffer_.buffer; }

 private:
  StrBuffer buffer_;
};
