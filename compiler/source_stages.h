// The two stages the driver runs on every source file: the page-source
// converter, which turns a page or program source into statement text, and
// the statement compiler, which compiles that text procedure by procedure.
//
// The driver calls them in this order for each file:
//   pgconv_file(name, record)   convert the whole file
//   compile_source(context)     compile it; its read callback takes the text
//                               through pgconv_read
//   pgconv_release()            drop the converted text
#pragma once
#include <cstdint>
#include <string>

#include "compiler/core/compile_context.h"

namespace compiler {

// Through this record the driver configures the converter and learns why a
// conversion failed.
struct PageConvRecord {
  uint32_t buffer_size = 102400;     // size asked for the converted-text buffer
  uint32_t code = 0;                 // message number of the failure (5001-5006)
  std::string failed_name;           // the file that message 5001 names
  uint32_t line = 0;                 // the converter's line at the failure
  const char* source_name = nullptr; // the converter's copy of the source name
};

// Converts the file completely; false on success, true on failure with the
// record filled in.
bool pgconv_file(const std::string& name, PageConvRecord& record);
// Copies up to `size` bytes of converted text; `got` is how many (fewer only
// at the end). True on a read error of the converter's spill file.
bool pgconv_read(char* destination, int32_t size, int32_t* got);
// Releases the converted text and the converter's spill file.
void pgconv_release();

// Compiles one converted source, telling the driver of every procedure
// through the context's event callback and ending with the end-of-source
// event.
void compile_source(CompileContext* context);

}  // namespace compiler
