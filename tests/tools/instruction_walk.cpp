// Instruction-by-instruction decoding of code for the test readers.
#include "tests/tools/instruction_walk.h"

namespace testtools {
namespace {

// Steps through code by the instruction table, handing the visitor an instruction with its
// operands and then, for a block, the range of the block's bytes. The position moves past operands
// and block before the next code byte is read, and lengths are tested before the bytes they cover
// are used.
uint32_t u32_at(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

}  // namespace

bool walk_code(const std::vector<uint8_t>& code, InstructionVisitor& visitor, std::string* error) {
  uint32_t pos = 0;
  while (pos < code.size()) {
    uint8_t byte = code[pos];
    Instruction in;
    in.position = pos;
    in.info = op_info(byte);
    if (in.info == nullptr || op_trap(byte).error != 0) {
      return fail(error, "invalid code " + std::to_string(byte) + " at " + std::to_string(pos));
    }
    uint32_t at = pos + 1;
    OperandKind kinds[2] = {in.info->operand1, in.info->operand2};
    for (int i = 0; i < 2; ++i) {
      if (kinds[i] == OperandKind::kNone) continue;
      uint32_t size = kinds[i] == OperandKind::kU8 ? 1 : 4;
      if (uint64_t(at) + size > code.size()) {
        return fail(error, "operand of " + std::string(in.info->name) + " cut at " + std::to_string(pos));
      }
      in.operand_at[i] = at;
      in.operand[i] = size == 1 ? code[at] : u32_at(code.data() + at);
      at += size;
    }
    if (!visitor.instruction(in)) return false;
    // The block's length is its first operand. Its bytes are stepped over here, so a visitor that
    // wants the nested code must walk it itself: with no second operand, a block at 10 of length
    // 80 has its bytes at 15 and the walk resumes at 95.
    if (kinds[0] == OperandKind::kBlock) {
      uint32_t length = in.operand[0];
      if (uint64_t(at) + length > code.size()) {
        return fail(error, "block at " + std::to_string(pos) + " runs past the code");
      }
      if (!visitor.block(code, at, length)) return false;
      at += length;
    }
    pos = at;
  }
  return true;
}

}  // namespace testtools
