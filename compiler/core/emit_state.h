// The code emitters' process-wide record and the writes they share.
#pragma once
#include <cstdint>

#include "compiler/core/emit.h"
#include "compiler/core/opcodes.h"

struct Emitter {
  RoutineIndexFn routine_index = nullptr;
  LocalNameFn local_name = nullptr;
  CgState s;
};

Emitter& cg_emitter();

inline uint8_t code_byte(VmOpcode op) { return static_cast<uint8_t>(op); }

// The peephole step for `kind`, then the code byte; the byte's position
// becomes the last instruction's.
int cg_opcode(uint8_t kind, VmOpcode op);
// A u32 operand holding an extern index, recorded in the extern list.
int cg_extoperand(uint32_t index);
// The index of a runtime routine the emitters call by name; false without a
// routine-index callback.
bool cg_routine(const char* name, uint32_t* index, uint8_t* call_kind);
