// The transfer buffer: the arena block through which PACK and the transfers between tables and text files move their bytes.
//
// Its size follows the memory the run has left: the largest free block less
// 1024 bytes, at most 30000 bytes; a run that cannot spare 256 bytes gets
// run-time error 97 ("insufficient memory").
#pragma once
#include <cstdint>

inline constexpr uint32_t kTransferBufferMax = 30000;
inline constexpr uint32_t kTransferBufferMin = 256;

class TransferBuffer {
 public:
  // Takes the buffer, or raises 97.
  TransferBuffer();
  ~TransferBuffer();
  TransferBuffer(const TransferBuffer&) = delete;
  TransferBuffer& operator=(const TransferBuffer&) = delete;

  char* data() { return bytes_; }
  uint32_t size() const { return size_; }

 private:
  char* bytes_ = nullptr;
  uint32_t size_ = 0;
};

// The size a buffer taken now would have; 0 when it would be refused.
uint32_t transfer_buffer_size();
