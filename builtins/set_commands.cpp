// The SET commands of switches, the date format and the numeric settings.
#include "builtins/set_commands.h"

#include "vm/argument_load.h"
#include "vm/operand_access.h"
#include "vm/output_channels.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"

namespace {

// The last screen row, which SET MESSAGE keeps a computed row within.
constexpr int kLastRow = 24;

// The setting's side effect: SET PRINT opens the printer channel when it is
// on and closes it when it is off. The cursor and mouse switches have
// nothing to show in the web host.
void flag_changed(const SetSettings& s, int flag) {
  if (flag != kSetPrint) return;
  if (s.IsOn(kSetPrint))
    prn_open();
  else
    prn_close();
}

// `emptyFormat` is the format an empty text selects, the one difference between the two SET DATE
// bindings.
void set_date(const VmWord* words, int emptyFormat) {
  uint32_t length = 0;
  const char* text = prm_getstr(word_item(words[0]), &length);
  set_date_format(set_settings(), text, int(length), emptyFormat);
}

}  // namespace

VmWord cmd_set(const VmWord* words) {
  SetSettings& s = set_settings();
  // The fallback -1 is no valid index, so without a flag number the command ends before any side
  // effect.
  int flag = int(arg_int(words, 2, -1));
  // Argument 1 has flag bit 0. An immediate carries the switch value in its low byte, and a
  // refusal by set_flag ends the command.
  if (callflags_immediate(words[0], 0)) {
    if (!set_flag(s, flag, uint8_t(words[1]))) return 0;
  } else {
    const uint8_t* argument = word_item(words[1]);
    // arg_load leaves the item on the value stack. It is popped only after its logical or text has
    // been used, since both are read through `item`.
    StackItem* item = arg_load(argument);
    if (item->kind == kItemLogical) {
      set_flag(s, flag, item->logical != 0 ? 1 : 0);
    } else if (item->kind == kItemText) {
      set_flag_text(s, flag, item->text.chars, int(item->text.length));
    } else {
      rt_error(kErrParamType, argument);
    }
    rpn_pop();
    // The setters' results are not looked at in this branch, so an index outside 0 ..
    // kSetFlagCount - 1 is turned away here.
    if (flag < 0 || flag >= kSetFlagCount) return 0;
  }
  // Must follow the store: the printer channel is opened or closed by the switch's new state.
  flag_changed(s, flag);
  return 0;
}

// Only a logical .T. puts fields first; a null item or a value of another type gives false.
VmWord cmd_setpre(const VmWord* words) {
  const uint8_t* argument = word_item(words[0]);
  bool fieldsFirst = false;
  if (argument != nullptr) {
    StackItem* item = arg_load(argument);
    fieldsFirst = item->kind == kItemLogical && item->logical != 0;
    rpn_pop();
  }
  set_precedence(set_settings(), fieldsFirst);
  return 0;
}

VmWord cmd_stdat(const VmWord* words) {
  set_date(words, kDateBritish);
  return 0;
}

VmWord cmd_stdat_(const VmWord* words) {
  set_date(words, kDateAmerican);
  return 0;
}

VmWord cmd_stdec(const VmWord* words) {
  set_decimals(set_settings(), int(arg_int(words, 1, 2)));
  return 0;
}

VmWord cmd_stepoch(const VmWord* words) {
  set_epoch(set_settings(), uint16_t(arg_int(words, 1, 1900)));
  return 0;
}

VmWord cmd_sthor(const VmWord* words) {
  set_hours(set_settings(), int(arg_int(words, 1, 24)));
  return 0;
}

VmWord cmd_stmrg(const VmWord* words) {
  set_margin(set_settings(), int(arg_int(words, 1, 0)));
  return 0;
}

VmWord cmd_stmes(const VmWord* words) {
  SetSettings& s = set_settings();
  int64_t row = arg_int(words, 1, kLastRow);
  // Only a computed row is held to 0 .. 24: 30 becomes 24 and -3 becomes 0. An immediate row is
  // stored without this check.
  if (!callflags_immediate(words[0], 0) && (row < 0 || row > kLastRow)) row = row < 0 ? 0 : kLastRow;
  s.flags[kSetMessage] = uint8_t(row);
  s.flags[kSetCenter] = uint8_t(arg_int(words, 2, 0) != 0 ? 1 : 0);
  return 0;
}

VmWord cmd_stcrs(const VmWord* words) {
  SetSettings& s = set_settings();
  // The current values serve as fallbacks, so an argument left out leaves its end of the cursor
  // unchanged.
  s.cursorTop = uint8_t(arg_int(words, 1, s.cursorTop));
  s.cursorBottom = uint8_t(arg_int(words, 2, s.cursorBottom));
  return 0;
}

VmWord cmd_stvoi(const VmWord* words) {
  // words[0] is the bare flag here, neither an item nor a CallFlags word; anything but 1 selects
  // NIL.
  if (words[0] == 1)
    var_setdefault(kTagLogical, 1, 0);
  else
    var_setdefault(kTagNil, 0, 0);
  return 0;
}

VmWord cmd_sttpc(const VmWord*) { return 0; }
