// TRANSFORM and SET PICTURE, over the one picture writer and the default pictures.
#include "builtins/picture_routines.h"

#include "base/string.h"
#include "builtins/picture.h"
#include "builtins/picture_writer.h"
#include "builtins/routine_args.h"
#include "vm/argument_load.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"
#include "vm/value_stack.h"

VmWord fn_transform(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  if (args.count() < 1) rt_error(kErrParamCount);
  // The picture first: a field's text is copied before the value loads.
  TextArg picture = args.text(2);
  StackItem* value;
  if (args.item(1) == nullptr) {
    stk_pushnum(args.number(1, 0));  // an immediate integer
    value = rpn_top();
  } else {
    value = arg_load(args.item(1));
  }
  String text;
  picture_write(value, picture.chars(), picture.length(), text);
  rpn_pop();
  stk_pushstrn(text.Text(), uint32_t(text.Length()));
  return 0;
}

VmWord cmd_stpic(const VmWord* words) {
  uint32_t length = 0;
  const char* text = prm_getstr(word_item(words[1]), &length);
  default_picture_set(default_pictures(), int(int32_t(words[0])), text, int(length));
  return 0;
}
