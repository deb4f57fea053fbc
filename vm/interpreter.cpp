// The interpreter loop: one switch over the instruction codes.
#include "vm/interpreter.h"

#include "base/arena.h"
#include "compiler/core/code_object.h"
#include "compiler/core/le_bytes.h"
#include "compiler/core/routine_names.h"
#include "vm/arg_stack.h"
#include "vm/line_info.h"
#include "vm/routine_table.h"
#include "vm/run_error.h"
#include "vm/run_state.h"
#include "vm/stack_ops.h"
#include "vm/timeout.h"
#include "vm/value_stack.h"

namespace {


// The routine-table rows of the evaluator operations that run from their
// own codes: 30 and 32 to 63, in code order.
constexpr int kEvalRows[34] = {
    routine_row("STNDX_KXRPN"),  -1,
    routine_row("EXPNDMC_KXRPN"), routine_row("ADD_KXRPN"),    routine_row("SUB_KXRPN"),
    routine_row("MUL_KXRPN"),     routine_row("DIV_KXRPN"),    routine_row("EXP_KXRPN"),
    routine_row("REM_KXRPN"),     routine_row("UNV_KXRPN"),    routine_row("NEG_KXRPN"),
    routine_row("PRINCL_KXRPN"),  routine_row("PRINCR_KXRPN"), routine_row("PRDECL_KXRPN"),
    routine_row("PRDECR_KXRPN"),  routine_row("PSINCL_KXRPN"), routine_row("PSINCR_KXRPN"),
    routine_row("PSDECL_KXRPN"),  routine_row("PSDECR_KXRPN"), routine_row("CPADD_KXRPN"),
    routine_row("CPSUB_KXRPN"),   routine_row("CPMUL_KXRPN"),  routine_row("CPDIV_KXRPN"),
    routine_row("CPEXP_KXRPN"),   routine_row("CPREM_KXRPN"),  routine_row("CPUNV_KXRPN"),
    routine_row("ASSGNL_KXRPN"),  routine_row("ASSGNR_KXRPN"), routine_row("CMP_KXRPN"),
    routine_row("CMPT_KXRPN"),    routine_row("CMPTX_KXRPN"),  routine_row("CMPDOL_KXRPN"),
    routine_row("CMPID_KXRPN"),   routine_row("CMPZR_KXRPN"),
};

inline uint32_t u32_at(const uint8_t* p) { return le_get32(p); }
// Signed, unlike u32_at, so that a jump can go backwards.
inline int32_t rel_at(const uint8_t* p) { return int32_t(le_get32(p)); }

[[noreturn]] void trap(uint8_t code) {
  VmTrap t = op_trap(code);
  rt_error_text(t.error, t.operand);
}

// A hook that was not installed and a hook that finds nothing end in the same internal error, so
// the callers can call the result without a check.
VmRoutine hooked(VmRoutine (*hook)(uint32_t), uint32_t value) {
  VmRoutine routine = hook != nullptr ? hook(value) : nullptr;
  if (routine == nullptr) rt_error_text(kErrInternal, "RUNPSD");
  return routine;
}

}  // namespace

uint8_t vmCondition = 0;
const uint8_t* vmRunningBase = nullptr;

// Code 31 lies between the two tests and gives -1; its -1 entry in the table only keeps the index
// at code - 30, so 33 finds entry 3, ADD_KXRPN.
int vm_eval_row(uint8_t code) {
  if (code == uint8_t(VmOpcode::STNDX_KXRPN)) return kEvalRows[0];
  if (code < uint8_t(VmOpcode::EXPNDMC_KXRPN) || code > uint8_t(VmOpcode::CMPZR_KXRPN)) return -1;
  return kEvalRows[code - 30];
}

void vm_interp(const uint8_t* code, const uint8_t* base) {
  const uint8_t* pc = code;
  // Kept in this call's own frame, so nested runs unwind in order: each RET puts back the area of
  // the run that called it.
  const uint8_t* outerBase = vm_enter_database(base);
  for (;;) {
    // pc stays on the opcode while a case runs; each case steps over the opcode and its operands
    // itself.
    uint8_t op = *pc;
    switch (op) {
      case 0:  // PUSHW
      case 1:  // PUSHIMM
      case 5:  // PUSHRTN
        // Going through int32_t keeps the sign: the operand bytes FF FF FF FF are pushed as -1,
        // not as 4294967295.
        vstk_push(VmWord(int32_t(u32_at(pc + 1))));
        pc += 5;
        break;
      case 2:  // PUSHDA
        vstk_push(item_word(base + u32_at(pc + 1)));
        pc += 5;
        break;
      case 3: {  // CALLEXT
        VmRoutine routine = rtn_callable(u32_at(pc + 1));
        if (routine == nullptr) rt_error_text(kErrInternal, "EXECFN");
        vstk_call(routine);
        pc += 5;
        break;
      }
      case 4:  // DROP
        vstk_pop(pc[1]);
        pc += 2;
        break;
      case 6:  // PUSHDESC
      case 7:  // PUSHDESCI
        vstk_push(item_word(rtn_mkdesc(op == 6 ? kDescBuiltin : kDescModule, u32_at(pc + 1))));
        pc += 5;
        break;
      case 8:  // BLOCK
        // The block's code is embedded in the stream: its address is pushed and its body is
        // skipped, not run. With a length of 12, pc + 5 is pushed and the run goes on at pc + 17.
        vstk_push(item_word(pc + 5));
        pc += 5 + u32_at(pc + 1);
        break;
      case 9:  // RET
        vm_leave_database(outerBase);
        return;
      case 10: {  // CALLV: the routine sees the code pointer standing on the operand
        VmRoutine routine = rtn_callable(u32_at(pc + 1));
        if (routine == nullptr) rt_error_text(kErrInternal, "EXECFN");
        // A slot of its own, so that the loop's code pointer can live in a
        // register; what the routine leaves in it is taken back.
        const uint8_t* slot = pc + 1;
        vstk_push(item_word(&slot));
        vstk_call(routine);
        // The 4 steps over the operand. A routine that leaves the slot alone resumes at pc + 5;
        // one that moves it 8 bytes on resumes at pc + 13.
        pc = slot + 4;
        break;
      }
      case 11:  // CALLMOD
        vstk_call(vm_module_routine(u32_at(pc + 1)));
        pc += 5;
        break;
      case 15: ldi_op(u32_at(pc + 1)); pc += 5; break;
      case 16: ldf_op(base + u32_at(pc + 1)); pc += 5; break;
      case 17: ldl_op(pc[1]); pc += 2; break;
      case 18: ldc_op(base + u32_at(pc + 1)); pc += 5; break;
      case 19: ldcx_op(base + u32_at(pc + 1)); pc += 5; break;
      case 20: ldd_op(base + u32_at(pc + 1)); pc += 5; break;
      case 21: ldv_op(base + u32_at(pc + 1)); pc += 5; break;
      // Nothing to load, but the four operand bytes still have to be skipped.
      case 22: pc += 5; break;  // LDP_KXRPN
      case 23: ldn_op(); pc += 5; break;
      case 24: ldnl_op(); pc += 5; break;
      case 25: ldcb_op(base + u32_at(pc + 1)); pc += 5; break;
      case 26: vstk_push(tostk_op()); ++pc; break;
      case 27: vstk_push(tostka_op()); ++pc; break;
      case 28: vstk_push(tostkx_op()); ++pc; break;
      case 29: tmpitem_pop(pc[1]); pc += 2; break;
      case 30: {  // STNDX_KXRPN with its operand as the first word
        // The other four words are zero. The routine is called directly on this array instead of
        // through vstk_call, and its result is dropped.
        VmWord words[5] = {VmWord(int32_t(u32_at(pc + 1)))};
        rtn_callable(uint32_t(kEvalRows[0]))(words);
        pc += 5;
        break;
      }
      // The two CMPT codes call their operation directly, though vm_eval_row still reports a row
      // for each of them.
      case 59: cmpt_op(false); ++pc; break;
      case 60: cmpt_op(true); ++pc; break;
      case 32: case 33: case 34: case 35: case 36: case 37: case 38: case 39: case 40:
      case 41: case 42: case 43: case 44: case 45: case 46: case 47: case 48: case 49:
      case 50: case 51: case 52: case 53: case 54: case 55: case 56: case 57: case 58:
      case 61: case 62: case 63:
        vstk_call(rtn_callable(uint32_t(kEvalRows[op - 30])));
        ++pc;
        break;
      case 64:  // JMP
        // The distance counts from the end of the five-byte instruction: 0 goes on to the next
        // one, -5 jumps back to this same jump.
        pc += 5 + rel_at(pc + 1);
        break;
      case 65: case 66: case 67: case 68: case 69: case 70:
        // A jump not taken still skips its operand. The condition byte is shared by all runs, so
        // code run between a compare and its jump may change it.
        pc += op_jump_taken(VmOpcode(op), vmCondition) ? 5 + rel_at(pc + 1) : 5;
        break;
      case 71:  // LINE8
        stlinfod(pc[1]);
        pc += 2;
        // The timeout is checked at the line instructions and nowhere else in this loop, after the
        // new line has been recorded.
        tmo_check();
        break;
      case 72:  // LINE32
        stlinfod(u32_at(pc + 1));
        pc += 5;
        tmo_check();
        break;
      case 73:  // LINESRC8
        // A one-byte line number, then the four-byte data offset of the text, six bytes in all;
        // the 32-bit form below takes nine.
        stlinfon(pc[1], reinterpret_cast<const char*>(base + u32_at(pc + 2)));
        pc += 6;
        tmo_check();
        break;
      case 74:  // LINESRC32
        stlinfon(u32_at(pc + 1), reinterpret_cast<const char*>(base + u32_at(pc + 5)));
        pc += 9;
        tmo_check();
        break;
      // pc does not move, so the next pass reads the same place again. The resolver must therefore
      // change the opcode as well as the operand, or this case would repeat forever; it also needs
      // the code to lie in writable memory.
      case 78: case 79: case 80: {  // deferred: rewritten in place, then run again
        void (*resolve)(uint8_t*) = vm_link_hooks().resolve;
        if (resolve == nullptr) rt_error_text(kErrInternal, "RUNPSD");
        resolve(const_cast<uint8_t*>(pc + 1));
        break;
      }
      case 81:  // XCALL
        vstk_call(hooked(vm_link_hooks().xlib_stub, u32_at(pc + 1)));
        pc += 5;
        break;
      case 83:  // DRVCALL
        vstk_call(hooked(vm_link_hooks().drv_callref, u32_at(pc + 1)));
        pc += 5;
        break;
      default:
        // No break is needed, as trap does not return.
        trap(op);
    }
  }
}


void vm_runcode(const uint8_t* object) {
  CodeObjectHeader h = obj_read_header(object);
  const uint8_t* code = object + kObjHeaderSize;
  // The offset counts from the code, not from the start of the object: with the 69-byte header, an
  // offset of 200 is byte 269 of the object. kObjNone means there is no area inside the object,
  // and the bound arena address is used.
  const uint8_t* base = h.data_offset != kObjNone
                            ? code + h.data_offset
                            : static_cast<const uint8_t*>(arena_pointer(h.data_address));
  vm_interp(code, base);
}
