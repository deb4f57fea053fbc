// The line record of the running code and the debugger's line hook.
#include "vm/line_info.h"

#include <cstdint>

#include "vm/run_error.h"

namespace {

// Keeps the process-wide line record and passes lines to the debugger's two callbacks. The inline
// line instructions call dbg_linehook only when a line callback is set; the hook then picks a
// callback by the step and breakPending flags, and the answer sets those flags for the next line.
DbgCallback breakCallback = nullptr;

}  // namespace

LineInfo lineInfo = {0, "", "", 0, 0};
DbgCallback dbgLineCallback = nullptr;

void linfo_reset() { lineInfo = {0, "", "", 0, 0}; }

VmWord stlinfod_kxlinfo(const VmWord* words) {
  stlinfod(uint32_t(words[0]));
  return 0;
}

VmWord stlinfon_kxlinfo(const VmWord* words) {
  stlinfon(uint32_t(words[0]), reinterpret_cast<const char*>(words[1]));
  return 0;
}

VmWord gtlinfo_kxlinfo(const VmWord* words) {
  *reinterpret_cast<uint32_t*>(words[0]) = lineInfo.line;
  *reinterpret_cast<const char**>(words[1]) = lineInfo.line != 0 ? lineInfo.source : "";
  *reinterpret_cast<uint8_t*>(words[2]) = lineInfo.step;
  return 0;
}

void dbg_sethooks(DbgCallback onLine, DbgCallback onBreak) {
  dbgLineCallback = onLine;
  breakCallback = onBreak;
}

void dbg_break() { lineInfo.breakPending = 1; }

void dbg_linestep() {
  lineInfo.step = 1;
  dbg_linehook(lineInfo.line);
}

void dbg_linehook(uint32_t line) {
  if (dbgLineCallback == nullptr) return;
  uint8_t answer;
  // The flag is cleared before the callback runs, so a stop lasts one line unless the answer sets
  // it again. A step wins over a pending break, which then waits for the next line.
  if (lineInfo.step) {
    lineInfo.step = 0;
    answer = breakCallback ? breakCallback(lineInfo.source, line) : 0;
  } else if (lineInfo.breakPending) {
    lineInfo.breakPending = 0;
    answer = breakCallback ? breakCallback(lineInfo.source, line) : 0;
  } else {
    answer = dbgLineCallback(lineInfo.source, line);
  }
  switch (answer) {
    case 1: lineInfo.step = 1; break;
    case 2: lineInfo.breakPending = 1; break;
    case 3: rt_error(kErrInterrupted);
    default: break;
  }
}
