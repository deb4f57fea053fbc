// The emitter of the value definitions: the arguments in the routine's
// parameter order, the CallFlags words and the calls of the command routines.
#include <cstring>

#include "compiler/cmd_statement.h"
#include "compiler/core/build_area.h"
#include "compiler/core/compile_context.h"
#include "compiler/core/emit.h"
#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"

namespace compiler {

namespace {

// Walks the steps of the matched record as a small program and writes the code of one statement.
// Conditions read the marks and slots the matcher filled, so matching has to be finished first.
// Push steps write arguments and count them; a call step then reverses their code, adds the flags
// word where it is due and starts the counts afresh, so one record can make several calls.
// Temporary items are the exception: they add up over all calls and are dropped after the last
// step.
constexpr uint32_t kMsgTooBig = 1005;
constexpr uint32_t kMsgParameters = 1009;
constexpr uint32_t kMsgIncomplete = 2011;
constexpr uint8_t kTagText = 4;
constexpr uint8_t kTagNil = 9;
constexpr uint32_t kAbsentBlock = 0xFFFFFFFFu;
// CallFlags: the argument count in the low byte, then one bit per argument
// that is an immediate word.
constexpr uint32_t kImmediateBits = 24;
constexpr uint32_t kMaxPopstk = 255;

bool too_big() {
  msg_send(kMsgFatal, kMsgTooBig, "");
  return false;
}

class Run {
 public:
  explicit Run(CmdStatement& st) : st_(st), r_(*st.record) {}

  bool go(bool* repeat) {
    std::span<const DefStep> steps = r_.steps();
    // The counter moves on before the step runs, so a jump target is the plain index of a step,
    // and a target equal to the step count ends the run.
    for (size_t pc = 0; pc < steps.size();) {
      const DefStep& s = steps[pc++];
      if (pushes_argument(s.op)) mark_argument();
      switch (s.op) {
        case DefOp::kPushSlot:
          if (!push_slot(s.value)) return false;
          break;
        case DefOp::kPushWord:
          if (!word(uint32_t(s.value))) return false;
          break;
        case DefOp::kPushText:
          if (cg_pushtext(s.text()) != 0) return too_big();
          arg(false);
          break;
        case DefOp::kPushLogical:
          // An immediate record takes the logical as a bare word with its flag bit set; other
          // records get a logical item.
          if (r_.immediate) {
            if (!word(uint32_t(s.value))) return false;
          } else {
            if (cg_pushlogical(uint32_t(s.value)) != 0) return too_big();
            arg(false);
          }
          break;
        case DefOp::kPushNil:
          if (cg_pushconst(kTagNil, nullptr, 0) != 0) return too_big();
          arg(false);
          break;
        case DefOp::kJumpUnless:
          if (!holds(r_.conditions()[size_t(s.value)])) pc = size_t(s.target);
          break;
        case DefOp::kJump: pc = size_t(s.target); break;
        case DefOp::kCallFlags: callflags_ = true; break;
        case DefOp::kCall:
          if (!call(s.text())) return false;
          break;
        // Set here and not cleared anywhere in the run, so the caller gives it its starting value.
        case DefOp::kRepeat: *repeat = true; break;
        case DefOp::kReturn: st_.ends_procedure = true; break;
        case DefOp::kEventNames: send_names(); break;
        case DefOp::kLocals:
          if (!slot_declare_names(st_, '@')) return false;
          break;
        case DefOp::kStatics:
          if (!slot_declare_names(st_, '#')) return false;
          break;
        case DefOp::kNoParams:
          // A service table without this query counts as a header without parameters.
          if (st_.services->header_has_parameters != nullptr &&
              st_.services->header_has_parameters()) {
            msg_send(kMsgFatal, kMsgParameters, "");
            return false;
          }
          break;
      }
    }
    return drop_pending();
  }

 private:
  static bool pushes_argument(DefOp op) {
    return op == DefOp::kPushSlot || op == DefOp::kPushWord || op == DefOp::kPushText ||
           op == DefOp::kPushLogical || op == DefOp::kPushNil;
  }

  // Each argument's code starts at a mark, so that the call can put the
  // arguments in the order the routine takes them.
  void mark_argument() {
    int mark = pb_mark();
    // Kept from the first argument of a call until the call is made; -1 means no argument is
    // waiting.
    if (first_mark_ < 0) first_mark_ = mark;
  }

  // The value definitions push in the routine's parameter order; the routine
  // receives the topmost word first, so the arguments' code is reversed: the
  // first argument ends nearest the CallFlags word.
  bool order_arguments() {
    if (first_mark_ < 0) return true;
    // Arguments pushed as A, B, C become C, B, A, leaving A next to the flags word. A single
    // argument needs no reversal.
    if (args_ >= 2 && pb_reverse(first_mark_) != 0) return too_big();
    pb_setmarks(first_mark_);
    first_mark_ = -1;
    cg_resetpeep();
    return true;
  }

  bool holds(const TplCondition& c) const {
    bool any = false;
    for (int item : c.items()) any = any || st_.marks[size_t(item)] != 0;
    for (int slot : c.slots()) any = any || st_.slots[size_t(slot)].kind != SlotValue::kAbsent;
    // With no item matched and no slot given, the plain condition is false and the negated one
    // true.
    return any != c.negate;
  }

  void arg(bool immediate) {
    // Bits 8 to 31 hold 24 arguments. A later one is still counted but gets no bit, as the shift
    // would leave the word.
    if (immediate && args_ < kImmediateBits) bits_ |= 1u << (8 + args_);
    ++args_;
    ++words_;
  }

  bool word(uint32_t w) {
    if (cg_pushimm(w) != 0) return too_big();
    arg(true);
    return true;
  }

  bool push_slot(int slot) {
    const SlotDesc& d = r_.slots()[size_t(slot)];
    const SlotValue& v = st_.slots[size_t(slot)];
    const uint8_t* p = st_.pool.get() + v.offset;
    switch (v.kind) {
      case SlotValue::kCode:
        if (pb_merge(p) != 0) return too_big();
        cg_resetpeep();
        // The items lie under arguments still to be used, so they are only counted here.
        pending_ += v.pending;
        arg(v.immediate);
        return true;
      case SlotValue::kBlock:
        if (cg_block(p) != 0) return too_big();
        arg(false);
        return true;
      case SlotValue::kConstant:
        // The first pool byte is the tag; the size covers the bytes after it.
        if (cg_pushconst(p[0], p + 1, v.size) != 0) return too_big();
        arg(false);
        return true;
      case SlotValue::kAbsent: break;
    }
    // Tested before the block case, so a block that must be given is reported and not passed as
    // absent.
    if (d.fallback == 'E') {
      msg_send(kMsgStatement, kMsgIncomplete, "");
      return false;
    }
    if (d.kind == kSlotBlock) return word(kAbsentBlock);
    switch (d.fallback) {
      case '0': return word(0);
      case '1': return word(1);
      case 'N': return word(kAbsentBlock);
      case 'n':
        if (cg_pushconst(kTagNil, nullptr, 0) != 0) return too_big();
        break;
      default:
        if (cg_pushconst(kTagText, "", 0) != 0) return too_big();
        break;
    }
    arg(false);
    return true;
  }

  bool call(const char* routine) {
    if (!order_arguments()) return false;
    if (r_.immediate || callflags_) {
      // Three arguments with the second immediate give 3 | 0x200 = 0x203. The flags word itself
      // counts in words_, so the call is told of four words.
      if (cg_pushw(args_ | bits_) != 0) return too_big();
      ++words_;
    }
    uint8_t kind = 0;
    uint32_t index = st_.services->routine_index(routine, &kind);
    if (cg_call(index, kind, words_) != 0) return too_big();
    args_ = words_ = bits_ = 0;
    callflags_ = false;
    return true;
  }

  // Text constants of the slots go to the driver as the names of called
  // routines.
  void send_names() {
    CompileContext* ctx = compile_context();
    if (ctx == nullptr || ctx->event == nullptr) return;
    for (const SlotValue& v : st_.slots) {
      const uint8_t* p = st_.pool.get() + v.offset;
      // Code values, blocks and empty texts are passed over, since they hold no constant name.
      if (v.kind != SlotValue::kConstant || p[0] != kTagText || v.size == 0) continue;
      CompileEvent e;
      e.code = kEventTemplateItem;
      e.item_kind = 3;
      // Points into the statement's pool at the tag byte; the text is not copied.
      e.constant = p;
      ctx->event(e);
    }
  }

  // The temporary items the arguments' code left are released once the
  // calls are done.
  bool drop_pending() {
    // One instruction drops at most 255 items, so 600 take three: 255, 255 and 90.
    while (pending_ > 0) {
      uint32_t n = pending_ < kMaxPopstk ? pending_ : kMaxPopstk;
      if (cg_popstk(n) != 0) return too_big();
      pending_ -= n;
    }
    return true;
  }

  CmdStatement& st_;
  const TplRecord& r_;
  uint32_t args_ = 0;
  uint32_t words_ = 0;
  uint32_t bits_ = 0;
  uint32_t pending_ = 0;
  bool callflags_ = false;
  int first_mark_ = -1;
};

}  // namespace

bool tpl_emit(CmdStatement& st, bool* repeat) {
  Run run(st);
  return run.go(repeat);
}

}  // namespace compiler
