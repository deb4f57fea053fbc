// Run-time errors: the one routine that every error of a running program goes through.
//
// `rt_error` never returns. It offers the error to the program's own
// USERERROR routine (which may end the run quietly), then shuts the run down,
// writes the "** ERROR R" block into the page and ends the session. The
// program's error routine, the shutdown and the end of the session are
// reached through hooks that the run's start-up installs; without them the
// error is not offered, nothing is shut down and the session ends by flushing
// the page and ending the process with status 0. Errors are no exceptions:
// nothing unwinds, the process ends.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

// Codes that the virtual machine raises itself.
enum RtErrorCode {
  kErrInternal = 2,
  kErrParamType = 4,
  kErrParamCount = 5,
  kErrUndefined = 7,
  kErrTypeConflict = 8,
  kErrWrite = 20,
  kErrArgType = 28,
  kErrNotFound = 49,
  kErrPrinterAccess = 51,
  kErrTranslates = 52,
  kErrPrinterClosed = 53,
  kErrOpenFile = 58,
  kErrReadFile = 59,
  kErrReadModule = 86,
  kErrCorrupt = 87,
  kErrTooManyRoutines = 88,
  kErrRedefined = 89,
  kErrInterrupted = 95,
  kErrNoMemory = 97,
  kErrDos32 = 171,
  kErrObsolete = 190,
  kErrNotForZep = 191,
  kErrForZep = 192,
};

struct RtErrorHooks {
  // Calls USERERROR with words[0] = CallFlags 6 and the six values after it,
  // and leaves its result on the value stack.
  void (*usererror)(const VmWord* words);
  // Closes the work areas and printers and releases the extension libraries.
  void (*shutdown)();
  // The end of the run after an error: USEREXIT, then the end of the session.
  // Must not return.
  void (*quit)();
  // The end of the session without USEREXIT. Must not return.
  void (*session_end)();
};

void rt_set_hooks(const RtErrorHooks& hooks);
const RtErrorHooks& rt_hooks();

// The error state goes back to 0 (the start of a run) and base code's
// faults become run-time errors.
void rt_install();
// 0 at start, 1 offered, 2 shut down, 3 block written; read at every
// call of a procedure.
extern int rtErrorState;
inline int rt_state() { return rtErrorState; }

// Raises error `code` (its low byte selects text and steps) with an operand
// ValueItem, or none (null, or the absent word -1).
[[noreturn]] void rt_error(int code, const uint8_t* operand = nullptr);
// The same with a NUL-terminated text item made from `text`.
[[noreturn]] void rt_error_text(int code, const char* text);
// The same with a text operand of up to `cut` characters (at most
// kLongOperandCut), beyond the cut of other operands: a driver's error text
// keeps more of itself.
inline constexpr uint32_t kLongOperandCut = 1000;
[[noreturn]] void rt_error_longtext(int code, const char* text, uint32_t cut);

// The short page of a library routine that the run cannot do without, then
// the end of the session without USEREXIT.
[[noreturn]] void rt_fatal(int code, const char* name);

// The time-out watchdog's ending: the error-95 block when no block is being
// written yet, then the end of the session, without offering the error or
// running program code.
[[noreturn]] void rt_interrupted_now(const char* operand);
