// The one way the compiler process ends.
#include "compiler/run_exit.h"

#include "base/os_env.h"
#include "compiler/compiler_files.h"
#include "compiler/core/compile_context.h"
#include "compiler/module_writer.h"

namespace compiler {
namespace {
bool g_in_file = false;
}

void run_file_started() { g_in_file = true; }
void run_file_done() { g_in_file = false; }

void run_exit(int status) {
  // This runs whether or not a file is in progress; the module path is deleted only in mid-file.
  ow_abandon();
  CompileContext* ctx = compile_context();
  // The context can be null, and in link mode the shared module must stay.
  if (g_in_file && ctx != nullptr && !ctx->link && !ctx->module_path.empty())
    fh_delete(ctx->module_path);
  os::exit_process(status);
}

}  // namespace compiler
