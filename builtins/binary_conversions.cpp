// The binary forms of numbers, read and written byte by byte in little-endian order.
#include "builtins/binary_conversions.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "builtins/routine_args.h"
#include "vm/stack_results.h"

namespace {

// The first `width` bytes of the text argument, zeros past its end, as an
// unsigned little-endian integer.
uint64_t read_bytes(const VmWord* words, int width) {
  TextArg c = RoutineArgs::fixed(words, 1).text(1);
  uint64_t v = 0;
  for (int i = width - 1; i >= 0; --i) {
    uint8_t b = uint32_t(i) < c.length() ? uint8_t(c.chars()[i]) : 0;
    v = v << 8 | b;
  }
  return v;
}

VmWord push_bytes(uint64_t v, int width) {
  char out[8];
  for (int i = 0; i < width; ++i) out[i] = char(uint8_t(v >> (8 * i)));
  stk_pushstrn(out, uint32_t(width));
  return 0;
}

uint64_t whole_bits(const RoutineArgs& args) { return uint64_t(args.whole(1, 0)); }

}  // namespace

VmWord fn_bin2f(const VmWord* words) {
  stk_pushnum(std::bit_cast<double>(read_bytes(words, 8)));
  return 0;
}

VmWord fn_bin2i(const VmWord* words) {
  stk_pushnum(int16_t(uint16_t(read_bytes(words, 2))));
  return 0;
}

VmWord fn_bin2l(const VmWord* words) {
  stk_pushnum(int32_t(uint32_t(read_bytes(words, 4))));
  return 0;
}

VmWord fn_bin2w(const VmWord* words) {
  stk_pushint(uint16_t(read_bytes(words, 2)));
  return 0;
}

VmWord fn_f2bin(const VmWord* words) {
  return push_bytes(std::bit_cast<uint64_t>(RoutineArgs::with_flags(words).number(1, 0)), 8);
}

VmWord fn_i2bin(const VmWord* words) { return push_bytes(whole_bits(RoutineArgs::fixed(words, 1)), 2); }
VmWord fn_l2bin(const VmWord* words) { return push_bytes(whole_bits(RoutineArgs::fixed(words, 1)), 4); }
VmWord fn_w2bin(const VmWord* words) { return push_bytes(whole_bits(RoutineArgs::fixed(words, 1)), 2); }
