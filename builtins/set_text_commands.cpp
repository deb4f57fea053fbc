// The SET commands of texts: directories, the path list, marks, delimiters, separators and the currency symbol.
#include "builtins/set_commands.h"

#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"

namespace {

struct TextArg {
  const uint8_t* argument;
  const char* text;
  int length;
};

TextArg text_arg(VmWord word) {
  TextArg a{word_item(word), nullptr, 0};
  uint32_t length = 0;
  a.text = prm_getstr(a.argument, &length);
  a.length = int(length);
  return a;
}

using TextSetter = void (*)(SetSettings&, const char*, int);

VmWord apply(VmWord word, TextSetter setter) {
  TextArg a = text_arg(word);
  setter(set_settings(), a.text, a.length);
  return 0;
}

// A directory or path list longer than the setting holds is refused with
// the argument rather than cut, so no file is ever looked for in a
// directory the program did not name; the setting keeps its value.
VmWord apply_limited(VmWord word, TextSetter setter, String& field, int limit) {
  TextArg a = text_arg(word);
  String before = field;
  setter(set_settings(), a.text, a.length);
  if (field.Length() > limit) {
    field = before;
    rt_error(kErrParamType, a.argument);
  }
  return 0;
}

}  // namespace

VmWord cmd_stdef(const VmWord* words) {
  return apply_limited(words[0], set_default_dir, set_settings().defaultDir, kDefaultDirMax);
}

VmWord cmd_stpat(const VmWord* words) { return apply_limited(words[0], set_path, set_settings().path, kPathMax); }

VmWord cmd_stdel(const VmWord* words) { return apply(words[0], set_delmark); }
VmWord cmd_stdlm(const VmWord* words) { return apply(words[1], set_delimiters); }
VmWord cmd_stmrk(const VmWord* words) { return apply(words[0], set_mark); }
VmWord cmd_stpto(const VmWord* words) { return apply(words[0], set_point); }
VmWord cmd_stsep(const VmWord* words) { return apply(words[0], set_separator); }
VmWord cmd_stcur(const VmWord* words) { return apply(words[1], set_currency); }
