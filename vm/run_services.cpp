// The borrowed services of the run and their stand-ins.
#include "vm/run_services.h"

#include "base/language_file_search.h"
#include "base/lasting.h"
#include "vm/run_error.h"
#include "vm/run_state.h"
#include "vm/stack_results.h"
#include "vm/value_stack.h"

namespace {

// Stand-in levels: the caller's name and the value-stack height at entry,
// so that a routine that left nothing returns .F..
constexpr int kLevels = 30;
// Saved by standin_enter and read back by standin_leave: the name to restore, and the stack height
// that shows whether the routine left a result.
struct StandinLevel {
  const char* caller;
  int height;
};
// The extra slot is for a call the runtime makes itself when the program already fills all 30
// levels.
StandinLevel levelStack[kLevels + 1];
int depth = 0;

void standin_enter(const char* name, const VmWord*, bool runtimeCall) {
  // At depth 30 a program's call ends in the error while a runtime call still takes slot 30; at
  // depth 31 the runtime call fails too.
  if (depth >= kLevels + (runtimeCall ? 1 : 0)) rt_error_text(kErrInternal, "Phase Overflow");
  // The caller's name must be saved before the next line replaces it.
  levelStack[depth++] = {vm_procname(), rpn_height()};
  vm_set_procname(name);
}

// With no level open it returns 0 and leaves the name and the value stack alone.
VmWord standin_leave() {
  if (depth == 0) return 0;
  const StandinLevel& level = levelStack[--depth];
  // Entered at height 5 and still at 5, the routine returned nothing, so .F. is pushed; at 6 its
  // own result stays.
  if (rpn_height() <= level.height) stk_pushfalse();
  vm_set_procname(level.caller);
  return reinterpret_cast<VmWord>(level.caller);
}

void standin_set_data(const uint8_t*) {}

constexpr ProcedureLevels kStandinLevels = {standin_enter, standin_leave, standin_set_data};

uint32_t standin_symbol(const char*) { return 0; }

// Stand-in SET record: the values the run and the output read.
struct StandinSettings {
  int console, alternate, additive, print, device, margin, decimals;
  String defaultDir, printerTo, deviceTo, alternateTo;
};
Lasting<StandinSettings> record;

const char* standin_default_dir() { return record->defaultDir.Text(); }
const char* standin_path() { return ""; }

void standin_start() {
  *record = {1, 0, 0, 0, 'S', 0, 2, "", "LPT1.DOS", "", ""};
  depth = 0;
  // The search gets functions, not texts: standin_default_dir reads the record at each call and so
  // sees a directory set after the start.
  fh_set_search({standin_default_dir, standin_path});
}

// Reading and setting share this one mapping, so a new RunFlag needs its case here; without one it
// would read and overwrite the console switch.
int* flag_slot(RunFlag f) {
  switch (f) {
    case RunFlag::kConsole: return &record->console;
    case RunFlag::kAlternate: return &record->alternate;
    case RunFlag::kAlternateAdditive: return &record->additive;
    case RunFlag::kPrint: return &record->print;
    case RunFlag::kDevice: return &record->device;
    case RunFlag::kMargin: return &record->margin;
    case RunFlag::kDecimals: return &record->decimals;
  }
  return &record->console;
}

String* text_slot(RunText t) {
  switch (t) {
    case RunText::kDefault: return &record->defaultDir;
    case RunText::kPrinterTo: return &record->printerTo;
    case RunText::kDeviceTo: return &record->deviceTo;
    case RunText::kAlternateTo: return &record->alternateTo;
  }
  return &record->defaultDir;
}

int standin_flag(RunFlag f) { return *flag_slot(f); }
void standin_set_flag(RunFlag f, int value) { *flag_slot(f) = value; }
const char* standin_text(RunText t) { return text_slot(t)->Text(); }
void standin_set_text(RunText t, const char* value) { *text_slot(t) = value; }
char standin_point() { return '.'; }
RouteFlags standin_route() { return {record->console != 0, record->alternate != 0, record->print != 0}; }

// The initializers are positional and must follow the member order of RunSettings.
constexpr RunSettings kStandinSettings = {standin_start,    standin_flag,  standin_set_flag, standin_text,
                                          standin_set_text, standin_point, standin_route};

ProcedureLevels levels = kStandinLevels;
uint32_t (*symbols)(const char*) = standin_symbol;
RunSettings settings = kStandinSettings;
PictureWriter pictureWriter = nullptr;
PictureLeaves pictureLeaves = nullptr;

}  // namespace

bool levelsAreFrames = false;

void run_set_levels(const ProcedureLevels& l, bool frames) {
  levels = l.enter != nullptr ? l : kStandinLevels;
  levelsAreFrames = frames && l.enter != nullptr;
}
void run_set_symbols(uint32_t (*lookup)(const char*)) { symbols = lookup != nullptr ? lookup : standin_symbol; }
// Only start is tested, and it is not called here: the caller runs it after installing, as vm_init
// does.
void run_set_settings(const RunSettings& s) { settings = s.start != nullptr ? s : kStandinSettings; }
// Without a writer the leaves function is dropped too, so it cannot outlive the writer it
// describes.
void run_set_picture_writer(PictureWriter writer, PictureLeaves leaves) {
  pictureWriter = writer;
  pictureLeaves = writer != nullptr ? leaves : nullptr;
}

void level_enter(const char* name, const VmWord* block, bool runtimeCall) { levels.enter(name, block, runtimeCall); }
VmWord level_leave() { return levels.leave(); }
void level_set_data(const uint8_t* dataArea) { levels.set_data(dataArea); }

uint32_t symbol_lookup(const char* name) { return symbols(name); }

const RunSettings& run_settings() { return settings; }

// An installed record may leave route null; the flags are then read singly, any nonzero value
// counting as on.
RouteFlags run_route_flags() {
  if (settings.route != nullptr) return settings.route();
  return {settings.flag(RunFlag::kConsole) != 0, settings.flag(RunFlag::kAlternate) != 0,
          settings.flag(RunFlag::kPrint) != 0};
}

PictureWriter run_picture_writer() { return pictureWriter; }
PictureLeaves run_picture_leaves() { return pictureLeaves; }
