// The store of a converted page source: one memory buffer that spills to a
// temporary file in chunks and is read back in order.
//
// The page-source converter builds a file's whole statement text here before
// the compile starts; the lexer's read callback then takes it back through
// `read`. Failures are the converter's message numbers (0 is none).
#pragma once
#include <cstdint>
#include <string>

namespace compiler {

inline constexpr uint32_t kPageNoFailure = 0;
inline constexpr uint32_t kPageOpenFailed = 5001;     // "could not open file"
inline constexpr uint32_t kPageOutOfMemory = 5002;    // "PREPROCESSOR: out of memory"
inline constexpr uint32_t kPageOverflow = 5003;       // "PREPROCESSOR: overflow"
inline constexpr uint32_t kPageSpillOpenFailed = 5004;
inline constexpr uint32_t kPageSpillWriteFailed = 5005;
inline constexpr uint32_t kPageSpillReadFailed = 5006;

// Chunks the spill file may hold.
inline constexpr int kSpillChunks = 50;
// The smallest buffer taken when the pool cannot give the size asked for.
inline constexpr uint32_t kSmallestTextBuffer = 2048;

class ConvertedText {
 public:
  ConvertedText() = default;
  ~ConvertedText() { release(); }
  ConvertedText(const ConvertedText&) = delete;
  ConvertedText& operator=(const ConvertedText&) = delete;

  // Takes a buffer from the compiler's pool for `size` bytes (rounded up to a
  // multiple of 16, at least 16 more), shrinking the request by 1024 bytes
  // while the pool refuses and it stays at least kSmallestTextBuffer.
  uint32_t open(uint32_t size);
  // Appends bytes, spilling the buffer first when they do not fit behind it.
  uint32_t put(const char* bytes, uint32_t n);
  uint32_t put(const std::string& text) { return put(text.data(), uint32_t(text.size())); }
  // Appends bytes as that many puts of one byte each would: the buffer is
  // filled to its end before it spills.
  uint32_t put_each(const char* bytes, uint32_t n);
  // Ends the writing: when anything was spilled, the rest goes out as the last
  // chunk and the first chunk is loaded back for reading.
  uint32_t finish();
  // Copies up to `size` bytes of text into `destination`; `got` is less than
  // `size` only at the end of the text. 0, or 5006 when a chunk cannot be
  // read back.
  uint32_t read(char* destination, uint32_t size, uint32_t* got);
  // Closes the spill file and gives the buffer back to the pool.
  void release();

 private:
  struct Chunk {
    uint32_t offset;
    uint32_t length;
  };

  uint32_t spill();
  uint32_t load(int chunk);

  char* buffer_ = nullptr;
  uint32_t size_ = 0;
  uint32_t fill_ = 0;
  Chunk chunk_[kSpillChunks] = {};
  int chunk_count_ = 0;
  uint32_t next_offset_ = 0;
  int spill_ = -1;  // file handle of the spill file, -1 while none was made
  int next_chunk_ = 0;
  uint32_t read_pos_ = 0;
};

}  // namespace compiler
