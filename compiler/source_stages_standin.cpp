// Stand-in for the statement compiler, until its own unit exists: the
// converted text is read and nothing is compiled from it, so every file
// compiles into no procedure and no module.
#include "compiler/core/build_area.h"
#include "compiler/source_stages.h"

namespace compiler {
void compile_source(CompileContext* context) {
  pb_carve(context->work_buffer, context->work_buffer_size - 1024, true);
  pb_savecarve();
  char block[4096];
  while (context->read(block, sizeof block) == int32_t(sizeof block)) {
  }
  CompileEvent end;
  end.code = kEventEndOfSource;
  context->event(end);
}

}  // namespace compiler
