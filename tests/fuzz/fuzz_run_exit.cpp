// The compiler's way out for the whole-file fuzz target: instead of ending
// the process, a fatal or internal error unwinds to the target, which counts
// the input as one that gave messages.
#include "compiler/run_exit.h"

#include "tests/fuzz/fuzz_run_exit.h"

namespace compiler {

void run_file_started() {}
void run_file_done() {}
void run_exit(int status) { throw FuzzRunExit{status}; }

}  // namespace compiler
