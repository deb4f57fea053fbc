// Disassembler for tests: a code object's instructions as readable lines.
//
// The code is decoded with the shared instruction table, so a test can state
// what the compiler wrote as text. One line per instruction:
//   <position> <NAME> <operands>
// where a data-offset operand shows "@<offset>" and the constant it names
// ("u16 5", "text5 \"abc\"", "ref12 X", ...), an extern operand the routine
// name from the given extern table (or "#<index>"), a jump its distance and
// target ("7 -> 19"). A `BLOCK` line is followed by the nested object's lines,
// indented by two blanks and counted from the nested object's first code
// byte. An operand that the object's relocation or extern list does not
// record is marked " [unlisted]".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/tools/code_object_reader.h"

namespace testtools {

struct DisasmOptions {
  const std::vector<std::string>* extern_names = nullptr;  // by extern index
  bool positions = true;     // the code position at the start of each line
  bool data_offsets = true;  // "@<offset>" before a constant
};

// The lines of the object's code; false (with the lines so far and an error)
// at an invalid code or an operand cut by the end of the code.
bool disassemble(const CodeObjectImage& obj, const DisasmOptions& options,
                 std::vector<std::string>* lines, std::string* error);

// Reads the image and disassembles it; a failure comes back as a last line
// "error: <text>".
std::vector<std::string> disassemble_image(const uint8_t* image, size_t size,
                                           const DisasmOptions& options = {});

// A constant as the disassembler shows it, without its offset.
std::string describe_constant(const ObjConstant& c);

}  // namespace testtools
