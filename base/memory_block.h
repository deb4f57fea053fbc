// MemoryBlock: an owned block of memory for a store that may be large, such
// as the form fields of a big request or a long configuration file.
//
// A block of 1 MiB or more comes straight from the system, in 2 MiB pages
// where the system offers them, so that filling it costs a page fault per
// 2 MiB instead of one per 4 KiB; a smaller one comes from the heap. The
// memory is not cleared. Failing to get it raises std::bad_alloc.
#pragma once
#include <cstddef>

class MemoryBlock {
 public:
  MemoryBlock() = default;
  explicit MemoryBlock(size_t size);
  MemoryBlock(MemoryBlock&& other) noexcept : data_(other.data_), size_(other.size_), mapped_(other.mapped_) {
    other.data_ = nullptr;
    other.size_ = 0;
    other.mapped_ = false;
  }
  MemoryBlock& operator=(MemoryBlock&& other) noexcept;
  MemoryBlock(const MemoryBlock&) = delete;
  MemoryBlock& operator=(const MemoryBlock&) = delete;
  ~MemoryBlock() { Release(); }

  char* Data() const { return data_; }
  size_t Size() const { return size_; }
  void Release();

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
};
