// The decoded run: a routine's entries dispatched by their handlers' addresses (threaded code).
//
// Each handler does what the interpreter's loop does for its instruction,
// calling the same operations; the dispatch to the next entry is one jump
// through its handler's address, and the line instructions do their work
// inline.
#include <cstring>

#include "compiler/core/code_object.h"
#include "compiler/core/le_bytes.h"
#include "compiler/core/opcodes.h"
#include "vm/arg_stack.h"
#include "vm/array_values.h"
#include "vm/arithmetic.h"
#include "vm/assignment.h"
#include "vm/compare.h"
#include "vm/compound_ops.h"
#include "vm/declarations.h"
#include "vm/decoded_code.h"
#include "vm/decoded_ops.h"
#include "vm/fast_paths.h"
#include "vm/interpreter.h"
#include "vm/line_info.h"
#include "vm/macro_routines.h"
#include "vm/module_loader.h"
#include "vm/proc_frames.h"
#include "vm/routine_table.h"
#include "vm/run_error.h"
#include "vm/run_state.h"
#include "vm/stack_ops.h"
#include "vm/store_access.h"
#include "vm/string_handles.h"
#include "vm/text_ops.h"
#include "vm/timeout.h"
#include "vm/value_stack.h"

namespace {

[[noreturn]] void trap(uint8_t code) {
  VmTrap t = op_trap(code);
  rt_error_text(t.error, t.operand);
}

VmRoutine callable(intptr_t index) {
  VmRoutine routine = rtn_callable(uint32_t(index));
  if (routine == nullptr) rt_error_text(kErrInternal, "EXECFN");
  return routine;
}

VmRoutine hooked(VmRoutine (*hook)(uint32_t), intptr_t value) {
  VmRoutine routine = hook != nullptr ? hook(uint32_t(value)) : nullptr;
  if (routine == nullptr) rt_error_text(kErrInternal, "RUNPSD");
  return routine;
}

}  // namespace

uint32_t fastCallsOut = 0;

bool fast_names_first_hand_now() {
  const FieldHooks& h = field_hooks();
  return h.load == nullptr || (fieldNoCurrentTable != nullptr && fieldNoCurrentTable()) ||
         h.memvars_first == nullptr || h.memvars_first();
}

namespace {

// The cell an entry keeps while varEpoch stands where it was found: never
// null, since only a cell found is kept, and no entry starts at the epoch.
FAST_INLINE StoredValue* known_cell(const DecodedOp& e) {
  StoredValue* v = e.slot.cache.cell;
  if (v == nullptr) __builtin_unreachable();
  return v;
}

// The memory variable that the variable load of the entry reads, as
// fast_read_named finds it, kept with the entry while no name changes its
// cell and the run calls nothing out.
FAST_INLINE StoredValue* op_read_cell(const DecodedOp& e) {
  if (e.slot.cache.epoch == varEpoch) return known_cell(e);
  StoredValue* v = fast_read_named(e.a.p);
  if (v != nullptr) {
    e.slot.cache.cell = v;
    e.slot.cache.epoch = varEpoch;
  }
  return v;
}

// The cell of the entry's name, as fast_named_cell finds it.
FAST_INLINE StoredValue* op_named_cell(const DecodedOp& e) {
  if (e.slot.cache.epoch == varEpoch) return known_cell(e);
  StoredValue* v = op_read_cell(e);
  return v != nullptr ? v : fast_named_cell(e.a.p);
}

// The same for storing, as fast_store_named finds it.
FAST_INLINE StoredValue* op_store_cell(const DecodedOp& e) {
  StoredValue* v = op_named_cell(e);
  return v != nullptr && fast_plain_type(v->type) ? v : nullptr;
}

// The cell of the array that the element load of the entry names.
FAST_INLINE StoredValue* op_array_cell(const DecodedOp& e) {
  if (e.slot.cache.epoch == varEpoch) return known_cell(e);
  VarCell* cell = var_symvalue(vi_u32(e.a.p));
  if (cell == nullptr) return nullptr;
  e.slot.cache.cell = &cell->value;
  e.slot.cache.epoch = varEpoch;
  return e.slot.cache.cell;
}

// The number an operand entry of a fused statement loads, without loading
// it: a variable's (false when it is not known to hold a number) or the
// constant's, made when the routine was decoded; and the variable cell it
// comes from, or null for a constant.
template <FusedOperand Kind>
FAST_INLINE bool load_number(const DecodedOp& e, ItemNumber* n, StoredValue** cell) {
  if constexpr (Kind == kOperandConstant) {
    *n = e.slot.number;
    *cell = nullptr;
    return true;
  } else {
    StoredValue* v = op_read_cell(e);
    *cell = v;
    return v != nullptr && fast_cell_number(v, n);
  }
}
template <FusedOperand Kind>
FAST_INLINE bool load_number(const DecodedOp& e, ItemNumber* n) {
  StoredValue* cell;
  return load_number<Kind>(e, n, &cell);
}

// A number item, or a reference item that resolves to a number as
// rpn_resolve would resolve it, made that number; false for anything else.
FAST_INLINE bool number_item(StackItem* item) {
  if (item->kind == kItemNumber) return true;
  if (item->kind != kItemReference || item->ref.temporary) return false;
  StoredValue* v = item->ref.state == kRefVariable     ? item->ref.cell
                   : item->ref.state == kRefUnresolved ? fast_read_cell(item->ref.descriptor)
                                                       : nullptr;
  ItemNumber n;
  if (v == nullptr || !fast_cell_number(v, &n)) return false;
  item->kind = kItemNumber;
  item->number = n;
  value_reg().currentCell = v;
  return true;
}

// The condition byte of a comparison of two numbers.
FAST_INLINE uint8_t number_condition(const ItemNumber& l, const ItemNumber& r) {
  int c = num_order(l, r);
  return c < 0 ? kCondLess : c == 0 ? kCondEqual : 0;
}

// The subscript STNDX takes from a loaded operand, without loading it; the
// cell it is read from (loaded into the register) or null for a constant.
template <FusedOperand Kind>
FAST_INLINE bool load_subscript(const DecodedOp& e, uint32_t* subscript, StoredValue** cell, ItemNumber* n) {
  if (!load_number<Kind>(e, n, cell)) return false;
  *subscript = n->form == kFormInteger ? n->integer : uint32_t(number_whole(n->real));
  return true;
}

// Room in the temporary-constant area for the copy of the element
// reference that the generic path makes; the value stack is open.
FAST_INLINE bool element_copy_fits(const uint8_t* element) {
  static_assert(6 + 4 * kFusedSubscripts <= kTempConstBytes);
  return rpnCore->tmpconstEmpty || tmpconst_fits_scan(6 + 4u * element[5]);
}

// The element that an element reference with the subscript written at
// `offset` names, when it exists; null where the generic path would raise
// an error (no array, other dimensions, outside the array).
FAST_INLINE StoredValue* element_cell(const DecodedOp& load, intptr_t offset, uint32_t subscript) {
  const uint8_t* element = load.a.p;
  StoredValue* v = op_array_cell(load);
  if (v == nullptr || v->type != kTypeArray || v->array == nullptr) return nullptr;
  ArrayDesc* a = v->array;
  uint32_t dims = element[5];
  if (dims != a->dims) return nullptr;
  if (dims == 1) {
    uint32_t s = subscript - 1;
    return s < a->dim[0].size ? arr_at(a, s) : nullptr;
  }
  int64_t index = 0;
  for (uint32_t i = 0; i < dims; ++i) {
    intptr_t at = 6 + 4 * intptr_t(i);
    uint32_t s = at == offset ? subscript - 1 : le_get32(element + at);
    if (s >= a->dim[i].size) return nullptr;
    index += int64_t(s) * a->dim[i].stride;
  }
  return arr_at(a, uint32_t(index));
}

// The value register loaded from a variable holding the number n, as
// value_load loads it.
FAST_INLINE void load_number_register(StoredValue* v, const ItemNumber& n) {
  ValueRegister& reg = value_reg();
  reg.currentCell = v;
  reg.type = v->type;
  reg.length = v->length;
  reg.data = v->chars;
  if (n.form == kFormInteger) {
    reg.number = n.integer;
    reg.word = uint16_t(n.integer);
    reg.byte = uint8_t(n.integer);
  } else {
    reg_numbers(n.real);
  }
}

// ++ or -- of a variable holding a number, stored as put_scalar stores it;
// the new value.
template <bool Up>
FAST_INLINE ItemNumber step_number(StoredValue* v) {
  StoredNumber n = {v->type, v->type == kTagByte ? uint16_t(v->byte) : v->word, v->number};
  num_step(n, Up);
  switch (n.type) {
    case kTagByte:
      sv_clear(v, kTagByte, 1);
      v->byte = uint8_t(n.integer);
      break;
    case kTagWord:
      sv_clear(v, kTagWord, 2);
      v->word = n.integer;
      break;
    default:
      sv_clear(v, kTagDouble, 8);
      v->number = n.real;
      break;
  }
  value_reg().currentCell = v;
  return n.type == kTagDouble ? num_double(n.real) : num_integer(n.integer);
}

FAST_INLINE bool number_type(uint8_t type) { return type == kTagByte || type == kTagWord || type == kTagDouble; }

void run_entries(const DecodedOp* start, const uint8_t* base, const void* const** labels);

// A call of a loaded routine that the run makes itself (f_call): the
// callee's entries run in the same run, and its RET comes back here.
struct InRunCall {
  const DecodedOp* next;  // the caller's entry after the call
  const uint8_t* base;    // the caller's data area
  const uint8_t* outer;   // the data area that ran before the caller's
  const uint8_t* slot;    // the code pointer the call's words point at
  LineInfo line;          // the caller's line record
  // What the caller's instructions after the call do once it returns: the
  // bytes of the call's words they drop and the arguments' items they
  // pop; both 0 where those instructions run themselves.
  uint32_t drop;
  int temps;
};
// One for every level a routine can be called at.
inline constexpr int kInRunCalls = kFrames + 1;

// decoded_run.
FAST_INLINE void run_at_level(const DecodedRoutine* routine) {
  const LineInfo saved = linfo_current();
  linfo_set(0, routine->source, 0);
  if (routine->kind != kObjRoutine) rt_error(kErrInternal);
  run_entries(routine->ops, routine->data, nullptr);
  linfo_restore(saved);
}

// The operator and the jump mask a fused statement's details hold.
FAST_INLINE ArithOp fused_op(const DecodedOp* d) { return ArithOp(uint8_t(d->b.w >> 16)); }
FAST_INLINE uint8_t fused_jump_mask(const DecodedOp* d) { return uint8_t(d->b.w >> 24); }

// The condition byte of a comparison of two numbers set, and whether the
// jump with the mask of FusedDetails is taken on it.
FAST_INLINE bool compare_numbers(uint8_t mask, const ItemNumber& l, const ItemNumber& r) {
  int c = num_order(l, r);
  vmCondition = c < 0 ? kCondLess : c == 0 ? kCondEqual : 0;
  return ((mask >> (c < 0 ? 1 : c == 0 ? 2 : 0)) & 1) != 0;
}

// The fused statements: each proves first that its instructions would
// meet no error and read what it reads, then does their work and gives the
// entry to run next; null where the plain instructions must run instead.
// The template arguments are the variant's operands (FusedOperand).

// The cell that x := y op ... stores into: where y is x read by the same
// name, the cell that reading x finds (else that read, and the statement,
// could not be fused), holding a number, which is a plain value.
template <FusedOperand Y>
FAST_INLINE StoredValue* target_cell(const DecodedOp* d, ItemNumber* l) {
  if constexpr (Y == kOperandTarget) {
    StoredValue* v = op_read_cell(*d);
    return v != nullptr && fast_cell_number(v, l) ? v : nullptr;
  } else {
    return op_store_cell(*d);
  }
}

// The first operand y of x := y op ..., unless it is x itself (read by
// target_cell).
template <FusedOperand Y>
FAST_INLINE bool first_number(const DecodedOp* d, ItemNumber* l) {
  if constexpr (Y == kOperandTarget)
    return true;
  else
    return load_number<Y>(d[1], l);
}

// The operator of a fused statement applied, an addition without the
// choice among the operators.
FAST_INLINE ItemNumber fused_apply(const DecodedOp* d, const ItemNumber& l, const ItemNumber& r) {
  ArithOp op = fused_op(d);
  return op == ArithOp::kAdd ? num_apply(ArithOp::kAdd, l, r) : num_apply(op, l, r);
}

// x := v
template <FusedOperand V>
FAST_INLINE const DecodedOp* assign_value(const DecodedOp* d) {
  ItemNumber n;
  StoredValue* x;
  if (!fast_stack_room(2) || (x = op_store_cell(*d)) == nullptr || !load_number<V>(d[1], &n)) return nullptr;
  fast_store_number_plain(x, n);
  return d + d->c.w;
}

// x := y op z
template <FusedOperand Y, FusedOperand Z>
FAST_INLINE const DecodedOp* assign_binary(const DecodedOp* d) {
  ItemNumber l, r;
  StoredValue* x;
  if (!fast_stack_room(3) || (x = target_cell<Y>(d, &l)) == nullptr || !load_number<Z>(d[2], &r) ||
      !first_number<Y>(d, &l))
    return nullptr;
  fast_store_number_plain(x, fused_apply(d, l, r));
  return d + d->c.w;
}

// a[i] := v
template <FusedOperand I, FusedOperand V>
FAST_INLINE const DecodedOp* element_store(const DecodedOp* d) {
  const uint8_t* element = d->a.p;
  uint32_t subscript;
  StoredValue* from;
  StoredValue* target;
  ItemNumber n, index;
  if (!fast_stack_room(2) || !element_copy_fits(element) ||
      !load_subscript<I>(d[1], &subscript, &from, &index) ||
      (target = element_cell(*d, d[2].a.w, subscript)) == nullptr || !load_number<V>(d[3], &n))
    return nullptr;
  if (from != nullptr) load_number_register(from, index);
  fast_store_number(target, n, false);
  return d + d->c.w;
}

// a[i] := i
FAST_INLINE const DecodedOp* element_store_subscript(const DecodedOp* d) {
  const uint8_t* element = d->a.p;
  uint32_t subscript;
  StoredValue* from;
  StoredValue* target;
  ItemNumber index;
  if (!fast_stack_room(2) || !element_copy_fits(element) ||
      !load_subscript<kOperandVariable>(d[1], &subscript, &from, &index) ||
      (target = element_cell(*d, d[2].a.w, subscript)) == nullptr)
    return nullptr;
  load_number_register(from, index);
  fast_store_number(target, index, false);
  return d + d->c.w;
}

// x := y op a[i]
template <FusedOperand Y, FusedOperand I>
FAST_INLINE const DecodedOp* element_op(const DecodedOp* d) {
  const uint8_t* element = d[2].a.p;
  uint32_t subscript;
  StoredValue* from;
  StoredValue* x;
  StoredValue* e;
  ItemNumber l, r, index;
  if (!fast_stack_room(4) || !element_copy_fits(element) || (x = target_cell<Y>(d, &l)) == nullptr ||
      !load_subscript<I>(d[3], &subscript, &from, &index) ||
      (e = element_cell(d[2], d[4].a.w, subscript)) == nullptr || !fast_cell_number(e, &r) ||
      !first_number<Y>(d, &l))
    return nullptr;
  if (from != nullptr) load_number_register(from, index);
  fast_store_number_plain(x, fused_apply(d, l, r));
  return d + d->c.w;
}

// The cell an operand pair's loads leave current: the first's, else the
// second's, or none for two constants.
FAST_INLINE void pair_current_cell(StoredValue* first, StoredValue* second) {
  if (StoredValue* read = first != nullptr ? first : second) value_reg().currentCell = read;
}

// IF a < b and the like: the comparison and its jump.
template <FusedOperand A, FusedOperand B>
FAST_INLINE const DecodedOp* compare_jump(const DecodedOp* d) {
  ItemNumber l, r;
  StoredValue *a, *b;
  if (!fast_stack_room(2) || !load_number<B>(d[1], &r, &b) || !load_number<A>(*d, &l, &a)) return nullptr;
  pair_current_cell(a, b);
  return compare_numbers(fused_jump_mask(d), l, r) ? d[3].a.to : d + 4;
}

// The step and the test of a FOR loop: ++i (--i going down), then i
// against the limit.
template <bool Up, FusedOperand Limit>
FAST_INLINE const DecodedOp* step_compare_jump(const DecodedOp* d) {
  StoredValue* v;
  if (!fast_stack_room(2) || !store_access_own() || (v = op_read_cell(*d)) == nullptr || !number_type(v->type))
    return nullptr;
  ItemNumber r = {};
  if constexpr (Limit == kOperandConstant) {
    r = d[2].slot.number;
    ItemNumber l = step_number<Up>(v);
    return compare_numbers(fused_jump_mask(d), l, r) ? d[4].a.to : d + 5;
  } else {
    // The limit is read after the step: it may be the variable itself.
    StoredValue* limit = op_read_cell(d[2]);
    if (limit == nullptr || (limit != v && !fast_cell_number(limit, &r))) return nullptr;
    ItemNumber l = step_number<Up>(v);
    fast_cell_number(limit, &r);
    return compare_numbers(fused_jump_mask(d), l, r) ? d[4].a.to : d + 5;
  }
}

// IF a op b = c and the like: the operation, the comparison and its jump.
template <FusedOperand A, FusedOperand B, FusedOperand C>
FAST_INLINE const DecodedOp* arith_compare_jump(const DecodedOp* d) {
  ItemNumber l, r, c;
  StoredValue *a, *b, *cc;
  if (!fast_stack_room(2) || !load_number<B>(d[1], &r, &b) || !load_number<A>(*d, &l, &a) ||
      !load_number<C>(d[3], &c, &cc))
    return nullptr;
  // The cell left current: c's, read last, else the operation's.
  if (cc != nullptr)
    value_reg().currentCell = cc;
  else
    pair_current_cell(a, b);
  return compare_numbers(fused_jump_mask(d), fused_apply(d, l, r), c) ? d[5].a.to : d + 6;
}

// a op b, computed as its three instructions would, with room for the
// items they push; false, with nothing done, where they cannot be proven.
template <FusedOperand A, FusedOperand B>
FAST_INLINE bool binary_number(const DecodedOp* d, ItemNumber* n) {
  ItemNumber l, r;
  StoredValue *a, *b;
  if (!fast_stack_room(2) || !load_number<B>(d[1], &r, &b) || !load_number<A>(*d, &l, &a)) return false;
  pair_current_cell(a, b);
  // A subtraction, too, without the choice among the operators: the
  // argument of a recursive call mostly is one (n - 1).
  *n = fused_op(d) == ArithOp::kSub ? num_apply(ArithOp::kSub, l, r) : fused_apply(d, l, r);
  return true;
}
// The item a's load would have taken, holding the number.
FAST_INLINE StackItem* number_in_item(const ItemNumber& n) {
  StackItem* item = fast_free_item();
  item->kind = kItemNumber;
  item->number = n;
  return item;
}

// a op b, the number left on the stack in the item a would have taken.
template <FusedOperand A, FusedOperand B>
FAST_INLINE const DecodedOp* binary_value(const DecodedOp* d) {
  ItemNumber n;
  if (!binary_number<A, B>(d, &n)) return nullptr;
  fast_push(number_in_item(n));
  return d + d->c.w;
}

// PARAMETERS whose arguments are all numbers passed by value (the entries
// from d on push the names): each name bound as the command binds it,
// without the command's words; false, with nothing done, for any other.
// The names are pushed from the last to the first, so that the command's
// words hold them in order: argument i goes to the name the entry
// names - 1 - i pushes.
FAST_INLINE uint32_t parameter_symbol(const DecodedOp* d, uint32_t names, uint32_t i) {
  return vi_u32(d[names - 1 - i].a.p);
}
// Argument i, or null when it is no number or its name no entry.
FAST_INLINE StackItem* number_parameter(const ProcFrame* frame, const DecodedOp* d, uint32_t names, uint32_t i) {
  StackItem* item = param_number(frame->args, i);
  return item != nullptr && var_entry(parameter_symbol(d, names, i)) != nullptr ? item : nullptr;
}
// The frame whose arguments the names take, when it has them and the
// command's words would fit.
FAST_INLINE const ProcFrame* parameters_frame(uint32_t names) {
  const ProcFrame* frame = frame_current();
  return frame != nullptr && frame->argCount >= names && vstk_room(int(names) + 1) ? frame : nullptr;
}
// Two or more names: none is bound before every argument is known to be
// a number. A function of its own, so that its loops leave the run's
// registers be.
[[gnu::noinline]] bool bind_number_parameters(const DecodedOp* d, uint32_t names) {
  const ProcFrame* frame = parameters_frame(names);
  if (frame == nullptr) return false;
  for (uint32_t i = 0; i < names; ++i)
    if (number_parameter(frame, d, names, i) == nullptr) return false;
  for (uint32_t i = 0; i < names; ++i)
    param_bind_number(parameter_symbol(d, names, i), param_number(frame->args, i));
  return true;
}

// Runs from entry `start` on; with `labels` set, only hands out the
// handlers' addresses.
[[gnu::flatten]] void run_entries(const DecodedOp* start, const uint8_t* base, const void* const** labels) {
  static const void* const kLabels[kDHandlerCount] = {
      &&push_word, &&push_data, &&call_ext, &&drop,     &&push_desc, &&push_desc_i, &&block,
      &&ret,       &&call_v,    &&call_mod, &&ldi,      &&ldf,       &&ldl,         &&ldc,
      &&ldcx,      &&ldd,       &&ldv,      &&ldp,      &&ldn,       &&ldnl,        &&ldcb,
      &&to_stk,    &&to_stk_a,  &&to_stk_x, &&pop_stk,  &&stndx,     &&eval_row,    &&expndmc,
      &&add,       &&sub,       &&mul,      &&div,      &&exp,       &&rem,         &&unv,
      &&neg,       &&step,      &&compound, &&assgnl,   &&assgnr,    &&cmp,         &&cmpt,
      &&cmptx,     &&cmp_dol,   &&cmp_id,   &&cmp_zr,   &&jmp,       &&jeq,         &&jne,
      &&jgt,       &&jge,       &&jlt,      &&jle,      &&line,      &&line_src,    &&deferred,
      &&x_call,    &&drv_call,  &&trap,        &&pop,
      &&f_assign_value_v, &&f_assign_value_k,
      &&f_assign_binary_tv, &&f_assign_binary_tk, &&f_assign_binary_vv, &&f_assign_binary_vk,
      &&f_assign_binary_kv, &&f_assign_binary_kk,
      &&f_append,
      &&f_element_store_vv, &&f_element_store_vk, &&f_element_store_kv, &&f_element_store_kk,
      &&f_element_store_vs,
      &&f_element_op_tv, &&f_element_op_tk, &&f_element_op_vv, &&f_element_op_vk,
      &&f_element_op_kv, &&f_element_op_kk,
      &&f_compare_jump_vv, &&f_compare_jump_vk, &&f_compare_jump_kv, &&f_compare_jump_kk,
      &&f_step_compare_jump_v, &&f_step_compare_jump_k, &&f_step_down_compare_jump_v,
      &&f_step_down_compare_jump_k,
      &&f_step_statement, &&f_return,
      &&f_binary_value_vv, &&f_binary_value_vk, &&f_binary_value_kv, &&f_binary_value_kk,
      &&f_line_jump,
      &&f_arith_compare_jump_vvv, &&f_arith_compare_jump_vvk, &&f_arith_compare_jump_vkv,
      &&f_arith_compare_jump_vkk, &&f_arith_compare_jump_kvv, &&f_arith_compare_jump_kvk,
      &&f_arith_compare_jump_kkv, &&f_arith_compare_jump_kkk,
      &&f_call, &&f_parameters, &&f_return_name, &&f_call_argument,
      &&f_binary_call_vv, &&f_binary_call_vk, &&f_binary_call_kv, &&f_binary_call_kk,
  };
  static_assert(sizeof kLabels / sizeof kLabels[0] == kDHandlerCount);
  if (labels != nullptr) {
    *labels = kLabels;
    return;
  }
  // The fused statements read the value stack without opening it.
  rpn_core();
  const DecodedOp* d = start;
  const uint8_t* outer = vm_enter_database(base);
  fast_calling_out();
  InRunCall calls[kInRunCalls];
  int nested = 0;
  // A call the run makes itself: the callee, the name its frame takes, the
  // call's entries (PUSHW, PUSHRTN, CALLV) and the caller's entry after it.
  const DecodedRoutine* callee;
  const char* calleeName;
  const DecodedOp* call;
  const DecodedOp* after;
  uint32_t drop;
  int temps;

#define DISPATCH() goto* d->run
#define NEXT() \
  do {         \
    ++d;       \
    DISPATCH(); \
  } while (0)
#define JUMP_IF(taken) \
  do {                 \
    d = (taken) ? d->a.to : d + 1; \
    DISPATCH();        \
  } while (0)

  DISPATCH();

  // The words of a call come as a run of pushes (a constant's word is its
  // address): pushed one after another here, with no dispatch between them.
push_word:
push_data: {
  ArgStackCore& s = vstk_core();
  int height = s.height;
  do {
    if (height >= kArgWords) {
      s.height = height;
      vstk_overflow();
    }
    s.words[kArgWords - 1 - height] = d->a.w;
    ++height;
    ++d;
  } while (d->run == &&push_word || d->run == &&push_data);
  s.height = height;
  DISPATCH();
}
  // Every call out of the run may change what the fast paths rely on.
#define CALL_OUT(call) \
  do {                 \
    fast_calling_out(); \
    call;              \
    fast_calling_out(); \
  } while (0)
call_ext:
  CALL_OUT(vstk_call(callable(d->a.w)));
  NEXT();
drop:
  vstk_pop(uint32_t(d->a.w));
  NEXT();
push_desc:
  vstk_push(item_word(rtn_mkdesc(kDescBuiltin, uint32_t(d->a.w))));
  NEXT();
push_desc_i:
  vstk_push(item_word(rtn_mkdesc(kDescModule, uint32_t(d->a.w))));
  NEXT();
block:
  vstk_push(item_word(d->a.p));
  NEXT();
ret:
  vm_leave_database(outer);
  if (nested == 0) return;
  {
    // The end of a routine the run called itself: back to its caller.
    const InRunCall& c = calls[--nested];
    linfo_restore(c.line);
    frame_close();
    // The trampoline's two words, and the caller's DROP with them.
    vstk_pop(8 + c.drop);
    vecall_pop();
    if (c.temps != 0) tmpitem_pop(c.temps);
    base = c.base;
    outer = c.outer;
    d = c.next;
    DISPATCH();
  }
call_v: {
  VmRoutine routine = callable(d->a.w);
  // The routine sees the code pointer standing on the operand, in a slot
  // of its own; a routine that moved it leaves the rest of the run to the
  // interpreter's loop, from where it points.
  const uint8_t* slot = d->pc + 1;
  vstk_push(item_word(&slot));
  CALL_OUT(vstk_call(routine));
  if (slot != d->pc + 1) {
    vm_interp(slot + 4, base);
    goto ret;
  }
  NEXT();
}
call_mod:
  CALL_OUT(vstk_call(vm_module_routine(uint32_t(d->a.w))));
  NEXT();
ldi:
  ldi_op(uint32_t(d->a.w));
  NEXT();
ldf:
  ldf_op(d->a.p);
  NEXT();
ldl:
  ldl_op(uint8_t(d->a.w));
  NEXT();
ldc:
  ldc_op(d->a.p);
  NEXT();
ldcx:
  ldcx_op(d->a.p);
  NEXT();
ldd:
  ldd_op(d->a.p);
  NEXT();
ldv:
  ldv_op(d->a.p);
  NEXT();
ldp:
  NEXT();
ldn:
  ldn_op();
  NEXT();
ldnl:
  ldnl_op();
  NEXT();
ldcb:
  ldcb_op(d->a.p);
  NEXT();
to_stk:
  vstk_push(tostk_op());
  NEXT();
to_stk_a:
  vstk_push(tostka_op());
  NEXT();
to_stk_x:
  vstk_push(tostkx_op());
  NEXT();
pop_stk:
  tmpitem_pop(int(d->a.w));
  NEXT();
stndx:
  stndx_op(uint32_t(d->a.w));
  NEXT();
eval_row:
  if (d->c.w != 0) {
    VmWord words[5] = {d->a.w};
    CALL_OUT(rtn_callable(uint32_t(d->b.w))(words));
  } else {
    CALL_OUT(vstk_call(rtn_callable(uint32_t(d->b.w))));
  }
  NEXT();
expndmc:
  expndmc_kxrpn(nullptr);
  NEXT();
  // Two numbers, or references to number variables, take the number rules
  // at once; every other pair the operator's own way.
#define ARITH(op)                                                     \
  do {                                                                \
    ValueStackCore* s = rpnCore;                                      \
    if (s->height >= 2) {                                             \
      StackItem* r = s->stack[s->height - 1];                         \
      StackItem* l = s->stack[s->height - 2];                         \
      if (number_item(r) && number_item(l)) {                         \
        l->number = num_apply(op, l->number, r->number);              \
        --s->height;                                                  \
        item_give_back(r);                                            \
        NEXT();                                                       \
      }                                                               \
    }                                                                 \
    arith_op(op);                                                     \
    NEXT();                                                           \
  } while (0)
add:
  ARITH(ArithOp::kAdd);
sub:
  ARITH(ArithOp::kSub);
mul:
  ARITH(ArithOp::kMul);
div:
  ARITH(ArithOp::kDiv);
exp:
  ARITH(ArithOp::kExp);
rem:
  ARITH(ArithOp::kRem);
#undef ARITH
unv:
  arith_op(ArithOp::kUnv);
  NEXT();
neg:
  neg_op();
  NEXT();
step:
  step_op(d->a.w != 0, StepResult(d->b.w));
  NEXT();
compound:
  compound_op(ArithOp(d->a.w));
  NEXT();
  // A number into a variable that holds a plain value; ASSGNL leaves the
  // value on the stack, ASSGNR nothing.
#define ASSIGN(keep)                                                                \
  do {                                                                              \
    ValueStackCore* s = rpnCore;                                                    \
    if (s->height >= 2) {                                                           \
      StackItem* value = s->stack[s->height - 1];                                   \
      StackItem* target = s->stack[s->height - 2];                                  \
      StoredValue* v;                                                               \
      if (number_item(value) && target->kind == kItemReference &&                   \
          (v = fast_store_cell(target->ref.descriptor)) != nullptr) {               \
        fast_store_number(v, value->number, true);                                  \
        if (keep) {                                                                 \
          s->stack[s->height - 2] = value;                                          \
          --s->height;                                                              \
          item_free(target);                                                        \
        } else {                                                                    \
          s->height -= 2;                                                           \
          item_free(target);                                                        \
          item_free(value);                                                         \
        }                                                                           \
        NEXT();                                                                     \
      }                                                                             \
    }                                                                               \
    if (keep)                                                                       \
      assgnl_kxrpn(nullptr);                                                        \
    else                                                                            \
      assgnr_kxrpn(nullptr);                                                        \
    NEXT();                                                                         \
  } while (0)
assgnl:
  ASSIGN(true);
assgnr:
  ASSIGN(false);
#undef ASSIGN
cmp: {
  ValueStackCore* s = rpnCore;
  if (s->height >= 2) {
    StackItem* r = s->stack[s->height - 1];
    StackItem* l = s->stack[s->height - 2];
    if (number_item(r) && number_item(l)) {
      vmCondition = number_condition(l->number, r->number);
      s->height -= 2;
      item_free(l);
      item_free(r);
      NEXT();
    }
  }
  compare_op(CompareOp::kEqual);
  NEXT();
}
  // A logical on top sets the condition at once; CMPTX leaves it there.
#define TEST(keep)                                                            \
  do {                                                                        \
    ValueStackCore* s = rpnCore;                                              \
    if (s->height >= 1 && s->stack[s->height - 1]->kind == kItemLogical) {    \
      StackItem* item = s->stack[s->height - 1];                              \
      vmCondition = item->logical ? kCondEqual : kCondLess;                   \
      if (!(keep)) {                                                          \
        --s->height;                                                          \
        item_free(item);                                                      \
      }                                                                       \
      NEXT();                                                                 \
    }                                                                         \
    cmpt_op(keep);                                                            \
    NEXT();                                                                   \
  } while (0)
cmpt:
  TEST(false);
cmptx:
  TEST(true);
#undef TEST
cmp_dol:
  compare_op(CompareOp::kContains);
  NEXT();
cmp_id:
  compare_op(CompareOp::kIdentical);
  NEXT();
cmp_zr:
  cmpzr_op();
  NEXT();
jmp:
  d = d->a.to;
  DISPATCH();
jeq:
  JUMP_IF((vmCondition & kCondEqual) != 0);
jne:
  JUMP_IF((vmCondition & kCondEqual) == 0);
jgt:
  JUMP_IF((vmCondition & (kCondEqual | kCondLess)) == 0);
jge:
  JUMP_IF((vmCondition & kCondLess) == 0);
jlt:
  JUMP_IF((vmCondition & kCondLess) != 0);
jle:
  JUMP_IF((vmCondition & (kCondEqual | kCondLess)) != 0);
  // A line in the routine's own source; with a debugger's hook, a call out.
#define LINE_WORK()                                       \
  do {                                                    \
    if (__builtin_expect(dbgLineCallback != nullptr, 0))  \
      CALL_OUT(stlinfod(uint32_t(d->a.w)));               \
    else                                                  \
      stlinfod(uint32_t(d->a.w));                         \
    tmo_check();                                          \
  } while (0)
line:
  LINE_WORK();
  NEXT();
line_src:
  if (dbgLineCallback != nullptr)
    CALL_OUT(stlinfon(uint32_t(d->a.w), reinterpret_cast<const char*>(d->b.p)));
  else
    stlinfon(uint32_t(d->a.w), reinterpret_cast<const char*>(d->b.p));
  tmo_check();
  NEXT();
deferred: {
  // Rewritten in place, then decoded again and run as what it became.
  void (*resolve)(uint8_t*) = vm_link_hooks().resolve;
  if (resolve == nullptr) rt_error_text(kErrInternal, "RUNPSD");
  CALL_OUT(resolve(const_cast<uint8_t*>(d->pc + 1)));
  decoded_redecode(const_cast<DecodedOp*>(d));
  DISPATCH();
}
x_call:
  CALL_OUT(vstk_call(hooked(vm_link_hooks().xlib_stub, d->a.w)));
  NEXT();
drv_call:
  CALL_OUT(vstk_call(hooked(vm_link_hooks().drv_callref, d->a.w)));
  NEXT();
trap:
  trap(uint8_t(d->a.w));
pop:
  rpn_pop();
  NEXT();

  // The fused statements (see above): each runs its instructions plain
  // where it cannot prove what it needs.
#define FUSED(label, statement)             \
  label : {                                 \
    const DecodedOp* next = statement(d);   \
    if (next == nullptr) goto* d->plain;    \
    d = next;                               \
    DISPATCH();                             \
  }
#define FUSED1(label, statement, a) FUSED(label, statement<a>)
#define FUSED2(label, statement, a, b) FUSED(label, (statement<a, b>))
  FUSED1(f_assign_value_v, assign_value, kOperandVariable)
  FUSED1(f_assign_value_k, assign_value, kOperandConstant)
  FUSED2(f_assign_binary_tv, assign_binary, kOperandTarget, kOperandVariable)
  FUSED2(f_assign_binary_tk, assign_binary, kOperandTarget, kOperandConstant)
  FUSED2(f_assign_binary_vv, assign_binary, kOperandVariable, kOperandVariable)
  FUSED2(f_assign_binary_vk, assign_binary, kOperandVariable, kOperandConstant)
  FUSED2(f_assign_binary_kv, assign_binary, kOperandConstant, kOperandVariable)
  FUSED2(f_assign_binary_kk, assign_binary, kOperandConstant, kOperandConstant)
  FUSED2(f_element_store_vv, element_store, kOperandVariable, kOperandVariable)
  FUSED2(f_element_store_vk, element_store, kOperandVariable, kOperandConstant)
  FUSED2(f_element_store_kv, element_store, kOperandConstant, kOperandVariable)
  FUSED2(f_element_store_kk, element_store, kOperandConstant, kOperandConstant)
  FUSED(f_element_store_vs, element_store_subscript)
  FUSED2(f_element_op_tv, element_op, kOperandTarget, kOperandVariable)
  FUSED2(f_element_op_tk, element_op, kOperandTarget, kOperandConstant)
  FUSED2(f_element_op_vv, element_op, kOperandVariable, kOperandVariable)
  FUSED2(f_element_op_vk, element_op, kOperandVariable, kOperandConstant)
  FUSED2(f_element_op_kv, element_op, kOperandConstant, kOperandVariable)
  FUSED2(f_element_op_kk, element_op, kOperandConstant, kOperandConstant)
  FUSED2(f_compare_jump_vv, compare_jump, kOperandVariable, kOperandVariable)
  FUSED2(f_compare_jump_vk, compare_jump, kOperandVariable, kOperandConstant)
  FUSED2(f_compare_jump_kv, compare_jump, kOperandConstant, kOperandVariable)
  FUSED2(f_compare_jump_kk, compare_jump, kOperandConstant, kOperandConstant)
  FUSED2(f_step_compare_jump_v, step_compare_jump, true, kOperandVariable)
  FUSED2(f_step_compare_jump_k, step_compare_jump, true, kOperandConstant)
  FUSED2(f_step_down_compare_jump_v, step_compare_jump, false, kOperandVariable)
  FUSED2(f_step_down_compare_jump_k, step_compare_jump, false, kOperandConstant)
  FUSED2(f_binary_value_vv, binary_value, kOperandVariable, kOperandVariable)
  FUSED2(f_binary_value_vk, binary_value, kOperandVariable, kOperandConstant)
  FUSED2(f_binary_value_kv, binary_value, kOperandConstant, kOperandVariable)
  FUSED2(f_binary_value_kk, binary_value, kOperandConstant, kOperandConstant)
#define FUSED3(label, a, b, c) FUSED(label, (arith_compare_jump<a, b, c>))
  FUSED3(f_arith_compare_jump_vvv, kOperandVariable, kOperandVariable, kOperandVariable)
  FUSED3(f_arith_compare_jump_vvk, kOperandVariable, kOperandVariable, kOperandConstant)
  FUSED3(f_arith_compare_jump_vkv, kOperandVariable, kOperandConstant, kOperandVariable)
  FUSED3(f_arith_compare_jump_vkk, kOperandVariable, kOperandConstant, kOperandConstant)
  FUSED3(f_arith_compare_jump_kvv, kOperandConstant, kOperandVariable, kOperandVariable)
  FUSED3(f_arith_compare_jump_kvk, kOperandConstant, kOperandVariable, kOperandConstant)
  FUSED3(f_arith_compare_jump_kkv, kOperandConstant, kOperandConstant, kOperandVariable)
  FUSED3(f_arith_compare_jump_kkk, kOperandConstant, kOperandConstant, kOperandConstant)
#undef FUSED3
#undef FUSED2
#undef FUSED1
#undef FUSED
f_line_jump:
  LINE_WORK();
  d = d[1].a.to;
  DISPATCH();
f_append: {
  // s := s + "text", where the variable keeps its buffer: the text goes on
  // its end. The copy the generic path makes of the variable (and frees
  // again) must be one it could make: a string handle and the arena block
  // of an arena text, with room for the result.
  FusedDetails f = fused_unpack(d->b.w);
  StoredValue* v = op_named_cell(*d);
  const uint8_t* constant = d[2].a.p;
  bool counted = f.second == kLoadCounted;
  if (!fast_stack_room(3) || v == nullptr || op_read_cell(d[1]) == nullptr || v->type != kTagText ||
      v->length <= int32_t(kTextBlockSize) || (v->storage != kStoreArena && v->storage != kStoreBlock) ||
      constant[0] != (counted ? kTagCounted : kTagText))
    goto* d->plain;
  const char* text = reinterpret_cast<const char*>(constant + (counted ? 2 : 1));
  uint32_t added = counted ? constant[1] : uint32_t(std::strlen(text));
  uint32_t length = uint32_t(v->length), total = length + added;
  uint32_t copy = text_capacity(length);
  if (added == 0 || added > kTextSlack || total >= kTextResultLimit || total > copy || total > v->buffer.capacity ||
      !str_handle_free() || !vm_can_alloc(1, copy))
    goto* d->plain;
  std::memcpy(v->buffer.chars + length, text, added);
  v->length = int32_t(total);
  value_reg().currentCell = v;
  d += d->c.w;
  DISPATCH();
}
f_step_statement: {
  StoredValue* v;
  if (!fast_stack_room(1) || !store_access_own() || (v = op_named_cell(*d)) == nullptr ||
      !number_type(v->type))
    goto* d->plain;
  if (d[1].a.w != 0)
    step_number<true>(v);
  else
    step_number<false>(v);
  d += d->c.w;
  DISPATCH();
}
f_return: {
  // RETURN value: the value handed over as TOSTK hands it, then taken as
  // KVN_RETURN takes it, without the call-return record and the words of
  // the call, which change nothing that outlives the call. A value that
  // KVN_RETURN could fail on goes the way of the plain instructions.
  if (const ValueStackCore* s = rpnCore; s->height > 0) {
    StackItem* top = s->stack[s->height - 1];
    if (top->kind == kItemReference && top->ref.descriptor[0] != kTagByRef) number_item(top);
    // A number, logical or date is handed over and taken back as it is:
    // the item stays where it stands, the temporary list as it was.
    if ((top->kind == kItemNumber || top->kind == kItemLogical || top->kind == kItemDate) &&
        s->tempCount < kTempItems && vstk_height() + 3 <= kArgWords && vecall_height() < kCallReturns) {
      frame_setreturned();
      d += d->c.w;
      DISPATCH();
    }
  }
  VmWord word = tostk_op();
  const StackItem* item = as_stack_item(word_item(word));
  if (item == nullptr || (item->kind != kItemNumber && item->kind != kItemLogical && item->kind != kItemDate) ||
      vstk_height() + 3 > kArgWords || vecall_height() >= kCallReturns) {
    vstk_push(word);
    ++d;
    goto* d->plain;
  }
  kvn_return(&word);
  tmpitem_pop(1);
  d += d->c.w;
  DISPATCH();
}
  // A call of a loaded routine through the module trampoline, made here:
  // the same words pushed, the same call-return record, the routine's
  // frame entered and left directly, its entries run in this run. Anything
  // the trampoline would do otherwise (a first load, a level that is no
  // frame, a full stack) goes the plain way. Entering and leaving the frame
  // runs nothing outside the decoded run (the callee's own calls out say so
  // themselves), so the call is no call out.
#define CALL_FITS(words) (nested < kInRunCalls && vstk_call_room(words))
  // The call with the argument it is handed last (TOSTK) a value that is
  // no reference, and the words and items dropped after: the entries from
  // `at` on. The argument goes onto the temporary list and its word onto
  // the argument stack.
#define CALL_ARGUMENT_FITS(at)                                   \
  (rpnCore->tempCount < kTempItems && CALL_FITS(4) &&            \
   (callee = ldr_direct(uint32_t((at)[2].a.w), &calleeName)) != nullptr)
#define CALL_WITH_ARGUMENT(at, item)              \
  do {                                            \
    rpnCore->temps[rpnCore->tempCount++] = item;  \
    vstk_reserve(1)[0] = item_word(item);         \
    call = (at) + 1;                              \
    after = (at) + 6;                             \
    drop = uint32_t((at)[4].a.w);                 \
    temps = int((at)[5].a.w);                     \
    goto enter_callee;                            \
  } while (0)
f_call_argument: {
  ValueStackCore* s = rpnCore;
  if (s->height == 0 || s->stack[s->height - 1]->kind == kItemReference || !CALL_ARGUMENT_FITS(d))
    goto* d->plain;
  StackItem* item = s->stack[--s->height];
  CALL_WITH_ARGUMENT(d, item);
}
  // a op b as the argument handed last: the number handed over without
  // standing on the stack. Where the call cannot be made here, the number
  // is left on the stack and the call's entries run plain.
#define BINARY_CALL(label, a, b)                             \
  label : {                                                  \
    ItemNumber n;                                            \
    if (!binary_number<a, b>(d, &n)) goto* d->plain;         \
    StackItem* item = number_in_item(n);                     \
    const DecodedOp* at = d + 3;                             \
    if (!CALL_ARGUMENT_FITS(at)) {                           \
      fast_push(item);                                       \
      d = at;                                                \
      goto* d->plain;                                        \
    }                                                        \
    CALL_WITH_ARGUMENT(at, item);                            \
  }
  BINARY_CALL(f_binary_call_vv, kOperandVariable, kOperandVariable)
  BINARY_CALL(f_binary_call_vk, kOperandVariable, kOperandConstant)
  BINARY_CALL(f_binary_call_kv, kOperandConstant, kOperandVariable)
  BINARY_CALL(f_binary_call_kk, kOperandConstant, kOperandConstant)
#undef BINARY_CALL
#undef CALL_WITH_ARGUMENT
#undef CALL_ARGUMENT_FITS
f_call:
  if (!CALL_FITS(3) || (callee = ldr_direct(uint32_t(d[1].a.w), &calleeName)) == nullptr) goto* d->plain;
  call = d;
  after = d + 3;
  drop = 0;
  temps = 0;
enter_callee: {
  InRunCall& c = calls[nested++];
  c.slot = call[2].pc + 1;
  VmWord* words = vstk_reserve(3);
  words[2] = call->a.w;
  words[1] = call[1].a.w;
  words[0] = item_word(&c.slot);
  vecall_push(reinterpret_cast<VmWord*>(&c.slot));
  frame_open(calleeName, words + 2);
  c.line = linfo_current();
  linfo_set(0, callee->source, 0);
  if (callee->kind != kObjRoutine) rt_error(kErrInternal);
  c.next = after;
  c.drop = drop;
  c.temps = temps;
  c.base = base;
  c.outer = outer;
  base = callee->data;
  outer = vm_enter_database(base);
  d = callee->ops;
  DISPATCH();
}
#undef CALL_FITS

f_parameters: {
  uint32_t names = uint32_t(d->c.w) - 3;
  if (names == 1) {
    const ProcFrame* frame = parameters_frame(1);
    StackItem* item = frame != nullptr ? number_parameter(frame, d, 1, 0) : nullptr;
    if (item == nullptr) goto* d->plain;
    param_bind_number(vi_u32(d->a.p), item);
  } else if (!bind_number_parameters(d, names)) {
    goto* d->plain;
  }
  d += d->c.w;
  DISPATCH();
}

f_return_name: {
  // RETURN n of a name holding a number: the number is the item the name's
  // reference would have become, taken back as it stands.
  StoredValue* v;
  ItemNumber n;
  const ValueStackCore* s = rpnCore;
  if (!fast_stack_room(1) || s->tempCount >= kTempItems || vstk_height() + 3 > kArgWords ||
      vecall_height() >= kCallReturns || (v = op_read_cell(*d)) == nullptr || !fast_cell_number(v, &n))
    goto* d->plain;
  value_reg().currentCell = v;
  fast_push(number_in_item(n));
  frame_setreturned();
  d += 1 + d[1].c.w;
  DISPATCH();
}

#undef LINE_WORK
#undef CALL_OUT
#undef JUMP_IF
#undef NEXT
#undef DISPATCH
}

}  // namespace

const void* const* decoded_labels() {
  const void* const* labels = nullptr;
  run_entries(nullptr, nullptr, &labels);
  return labels;
}

void decoded_run(const DecodedRoutine* routine) { run_at_level(routine); }
