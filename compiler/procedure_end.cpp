// Opening and closing procedures, staging them per file and emitting them.
#include "compiler/procedure_end.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/text.h"
#include "compiler/compiler_files.h"
#include "compiler/core/build_area.h"
#include "compiler/core/code_object.h"
#include "compiler/core/compile_context.h"
#include "compiler/core/extern_table.h"
#include "compiler/core/le_bytes.h"
#include "compiler/listing.h"
#include "compiler/module_writer.h"
#include "compiler/symbol_limits.h"

namespace compiler {
namespace {

struct Staged {
  char location = 'M';  // 'M' memory, 'F' staging file
  std::unique_ptr<uint8_t[]> memory;
  uint32_t offset = 0;  // in the staging file
  uint32_t size = 0;    // 17 + image size
  uint8_t flags = 0;
};

struct ProcedureState {
  std::string name;
  uint32_t line = 0;
  uint8_t flags = 0;
  bool open = false;
  bool main = false;
  std::vector<Staged> staged;
  uint64_t memory_budget = 32u << 20;
  uint64_t memory_used = 0;
  int file = -1;  // the staging file, made when memory runs short
  uint32_t file_position = 0;
};

ProcedureState g;

uint8_t* work_buffer() { return compile_context()->work_buffer; }

// Each routine the finished object calls, by the extern operands of its code.
void count_called_routines(const uint8_t* object) {
  CodeObjectHeader h = obj_read_header(object);
  const uint8_t* body = object + kObjHeaderSize;
  if (h.extern_offset == kObjNone) return;
  for (uint32_t i = 0; i < h.extern_count; ++i) {
    uint32_t position = le_get32(body + h.extern_offset + 4 * i);
    if (position + 4 > h.code_length) continue;
    sym_external(ext_name(le_get32(body + position)));
  }
}

void stage_to_file(Staged& entry, const uint8_t* block) {
  if (g.file < 0) {
    g.file = fh_tempname(nullptr);
    if (g.file < 0) fatal_exit("cannot create temp file");
  }
  if (fh_seek(g.file, 0, g.file_position) != int64_t(g.file_position) ||
      fh_write(g.file, entry.size, block) != entry.size)
    fatal_exit("disk full writing temp file");
  entry.location = 'F';
  entry.offset = g.file_position;
  g.file_position += entry.size;
}

}  // namespace

void proc_open(std::string_view name, uint8_t flags, uint32_t line) {
  g.name.assign(name.substr(0, kProcNameLength));
  str_upper(g.name.data());
  g.line = line;
  // USEREXIT would be native code, but a module holds virtual-machine code
  // alone, so every procedure gets bit 0, USEREXIT too.
  g.flags = uint8_t(flags | 1);
  CompileContext* ctx = compile_context();
  if (ctx != nullptr) ctx->procedure_flags = uint8_t(ctx->procedure_flags | 1);
  g.open = true;
  pb_restorecarve();
}

void proc_setmain() { g.main = true; }

void proc_close() {
  if (!g.open) return;
  g.open = false;
  if (pb_codepos() == 0) return;
  uint32_t total = pb_finish();
  if (total + kStubSize >= kWorkBufferSize || pb_shift(kStubSize) != 0)
    fatal_exit("Procedure/UDF too big");
  const uint8_t* object = pb_object();
  sym_external(g.name);
  count_called_routines(object);
  stage_proc(g.main);
  g.main = false;
  sym_fixup(g.name);
}

const std::string& proc_name() { return g.name; }
uint8_t proc_flags() { return g.flags; }
bool proc_isopen() { return g.open; }

void stage_proc(bool /*main*/) {
  // The main mark changes nothing in the module.
  if (g.staged.size() + 1 >= kStageEntries) internal_exit("too many modules");
  // The block is the 17 stub bytes, never filled (zeros), and the object.
  const uint8_t* object = pb_object();
  Staged entry;
  entry.size = obj_read_header(object).size + kObjHeaderSize + kStubSize;
  entry.flags = g.flags;
  uint32_t rounded = (entry.size / 16 + 1) * 16;
  if (g.memory_used + rounded <= g.memory_budget) {
    entry.memory.reset(new (std::nothrow) uint8_t[rounded]);
  }
  if (entry.memory) {
    std::memset(entry.memory.get(), 0, kStubSize);
    std::memcpy(entry.memory.get() + kStubSize, object, entry.size - kStubSize);
    g.memory_used += rounded;
  } else {
    std::vector<uint8_t> copy(entry.size);
    std::memcpy(copy.data() + kStubSize, object, entry.size - kStubSize);
    stage_to_file(entry, copy.data());
  }
  g.staged.push_back(std::move(entry));
}

void emit_staged() {
  uint8_t* buffer = work_buffer();
  for (Staged& entry : g.staged) {
    if (entry.location == 'M') {
      std::memcpy(buffer, entry.memory.get(), entry.size);
      entry.memory.reset();
    } else if (fh_seek(g.file, 0, entry.offset) != int64_t(entry.offset) ||
               fh_read(g.file, entry.size, buffer) != entry.size) {
      fatal_exit("reading temp file");
    }
    module_putproc(entry.flags);
  }
  g.staged.clear();
  g.memory_used = 0;
}

void stage_reset() {
  g.staged.clear();
  g.memory_used = 0;
  g.file_position = 0;
  g.open = false;
  g.main = false;
}

void stage_release() {
  stage_reset();
  if (g.file >= 0) fh_close(g.file);
  g.file = -1;
}

uint32_t stage_count() { return uint32_t(g.staged.size()); }

void stage_set_memory_budget(uint64_t bytes) { g.memory_budget = bytes; }

void module_putproc(uint8_t /*flags*/) {
  // Every procedure is virtual-machine code; the flags choose nothing here.
  CompileContext* ctx = compile_context();
  switch (ow_addproc(ctx->module_path, work_buffer() + kStubSize)) {
    case kOwDone: return;
    case kOwCannotCreate: fatal_exit("cannot create output file");
    case kOwTooMany: fatal_exit("too many procedures in a single source file");
    case kOwNoMemory: fatal_exit("insufficient working memory");
    default: fatal_exit("cannot write to output file");
  }
}

bool module_finish() {
  CompileContext* ctx = compile_context();
  if (!ow_isopen()) {
    // Nothing was compiled into this module: no file, and no older module
    // left at its name to be taken for this source's.
    if (!ctx->module_path.empty()) fh_delete(ctx->module_path);
    return false;
  }
  ow_settarget(kTargetWeb);
  return ow_finish(kModuleFinished, ext_offsets(), ext_count(), ext_pool(), ext_poolsize());
}

}  // namespace compiler
