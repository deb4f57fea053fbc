// Module files for tests: procedures assembled in the build area, written by the compiler's own module writer.
//
// Each procedure is an Assembler's finished object with its own extern
// names; the module shares one extern table, so every extern operand is
// renumbered into it before the writer stores the image. The emit helpers
// put the few statements that run tests need: output through ?? HTML,
// calls by name, QUIT, SET ALTERNATE TO.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/core/code_object.h"
#include "compiler/core/le_bytes.h"
#include "compiler/core/opcodes.h"
#include "compiler/module_writer.h"
#include "vm/assemble.h"

namespace testmod {

struct Proc {
  std::vector<uint8_t> image;
  std::vector<std::string> externs;
};

inline Proc proc(vmtest::Assembler& a) {
  std::vector<uint8_t> image = a.finish();
  return {image, a.externs()};
}

// Writes the module at `path`; false when the writer fails.
inline bool write_module(const std::string& path, std::vector<Proc> procs) {
  compiler::ow_settarget(compiler::kTargetWeb);
  std::vector<std::string> names;
  auto index_of = [&names](const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return uint32_t(i);
    names.push_back(name);
    return uint32_t(names.size() - 1);
  };
  for (Proc& p : procs) {
    CodeObjectHeader h = obj_read_header(p.image.data());
    uint8_t* code = p.image.data() + kObjHeaderSize;
    for (uint32_t i = 0; h.extern_offset != kObjNone && i < h.extern_count; ++i) {
      uint32_t at = le_get32(code + h.extern_offset + 4 * i);
      le_put32(code + at, index_of(p.externs[le_get32(code + at)]));
    }
    if (compiler::ow_addproc(path, p.image.data()) != compiler::kOwDone) return false;
  }
  std::vector<uint32_t> offsets;
  std::string pool;
  for (const std::string& n : names) {
    offsets.push_back(uint32_t(pool.size()));
    pool += n;
    pool += '\0';
  }
  return !compiler::ow_finish(compiler::kModuleFinished, offsets.data(), uint32_t(offsets.size()),
                              reinterpret_cast<const uint8_t*>(pool.data()), uint32_t(pool.size()));
}

// CallFlags of a call whose arguments `immediates` (1-based) are immediate integers.
inline uint32_t callflags(uint32_t count, std::vector<uint32_t> immediates = {}) {
  uint32_t flags = count;
  for (uint32_t i : immediates) flags |= 1u << (7 + i);
  return flags;
}

// ?? <text> HTML (nothing escaped, no line break); with `lineFeed` the
// statement is `? <text> HTML`.
inline void emit_print(vmtest::Assembler& a, const std::string& text, bool lineFeed = false) {
  a.pushtext(text);                                   // the item
  a.imm(VmOpcode::PUSHIMM, lineFeed ? 0 : 1);         // no line feed
  a.imm(VmOpcode::PUSHIMM, 0);                        // CENTER
  a.imm(VmOpcode::PUSHIMM, 0);                        // BOLD
  for (int i = 0; i < 5; ++i) a.pushtext("");         // LINK, HEADING, SIZE, FONT, PICTURE
  a.imm(VmOpcode::PUSHIMM, 1);                        // HTML
  a.imm(VmOpcode::PUSHIMM, callflags(10, {1, 7, 8, 9}));
  a.call("CMD_PRIN");
  a.u8(VmOpcode::DROP, 11 * 4);
}

// A call of a routine by name with no arguments (the CallFlags word 0).
inline void emit_call(vmtest::Assembler& a, const std::string& name) {
  a.imm(VmOpcode::PUSHIMM, 0);
  a.call(name);
  a.u8(VmOpcode::DROP, 4);
}

// DO <name> through CMD_DOX: the name as a text, no further arguments.
inline void emit_do(vmtest::Assembler& a, const std::string& name) {
  a.pushtext(name);
  a.imm(VmOpcode::PUSHIMM, 1);
  a.call("CMD_DOX");
  a.u8(VmOpcode::DROP, 8);
}

// SET ALTERNATE TO <name>: the file lies in the run's default directory.
inline void emit_set_alternate(vmtest::Assembler& a, const std::string& name) {
  a.imm(VmOpcode::PUSHIMM, 0);  // ADDITIVE
  a.pushtext(name);
  a.imm(VmOpcode::PUSHIMM, callflags(2, {2}));
  a.call("CMD_STALT");
  a.u8(VmOpcode::DROP, 12);
}

// A procedure that prints `text` (?? HTML) and returns.
inline Proc printing_proc(const std::string& name, const std::string& text) {
  vmtest::Assembler a(name.c_str());
  emit_print(a, text);
  a.op(VmOpcode::RET);
  return proc(a);
}

}  // namespace testmod
