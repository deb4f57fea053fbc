// Loading routine arguments onto the value stack.
#include "vm/argument_load.h"

#include "vm/run_error.h"
#include "vm/stack_ops.h"
#include "vm/stack_results.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"

// Turns the argument words of a routine call into values, either by pushing them onto the value
// stack or by reading them where they lie. arg_load chooses the push by tag and leaves the new
// item on top for its caller to pop. arg_int and arg_text build on it, take the result out and pop
// the item themselves, so the stack has its old height when they return. Immediate integers and
// text constants are read without touching the stack.
StackItem* arg_load(const uint8_t* argument) {
  if (argument == nullptr) rt_error(kErrParamType);
  uint8_t tag = vi_tag(argument);
  if (tag == kTagNil) {
    ldn_op();
  } else if (tag == kTagNull) {
    ldnl_op();
  } else if (tag_is_reference(tag)) {
    ldv_op(argument);
    // ldv_op leaves a reference on top; resolving it in place makes the item returned below a
    // value.
    rpn_resolve(rpn_top(), kResolveBorrow);
  } else if ((tag >= kTagByte && tag <= kTagPointer) || tag == kTagDateTime || tag == kTagStackItem) {
    stk_pushval(argument);
  } else {
    rt_error(kErrParamType, argument);
  }
  return rpn_top();
}

bool item_number(const StackItem* item, double* out) {
  if (item->kind != kItemNumber) return false;
  *out = item->number.form == kFormInteger ? double(item->number.integer) : item->number.real;
  return true;
}

bool item_text(const StackItem* item, String& out) {
  if (item->kind != kItemText) return false;
  out = String(item->text.chars, int(item->text.length));
  return true;
}

int64_t arg_int(const VmWord* words, uint32_t i, int64_t absent) {
  // The flags count arguments from 0 but words[0] is the flags word, so argument 1 is tested as
  // number 0 and read from words[1].
  if (callflags_immediate(words[0], i - 1)) return int64_t(int32_t(words[i]));
  const uint8_t* argument = word_item(words[i]);
  if (argument == nullptr) return absent;
  StackItem* item = arg_load(argument);
  double value = 0;
  int64_t result = absent;
  if (item_number(item, &value))
    result = number_whole(value);
  else if (item->kind != kItemNil)
    rt_error(kErrParamType, argument);
  rpn_pop();
  return result;
}

const uint8_t* imm_item(VmWord immediate, uint8_t* room) {
  int32_t n = int32_t(immediate);
  // 65535 still fits the 16-bit form; 65536 and -1 both become doubles.
  if (n >= 0 && n <= 0xFFFF) {
    room[0] = kTagWord;
    le_put16(room + 1, uint16_t(n));
  } else {
    vi_putdouble(room, double(n));
  }
  return room;
}

const uint8_t* arg_item(const VmWord* words, uint32_t i, uint8_t* room) {
  if (callflags_immediate(words[0], i - 1)) return imm_item(words[i], room);
  return word_item(words[i]);
}

bool arg_constant_text(const uint8_t* argument, const char** chars, uint32_t* length) {
  if (argument == nullptr) return false;
  uint8_t tag = vi_tag(argument);
  if (tag != kTagText && tag != kTagCounted) return false;
  return value_text(argument, chars, length);
}

String constant_string(const char* chars, uint32_t length) {
  return length == 0 ? String() : String(chars, int(length));
}

String arg_text(VmWord word) {
  const uint8_t* argument = word_item(word);
  if (argument == nullptr) return String();
  const char* chars = nullptr;
  uint32_t length = 0;
  if (arg_constant_text(argument, &chars, &length)) return constant_string(chars, length);
  String text;
  if (!item_text(arg_load(argument), text)) rt_error(kErrParamType, argument);
  rpn_pop();
  return text;
}
