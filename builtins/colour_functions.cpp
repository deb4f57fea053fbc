// ISCOLOR, SETCOLOR, ASCIICOR, DECODCOR, SET COLOR and SET SCOREBOARD.
#include "builtins/colour_functions.h"

#include <string>

#include "builtins/routine_args.h"
#include "vm/colours.h"
#include "vm/set_settings.h"
#include "vm/stack_results.h"

namespace {

// What SET COLOR TO reads a text over.
constexpr uint8_t kColourDefaults[kColourTextSlots] = {7, 0x70, 0, 7};
// The record's colours in the order of a colour text's slots.
constexpr ColourSlot kTextSlots[kColourTextSlots] = {kColourStandard, kColourEnhanced, kColourBorder,
                                                     kColourUnselected};

// The slots start from the defaults, not from the present setting, so a colour the text leaves out
// falls back to its default. The scoreboard colour has no slot in the text and is reset
// separately.
void set_colours(const TextArg& text) {
  uint8_t slots[kColourTextSlots];
  for (int i = 0; i < kColourTextSlots; ++i) slots[i] = kColourDefaults[i];
  color_parse(text.chars(), text.length(), slots);
  SetSettings& s = set_settings();
  // A slot's position in the text is not its index in the record, so kTextSlots maps one to the
  // other.
  for (int i = 0; i < kColourTextSlots; ++i) s.colours[kTextSlots[i]] = slots[i];
  s.colours[kColourScoreboard] = 0;
}

}  // namespace

VmWord fn_iscolor(const VmWord*) {
  stk_pushlog(1);
  return 0;
}

VmWord fn_setcolor(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  const SetSettings& s = set_settings();
  std::string text;
  // The old colours are written out before the argument is applied, so the result is the setting
  // as it stood before the call.
  for (int i = 0; i < kColourTextSlots; ++i) {
    char one[kColourTextSize];
    if (i > 0) text += ',';
    text.append(one, size_t(color_text(s.colours[kTextSlots[i]], one)));
  }
  // With no argument the call only reads the setting. An empty text is an argument and still goes
  // through set_colours.
  if (!args.nil(1)) set_colours(args.text(1));
  stk_pushstrn(text.data(), uint32_t(text.size()));
  return 0;
}

VmWord fn_asciicor(const VmWord* words) {
  TextArg text = RoutineArgs::fixed(words, 1).text(1);
  // Only slot 0 is used. It is preloaded with the current colour, which therefore comes back when
  // the text gives none; the 255s merely fill slots that are never read here.
  uint8_t slots[kColourTextSlots] = {color_current(), 255, 255, 255};
  color_parse(text.chars(), text.length(), slots);
  stk_pushnum(slots[0]);
  return 0;
}

VmWord fn_decodcor(const VmWord* words) {
  // The cast keeps the low eight bits, so 263 is treated as attribute 7.
  uint8_t attribute = uint8_t(RoutineArgs::with_flags(words).whole(1, 0));
  char text[kColourTextSize];
  int n = color_text(attribute, text);
  stk_pushstrn(text, uint32_t(n));
  return 0;
}

VmWord cmd_stcor(const VmWord* words) {
  set_colours(RoutineArgs::fixed(words, 1).text(1));
  return 0;
}

VmWord cmd_stsco(const VmWord* words) {
  RoutineArgs args = RoutineArgs::fixed(words, 2);
  SetSettings& s = set_settings();
  bool on = args.logical(1, false);
  s.flags[kSetScoreboard] = on ? 1 : 0;
  // Switching off returns before the colour argument is read, so the stored scoreboard colour
  // stays.
  if (!on) return 0;
  TextArg text = args.text(2);
  uint8_t slots[kColourTextSlots] = {s.colours[kColourScoreboard], 255, 255, 255};
  color_parse(text.chars(), text.length(), slots);
  s.colours[kColourScoreboard] = slots[0];
  return 0;
}
