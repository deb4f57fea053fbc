// The procedure build area: where every code object is assembled.
//
// A procedure, a code block, an expression compiled on its own and, in the
// runtime, a macro are all built here and delivered as one code object (see
// code_object.h). The area is one process-wide record over a buffer that the
// caller owns; nothing is allocated while an object is built.
//
// Use:
//   pb_carve(buffer, size, sharing)   divide a buffer (a procedure: the work
//                                     buffer less its last 1024 bytes, sharing
//                                     on; a block: its own buffer, sharing off)
//   pb_savecarve()                    keep the divided state; pb_restorecarve()
//                                     goes back to it at every procedure begin
//   pb_header(flags, name, src, line) kind, name, run-once flag, source name
//   pb_byte/pb_dword/pb_bytes ...     the emitters append instructions;
//   pb_constref/pb_setref/pb_extref   operands that hold a data offset are
//                                     recorded in the relocation list, operands
//                                     that hold an extern index in the extern list
//   pb_finish()                       lay the object out; it starts at pb_object()
//   pb_shift(n)                       move it n bytes on (room for a stub)
// A nested build (a code block inside an expression) saves the state with
// pb_getstate, carves its own buffer, finishes its object, puts the state back
// with pb_setstate and places the object with pb_inline.
//
// Areas. Of a buffer of `size` bytes, u = size - 69 and p = u / 100: the
// header takes 69 bytes, then code 35p, source text 11p, data area 25p,
// relocation list 8p (2p entries), extern list 8p (2p entries),
// variable-reference list u - 95p bytes (a quarter as many entries) and name
// pool 8p.
//
// Limits. A byte area (code, source text, data area, name pool) takes an
// append only while its length stays below its capacity afterwards: a code
// area of 3500 bytes holds at most 3499. A list takes entries up to its
// capacity. Every operation reports a full area to its caller and, unless
// said otherwise, changes nothing when it fails; no operation prints.
//
// Result convention: functions returning int give 0 on success and nonzero
// when an area is full or an argument is out of range; functions returning an
// offset or position give kObjNone (all bits set) on failure.
//
// Constants (pb_const). A constant is its kind byte (the value tag) and a
// payload made from `value` and `length`:
//   1, 6  one byte                2  two bytes        3, 7, 20  eight bytes
//   8     five bytes (call descriptor)
//   4, 14, 16  the `length` characters of value, then a NUL added here
//   5     a length byte, then the `length` (at most 255) characters of value
//   9, 10 nothing (value and length unused)
//   11    name-pool offset of the name, then a byte 0
//   12, 13, 17  name-pool offset of the name
//   19    all bits set (the code-block slot, set at run time)
// For kinds 11, 12, 13 and 17, value and length are the name; it goes into
// the name pool once, and the constant gets a variable-reference entry.
// Kind 15 (element reference) is built only by pb_elemref. Other kinds and a
// fixed-size payload of the wrong length are refused.
// With sharing on, a constant equal to one that a relocation entry already
// names is not added again: its offset is the answer. Kinds 8, 11, 15 and 19
// and kind-12 names beginning with "&" are never shared.
#pragma once
#include <cstdint>
#include <string_view>

#include "compiler/core/code_object.h"

inline constexpr int kPbMarks = 80;

// A byte area of the divided buffer.
struct PbArea {
  uint8_t* base = nullptr;
  uint32_t length = 0;
  uint32_t capacity = 0;
};

// A list of little-endian u32 entries in the divided buffer.
struct PbList {
  uint8_t* base = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;  // entries
};

// A mark: where an argument's code starts.
struct PbMark {
  uint32_t code = 0;     // code length
  uint32_t relocs = 0;   // relocation count
  uint32_t externs = 0;  // extern count
};

// The whole state of the build area, saved and restored as one block by
// nested builds. Offsets are data-area offsets, kObjNone while unset. The
// marks belong to it, so a block compiled inside a call's arguments leaves
// the call's marks as they were. The marks stay last: those past the count
// are never read, so a copy of the state leaves them out.
struct PbState {
  uint8_t kind = 0;
  uint32_t name = kObjNone;
  uint32_t run_once = kObjNone;
  uint32_t spare = 0;
  uint32_t source_name = kObjNone;
  uint32_t line = kObjNone;
  PbArea code;
  PbArea source;
  PbArea data;
  PbList reloc;    // code positions of operands holding a data offset
  PbList externs;  // code positions of operands holding an extern index
  PbList varrefs;  // data offsets of constants holding a name-pool offset
  PbArea pool;     // NUL-ended names, each once
  uint8_t sharing = 0;
  uint8_t* buffer = nullptr;  // the divided buffer; the object's header goes here
  uint32_t buffer_size = 0;
  int mark_count = 0;
  PbMark marks[kPbMarks] = {};
};

// The three counts an element reference needs to be inserted later.
struct PbCounts {
  uint32_t data_length = 0;
  uint32_t reloc_count = 0;
  uint32_t varref_count = 0;
};

// --- dividing and resetting ---------------------------------------------

// Divides the buffer (see Areas) and resets the state; the marks are
// released. Fails (all capacities 0) when size is below 69.
int pb_carve(uint8_t* buffer, uint32_t size, bool sharing);
// Lengths and counts 0, kind 0, name, run-once, source-name offsets and line
// unset; marks released.
void pb_reset();
void pb_savecarve();
void pb_restorecarve();
void pb_getstate(PbState* block);
void pb_setstate(const PbState& block);

// Kind from the flags (bit 0 routine, bit 1 native): 131 routine, 130 native
// routine, 129 block, 128 native block. Stores the name with its NUL, a
// one-byte 0 (the run-once flag) and the source name with its NUL in the data
// area, and keeps their offsets and the line.
int pb_header(uint8_t flags, std::string_view name, std::string_view source_name, uint32_t line);
void pb_setkind(uint8_t kind);
// Records a data offset (a one-byte 0 the caller added) as the run-once flag.
void pb_setrunonce(uint32_t offset);

// --- code ------------------------------------------------------------------

int pb_byte(uint8_t b);
int pb_dword(uint32_t u);  // little-endian
int pb_bytes(const void* p, uint32_t n);
// Overwrites n code bytes that were already written (jump operands).
int pb_patch(uint32_t position, const void* p, uint32_t n);
// Writes target - (position + 4) as the u32 at position, a jump being relative
// to the end of its operand; returns position + 4.
uint32_t pb_jumpop(uint32_t position, uint32_t target);
uint32_t pb_codepos();
// Move the code length, source length or extern count on by n, for bytes or
// entries the caller writes itself; the source length may move back (n < 0)
// to take captured text out again.
int pb_reserve(uint32_t n);
int pb_srcadvance(int32_t n);
int pb_extadvance(uint32_t n);
int pb_srctext(const void* p, uint32_t n);

// --- data area, constants and names ----------------------------------------

// Raw bytes (names, the run-once byte); their offset.
uint32_t pb_data(const void* p, uint32_t n);
// A constant (see Constants); its offset.
uint32_t pb_const(uint8_t kind, const void* value, uint32_t length);
// Adds the constant, appends its offset as a u32 operand and records the
// operand in the relocation list: 0 done, 1 the data area (or name pool or
// variable-reference list) is full, 2 the code is full, 3 the relocation list
// is full.
int pb_constref(uint8_t kind, const void* value, uint32_t length);
// Writes a data offset as the operand at a code position and records it.
int pb_setref(uint32_t position, uint32_t offset);
// Gives back the constant of the last relocation entry: removes the entry;
// fails when that entry is not `position` or its constant is not of `kind`.
// When the constant (of `size` bytes, kind byte included) is the last in the
// data area and no other relocation entry names it, the area is cut back.
int pb_dropconst(uint32_t position, uint8_t kind, uint32_t size);
// The name's offset in the name pool, added when absent.
uint32_t pb_poolname(std::string_view name);
// Inserts an element-reference constant {15, name-pool offset, n, n u32
// subscripts} at `data_offset` inside the data area, moving the later
// constants up. Relocation operands from `reloc_index` on and
// variable-reference entries from `ref_index` on that name an offset at or
// beyond it move up with them. Then the operand at `reloc_position` receives
// the constant's offset and its relocation entry is inserted at
// `reloc_index`, and the constant's variable-reference entry at `ref_index`.
// The offset and indexes are the pb_counts() taken when the operand was
// written, so the constant precedes those of the subscripts.
int pb_elemref(uint32_t name_offset, uint32_t n, const uint32_t* subscripts,
               uint32_t reloc_position, uint32_t data_offset, uint32_t reloc_index,
               uint32_t ref_index);
int pb_extref(uint32_t position);

// --- marks and code editing --------------------------------------------------

// Records {code length, relocation count, extern count}; its index, or -1
// when the limit (80, set lower by the runtime's macro compiler) is reached.
int pb_mark();
void pb_setmarks(int n);
int pb_markcount();
void pb_setmarklimit(int n);
// Reverses the order of the code segments between that mark, the later marks
// and the end of the code, moving their relocation and extern entries with
// them; the later marks then delimit the segments in their new order. Needs
// free code space as large as the code moved.
int pb_reverse(int mark);
// Removes n code bytes: later code, and the entries and marks beyond, move
// down; entries whose operand lies in the removed bytes are dropped.
int pb_delete(uint32_t position, uint32_t n);
// Appends a finished object's code, source text (after "," and a NUL), extern
// entries and referenced constants to this build.
int pb_merge(const uint8_t* object);
// Copies a finished object whole to the end of the code as an inline block.
// Mode 'A': its extern entries and constants join this build and the copy is
// cut to header, code and source text. Mode 'C': only its extern entries join
// and the copy drops its extern list, keeping its own data area. Returns the
// copy's length (header included), by which the code grew; 0 on failure.
uint32_t pb_inline(const uint8_t* object, char mode);

// --- the finished object -----------------------------------------------------

// Writes the header before the code and lays the areas out behind the code;
// returns the object's total size (header included). The object starts at
// pb_object() and nothing more can be appended.
uint32_t pb_finish();
// Moves the finished object n bytes further into its buffer.
int pb_shift(uint32_t n);
uint8_t* pb_object();

// --- accessors -----------------------------------------------------------------

uint8_t* pb_codebase();
PbArea pb_dataarea();
PbCounts pb_counts();
