// Text storage: the 80-byte text blocks and the 250 string handles of texts that move between routines.
//
// A text that a routine hands on (a result on the value stack, a text taken
// out of a variable) lives in a buffer owned by a string handle, an index
// 0..249. Short texts take an 80-byte block from a fixed pool; longer ones,
// and short ones when the pool is used up, an arena block whose capacity is
// the larger of the length and 64, raised to a multiple of 32. The variable
// store keeps its cells' longer texts in the same blocks. Everything lives in
// the arena.
#pragma once
#include <cstdint>

inline constexpr int kStringHandles = 250;
inline constexpr uint32_t kTextBlockSize = 80;

// Storage kinds of a text buffer.
inline constexpr uint8_t kStoreInline = 0;
inline constexpr uint8_t kStoreBlock = 1;
inline constexpr uint8_t kStoreArena = 2;

struct StrBuffer {
  char* buffer;
  int32_t handle;  // -1: none
  uint32_t capacity;
};

// Takes the handle table (all free) and a pool of the larger of
// variables / 7 and 100 blocks from the arena; run-time error 97 when the
// arena cannot hold them.
void text_store_open(uint32_t variables);
// Forgets the tables (the arena is released as a whole).
void text_store_close();

// The capacity of an arena text buffer for n characters.
uint32_t text_capacity(uint32_t n);

// An 80-byte block, or null when every block is in use: the block freed
// last first, then one never used, then the first free one.
char* text_block_alloc();
void text_block_free(char* block);
bool text_block_owns(const char* p);
uint32_t text_block_count();

// A buffer of at least n bytes under a new handle: the handle freed last
// first, else the first free one. A request of at most 80 bytes takes a pool
// block while one is free. No free handle or no memory: run-time error 97
// with the operand "WSLOT".
StrBuffer str_alloc(uint32_t n);
// Frees the buffer by its kind and the handle; -1 is ignored.
void str_free(int32_t handle);
// The buffer and capacity of a handle in use; handle -1 for any other.
StrBuffer str_get(int32_t handle);
// The storage kind of a handle's buffer; kStoreInline for a handle not in use.
uint8_t str_kind(int32_t handle);
// A new handle for a buffer that already exists (a variable's text handed
// on); no free handle: run-time error 97 "WSLOT".
int32_t str_adopt(char* buffer, uint32_t capacity, uint8_t kind);
// Frees the handle but not its buffer, which its new owner keeps.
void str_release(int32_t handle);
// Handles in use.
int str_inuse();
// Whether a handle is free, so that str_alloc finds one.
bool str_handle_free();
