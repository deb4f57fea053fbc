// Line information: the current line and source of the running code, and the debugger's line hooks.
//
// The line instructions of compiled code record where the program stands;
// run-time errors report it and the debugger, when one is linked into the
// program, is called on every line. The record is process-wide and shared by
// every nested interpreter run; calls of module routines save and restore it.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

struct LineInfo {
  uint32_t line;           // 0 when no line was recorded
  const char* source;      // the current source name
  const char* procSource;  // the procedure's source name, restored by a short line record
  uint8_t step;
  uint8_t breakPending;
};

// Line 0, empty source names, flags clear.
void linfo_reset();

// The debugger's callbacks; each answers a byte: 1 break at the next line,
// 2 break pending, 3 stop the program (run-time error 95).
using DbgCallback = uint8_t (*)(const char* source, uint32_t line);
void dbg_linehook(uint32_t line);

// The record and the line callback, read inline: every statement of
// compiled code starts with a line instruction.
extern LineInfo lineInfo;
extern DbgCallback dbgLineCallback;

// Every call of a module routine saves the record, sets it for the routine
// and puts it back.
inline const LineInfo& linfo_current() { return lineInfo; }
inline void linfo_restore(const LineInfo& saved) { lineInfo = saved; }
// Line, current and procedure source name, step flag.
inline void linfo_set(uint32_t line, const char* name, uint8_t step) {
  lineInfo.line = line;
  lineInfo.source = name;
  lineInfo.procSource = name;
  lineInfo.step = step;
}

// A line in the procedure's own source / in another source.
inline void stlinfod(uint32_t line) {
  lineInfo.line = line;
  lineInfo.source = lineInfo.procSource;
  if (dbgLineCallback != nullptr) dbg_linehook(line);
}
inline void stlinfon(uint32_t line, const char* name) {
  lineInfo.line = line;
  lineInfo.source = name;
  if (dbgLineCallback != nullptr) dbg_linehook(line);
}

// Routine-table forms: (line), (line, name), (out line, out name, out step).
VmWord stlinfod_kxlinfo(const VmWord* words);
VmWord stlinfon_kxlinfo(const VmWord* words);
VmWord gtlinfo_kxlinfo(const VmWord* words);

void dbg_sethooks(DbgCallback onLine, DbgCallback onBreak);
void dbg_break();
void dbg_linestep();
