// The converted-text store: pool buffer, spill chunks and reading back.
#include "compiler/converted_text.h"

#include <algorithm>
#include <cstring>

#include "compiler/compiler_files.h"
#include "compiler/memory_pool.h"

namespace compiler {

// Collects text in one pool buffer and moves the buffer's content to a temporary file whenever
// more room is needed, then hands the text back in writing order. Calls run open, then put or
// put_each, then finish, then read. Writing and reading share buffer_ and fill_, so nothing may be
// appended once finish has loaded a chunk. open drops earlier content first and may settle for
// less room than asked, which also limits a single put.
uint32_t ConvertedText::open(uint32_t size) {
  release();
  uint32_t request = (size / 16 + 1) * 16;
  void* p = pool_alloc(request);
  while (p == nullptr && request >= kSmallestTextBuffer + 1024) {
    request -= 1024;
    p = pool_alloc(request);
  }
  if (p == nullptr) return kPageOutOfMemory;
  buffer_ = static_cast<char*>(p);
  size_ = request;
  return kPageNoFailure;
}

uint32_t ConvertedText::put(const char* bytes, uint32_t n) {
  // One put is never split between chunks, so it must fit the whole buffer even when that is
  // empty.
  if (n > size_) return kPageOutOfMemory;
  if (n > size_ - fill_) {
    uint32_t failure = spill();
    if (failure != kPageNoFailure) return failure;
  }
  std::memcpy(buffer_ + fill_, bytes, n);
  fill_ += n;
  return kPageNoFailure;
}

uint32_t ConvertedText::put_each(const char* bytes, uint32_t n) {
  while (n > 0) {
    if (size_ == 0) return kPageOutOfMemory;
    if (fill_ == size_) {
      uint32_t failure = spill();
      if (failure != kPageNoFailure) return failure;
    }
    // With size_ 2048, fill_ 2000 and n 100, the first pass copies 48 bytes; the second spills and
    // copies the other 52.
    const uint32_t k = std::min(n, size_ - fill_);
    std::memcpy(buffer_ + fill_, bytes, k);
    fill_ += k;
    bytes += k;
    n -= k;
  }
  return kPageNoFailure;
}

uint32_t ConvertedText::spill() {
  // The tail written by finish needs an entry here too.
  if (chunk_count_ == kSpillChunks) return kPageOverflow;
  if (fill_ == 0) return kPageNoFailure;
  if (spill_ < 0) {
    spill_ = fh_tempname(nullptr);
    if (spill_ < 0) return kPageSpillOpenFailed;
  }
  if (fh_write(spill_, fill_, buffer_) != fill_) return kPageSpillWriteFailed;
  chunk_[chunk_count_++] = {next_offset_, fill_};
  next_offset_ += fill_;
  fill_ = 0;
  return kPageNoFailure;
}

uint32_t ConvertedText::load(int chunk) {
  const Chunk& c = chunk_[chunk];
  if (fh_seek(spill_, 0, c.offset) != int64_t(c.offset)) return kPageSpillReadFailed;
  if (fh_read(spill_, c.length, buffer_) != c.length) return kPageSpillReadFailed;
  fill_ = c.length;
  read_pos_ = 0;
  next_chunk_ = chunk + 1;
  return kPageNoFailure;
}

uint32_t ConvertedText::finish() {
  read_pos_ = 0;
  next_chunk_ = 0;
  // Text that never spilled is still whole in the buffer; next_chunk_ stays 0, which tells read
  // that nothing follows it.
  if (chunk_count_ == 0) return kPageNoFailure;
  uint32_t failure = spill();
  if (failure != kPageNoFailure) return failure;
  return load(0);
}

uint32_t ConvertedText::read(char* destination, uint32_t size, uint32_t* got) {
  *got = 0;
  while (*got < size) {
    if (read_pos_ < fill_) {
      uint32_t n = fill_ - read_pos_;
      if (n > size - *got) n = size - *got;
      std::memcpy(destination + *got, buffer_ + read_pos_, n);
      read_pos_ += n;
      *got += n;
    } else if (next_chunk_ > 0 && next_chunk_ < chunk_count_) {
      uint32_t failure = load(next_chunk_);
      if (failure != kPageNoFailure) return failure;
    } else {
      break;
    }
  }
  return kPageNoFailure;
}

void ConvertedText::release() {
  if (spill_ >= 0) fh_close(spill_);
  spill_ = -1;
  if (buffer_ != nullptr) pool_free(buffer_);
  buffer_ = nullptr;
  size_ = 0;
  fill_ = 0;
  chunk_count_ = 0;
  next_offset_ = 0;
  next_chunk_ = 0;
  read_pos_ = 0;
}

}  // namespace compiler
