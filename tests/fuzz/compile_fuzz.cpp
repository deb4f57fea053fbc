// libFuzzer target: whole-file compiles. Each input is the code of a source
// file (it starts inside "<%"; a "%>" in it returns to page text) and goes
// through the converter, the statement compiler, the staging and the module
// writer as the driver runs them. Every input must give messages or a module
// that the module reader accepts; a failed file must leave no module.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/core/compile_context.h"
#include "compiler/core/extern_table.h"
#include "compiler/core/messages.h"
#include "compiler/core/prototypes.h"
#include "compiler/driver.h"
#include "compiler/listing.h"
#include "compiler/memory_pool.h"
#include "compiler/module_writer.h"
#include "compiler/page_source.h"
#include "compiler/procedure_end.h"
#include "compiler/source_stages.h"
#include "compiler/symbol_limits.h"
#include "tests/fuzz/fuzz_run_exit.h"
#include "tests/tools/module_reader.h"
#include "tests/fuzz/scratch_dir.h"

namespace {

struct Run {
  std::string dir;
  std::vector<uint8_t> work = std::vector<uint8_t>(compiler::kWorkBufferSize);
  std::vector<uint32_t> offsets = std::vector<uint32_t>(kExternNames);
  std::vector<uint8_t> pool = std::vector<uint8_t>(kExternPoolSize);
  CompileContext ctx;
};

bool g_failed = false;

// What the listing would show fails the file; nothing is printed.
void record(uint8_t cls, uint32_t, const char*, uint32_t, const char*) {
  CompileContext* ctx = compile_context();
  if (ctx != nullptr && msg_shown(cls, ctx->warning_level)) g_failed = true;
}

Run& run() {
  static Run* r = [] {
    Run* made = new Run;
    made->dir = fuzzscratch::dir("sources");
    // Fatal and internal errors print to standard output; libFuzzer reports
    // on standard error.
    compiler::listing_open("/dev/null");
    compiler::pool_attach_core();
    ext_init(made->offsets.data(), kExternNames, made->pool.data(), kExternPoolSize);
    compiler::ow_limits(10000, 10240);
    if (proto_init()) std::abort();
    return made;
  }();
  return *r;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run& r = run();
  std::string source = r.dir + "/page.zep";
  std::string module = r.dir + "/page.orbsp";
  FILE* f = std::fopen(source.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite("<%", 1, 2, f);
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::remove(module.c_str());

  CompileContext& ctx = r.ctx;
  ctx = CompileContext{};
  ctx.source_path = source;
  ctx.module_path = module;
  ctx.work_buffer = r.work.data();
  ctx.work_buffer_size = compiler::kWorkBufferSize;
  ctx.read = compiler::ctx_read;
  ctx.message = record;
  ctx.event = compiler::ctx_event;
  set_compile_context(&ctx);
  g_failed = false;
  bool ended = false;
  try {
    compiler::stage_reset();
    compiler::sym_reset();
    compiler::conv_page(source);
    compiler::compile_source(&ctx);
    compiler::pgconv_release();
    if (g_failed) compiler::stage_reset();
    else compiler::emit_staged();
    compiler::module_finish();
  } catch (const FuzzRunExit&) {
    ended = true;
    compiler::pgconv_release();
    compiler::ow_abandon();
    compiler::stage_reset();
  }
  ext_reset();
  bool exists = access(module.c_str(), F_OK) == 0;
  if (g_failed || ended) {
    check(!exists);
  } else if (exists) {
    testtools::ModuleImage image;
    std::string error;
    if (!testtools::read_module_file(module, &image, &error)) {
      std::fprintf(stderr, "module refused: %s\n", error.c_str());
      __builtin_trap();
    }
  }
  std::remove(module.c_str());
  return 0;
}
