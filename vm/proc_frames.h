// Procedure frames: the levels of nested procedure, function and code-block calls, and the routine's result.
//
// Every call of compiled code runs between frame_open and frame_close: the
// frame keeps the caller's procedure name, the argument block the callee
// received (its CallFlags word and the arguments after it) and the data area
// of code run in place at that level. The depth is the current procedure
// level that owns memory variables; the entry procedure runs at level 1.
// A routine that ends without RETURN leaves .F. as its result. Programs have
// 30 levels; while a run-time error is being handled one more is allowed,
// so the program's error routine can still be called from the deepest level.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"
#include "vm/run_error.h"
#include "vm/run_state.h"

inline constexpr int kFrames = 30;

struct ProcFrame {
  const char* callerName;
  uint8_t argCount;
  const VmWord* args;   // the CallFlags word, then the arguments; null for none
  const uint8_t* data;  // data area of code run in place at this level, or null
};

// No frames, the returned flag clear (the run's start).
void frame_reset();

// Leaves the level: its variables go (scope_close), .F. is pushed when the
// routine did not return a value, and the caller's name becomes the current
// procedure name again; that name is the result.
const char* frame_close();

// The frames, visible so that what every call reads compiles inline.
struct FramesCore {
  ProcFrame frames[kFrames + 1];
  int depth = 0;
  bool returned = false;
};
extern FramesCore framesCore;

inline int frame_depth() { return framesCore.depth; }

// Enters a level for the routine `name` with its argument block (the
// address of its CallFlags word). At 30 levels (31 while an error is being
// handled): run-time error 2 "Phase Overflow".
[[noreturn]] void frame_overflow();
inline void frame_open(const char* name, const VmWord* block) {
  // The program's error routine may still run from the deepest level.
  int limit = rt_state() != 0 ? kFrames + 1 : kFrames;
  if (framesCore.depth >= limit) frame_overflow();
  uint8_t count = block != nullptr ? uint8_t(callflags_count(block[0])) : 0;
  framesCore.frames[framesCore.depth++] = {vm_procname(), count, block, nullptr};
  vm_set_procname(name);
  framesCore.returned = false;
}
// The frame of a level 1..depth, or null.
const ProcFrame* frame_at(int level);
// The current level's frame (null at level 0), argument count and block
// (0 and null at level 0).
inline const ProcFrame* frame_current() {
  return framesCore.depth > 0 ? &framesCore.frames[framesCore.depth - 1] : nullptr;
}
inline uint32_t frame_argcount() {
  const ProcFrame* f = frame_current();
  return f != nullptr ? f->argCount : 0;
}
inline const VmWord* frame_args() {
  const ProcFrame* f = frame_current();
  return f != nullptr ? f->args : nullptr;
}

void frame_setdata(const uint8_t* data);
const uint8_t* frame_data();

// RETURN sets the flag; the frame's entry and exit clear it.
inline void frame_setreturned() { framesCore.returned = true; }
inline bool frame_returned() { return framesCore.returned; }

// Routine-table forms.
VmWord open_fase(const VmWord* words);    // (name, argument block)
VmWord close_fase(const VmWord* words);   // the caller's name
VmWord kvn_return(const VmWord* words);   // (value)
VmWord retu(const VmWord* words);         // (CallFlags, [value])
VmWord pcount(const VmWord* words);
VmWord wipevar(const VmWord* words);      // (CallFlags, name)
