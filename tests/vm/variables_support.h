// Test support for variables: names bound as the loader binds them, procedures called through frames, and a view of variables as text.
//
// Procedures are assembled, linked and registered under their own names, so
// compiled calls reach them the way the loader's trampoline does: a frame is
// opened with the call's CallFlags word, the code runs, the frame closes and
// the result stays on the value stack. `SEE` records how a variable stands,
// from inside the running code.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "compiler/core/build_area.h"
#include "compiler/core/code_object.h"
#include "compiler/core/le_bytes.h"
#include "tests/vm/assemble.h"
#include "tests/vm/vm_fixture.h"
#include "vm/array_values.h"
#include "vm/interpreter.h"
#include "vm/proc_frames.h"
#include "vm/reference_access.h"
#include "vm/value_register.h"
#include "vm/variable_store.h"

namespace vmtest {

using Op = VmOpcode;

// The variable-reference constants get the symbol ids of their names.
inline void bind_names(uint8_t* object) {
  CodeObjectHeader h = obj_read_header(object);
  if (h.varref_offset == kObjNone) return;
  uint8_t* code = object + kObjHeaderSize;
  uint8_t* data = code + h.data_offset;
  const char* pool = reinterpret_cast<const char*>(code + h.pool_offset);
  for (uint32_t i = 0; i < h.varref_count; ++i) {
    uint8_t* constant = data + le_get32(code + h.varref_offset + 4 * i);
    const char* name = pool + le_get32(constant + 1);
    le_put32(constant + 1, name[0] == '&' ? 0 : var_lookup(name));
  }
}

inline uint8_t* build(Assembler& a) {
  const char* why = "";
  std::vector<uint8_t> image = a.finish();
  uint8_t* object = link(image, a.externs(), &why);
  EXPECT_NE(object, nullptr) << "the code object was refused: " << why;
  if (object != nullptr) bind_names(object);
  return object;
}

// --- instructions -------------------------------------------------------------

inline void ldv(Assembler& a, const std::string& name) {
  a.constant(Op::LDV_KXRPN, kTagVariable, name.data(), uint32_t(name.size()));
}
inline void pushref(Assembler& a, const std::string& name, uint8_t tag = kTagVariable) {
  a.constant(Op::PUSHDA, tag, name.data(), uint32_t(name.size()));
}
// An instruction whose operand is an element reference with 0-based subscripts.
inline void element(Assembler& a, Op code, const std::string& name, std::vector<uint32_t> subscripts) {
  a.op(code);
  uint32_t position = pb_codepos();
  pb_dword(0);
  PbCounts at = pb_counts();
  ASSERT_EQ(pb_elemref(pb_poolname(name), uint32_t(subscripts.size()), subscripts.data(), position,
                       at.data_length, at.reloc_count, at.varref_count),
            0);
}
inline void absent(Assembler& a) { a.imm(Op::PUSHW, 0xFFFFFFFFu); }

// name := n, name := text, name := logical.
inline void let(Assembler& a, const std::string& name, uint32_t n) {
  ldv(a, name);
  a.imm(Op::LDI_KXRPN, n);
  a.op(Op::ASSGNR_KXRPN);
}
inline void let(Assembler& a, const std::string& name, const std::string& text) {
  ldv(a, name);
  a.text(Op::LDCX_KXRPN, text);
  a.op(Op::ASSGNR_KXRPN);
}

// A call of a routine that takes a CallFlags word: `args` pushes the words
// in push order (the last argument first); `count` of them.
inline void call_cf(Assembler& a, const std::string& routine, uint32_t count,
                    const std::function<void(Assembler&)>& args) {
  args(a);
  a.imm(Op::PUSHW, count);
  a.call(routine);
  a.u8(Op::DROP, uint8_t(4 * (count + 1)));
}

// A declaration of names without initialisers: (reference, -1) pairs.
inline void declare(Assembler& a, const std::string& routine, std::vector<std::string> names) {
  call_cf(a, routine, uint32_t(2 * names.size()), [&](Assembler& b) {
    for (size_t i = names.size(); i-- > 0;) {
      absent(b);
      pushref(b, names[i]);
    }
  });
}

// --- procedures -----------------------------------------------------------------

struct TestProc {
  std::string name;
  uint8_t* object = nullptr;
};
inline constexpr int kTestProcs = 8;
inline std::vector<TestProc>& procs() {
  static std::vector<TestProc> table(kTestProcs);
  return table;
}

// The loader's trampoline, for procedure slot N.
template <int N>
VmWord run_proc(const VmWord* words) {
  const TestProc& p = procs()[N];
  frame_open(p.name.c_str(), words);
  vm_runcode(p.object);
  return item_word(frame_close());
}
inline constexpr VmRoutine kProcTrampolines[kTestProcs] = {run_proc<0>, run_proc<1>, run_proc<2>, run_proc<3>,
                                                           run_proc<4>, run_proc<5>, run_proc<6>, run_proc<7>};

// Defines procedure `name` (its slot by name), registered before it is
// linked so that it may call itself; the slot.
inline int define_proc(const std::string& name, const std::function<void(Assembler&)>& body) {
  int slot = 0;
  while (slot < kTestProcs - 1 && !procs()[slot].name.empty() && procs()[slot].name != name) ++slot;
  procs()[slot].name = name;
  register_routine(name, kProcTrampolines[slot]);
  Assembler a(name.c_str());
  body(a);
  a.op(Op::RET);
  procs()[slot].object = build(a);
  return slot;
}
inline void forget_procs() { procs().assign(kTestProcs, TestProc()); }

// A call of a procedure with arguments, as a statement: the result popped.
inline void call_proc(Assembler& a, const std::string& name, uint32_t count,
                      const std::function<void(Assembler&)>& args, uint8_t tostk = 0) {
  call_cf(a, name, count, args);
  if (tostk > 0) a.u8(Op::POPSTK_KXRPN, tostk);
  a.call("POP_KXRPN");
}

// The argument @name of a call.
inline std::function<void(Assembler&)> by_ref(const std::string& name) {
  return [name](Assembler& a) {
    ldv(a, name);
    a.op(Op::TOSTKA_KXRPN);
  };
}

// --- how variables stand --------------------------------------------------------

inline std::string shown(StoredValue* v) {
  if (v->length == kNullLength) return "NULL";
  char text[64];
  switch (v->type) {
    case kTagByte: return std::to_string(v->byte);
    case kTagWord: return std::to_string(v->word);
    case kTagDouble:
      std::snprintf(text, sizeof text, "%g", v->number);
      return text;
    case kTagText: return "'" + std::string(sv_data(v), size_t(v->length)) + "'";
    case kTagLogical: return v->logical ? ".T." : ".F.";
    case kTagDate: return std::string(v->date, 8);
    case kTagNil: return "NIL";
    case kTypeArray: {
      std::string s = "{";
      for (uint32_t k = 0; k < v->array->count; ++k) s += (k ? "," : "") + shown(arr_at(v->array, k));
      return s + "}";
    }
    case kTagBlock: return "BLOCK";
    default: return "?" + std::to_string(v->type);
  }
}

// A reference's variable as text; "U" when it has no value.
inline std::string shown_ref(const uint8_t* reference) {
  if (ref_fetch(reference) != kFetchVariable) return "U";
  return shown(value_reg().currentCell);
}

// A variable by name, from outside the running code.
inline std::string var(const std::string& name) {
  int32_t id = var_find(name.c_str());
  if (id < 0) return "U";
  VarCell* cell = var_symvalue(uint32_t(id));
  return cell != nullptr ? shown(&cell->value) : "U";
}

inline std::vector<std::string>& seen_values() {
  static std::vector<std::string> values;
  return values;
}
// SEE(@name...): records how each variable stands.
inline VmWord see(const VmWord* words) {
  for (uint32_t i = 1; i <= callflags_count(words[0]); ++i)
    seen_values().push_back(shown_ref(word_item(words[i])));
  return 0;
}
// SEE of the variables (by reference, so an undefined one shows "U").
inline void see(Assembler& a, std::vector<std::string> names) {
  call_cf(a, "SEE", uint32_t(names.size()), [&](Assembler& b) {
    for (size_t i = names.size(); i-- > 0;) pushref(b, names[i]);
  });
}

// PROBE: runs the test's check from inside the running code.
inline std::function<void()>& probe_check() {
  static std::function<void()> check;
  return check;
}
inline VmWord probe(const VmWord*) {
  if (probe_check()) probe_check()();
  return 0;
}

// AGAIN: sets the condition "equal" while the procedure level is below the
// target, so a procedure can call itself down to that level; keeps the
// deepest level it saw.
inline int& recursion_target() {
  static int level = 0;
  return level;
}
inline int& recursion_deepest() {
  static int level = 0;
  return level;
}
inline VmWord again(const VmWord*) {
  if (frame_depth() > recursion_deepest()) recursion_deepest() = frame_depth();
  vm_setcondition(frame_depth() < recursion_target() ? kCondEqual : 0);
  return 0;
}

// name[subscripts] := n.
inline void let_element(Assembler& a, const std::string& name, std::vector<uint32_t> subscripts, uint32_t n) {
  element(a, Op::LDV_KXRPN, name, std::move(subscripts));
  a.imm(Op::LDI_KXRPN, n);
  a.op(Op::ASSGNR_KXRPN);
}

// A fixture with the variable store's test routines registered.
class VarTest : public VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    forget_procs();
    seen_values().clear();
    register_routine("SEE", see);
    register_routine("PROBE", probe);
    register_routine("AGAIN", again);
    recursion_deepest() = 0;
    probe_check() = nullptr;
  }
  // A run that ended by an error left its frames open; the next starts
  // before the entry procedure again.
  void NextRun() {
    VmTest::NextRun();
    frame_reset();
  }
  // Runs code assembled by `body` as the entry procedure MAIN at level 1.
  bool RunMain(const std::function<void(Assembler&)>& body) {
    int slot = define_proc("MAIN", body);
    return Completes([slot] {
      VmWord flags = 0;
      kProcTrampolines[slot](&flags);
      rpn_pop();
    });
  }
  std::string MainEnds(const std::function<void(Assembler&)>& body) {
    EXPECT_FALSE(RunMain(body)) << "the run did not end";
    return error_line();
  }
};

}  // namespace vmtest
