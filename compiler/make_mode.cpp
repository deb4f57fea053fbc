// Make mode's name table and the step from one source to the next.
#include "compiler/make_mode.h"

#include <vector>

#include "base/os_file.h"
#include "base/text.h"
#include "compiler/core/compile_context.h"
#include "compiler/driver.h"
#include "compiler/listing.h"
#include "compiler/page_source.h"
#include "compiler/procedure_end.h"
#include "compiler/symbol_limits.h"

namespace compiler {
namespace {

// Keeps a table of procedure names in the order they are first met and turns the unresolved ones
// into further sources. make_defined and make_called fill it while a source compiles; at the end
// of a source, make_continue moves a cursor to the next unresolved name that has a file, converts
// that file and opens its main procedure. The table lasts for the whole run, and outside make mode
// nothing is recorded, continued or reported.
constexpr size_t kMaxNames = 2000;
constexpr size_t kMaxCalledLength = 149;
constexpr size_t kExtensionLength = 4;

struct MakeName {
  std::string name;  // lower case
  char mark = 0;     // 'P' called by DO, 'C' by a command template, 0 defined
  char state = 'U';  // 'U' unresolved, 'R' resolved
};

std::vector<MakeName> g_names;
size_t g_next = 0;
bool g_failed = false;

std::string lower(std::string_view text) {
  std::string s(text);
  str_lower(s.data());
  return s;
}

// The pointer goes stale at the next add, whose push_back may move the table.
MakeName* find(const std::string& name) {
  for (MakeName& n : g_names)
    if (n.name == name) return &n;
  return nullptr;
}

void add(const std::string& name, char mark, char state) {
  if (g_names.size() == kMaxNames) internal_exit("Proc/Func table overflow");
  g_names.push_back(MakeName{name, mark, state});
}

bool make_on() {
  CompileContext* ctx = compile_context();
  return ctx != nullptr && ctx->make_mode;
}

}  // namespace

void make_init() {
  g_names.clear();
  g_next = 0;
  g_failed = false;
}

void make_defined(std::string_view name) {
  if (!make_on()) return;
  std::string s = lower(name);
  if (MakeName* n = find(s)) n->state = 'R';
  else add(s, 0, 'R');
}

void make_called(const uint8_t* item, char mark) {
  if (!make_on() || item == nullptr || (item[0] != 4 && item[0] != 5)) return;
  std::string s = lower(constant_text(item));
  // An overlong name is dropped silently, so it is neither looked for nor reported; a name already
  // listed keeps its first mark and its state.
  if (s.size() > kMaxCalledLength || find(s) != nullptr) return;
  add(s, mark, 'U');
}

bool make_pending() { return make_on() && g_next < g_names.size(); }

bool make_continue(uint32_t* line, std::string* name) {
  CompileContext* ctx = compile_context();
  std::string path;
  for (;;) {
    if (!make_pending()) return true;
    // The cursor moves on even when no file is found, so a name is tried once and, left at 'U',
    // shows up in make_report unless a later source defines it.
    MakeName& n = g_names[g_next++];
    if (n.state != 'U') continue;
    path = n.name;
    // A name without a dot borrows the last four characters of the current source: after main.src,
    // the name util becomes util.src.
    if (path.find('.') == std::string::npos && ctx->source_path.size() >= kExtensionLength)
      path += ctx->source_path.substr(ctx->source_path.size() - kExtensionLength);
    if (!os::path_exists(path)) continue;
    n.state = 'R';
    break;
  }
  ctx->source_path = path;
  // Until the new text names its source, messages and headers name the file.
  ctx->message_source_name = path;
  FileFlags& flags = file_flags();
  if (flags.failed()) listing_put("\n\n");
  listing_printf("%s\n", lower(path).c_str());
  pgconv_release();
  ctx->source_time_ns = conv_page(path);
  // The ended source's errors are kept in g_failed before the flags are cleared, so a good later
  // source cannot hide them.
  if (flags.failed()) g_failed = true;
  flags = FileFlags();
  std::string main = path.substr(0, path.size() - kExtensionLength);
  str_upper(main.data());
  sym_fixup(main);
  proc_open(main, ctx->default_procedure_flags, 1);
  *line = 1;
  if (name != nullptr) *name = main;
  return false;
}

// Reading clears the flag, so one file's failure does not carry over to the next.
bool make_take_failed() {
  bool failed = g_failed;
  g_failed = false;
  return failed;
}

void make_report() {
  if (!make_on()) return;
  bool any = false;
  for (const MakeName& n : g_names) {
    if (n.state != 'U') continue;
    if (!any) listing_put("\n* unresolved procedures: \n");
    any = true;
    listing_printf("\n  %s", n.name.c_str());
  }
  if (any) listing_put("\n");
}

}  // namespace compiler
