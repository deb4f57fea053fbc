// Memory-variable files: SAVE TO writes memory variables, arrays included; RESTORE FROM reads them back.
//
// The file is the signature 7, "\" and one record per variable: a name
// length byte, the name, and a value record (type tag, u32 length, data;
// an array the tag 14, its dimension count, u16 sizes and its elements as
// value records in row-major order). All integers are little-endian and
// read and written field by field. The reader also takes the previous
// layout (signature 5, "["), and, without a signature, the oldest layout
// of ten-byte names (RESTORE under the extended option) or the 32-byte
// records (the default RESTORE). A file is read and checked whole before
// anything changes: a malformed one is refused with one code per fault and
// leaves every variable as it was.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vm/call_convention.h"

// Which layout a file without a signature is read in.
enum class MemUnsigned { kOldest, kRecords32 };

// A value read from a file: its type tag and its bytes as a variable holds
// them (numbers in their machine form, dates as eight characters).
struct MemValue {
  uint8_t type;
  std::string data;
};

struct MemVariable {
  std::string name;
  MemValue value;                    // type 14 for an array
  std::vector<uint32_t> sizes;       // an array's dimension sizes
  std::vector<MemValue> elements;    // an array's elements, row-major
};

// Reads a whole file. 0 on success; otherwise the run-time error that
// refuses it: 59 for a malformed record or one cut short, 17 for an array
// whose element count is 0 or above the limit; `out` is then empty.
int mem_parse(const uint8_t* bytes, size_t size, MemUnsigned unsignedLayout, std::vector<MemVariable>& out);

// Routine-table forms.
VmWord cmd_save(const VmWord* words);      // (CallFlags, file, scope letter, mask, references...)
VmWord cmd_restore(const VmWord* words);   // (additive, public, file): oldest layout without signature
VmWord cmd_restore_(const VmWord* words);  // (additive, public, file): 32-byte records without signature
