// Little-endian reads and writes of unaligned fields in byte buffers.
//
// Code objects, their operands and the lists behind them are stored formats:
// every 32-bit field is written byte by byte so a 64-bit build writes the
// same bytes and an operand may sit at any address.
#pragma once
#include <cstdint>
#include <cstring>

inline uint32_t le_get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void le_put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

inline uint16_t le_get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

inline void le_put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
