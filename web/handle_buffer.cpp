// HandleBuffer: work buffers of the web built-ins.
#include "web/handle_buffer.h"

#include "vm/run_error.h"

HandleBuffer::HandleBuffer(uint64_t bytes) {
  // A size the handles cannot describe is memory that cannot be had.
  if (bytes > UINT32_MAX) rt_error_text(kErrNoMemory, "WSLOT");
  buffer_ = str_alloc(uint32_t(bytes));
}

HandleBuffer::~HandleBuffer() { str_free(buffer_.handle); }
