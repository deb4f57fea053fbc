// Memo files: the texts of a table's memo fields, kept in the DBT file beside it.
//
// The file is a run of 512-byte blocks. Block 0 is the header: the number
// of the next free block, little-endian, and zeros. A memo whose first
// block is b holds its text from offset 512 x b, then one 0x1A, then zeros
// to the end of its last block; the record holds b as a number text, blank
// or 0 for an empty memo. The file ends with one 0x1A behind the last
// block. A changed memo that still fits its blocks is written in place;
// one that does not is appended at the next free block, and its old blocks
// stay as dead space.
//
// A memo read for the current record is loaded into a MemoNode, and its
// field points at the node instead of the record until the area moves
// (memo_release), so a second read of the field reads nothing.
#pragma once
#include <cstdint>

struct WorkArea;
struct AreaField;

inline constexpr uint32_t kMemoBlockSize = 512;
inline constexpr uint8_t kMemoEnd = 0x1A;

// The memo file's header block: only the next free block number means
// anything.
struct DbtHeader {
  uint32_t nextFree;
};

// A memo loaded for the current record, at the start of its own text
// buffer, the text behind it.
struct MemoNode {
  int32_t handle;        // the string handle of the buffer
  uint32_t length;       // text bytes
  uint32_t capacity;     // blocks read x 512; 512 for an empty memo
  int64_t offset;        // file offset of the first block; 0 for an empty memo
  char* fieldData;       // the field's bytes in the record, put back at release
  uint8_t fieldLength;
  char* text() { return reinterpret_cast<char*>(this + 1); }
};

// The node read last and its area.
struct LastMemo {
  MemoNode* node;
  uint8_t area;
};
LastMemo& last_memo();

// The header block's bytes (at least 4).
void dbt_header_read(const uint8_t* bytes, DbtHeader& header);
void dbt_header_write(const DbtHeader& header, uint8_t* bytes);
// The first block and end mark of an empty memo file: 513 bytes.
inline constexpr uint32_t kMemoEmptyFileSize = kMemoBlockSize + 1;
void dbt_empty_file(uint8_t bytes[kMemoEmptyFileSize]);

// Checks the memo file of an area being opened: false when its header
// cannot be read or names no free block (a damaged file).
bool memo_header_valid(int memoHandle);

// Loads the memo of the field in the current record into the value
// register (text of the memo's length). A memo without its closing 0x1A,
// or one whose blocks lie past the end of the file: run-time error 78.
void memo_read(WorkArea* area, AreaField& field);
// Writes `text` as the memo of the node read last (the field FieldPut has
// just fetched): in place when it fits the memo's blocks, else appended;
// then the area's loaded memos are released.
void memo_write(const char* text, uint32_t length);
// Appends `text` at the next free block and writes that block's number
// into the field's record bytes. A next-free number of 0, or one pointing
// inside the blocks the file already holds: run-time error 78, and
// nothing is written. In shared use the whole append, from the read of
// the next free block on, runs under the memo lock.
void memo_append(WorkArea* area, const char* text, uint32_t length, char* fieldBytes, uint8_t fieldLength);
// Gives back every memo loaded for the area's current record: the fields
// point at the record again.
void memo_release(WorkArea* area);
// Forgets the node read last (a new run, or its area closing).
void memo_forget();
