// MemoryBlock: large blocks from anonymous mappings, small ones from the heap.
#include "base/memory_block.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace {

// Picks one of two sources by size and remembers the choice in mapped_, because Release must give
// memory back the way it came. size_ holds the requested size, not the mapped one, so Release
// derives the mapped length again with the same round_up that map_large used.
constexpr size_t kMappedFrom = size_t(1) << 20;
constexpr size_t kLargePage = size_t(2) << 20;

size_t round_up(size_t n) { return (n + kLargePage - 1) & ~(kLargePage - 1); }

// `size` bytes rounded up to large pages at a large-page boundary, marked for
// large pages; null when the system refuses.
char* map_large(size_t size) {
  size_t length = round_up(size);
  // The spare large page guarantees an aligned start somewhere inside. For 3 MiB, length is 4 and
  // mapped 6; if the mapping starts at 5 MiB, aligned is 6 and end 10, and 1 MiB is trimmed at
  // each side.
  size_t mapped = length + kLargePage;
  void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  uintptr_t start = reinterpret_cast<uintptr_t>(p);
  uintptr_t aligned = (start + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
  if (aligned > start) munmap(p, aligned - start);
  uintptr_t end = aligned + length;
  if (start + mapped > end) munmap(reinterpret_cast<void*>(end), start + mapped - end);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<char*>(aligned);
}

}  // namespace

MemoryBlock::MemoryBlock(size_t size) : size_(size) {
  if (size == 0) return;
  if (size >= kMappedFrom) {
    data_ = map_large(size);
    if (!data_) throw std::bad_alloc();
    mapped_ = true;
  } else {
    data_ = static_cast<char*>(::operator new(size));
  }
}

MemoryBlock& MemoryBlock::operator=(MemoryBlock&& other) noexcept {
  if (this != &other) {
    // Frees the block held so far, which would otherwise leak once data_ is overwritten.
    Release();
    data_ = other.data_;
    size_ = other.size_;
    mapped_ = other.mapped_;
    other.data_ = nullptr;
    other.size_ = 0;
    other.mapped_ = false;
  }
  return *this;
}

void MemoryBlock::Release() {
  if (data_) {
    if (mapped_)
      munmap(data_, round_up(size_));
    else
      ::operator delete(data_);
  }
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
}
