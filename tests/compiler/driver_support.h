// Test support for the driver: standard output caught in a file, and a bench
// that builds procedures in the build area and hands them to procedure begin
// and end through the same events the statement compiler sends.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "compiler/core/build_area.h"
#include "compiler/core/compile_context.h"
#include "compiler/core/extern_table.h"
#include "compiler/core/opcodes.h"
#include "compiler/driver.h"
#include "compiler/listing.h"
#include "compiler/module_writer.h"
#include "compiler/procedure_end.h"
#include "compiler/run_exit.h"
#include "compiler/symbol_limits.h"

// Sends file descriptor 1 to a file for as long as it lives.
class StdoutToFile {
 public:
  explicit StdoutToFile(const std::string& path) {
    std::fflush(stdout);
    saved_ = dup(1);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    close(fd);
  }
  ~StdoutToFile() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }
  StdoutToFile(const StdoutToFile&) = delete;
  StdoutToFile& operator=(const StdoutToFile&) = delete;

 private:
  int saved_ = -1;
};

// What a test procedure holds: text constants, calls of routines by name,
// and `padding` PUSHW instructions (5 bytes each) to reach a size.
struct ProcSpec {
  std::string name;
  uint32_t padding = 0;
  std::vector<std::string> texts;
  std::vector<std::string> calls;
};

class ProcedureBench {
 public:
  explicit ProcedureBench(const std::string& module_path) : work_(compiler::kWorkBufferSize) {
    ctx_.work_buffer = work_.data();
    ctx_.work_buffer_size = compiler::kWorkBufferSize;
    ctx_.module_path = module_path;
    ctx_.message = compiler::ctx_message;
    ctx_.event = compiler::ctx_event;
    previous_ = set_compile_context(&ctx_);
    ext_init(offsets_.data(), kExternNames, pool_.data(), kExternPoolSize);
    compiler::ow_limits(10000, 10240);
    pb_carve(work_.data(), compiler::kWorkBufferSize - 1024, true);
    pb_savecarve();
    compiler::stage_reset();
    compiler::sym_reset();
  }
  ~ProcedureBench() {
    compiler::ow_abandon();
    compiler::stage_release();
    compiler::stage_set_memory_budget(32u << 20);
    ext_reset();
    set_compile_context(previous_);
  }
  ProcedureBench(const ProcedureBench&) = delete;
  ProcedureBench& operator=(const ProcedureBench&) = delete;

  CompileContext& ctx() { return ctx_; }

  // A PROCEDURE header (or another opening event) and the procedure's code;
  // the procedure stays open until the next one or the end of the source.
  void procedure(const ProcSpec& spec, uint8_t code = kEventProcedure) {
    uint32_t line = ++line_;
    CompileEvent e;
    e.code = code;
    e.name = spec.name.c_str();
    e.line = &line;
    compiler::ctx_event(e);
    pb_header(compiler::proc_flags(), compiler::proc_name(), "bench.prg", line);
    for (const std::string& t : spec.texts) {
      pb_byte(uint8_t(VmOpcode::PUSHDA));
      pb_constref(5, t.data(), uint32_t(t.size()));
    }
    for (const std::string& c : spec.calls) {
      int32_t index = ext_add(c);
      pb_byte(uint8_t(VmOpcode::CALLEXT));
      uint32_t at = pb_codepos();
      pb_dword(uint32_t(index));
      pb_extref(at);
    }
    for (uint32_t i = 0; i < spec.padding; ++i) {
      pb_byte(uint8_t(VmOpcode::PUSHW));
      pb_dword(i);
    }
    pb_byte(uint8_t(VmOpcode::RET));
  }

  bool end_of_source() {
    CompileEvent e;
    e.code = kEventEndOfSource;
    return compiler::ctx_event(e);
  }

  // The end of a clean file: its procedures into the module, which is
  // finished. False when finishing failed.
  bool emit_and_finish() {
    compiler::emit_staged();
    return !compiler::module_finish();
  }

 private:
  CompileContext ctx_;
  CompileContext* previous_ = nullptr;
  std::vector<uint8_t> work_;
  std::vector<uint32_t> offsets_ = std::vector<uint32_t>(kExternNames);
  std::vector<uint8_t> pool_ = std::vector<uint8_t>(kExternPoolSize);
  uint32_t line_ = 0;
};
