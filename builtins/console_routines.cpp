// CLEAR, SCROLL and TONE over the console layer of the web host.
#include "builtins/console_routines.h"

#include "builtins/routine_args.h"
#include "vm/colours.h"
#include "vm/console_layer.h"
#include "vm/stack_results.h"

namespace {

// The numbers of a call are read as any call reads them, so a value of
// another type is refused even though the console layer has no use for it.
void read_numbers(const RoutineArgs& args, uint32_t count) {
  for (uint32_t i = 1; i <= count; ++i) args.number(i, 0);
}

}  // namespace

VmWord cmd_clear(const VmWord* words) {
  TextArg colour = RoutineArgs::fixed(words, 1).text(1);
  color_make_current(colour.chars(), colour.length());
  fill();
  clearscr();
  return 0;
}

VmWord fn_scroll(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  read_numbers(args, 5);
  args.text(6);
  scroll();
  stk_pushfalse();
  return 0;
}

VmWord fn_tone(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  read_numbers(args, 2);
  sound();
  stk_pushfalse();
  return 0;
}
