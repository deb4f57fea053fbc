// The transfer buffer, sized by the arena's largest free block.
#include "data/areas/transfer_buffer.h"

#include "base/arena.h"
#include "vm/run_error.h"

namespace {

// Sizes and owns one arena block: the constructor takes as much as transfer_buffer_size allows and
// the destructor gives it back.
constexpr uint32_t kLeftToTheRun = 1024;

}  // namespace

uint32_t transfer_buffer_size() {
  uint64_t free = uint64_t(arena_bigfree());
  // 1279 free bytes give 0; 1280 give 256, the smallest buffer.
  if (free < uint64_t(kLeftToTheRun) + kTransferBufferMin) return 0;
  uint64_t size = free - kLeftToTheRun;
  return size > kTransferBufferMax ? kTransferBufferMax : uint32_t(size);
}

TransferBuffer::TransferBuffer() {
  size_ = transfer_buffer_size();
  if (size_ != 0) bytes_ = static_cast<char*>(arena_alloc(size_));
  // A size of 0 skips the allocation and leaves bytes_ null, so this one test covers that refusal
  // too.
  if (bytes_ == nullptr) rt_error(kErrNoMemory);
}

TransferBuffer::~TransferBuffer() {
  if (bytes_ != nullptr) arena_free(bytes_);
}
