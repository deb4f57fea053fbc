// The decoded form of a loaded routine: its instructions taken apart once, when the routine is first linked.
//
// A routine's code is decoded into one entry per instruction: the handler
// that runs it, its operands made ready (data-area constants as addresses,
// jump targets as entries, immediates as words) and, where a statement of a
// known shape starts, a fused handler that runs the whole statement at once.
// The decoded run (decoded_run.cpp) dispatches from entry to entry by their
// handlers. A fused statement checks everything the instructions it stands
// for would meet (types, stack room, field lookups, storage) and, when
// anything differs from its own path, continues through the plain entries,
// which then do exactly what the instructions do. The code object itself
// stays as it is and stays the reference: the entries point at its
// instructions, and a deferred call that rewrites its instruction is decoded
// again. Code of macros and code blocks, which live in buffers that are
// freed, runs in the interpreter's own loop.
//
// Decoded forms live outside the arena, so the program's memory holds what
// it held before; they last until the loader frees its tables at the end of
// the run.
#pragma once
#include <cstdint>

struct DecodedOp;

// A decoded routine: its code object's header as the trampoline needs it
// at every call, and its entries.
struct DecodedRoutine {
  uint8_t* object;
  const uint8_t* code;
  const uint8_t* data;    // the data area, or null
  const char* name;       // as the data area holds it, or null
  const char* source;     // "" without one
  uint8_t kind;
  DecodedOp* ops;
  uint32_t count;
};

// Decodes a code object that is verified, bound and linked; null when
// decoding is off.
DecodedRoutine* decoded_build(uint8_t* object);
// Frees every decoded form (the end of the run).
void decoded_free_all();

// Runs the routine from its first instruction until its RET, as vm_runcode
// runs the object, at the level entered for it: the line record starts at
// the routine's source and comes back as it was; a routine of any other
// kind than compiled code is refused (error 2).
void decoded_run(const DecodedRoutine* routine);

// Decoding on (the default) or off: with it off, every routine runs in the
// interpreter's own loop. The differential test builds a runtime with it off.
void vm_set_decoding(bool on);
bool vm_decoding();
