// The run's services wired to their owners: procedure frames, the variable store and the SET record.
#include "vm/run_wiring.h"

#include <cstring>

#include "vm/proc_frames.h"
#include "vm/run_services.h"
#include "vm/set_settings.h"
#include "vm/variable_store.h"

namespace {

// Programs keep their 30 frames; a call the runtime makes while it handles
// an error may take one more, which the frames allow by themselves.
void enter_level(const char* name, const VmWord* block, bool) { frame_open(name, block); }

VmWord leave_level() { return reinterpret_cast<VmWord>(frame_close()); }

void set_level_data(const uint8_t* data) { frame_setdata(data); }

void start_settings() {
  SetSettings& s = set_settings();
  set_settings_reset(s);
  session_defaults(s);
  national_defaults(s);
  set_settings_install_search();
}

int flag_index(RunFlag flag) {
  switch (flag) {
    case RunFlag::kConsole: return kSetConsole;
    case RunFlag::kAlternate: return kSetAlternate;
    case RunFlag::kAlternateAdditive: return kSetAlternateAdditive;
    case RunFlag::kPrint: return kSetPrint;
    case RunFlag::kDevice: return kSetDevice;
    case RunFlag::kMargin: return kSetMargin;
    case RunFlag::kDecimals: return kSetDecimals;
  }
  return kSetConsole;
}

int read_flag(RunFlag flag) { return set_settings().flags[flag_index(flag)]; }

void write_flag(RunFlag flag, int value) {
  SetSettings& s = set_settings();
  switch (flag) {
    case RunFlag::kMargin: set_margin(s, value); return;
    case RunFlag::kDecimals: set_decimals(s, value); return;
    default: s.flags[flag_index(flag)] = uint8_t(value); return;
  }
}

String& text_slot(RunText text) {
  SetSettings& s = set_settings();
  switch (text) {
    case RunText::kDefault: return s.defaultDir;
    case RunText::kPrinterTo: return s.printerTo;
    case RunText::kDeviceTo: return s.deviceTo;
    case RunText::kAlternateTo: return s.alternateTo;
  }
  return s.defaultDir;
}

const char* read_text(RunText text) { return text_slot(text).Text(); }

void write_text(RunText text, const char* value) {
  if (text == RunText::kDefault) {
    set_default_dir(set_settings(), value, int(std::strlen(value)));
    return;
  }
  text_slot(text).Assign(value);
}

char read_point() { return set_settings().point; }

}  // namespace

void run_wire_services() {
  run_set_levels({enter_level, leave_level, set_level_data});
  run_set_symbols(var_lookup);
  run_set_settings({start_settings, read_flag, write_flag, read_text, write_text, read_point});
}
