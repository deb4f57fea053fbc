// The DBF table file's header and field descriptors, read and written field by field.
//
// A table file starts with a 32-byte header, then one 32-byte descriptor per
// field and the byte 0x0D, then the records, each a deletion byte and the
// fields' bytes in descriptor order, then the byte 0x1A. Numbers are
// little-endian. These are the only functions that turn those bytes into
// records and back.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr size_t kDbfHeaderSize = 32;
inline constexpr size_t kDbfDescSize = 32;
inline constexpr uint8_t kDbfHeaderEnd = 0x0D;
inline constexpr uint8_t kDbfFileEnd = 0x1A;
inline constexpr uint8_t kDbfVersion = 0x03;
inline constexpr uint8_t kDbfVersionMemo = 0x83;
inline constexpr size_t kDbfNameLength = 10;
// The widths of the fields whose layout depends on them.
inline constexpr uint8_t kDbfDateLength = 8;
inline constexpr uint8_t kDbfLogicalLength = 1;
inline constexpr uint8_t kDbfMemoLength = 10;
inline constexpr size_t kDbfReservedBytes = 14;
// Every definition buffer holds at least this many bytes, so that it serves
// to write a new memo file's first block as well.
inline constexpr size_t kDbfDefinitionMin = 513;

// The first 32 bytes of a table file.
struct DbfHeader {
  uint8_t version;
  uint8_t year;   // years since 1900
  uint8_t month;
  uint8_t day;
  uint32_t recordCount;
  uint16_t headerLength;  // 32 + 32 x fields + 1 in the files we write
  uint16_t recordLength;  // 1 + the fields' lengths
  uint8_t reserved[20];
};

// One field descriptor.
struct DbfFieldDesc {
  char name[kDbfNameLength + 1];  // NUL-padded
  char type;
  uint8_t length;
  uint8_t decimals;
  uint8_t reserved[kDbfReservedBytes];  // bytes 18-31
};

// True for the version bytes the engine opens: 3 and 4, 0x83 and 0x84 with
// a memo file.
bool dbf_version_known(uint8_t version);
bool dbf_version_has_memo(uint8_t version);

void dbf_header_read(const uint8_t* bytes, DbfHeader& header);
void dbf_header_write(const DbfHeader& header, uint8_t* bytes);
// Bytes 12-15 of a descriptor have no meaning and are written as zero.
void dbf_desc_read(const uint8_t* bytes, DbfFieldDesc& desc);
void dbf_desc_write(const DbfFieldDesc& desc, uint8_t* bytes);

// The file offset of record n (from 1).
inline int64_t dbf_record_offset(const DbfHeader& h, int64_t n) {
  return int64_t(h.headerLength) + (n - 1) * int64_t(h.recordLength);
}
