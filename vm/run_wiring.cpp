// The run's services wired to their owners: procedure frames, the variable store and the SET record.
#include "vm/run_wiring.h"

#include <cstring>

#include "vm/assignment.h"
#include "vm/proc_frames.h"
#include "vm/reference_access.h"
#include "vm/run_services.h"
#include "vm/set_settings.h"
#include "vm/store_access.h"
#include "vm/stored_value.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"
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

RouteFlags read_route() {
  const SetSettings& s = set_settings();
  return {s.flags[kSetConsole] != 0, s.flags[kSetAlternate] != 0, s.flags[kSetPrint] != 0};
}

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

// Compound assignments and increments reach the variable's cell.
void assign_value(StackItem* value, const uint8_t* descriptor) {
  tmpitem_forget(value);
  assign_item(descriptor, value, true);
  item_free(value);
}

bool get_scalar(const uint8_t* descriptor, StoredScalar* out) {
  if (ref_resolve(descriptor) == 0) return false;
  const StoredValue* cell = value_reg().currentCell;
  if (cell == nullptr) return false;
  out->type = cell->type;
  switch (cell->type) {
    case 1: out->integer = cell->byte; break;
    case 2: out->integer = cell->word; break;
    case 3: out->real = cell->number; break;
    case 7: std::memcpy(out->date, cell->date, sizeof out->date); break;
    default: break;
  }
  return true;
}

void put_scalar(const uint8_t* descriptor, const StoredScalar& value) {
  int32_t length = value.type == 1 ? 1 : value.type == 2 ? 2 : value.type == 3 ? 8 : 8;
  StoredValue* cell = var_cell(descriptor, value.type, length);
  switch (value.type) {
    case 1: cell->byte = uint8_t(value.integer); break;
    case 2: cell->word = value.integer; break;
    case 3: cell->number = value.real; break;
    case 7: std::memcpy(cell->date, value.date, sizeof value.date); break;
    default: break;
  }
}

}  // namespace

void run_wire_services() {
  run_set_levels({enter_level, leave_level, set_level_data}, true);
  run_set_symbols(var_lookup);
  run_set_settings({start_settings, read_flag, write_flag, read_text, write_text, read_point, read_route});
  store_set_access({nullptr, assign_value, get_scalar, put_scalar}, true);
}
