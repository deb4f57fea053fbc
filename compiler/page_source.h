// The page-source converter: turns a page or program source into the
// statement text that the lexer reads.
//
// Text outside "<%" and "%>" becomes "?? HTML" output statements that carry
// it byte for byte; code between "<%" and "%>" is copied through; "<%=" and
// "%>" enclose an expression that is output. "$_SRCNAME" and "$_LINNUM" lines
// keep the source name and the page's own line numbers in compile messages.
// One conversion exists at a time: convert a file, let the compile read it
// back, release it.
#pragma once
#include <cstdint>
#include <string>

#include "compiler/converted_text.h"

namespace compiler {

// Bytes of source read at a time, and the size asked for the text buffer.
inline constexpr uint32_t kPageReadBlock = 102400;
inline constexpr uint32_t kPageTextBuffer = 102400;

// How the driver configures a conversion and learns of its failure.
struct PageConvRecord {
  uint32_t buffer_size = kPageTextBuffer;
  uint32_t code = kPageNoFailure;  // 5001-5006 after a failure
  std::string failed_name;         // the name that goes with 5001
  uint32_t line = 0;               // the source line being read at the failure
  const char* source_name = nullptr;  // the converter's copy of the name
  int64_t source_time_ns = 0;         // the source's time when it was opened
};

// Converts the file `name` completely; false on success. On failure the
// record receives the message number, the line and the source name, and the
// result is true.
bool pgconv_file(const std::string& name, PageConvRecord* record);
// Copies up to `size` bytes of converted text into `destination`; `got` is
// less than `size` only at the end of the text, 0 after it. True when the
// spill file could not be read back. The lexer's read callback puts a Ctrl-Z
// after the bytes when fewer than it asked for came.
bool pgconv_read(char* destination, uint32_t size, uint32_t* got);
// Closes the spill file and returns the buffer to the pool.
void pgconv_release();

}  // namespace compiler
