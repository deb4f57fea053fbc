// Reading the arguments of built-in routines: positions, immediates and the getters.
#include "builtins/routine_args.h"

#include <cstring>

#include "vm/argument_load.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/value.h"
#include "vm/value_register.h"

namespace {

// A reference may name a field, whose value is loaded into a buffer of the
// data layer rather than held by a variable.
bool names_something(const uint8_t* item) {
  // Either form counts: an item whose own tag is a reference, or a stack item that holds one.
  if (tag_is_reference(vi_tag(item))) return true;
  const StackItem* s = as_stack_item(item);
  return s != nullptr && s->kind == kItemReference;
}

}  // namespace

// The argument count is read out of the CallFlags word, so words[0] must really be that word.
RoutineArgs RoutineArgs::with_flags(const VmWord* words) {
  return RoutineArgs(words, true, callflags_count(words[0]));
}

RoutineArgs RoutineArgs::fixed(const VmWord* words, uint32_t count) { return RoutineArgs(words, false, count); }

// The flags count arguments from 0. Testing given(i) first keeps i = 0 from wrapping to a huge
// index.
bool RoutineArgs::immediate(uint32_t i) const { return flags_ && given(i) && callflags_immediate(words_[0], i - 1); }

const uint8_t* RoutineArgs::item(uint32_t i) const {
  if (!given(i) || immediate(i)) return nullptr;
  return word_item(word(i));
}

// An immediate's item is built in the caller's `room`, which must last as long as the returned
// pointer is used.
const uint8_t* RoutineArgs::value(uint32_t i, uint8_t* room) const {
  if (!immediate(i)) return item(i);
  return imm_item(word(i), room);
}

// chars() chooses the copy by flag and no pointer into copy_ is kept, so a TextArg can itself be
// copied or moved, as into the vector of fn_strexpand.
TextArg::TextArg(const char* chars, uint32_t length, bool keepCopy)
    : chars_(chars), length_(length), copied_(keepCopy) {
  if (keepCopy) copy_.assign(chars, length);
}

TextArg RoutineArgs::text(uint32_t i) const {
  if (immediate(i)) rt_error(kErrParamType);
  const uint8_t* argument = item(i);
  if (argument == nullptr) return TextArg();
  uint32_t length = 0;
  const char* chars = prm_getstr(argument, &length);
  // The value register still describes the text just fetched, so this test must come before any
  // other load. No current cell behind a reference means the text lies in a field's buffer and has
  // to be copied.
  bool field = value_reg().currentCell == nullptr && length > 0 && names_something(argument);
  return TextArg(chars, length, field);
}

double RoutineArgs::number(uint32_t i, double absent) const {
  // The word is read as a signed 32-bit integer: 0xFFFFFFFF is -1.
  if (immediate(i)) return double(int32_t(word(i)));
  const uint8_t* argument = item(i);
  // Starts as `absent`, which is what remains when the getter writes nothing.
  double out = absent;
  if (argument != nullptr) prm_getnum(argument, &out);
  return out;
}

int64_t RoutineArgs::whole(uint32_t i, int64_t absent) const {
  if (immediate(i)) return int32_t(word(i));
  const uint8_t* argument = item(i);
  if (argument == nullptr) return absent;
  // A result of 0 means the type matched the mask and the number is in the value register.
  if (prm_get(argument, kMaskNumber) == 0) return number_whole(value_reg().number);
  if (value_reg().type == kTagNil) return absent;
  double out = 0;
  prm_getnum(argument, &out);  // the getter's error for any other type
  return number_whole(out);
}

DateText RoutineArgs::date(uint32_t i) const {
  if (immediate(i)) rt_error(kErrParamType);
  DateText d;
  // Blanked first, so every path that does not copy a full date returns the empty one.
  std::memset(d.ymd, ' ', sizeof d.ymd);
  const uint8_t* argument = item(i);
  if (argument == nullptr) return d;
  uint32_t length = 0;
  const char* chars = prm_getdate(argument, &length);
  if (length == sizeof d.ymd) std::memcpy(d.ymd, chars, sizeof d.ymd);
  return d;
}

DateTimeValue RoutineArgs::datetime(uint32_t i) const {
  if (immediate(i)) rt_error(kErrParamType);
  const uint8_t* argument = item(i);
  if (argument == nullptr) return {0, 0};
  uint32_t length = 0;
  const uint8_t* bytes = prm_getdtime(argument, &length);
  return length == 8 ? datetime_read(bytes) : DateTimeValue{0, 0};
}

bool RoutineArgs::logical(uint32_t i, bool absent) const {
  if (immediate(i)) return word(i) != 0;
  const uint8_t* argument = item(i);
  if (argument == nullptr) return absent;
  uint8_t out = absent ? 1 : 0;
  prm_getlog(argument, &out);
  return out != 0;
}

bool RoutineArgs::nil(uint32_t i) const {
  if (immediate(i)) return false;
  const uint8_t* argument = item(i);
  if (argument == nullptr) return true;
  // A reference has to be loaded to see whether its value is NIL; this replaces what the value
  // register held.
  prm_load(argument);
  return value_reg().type == kTagNil;
}
