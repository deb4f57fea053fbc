// The two stages the driver runs on every source file: the page-source
// converter, which turns a page or program source into statement text, and
// the statement compiler, which compiles that text procedure by procedure.
//
// The converter lives in page_source.h. The driver calls them in this
// order for each file:
//   pgconv_file(name, &record)   convert the whole file
//   compile_source(context)     compile it; its read callback takes the text
//                               through pgconv_read
//   pgconv_release()            drop the converted text
#pragma once
#include <cstdint>
#include <string>

#include "compiler/core/compile_context.h"
#include "compiler/page_source.h"

namespace compiler {

// Compiles one converted source, telling the driver of every procedure
// through the context's event callback and ending with the end-of-source
// event.
void compile_source(CompileContext* context);

}  // namespace compiler
