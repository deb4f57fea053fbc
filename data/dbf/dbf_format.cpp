// The DBF header and descriptor bytes.
#include "data/dbf/dbf_format.h"

#include <cstring>

#include "compiler/core/le_bytes.h"

// Copies table headers and field descriptors between raw bytes and structs at fixed offsets,
// checking no values beyond the version tests; callers supply full 32-byte buffers.
bool dbf_version_known(uint8_t v) { return v == 3 || v == 4 || v == 0x83 || v == 0x84; }

bool dbf_version_has_memo(uint8_t v) { return v == 0x83 || v == 0x84; }

void dbf_header_read(const uint8_t* b, DbfHeader& h) {
  h.version = b[0];
  h.year = b[1];
  h.month = b[2];
  h.day = b[3];
  h.recordCount = le_get32(b + 4);
  h.headerLength = le_get16(b + 8);
  h.recordLength = le_get16(b + 10);
  // Bytes 12-31 are kept uninterpreted, so a header read and written again returns them unchanged.
  std::memcpy(h.reserved, b + 12, sizeof h.reserved);
}

void dbf_header_write(const DbfHeader& h, uint8_t* b) {
  b[0] = h.version;
  b[1] = h.year;
  b[2] = h.month;
  b[3] = h.day;
  le_put32(b + 4, h.recordCount);
  le_put16(b + 8, h.headerLength);
  le_put16(b + 10, h.recordLength);
  std::memcpy(b + 12, h.reserved, sizeof h.reserved);
}

void dbf_desc_read(const uint8_t* b, DbfFieldDesc& d) {
  std::memcpy(d.name, b, kDbfNameLength);
  // A ten-character name fills its bytes with no NUL, so the end is set here.
  d.name[kDbfNameLength] = 0;
  d.type = char(b[11]);
  d.length = b[16];
  d.decimals = b[17];
  std::memcpy(d.reserved, b + 18, sizeof d.reserved);
}

void dbf_desc_write(const DbfFieldDesc& d, uint8_t* b) {
  // Clearing first zeroes the bytes no later line sets: the name "CUST" leaves bytes 4-10 zero.
  std::memset(b, 0, kDbfDescSize);
  std::memcpy(b, d.name, strnlen(d.name, kDbfNameLength));
  b[11] = uint8_t(d.type);
  b[16] = d.length;
  b[17] = d.decimals;
  std::memcpy(b + 18, d.reserved, sizeof d.reserved);
}
