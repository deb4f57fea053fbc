// Walks a code object's code instruction by instruction with the shared
// instruction table, so a reader never takes an operand byte for a code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/core/opcodes.h"

namespace testtools {

struct Instruction {
  uint32_t position = 0;  // of the code byte
  const VmOpcodeInfo* info = nullptr;
  uint32_t operand_at[2] = {0, 0};  // where each operand starts
  uint32_t operand[2] = {0, 0};     // its value (a byte widened)
};

class InstructionVisitor {
 public:
  virtual ~InstructionVisitor() = default;
  // Each instruction in order; false stops the walk.
  virtual bool instruction(const Instruction& in) = 0;
  // The bytes of a `BLOCK`, after its instruction, once they are known to
  // lie inside the code; false stops the walk.
  virtual bool block(const std::vector<uint8_t>& code, uint32_t at, uint32_t length) = 0;
};

// Decodes `code` from its start to its end; false with the error at an
// invalid or reserved code, an operand cut by the end of the code, or a block
// running past it; false with `error` untouched when a visitor stopped it.
bool walk_code(const std::vector<uint8_t>& code, InstructionVisitor& visitor, std::string* error);

}  // namespace testtools
