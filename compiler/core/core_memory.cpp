// The language core's allocator hook, with the heap as the default.
#include "compiler/core/core_memory.h"

#include <cstdlib>

namespace {

void* heap_alloc_para(uint32_t paragraphs) {
  return std::malloc(paragraphs == 0 ? 16 : size_t(paragraphs) * 16);
}

void heap_release(void* p) { std::free(p); }

CoreMemory g_memory{heap_alloc_para, heap_release};

}  // namespace

CoreMemory core_set_memory(CoreMemory memory) {
  CoreMemory old = g_memory;
  g_memory = memory;
  return old;
}

void* core_allocpara(uint32_t paragraphs) { return g_memory.alloc_para(paragraphs); }

void core_release(void* p) {
  if (p != nullptr) g_memory.release(p);
}
