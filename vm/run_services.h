// What the run borrows from the parts built beside it: procedure levels, variable names, the SET record and the picture writer.
//
// The loader, the run's start and end and the output channels call these
// services; their owners (the procedure frames, the variable store, the
// SET settings and the pictures) install the real operations. Until one
// is installed a plain stand-in serves: procedure levels that keep only the
// current procedure's name, no variable names, a record of the few SET
// values that the run and the output read, and values written by their
// display text without a picture.
#pragma once
#include <cstdint>

#include "base/string.h"
#include "vm/call_convention.h"
#include "vm/value.h"

// Procedure levels: every call of a module routine runs inside one.
struct ProcedureLevels {
  // Enters a level for the routine `name` whose CallFlags word and arguments
  // are `block`. Programs have 30 levels; a call that the runtime makes of its
  // own (`runtimeCall`: the offer of a run-time error to USERERROR, USEREXIT
  // at the end of the run) may take one more.
  void (*enter)(const char* name, const VmWord* block, bool runtimeCall);
  // Leaves the level; a routine that returned nothing leaves .F. as its
  // result. Returns the caller's name as a word.
  VmWord (*leave)();
  // Records the data area of the code object run at the current level.
  void (*set_data)(const uint8_t* dataArea);
};

// The flags and texts of the SET record that the run and the output use.
enum class RunFlag { kConsole, kAlternate, kAlternateAdditive, kPrint, kDevice, kMargin, kDecimals };
enum class RunText { kDefault, kPrinterTo, kDeviceTo, kAlternateTo };

// CONSOLE, ALTERNATE and PRINT: the switches that route the page's output, read together.
struct RouteFlags {
  bool console;
  bool alternate;
  bool print;
};

struct RunSettings {
  // The record's start values, then the session's and the national ones.
  void (*start)();
  int (*flag)(RunFlag flag);
  void (*set_flag)(RunFlag flag, int value);
  const char* (*text)(RunText text);
  void (*set_text)(RunText text, const char* value);
  // SET POINT.
  char (*point)();
  // The three route flags in one read, as `flag` reads them one by one;
  // null: they are read through `flag`.
  RouteFlags (*route)();
};

// Writes a loaded value (a stack item) under a picture into `out`: the
// given picture when it is not empty, else the default picture of the
// value's type; a text with an @S width is padded or cut to it.
using PictureWriter = void (*)(const StackItem* value, const char* picture, uint32_t length, String& out);
// Whether the writer, given no picture, writes every value of the item kind
// as its display text (val_text), with no default picture to apply.
using PictureLeaves = bool (*)(uint8_t kind);

// Installing a record with null members puts the stand-in back. `frames`
// says that the levels are the procedure frames' own entry and exit
// (proc_frames.h), which the calls of module routines may then make
// directly.
void run_set_levels(const ProcedureLevels& levels, bool frames = false);
extern bool levelsAreFrames;
inline bool levels_are_frames() { return levelsAreFrames; }
void run_set_symbols(uint32_t (*lookup)(const char* name));
void run_set_settings(const RunSettings& settings);
// `leaves` may stay null: no kind is then known to be left to the display text.
void run_set_picture_writer(PictureWriter writer, PictureLeaves leaves = nullptr);

void level_enter(const char* name, const VmWord* block, bool runtimeCall);
VmWord level_leave();
void level_set_data(const uint8_t* dataArea);

// The symbol id of a variable name (the variable store's lookup); 0 while
// no store is installed.
uint32_t symbol_lookup(const char* name);

const RunSettings& run_settings();
inline int run_flag(RunFlag f) { return run_settings().flag(f); }
inline const char* run_text(RunText t) { return run_settings().text(t); }
RouteFlags run_route_flags();

// Null while no picture writer is installed.
PictureWriter run_picture_writer();
// Null unless the writer was installed with one.
PictureLeaves run_picture_leaves();
