// Test code objects: instructions assembled in the build area, checked and linked as the loader does.
//
// An Assembler writes one procedure through the build area: each method puts
// one instruction (or a label) the way the code emitters do, constants go to
// the data area with their relocation entries, and calls name their routine,
// which becomes an entry of the object's extern names. `link` then copies the
// finished object into the arena, checks it (as every object is checked before
// it runs) and binds each extern operand to its callable: a routine of the
// table, or a routine a test registered under a name of its own.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/arena.h"
#include "compiler/core/build_area.h"
#include "compiler/core/le_bytes.h"
#include "compiler/core/opcodes.h"
#include "vm/code_check.h"
#include "vm/routine_table.h"

namespace vmtest {

// A code position that jumps may name before it is placed.
struct Label {
  int id;
};

class Assembler {
 public:
  explicit Assembler(const char* name = "TESTPROC", const char* source = "test.prg", uint8_t flags = 1)
      : buffer_(40069) {
    pb_carve(buffer_.data(), uint32_t(buffer_.size()), true);
    pb_header(flags, name, source, 1);
  }

  void op(VmOpcode code) { pb_byte(uint8_t(code)); }
  void imm(VmOpcode code, uint32_t value) {
    op(code);
    pb_dword(value);
  }
  void u8(VmOpcode code, uint8_t value) {
    op(code);
    pb_byte(value);
  }
  void raw(uint8_t byte) { pb_byte(byte); }

  // An instruction whose operand is a new constant of the data area.
  void constant(VmOpcode code, uint8_t kind, const void* value, uint32_t length) {
    op(code);
    pb_constref(kind, value, length);
  }
  void text(VmOpcode code, const std::string& s) { constant(code, code == VmOpcode::LDC_KXRPN ? 4 : 5, s.data(), uint32_t(s.size())); }
  void pushtext(const std::string& s) { constant(VmOpcode::PUSHDA, 4, s.data(), uint32_t(s.size())); }
  void line(uint32_t n) {
    if (n < 256)
      u8(VmOpcode::LINE8, uint8_t(n));
    else
      imm(VmOpcode::LINE32, n);
  }
  void linesrc(uint32_t n, const std::string& source) {
    uint32_t at;
    if (n < 256) {
      op(VmOpcode::LINESRC8);
      pb_byte(uint8_t(n));
    } else {
      op(VmOpcode::LINESRC32);
      pb_dword(n);
    }
    at = pb_codepos();
    std::string z = source + '\0';
    uint32_t offset = pb_data(z.data(), uint32_t(z.size()));
    pb_dword(0);
    pb_setref(at, offset);
  }

  // BLOCK with a finished object placed inline (mode 'A': its constants
  // join this object's, 'C': it keeps its own); the code position of the
  // object's first byte.
  uint32_t block(const std::vector<uint8_t>& nested, char mode) {
    op(VmOpcode::BLOCK);
    uint32_t at = pb_codepos();
    pb_dword(0);
    uint32_t size = pb_inline(nested.data(), mode);
    uint8_t length[4];
    le_put32(length, size);
    pb_patch(at, length, 4);
    return at + 4;
  }

  // CALLEXT (or another ext instruction) of a routine by name.
  void ext(VmOpcode code, const std::string& routine) {
    op(code);
    uint32_t at = pb_codepos();
    pb_dword(extern_index(routine));
    pb_extref(at);
  }
  void call(const std::string& routine) { ext(VmOpcode::CALLEXT, routine); }

  Label label() {
    labels_.push_back(kObjNone);
    return {int(labels_.size() - 1)};
  }
  void bind(Label l) {
    labels_[size_t(l.id)] = pb_codepos();
    for (auto& f : fixups_)
      if (f.second == l.id) pb_jumpop(f.first, labels_[size_t(l.id)]);
  }
  void jump(VmOpcode code, Label l) {
    op(code);
    uint32_t at = pb_codepos();
    pb_dword(0);
    if (labels_[size_t(l.id)] != kObjNone)
      pb_jumpop(at, labels_[size_t(l.id)]);
    else
      fixups_.push_back({at, l.id});
  }

  std::vector<uint8_t> finish() {
    uint32_t n = pb_finish();
    const uint8_t* p = pb_object();
    return std::vector<uint8_t>(p, p + n);
  }
  const std::vector<std::string>& externs() const { return externs_; }

 private:
  uint32_t extern_index(const std::string& name) {
    for (size_t i = 0; i < externs_.size(); ++i)
      if (externs_[i] == name) return uint32_t(i);
    externs_.push_back(name);
    return uint32_t(externs_.size() - 1);
  }

  std::vector<uint8_t> buffer_;
  std::vector<uint32_t> labels_;
  std::vector<std::pair<uint32_t, int>> fixups_;
  std::vector<std::string> externs_;
};

// Routines that tests call by names of their own.
inline std::map<std::string, uint32_t>& test_routines() {
  static std::map<std::string, uint32_t> routines;
  return routines;
}
inline void register_routine(const std::string& name, VmRoutine routine) {
  test_routines()[name] = rtn_register(routine);
}

// The object in the arena, checked and linked; null (with the reason) when
// the check refuses it.
inline uint8_t* link(const std::vector<uint8_t>& image, const std::vector<std::string>& externs,
                     const char** why = nullptr) {
  uint8_t* object = static_cast<uint8_t*>(arena_alloc(uint32_t(image.size())));
  std::memcpy(object, image.data(), image.size());
  CodeLimits limits{uint32_t(externs.size())};
  if (!code_verify(object, uint32_t(image.size()), limits, why)) return nullptr;
  CodeObjectHeader h = obj_read_header(object);
  uint8_t* code = object + kObjHeaderSize;
  for (uint32_t i = 0; h.extern_offset != kObjNone && i < h.extern_count; ++i) {
    uint32_t at = le_get32(code + h.extern_offset + 4 * i);
    const std::string& name = externs[le_get32(code + at)];
    auto own = test_routines().find(name);
    uint32_t callable = own != test_routines().end() ? own->second : uint32_t(rtn_findrow(name.c_str()));
    le_put32(code + at, callable);
  }
  return object;
}

inline uint8_t* link(Assembler& a, const char** why = nullptr) {
  std::vector<uint8_t> image = a.finish();
  return link(image, a.externs(), why);
}

}  // namespace vmtest
