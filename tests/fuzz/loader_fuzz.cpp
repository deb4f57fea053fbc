// libFuzzer target: the module loader on damaged module files. Each input is
// loaded as a page module and every routine it registers is read, checked
// and linked as at its first call; the input must end loaded or in one of
// the run-time errors of a module that cannot be used, never in a crash.
//
// The first byte chooses the file. Below 0x40 the rest of the input is the
// whole file. Otherwise the file is a good module built at start-up (calls,
// jumps, constants, variable references) with the input's patches written
// into it: each patch is an offset (two bytes), a length (one byte, 1 to 8)
// and its bytes. With 0x80 set the file is also cut to the length that the
// next two bytes give.
#include <unistd.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "compiler/core/code_object.h"
#include "support/module_builder.h"
#include "vm/arg_stack.h"
#include "vm/host_context.h"
#include "vm/interpreter.h"
#include "vm/line_info.h"
#include "vm/module_loader.h"
#include "vm/routine_linking.h"
#include "vm/routine_table.h"
#include "vm/run_error.h"
#include "vm/run_services.h"
#include "vm/run_state.h"
#include "vm/timeout.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"
#include "fuzz_vm.h"
#include "scratch_dir.h"

namespace {

using fuzzvm::check;

// A fresh virtual machine with the loader sized in it.
void open_run() {
  fuzzvm::open_vm();
  vm_set_runmode(kRunMode);
  vm_set_procname(nullptr);
  vm_set_link_hooks({ldr_find, ldr_callidx, lnk_resolve, nullptr, nullptr, nullptr});
  vm_setcondition(0);
  run_settings().start();
  if (ldr_init(0) != 0) std::abort();
}

void close_run() {
  ldr_free();
  run_set_symbols(nullptr);
  fuzzvm::close_vm();
}

uint32_t symbol_of(const char* name) { return 1000 + uint32_t(std::strlen(name)); }

// The good module: a procedure of each kind of content the loader binds and
// links.
std::vector<testmod::Proc> good_procs() {
  std::vector<testmod::Proc> procs;
  {
    vmtest::Assembler a("PAGE");
    vmtest::Label over = a.label();
    a.jump(VmOpcode::JMP, over);
    testmod::emit_print(a, "skipped");
    a.bind(over);
    testmod::emit_call(a, "SUB");
    testmod::emit_call(a, "LATER");
    a.op(VmOpcode::RET);
    procs.push_back(testmod::proc(a));
  }
  {
    vmtest::Assembler a("REFS");
    a.constant(VmOpcode::PUSHDA, kTagVariable, "COUNTER", 7);
    a.constant(VmOpcode::PUSHDA, kTagVariable, "&MACRO", 6);
    a.u8(VmOpcode::DROP, 8);
    a.imm(VmOpcode::PUSHIMM, 0);
    a.ext(VmOpcode::PUSHRTN, "SUB");
    a.ext(VmOpcode::CALLV, "KXPSDVECALL");
    a.u8(VmOpcode::DROP, 4);
    a.ext(VmOpcode::PUSHDESC, "LATER");
    a.u8(VmOpcode::DROP, 4);
    a.op(VmOpcode::RET);
    procs.push_back(testmod::proc(a));
  }
  procs.push_back(testmod::printing_proc("SUB", "sub "));
  return procs;
}

struct Setup {
  std::string dir;
  std::string path;
  std::vector<uint8_t> good;
};

std::vector<uint8_t> read_bytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  uint8_t chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  return bytes;
}

Setup& setup() {
  static Setup* s = [] {
    Setup* made = new Setup;
    made->dir = fuzzscratch::dir("modules");
    made->path = made->dir + "/page.orbsp";
    open_run();
    if (!testmod::write_module(made->path, good_procs())) std::abort();
    close_run();
    made->good = read_bytes(made->path);
    if (made->good.empty()) std::abort();
    return made;
  }();
  return *s;
}

std::vector<uint8_t> module_bytes(const uint8_t* data, size_t size, const std::vector<uint8_t>& good) {
  if (data[0] < 0x40) return std::vector<uint8_t>(data + 1, data + size);
  std::vector<uint8_t> bytes = good;
  size_t at = 1;
  if ((data[0] & 0x80) != 0 && at + 2 <= size) {
    size_t cut = (data[at] | (data[at + 1] << 8)) % (bytes.size() + 1);
    bytes.resize(cut);
    at += 2;
  }
  while (at + 3 <= size && !bytes.empty()) {
    size_t offset = (data[at] | (data[at + 1] << 8)) % bytes.size();
    size_t length = (data[at + 2] & 7) + 1;
    at += 3;
    for (size_t i = 0; i < length && at < size && offset + i < bytes.size(); ++i) bytes[offset + i] = data[at++];
  }
  return bytes;
}

// The codes a module that cannot be used ends in: its bytes unreadable or
// damaged, another version or target, no room for it, a name defined twice,
// a call by value of a library routine that does not exist.
bool module_error() {
  return fuzzvm::page_error_in({"R0049", "R0086", "R0087", "R0088", "R0089", "R0097", "R0190", "R0191", "R0192"});
}

void ignore_duplicate(const char*) {}

// The codes of a module that is refused at its loading.
bool load_refused(int code) {
  switch (code) {
    case kLdrReadError: case kLdrInvalid: case kLdrNoMemory: case kLdrFull:
    case kLdrVersion: case kLdrTarget: case kLdrOtherTarget: return true;
    default: return false;
  }
}

// Reads every registered routine as at its first call: each must come back
// checked, or end the run in a module error.
void read_routines() {
  int32_t count = ldr_count();
  for (int32_t i = 0; i < count; ++i) {
    LoadedRoutineInfo info = ldr_info(i);
    check(info.name != nullptr && info.name[0] != 0);
    check(ldr_find(info.name) == i);
    uint8_t* object = ldr_code(i);
    check(object != nullptr);
    // The kinds of virtual-machine code the check lets run; a module may
    // hold any of them, and a call by name refuses all but a routine.
    CodeObjectHeader h = obj_read_header(object);
    check(h.kind == kObjRoutine || h.kind == kObjBlock || h.kind == kObjMacro);
    check(ldr_info(i).loaded);
    check(ldr_code(i) == object);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Setup& s = setup();
  std::vector<uint8_t> bytes = module_bytes(data, size, s.good);
  FILE* f = std::fopen(s.path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);

  open_run();
  run_set_symbols(symbol_of);
  // The load's codes are checked here rather than raised: a run-time error
  // leaves by longjmp, past the message's destructor.
  int code = -1;
  String message;
  if (setjmp(fuzzvm::end_of_run()) == 0) {
    if (ldr_load(s.path.c_str(), &code, &message, ignore_duplicate) != 0) {
      check(bytes != s.good && load_refused(code));
    } else {
      check(code == kLdrDone);
      ldr_prepare();
      read_routines();
    }
  } else if (bytes == s.good || !module_error()) {
    // The good module itself must load and read whole.
    std::fprintf(stderr, "the loader ended in: %s\n", fuzzvm::page().c_str());
    __builtin_trap();
  }
  close_run();
  return 0;
}
