// SET(cName): a setting of the SET record read back as text.
#include "builtins/set_commands.h"

#include "vm/operand_access.h"
#include "vm/set_settings.h"
#include "vm/stack_results.h"

VmWord set_query(const VmWord* words) {
  uint32_t length = 0;
  const char* name = prm_getstr(word_item(words[0]), &length);
  String value;
  set_value_text(set_settings(), name, int(length), value);
  stk_pushstrn(value.Text(), uint32_t(value.Length()));
  return 0;
}
