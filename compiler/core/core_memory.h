// Where the language core takes its memory from.
//
// The core is linked by the compiler and by the runtime, and each program has
// its own allocator: the compiler its fixed memory pool, the runtime its
// arena. The program installs its pair of routines once at start; until then
// the core allocates from the process heap. Memory is counted in 16-byte
// paragraphs.
#pragma once
#include <cstdint>

struct CoreMemory {
  void* (*alloc_para)(uint32_t paragraphs);  // null when the request cannot be met
  void (*release)(void* p);
};

// Installs the program's allocator; returns the one it replaces.
CoreMemory core_set_memory(CoreMemory memory);

void* core_allocpara(uint32_t paragraphs);
void core_release(void* p);
