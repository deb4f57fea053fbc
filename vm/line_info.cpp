// The line record of the running code and the debugger's line hook.
#include "vm/line_info.h"

#include <cstdint>

#include "vm/run_error.h"

namespace {

LineInfo info = {0, "", "", 0, 0};
DbgCallback lineCallback = nullptr;
DbgCallback breakCallback = nullptr;

}  // namespace

void linfo_reset() { info = {0, "", "", 0, 0}; }

const LineInfo& linfo_current() { return info; }

void linfo_restore(const LineInfo& saved) { info = saved; }

void linfo_set(uint32_t line, const char* name, uint8_t step) {
  info.line = line;
  info.source = name;
  info.procSource = name;
  info.step = step;
}

void stlinfod(uint32_t line) {
  info.line = line;
  info.source = info.procSource;
  dbg_linehook(line);
}

void stlinfon(uint32_t line, const char* name) {
  info.line = line;
  info.source = name;
  dbg_linehook(line);
}

VmWord stlinfod_kxlinfo(const VmWord* words) {
  stlinfod(uint32_t(words[0]));
  return 0;
}

VmWord stlinfon_kxlinfo(const VmWord* words) {
  stlinfon(uint32_t(words[0]), reinterpret_cast<const char*>(words[1]));
  return 0;
}

VmWord gtlinfo_kxlinfo(const VmWord* words) {
  *reinterpret_cast<uint32_t*>(words[0]) = info.line;
  *reinterpret_cast<const char**>(words[1]) = info.line != 0 ? info.source : "";
  *reinterpret_cast<uint8_t*>(words[2]) = info.step;
  return 0;
}

void dbg_sethooks(DbgCallback onLine, DbgCallback onBreak) {
  lineCallback = onLine;
  breakCallback = onBreak;
}

void dbg_break() { info.breakPending = 1; }

void dbg_linestep() {
  info.step = 1;
  dbg_linehook(info.line);
}

void dbg_linehook(uint32_t line) {
  if (lineCallback == nullptr) return;
  uint8_t answer;
  if (info.step) {
    info.step = 0;
    answer = breakCallback ? breakCallback(info.source, line) : 0;
  } else if (info.breakPending) {
    info.breakPending = 0;
    answer = breakCallback ? breakCallback(info.source, line) : 0;
  } else {
    answer = lineCallback(info.source, line);
  }
  switch (answer) {
    case 1: info.step = 1; break;
    case 2: info.breakPending = 1; break;
    case 3: rt_error(kErrInterrupted);
    default: break;
  }
}
