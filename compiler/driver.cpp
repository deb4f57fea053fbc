// The compiler run: set-up, the per-file loop, the end of the run.
#include "compiler/driver.h"

#include <string>

#include "base/fault.h"
#include "base/os_env.h"
#include "base/os_file.h"
#include "compiler/command_line.h"
#include "compiler/compiler_files.h"
#include "compiler/control_dispatch.h"
#include "compiler/core/extern_table.h"
#include "compiler/core/prototypes.h"
#include "compiler/listing.h"
#include "compiler/make_mode.h"
#include "compiler/memory_pool.h"
#include "compiler/module_writer.h"
#include "compiler/procedure_end.h"
#include "compiler/run_exit.h"
#include "compiler/source_stages.h"
#include "compiler/symbol_limits.h"

namespace compiler {
namespace {

constexpr int kMaxArguments = 500;
constexpr uint32_t kWriteBufferSize = 10240;
constexpr uint32_t kMaxModuleProcedures = 10000;

// The option bytes every file starts from again.
struct SavedOptions {
  uint8_t default_procedure_flags = 0;
  uint8_t procedure_flags = 0;
  bool extended_names = true;
};

CompileContext g_context;

// The run's fixed working areas are program storage: a small compile touches
// only the pages it writes, and no area costs a request to the system.
alignas(16) uint8_t g_work[kWorkBufferSize];
uint32_t g_extern_offsets[kExternNames];
uint8_t g_extern_pool[kExternPoolSize];

// One file through conversion, compiling and emission; true when it failed.
bool compile_file(CompileContext& ctx, const SavedOptions& saved) {
  run_file_started();
  file_flags() = FileFlags();
  ctx.default_procedure_flags = saved.default_procedure_flags;
  ctx.procedure_flags = saved.procedure_flags;
  ctx.extended_names = saved.extended_names;
  stage_reset();
  sym_reset();
  ctl_reset();
  std::string base = ctx.source_path.substr(ctx.source_path.find_last_of("/\\") + 1);
  make_defined(base.substr(0, base.size() >= 4 ? base.size() - 4 : 0));
  ctx.source_time_ns = conv_page(ctx.source_path);
  ctx.fatal_seen = false;
  compile_source(&ctx);
  pgconv_release();
  bool failed = make_take_failed() || file_flags().failed();
  if (failed) {
    // A failed file leaves no module; the shared one of link mode is kept
    // and gets nothing from it.
    if (!ctx.link) fh_delete(ctx.module_path);
    stage_reset();
  } else {
    emit_staged();
  }
  if (failed || file_flags().error_seen) listing_put("\n\n");
  if (!ctx.link) {
    if (module_finish()) fatal_exit("cannot write to output file");
    ext_reset();
  }
  run_file_done();
  return failed;
}

}  // namespace

void compiler_fault(int code, const char* operand) {
  internal_exit("run-time error " + std::to_string(code) + " " + operand);
}

std::string constant_text(const uint8_t* constant) {
  if (constant == nullptr) return {};
  if (constant[0] == 5) return std::string(reinterpret_cast<const char*>(constant + 2), constant[1]);
  if (constant[0] == 4) return std::string(reinterpret_cast<const char*>(constant + 1));
  return {};
}

int32_t ctx_read(char* buffer, int32_t size) {
  uint32_t got = 0;
  if (pgconv_read(buffer, uint32_t(size), &got)) fatal_exit("PREPROCESSOR: reading file");
  if (int32_t(got) < size) buffer[got] = 26;
  return int32_t(got);
}

bool ctx_event(CompileEvent& event) {
  CompileContext* ctx = compile_context();
  uint32_t line = event.line != nullptr ? *event.line : 0;
  switch (event.code) {
    case kEventProcedure:
    case kEventFunction:
      proc_close();
      if (event.code == kEventProcedure) make_defined(event.name);
      sym_defined(event.name);
      proc_open(event.name, event.flags, line);
      return false;
    case kEventMainProcedure:
      proc_setmain();
      sym_defined(event.name);
      proc_open(event.name, ctx->procedure_flags, line);
      return false;
    case kEventEndOfSource:
      proc_close();
      return make_continue(event.line, event.name_buffer);
    case kEventDoCall:
      make_called(event.constant, 'P');
      return false;
    case kEventTemplateItem:
      if (event.item_kind == 3) make_called(event.constant, 'C');
      if (event.item_kind == 2) sym_fixup(constant_text(event.constant));
      if (event.item_kind < 1 || event.item_kind > 4) internal_exit("invalid TPT EXCEPT");
      return false;
    case kEventLineInfo:
    case kEventProcedureInfo:
      return false;
    case kEventDoRoutine:
      if (event.name_buffer != nullptr) *event.name_buffer = "cmd_dox";
      return false;
    default:
      internal_exit("INVALID EXCEPTION Event");
  }
}

// The source's time when it was opened.
int64_t conv_page(const std::string& name) {
  PageConvRecord record;
  if (!pgconv_file(name, &record)) return record.source_time_ns;
  msg_print('F', record.code, record.source_name, record.line);
  if (record.code == 5001) listing_printf(": %s", record.failed_name.c_str());
  listing_put("\r\n\r\n");
  run_exit(kStatusFatalMessage);
}

int compile_main(int argc, const char* const* argv) {
  if (argc - 1 > kMaxArguments) fatal_exit("too many arguments in command line");
  if (argc != 4) return kStatusArgumentCount;

  set_fault_hook(compiler_fault);
  os::ignore_file_size_signal();
  pool_attach_core();
  // Without its listing file the run still reports on standard output.
  listing_open(argv[3]);
  put_marker();

  CompileContext& ctx = g_context;
  set_compile_context(&ctx);
  ctx.work_buffer = g_work;
  ctx.work_buffer_size = kWorkBufferSize;
  ctx.line_information = true;
  ctx.read = ctx_read;
  ctx.message = ctx_message;
  ctx.event = ctx_event;

  make_init();
  if (opt_parse(ctx, argc, argv) == OptResult::kStop) return kStatusClean;

  ext_init(g_extern_offsets, kExternNames, g_extern_pool, kExternPoolSize);
  ow_limits(kMaxModuleProcedures, kWriteBufferSize);
  if (proto_init()) fatal_exit("insufficient working memory");
  SavedOptions saved{ctx.default_procedure_flags, ctx.procedure_flags, ctx.extended_names};
  listing_put("\n");

  bool any_failed = false;
  bool last_failed = false;
  while (next_file(ctx)) {
    last_failed = compile_file(ctx, saved);
    any_failed = any_failed || last_failed;
  }

  // The shared module of link mode is written whole now; every other module
  // was finished with its file. The time goes on once the module is complete,
  // at full resolution: the page cache tells versions saved within one second
  // apart.
  if (ctx.link && module_finish()) fatal_exit("cannot write to output file");
  if (!ctx.source_path.empty() && !last_failed) ow_set_time(ctx.module_path, ctx.source_time_ns);

  make_report();
  stage_release();
  listing_put("\n");
  proto_free();
  run_exit(any_failed ? kStatusFileFailed : kStatusClean);
}

}  // namespace compiler
