// Test support for the statement compiler: a statement text compiled the
// way the driver compiles a converted source (procedure events, staging,
// the module written and read back), with its messages recorded as the
// listing shows them and each procedure's code disassembled.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/core/compile_context.h"
#include "compiler/core/extern_table.h"
#include "compiler/core/messages.h"
#include "compiler/core/prototypes.h"
#include "compiler/driver.h"
#include "compiler/module_writer.h"
#include "compiler/procedure_end.h"
#include "compiler/source_stages.h"
#include "compiler/symbol_limits.h"
#include "support/test_support.h"
#include "tests/tools/disassembler.h"
#include "tests/tools/module_reader.h"

namespace srcbench {

using Lines = std::vector<std::string>;

inline std::string& text() {
  static std::string s;
  return s;
}
inline size_t& offset() {
  static size_t o = 0;
  return o;
}
inline int32_t read_text(char* buffer, int32_t size) {
  size_t n = std::min(text().size() - offset(), size_t(size));
  std::memcpy(buffer, text().data() + offset(), n);
  offset() += n;
  if (n < size_t(size)) buffer[n] = 26;
  return int32_t(n);
}

struct Message {
  uint8_t cls;
  uint32_t number;
  std::string source;
  uint32_t line;
  std::string shown;  // "line(N): text detail", as the listing has it
};
inline std::vector<Message>& messages() {
  static std::vector<Message> m;
  return m;
}
// Only what the listing shows is kept: a warning above the warning level is
// dropped.
inline void record(uint8_t cls, uint32_t number, const char* source, uint32_t line,
                   const char* detail) {
  CompileContext* ctx = compile_context();
  if (ctx != nullptr && !msg_shown(cls, ctx->warning_level)) return;
  std::string text = msg_text(number);
  std::string shown = "line(" + std::to_string(line) + "): " + (text.empty() ? "" : text + " ") + detail;
  messages().push_back(Message{cls, number, source, line, shown});
}

inline std::vector<CompileEvent>& events() {
  static std::vector<CompileEvent> e;
  return e;
}
inline std::vector<std::string>& event_names() {
  static std::vector<std::string> n;
  return n;
}
// The driver's handling, with every event kept.
inline bool on_event(CompileEvent& event) {
  events().push_back(event);
  event_names().push_back(event.name != nullptr ? event.name : "");
  return compiler::ctx_event(event);
}

class SourceBench {
 public:
  SourceBench() : work_(compiler::kWorkBufferSize) {
    ctx_.work_buffer = work_.data();
    ctx_.work_buffer_size = compiler::kWorkBufferSize;
    ctx_.module_path = dir_.file("t.orbsp");
    ctx_.source_path = "t.prg";
    ctx_.message = record;
    ctx_.event = on_event;
    ctx_.read = read_text;
    ctx_.line_information = false;
    previous_ = set_compile_context(&ctx_);
    ext_init(offsets_.data(), kExternNames, pool_.data(), kExternPoolSize);
    compiler::ow_limits(10000, 10240);
    proto_init();
  }
  ~SourceBench() {
    compiler::ow_abandon();
    compiler::stage_release();
    ext_reset();
    proto_free();
    set_compile_context(previous_);
  }
  SourceBench(const SourceBench&) = delete;
  SourceBench& operator=(const SourceBench&) = delete;

  CompileContext& ctx() { return ctx_; }

  // Compiles the statement text (a converted source); when no message
  // failed it, writes and reads back the module. True when the module was
  // read.
  bool compile(const std::string& source) {
    text() = source;
    offset() = 0;
    messages().clear();
    events().clear();
    event_names().clear();
    module_ = testtools::ModuleImage{};
    error_.clear();
    compiler::stage_reset();
    compiler::sym_reset();
    ctx_.fatal_seen = false;
    compiler::compile_source(&ctx_);
    bool failed = false;
    for (const Message& m : messages()) failed = failed || msg_shown(m.cls, ctx_.warning_level);
    if (failed) {
      compiler::stage_reset();
      compiler::module_finish();
      ext_reset();
      return false;
    }
    compiler::emit_staged();
    bool finish_failed = compiler::module_finish();
    ext_reset();
    if (finish_failed || !file_exists(ctx_.module_path)) return false;
    bool read = testtools::read_module_file(ctx_.module_path, &module_, &error_);
    std::remove(ctx_.module_path.c_str());
    return read;
  }

  // The messages as the listing shows them.
  Lines shown() const {
    Lines out;
    for (const Message& m : messages()) out.push_back(m.shown);
    return out;
  }
  size_t messages_count() const { return messages().size(); }
  std::vector<uint32_t> numbers() const {
    std::vector<uint32_t> out;
    for (const Message& m : messages()) out.push_back(m.number);
    return out;
  }

  const testtools::ModuleImage& module() const { return module_; }
  const std::string& error() const { return error_; }

  // A procedure's instructions without positions and data offsets.
  Lines code(const std::string& procedure) const {
    const testtools::ModuleProcedure* p = module_.find(procedure);
    if (p == nullptr) return {"no procedure " + procedure};
    testtools::DisasmOptions options;
    options.extern_names = &module_.externs;
    options.positions = false;
    options.data_offsets = false;
    Lines lines;
    std::string error;
    if (!testtools::disassemble(p->object, options, &lines, &error)) lines.push_back("error: " + error);
    return lines;
  }
  std::vector<std::string> procedure_names() const {
    std::vector<std::string> out;
    for (const testtools::ModuleProcedure& p : module_.procedures) out.push_back(p.name);
    return out;
  }

 private:
  TempDir dir_;
  CompileContext ctx_;
  CompileContext* previous_ = nullptr;
  std::vector<uint8_t> work_;
  std::vector<uint32_t> offsets_ = std::vector<uint32_t>(kExternNames);
  std::vector<uint8_t> pool_ = std::vector<uint8_t>(kExternPoolSize);
  testtools::ModuleImage module_;
  std::string error_;
};

}  // namespace srcbench
