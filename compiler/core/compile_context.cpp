// The process-wide pointer to the compiler run's record.
#include "compiler/core/compile_context.h"

namespace {
CompileContext* g_context = nullptr;
}

CompileContext* set_compile_context(CompileContext* context) {
  CompileContext* previous = g_context;
  g_context = context;
  return previous;
}

CompileContext* compile_context() { return g_context; }
