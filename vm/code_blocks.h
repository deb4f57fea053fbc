// The code-block registry: every code object compiled at run time, and every code block, runs through one of its 350 slots.
//
// A code block value holds a block handle: the slot in the low ten bits and
// the slot's use count above them, so a value kept after its slot was freed
// and taken again never runs the newer block; -1 is a freed block.
// Registering a code object with constants of its own registers a copy
// bound to the variables it names, so the object itself is never changed
// and can be registered again; an object without constants is bound to the
// data area of the code that registers it. Copies live in the arena until
// their slot is freed or the run ends.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

inline constexpr int kBlockSlots = 350;
// A block handle modulo this is its slot.
inline constexpr int32_t kBlockSlotSpan = 1024;
inline constexpr int32_t kNoBlock = -1;
inline constexpr int kErrNotExecutable = 121;

// All slots free, none ever used; LOCAL and STATIC initialisers run through
// the registry from now on. The start of every run.
void cob_open();

// Registers the object: a kind outside 128-132 is run-time error 121
// "STRXP", and so is native code, which never runs. The block handle, or -1
// when all 350 slots are in use.
int32_t cob_register(const uint8_t* object);
// Runs the block; its result is on top of the value stack. A handle that
// names no registered block: run-time error 4.
void cob_run(int32_t block);
// Runs the block: true when its result is .T. (a non-logical: error 28).
bool cob_test(int32_t block);
// Frees the block's slot (and its copy); -1 and stale handles are ignored.
void cob_free(int32_t block);
// The source text of the block, or the empty text.
const char* cob_source(int32_t block);
// Registers, runs, makes the result self-contained and frees the slot; no
// slot: run-time error 97.
void cob_runonce(const uint8_t* object);
// Slots in use, for tests.
int cob_inuse();

// Routine-table forms.
VmWord kxstcodeb(const VmWord* words);  // (tag-19 constant, code object)
VmWord eval_block(const VmWord* words);  // (CallFlags, block, arguments...)
VmWord wipeblock(const VmWord* words);   // (CallFlags, block)
// (code object): would run code at an address the program passes; always
// run-time error 121, and nothing runs.
[[noreturn]] VmWord kxexepsd(const VmWord* words);
