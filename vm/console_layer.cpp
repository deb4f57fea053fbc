// The web host's console layer: output to the response, hooks without effect, and logged calls of screen routines.
#include "vm/console_layer.h"

#include <cstring>
#include <string>

#include "base/log.h"
#include "vm/host_context.h"
#include "vm/output_channels.h"

namespace {

// Funnels page text into host_write: strings and line breaks pass through out_bytes, which drops
// counts of zero or less, while a single character goes straight there. Commands that would need a
// real screen hand their short name to one logging helper and then return, so a program that uses
// them keeps running.
void unhandled(const char* name) {
  std::string line = "unhandled call to ";
  line += name;
  log_write(line.c_str());
}

}  // namespace

void out_char(char c) { host_write(&c, 1); }
void out_bytes(const char* bytes, int64_t n) {
  if (n > 0) host_write(bytes, n);
}
void out_text(const char* text) { out_bytes(text, int64_t(std::strlen(text))); }
void out_br() { out_bytes("<br>\n", 5); }
void out_flush() { host_flush(); }

void exec_after() {}
void out_setpos(int, int) {}
void cur_setpos(int, int) {}
void cur_shape(int, int) {}
void mouse_poll() {}
void mouse_setpos(int, int) {}
void mouse_show() {}
void mouse_hide() {}
void scr_init() {}
bool mouse_detect() { return false; }

// The position call has no effect here, so the returned column is all a caller gets.
int cur_sync() {
  int column = prn_column();
  cur_setpos(prn_row(), column);
  return column;
}

int savescr() {
  unhandled("savescr");
  return 0;
}
void restscr() { unhandled("restscr"); }
void scroll() { unhandled("scroll"); }
void fill() { unhandled("fill"); }
void clearscr() { unhandled("clearscr"); }
void sound() { unhandled("sound"); }

VmWord kvn_clrkeyb(const VmWord*) {
  unhandled("clrkeyb");
  return 0;
}
