// The compiler's memory pool: first fit over a block table in address order.
#include "compiler/memory_pool.h"

#include <cstring>

namespace compiler {
namespace {

struct PoolBlock {
  bool used;
  uint32_t offset;
  uint32_t size;
};

struct Pool {
  uint8_t* base = nullptr;
  PoolBlock* blocks = nullptr;
  uint32_t count = 0;
};

Pool g_pool;

// The pool and its table are the program's own storage: pages that no
// allocation reaches are never touched, and the run asks the system for none.
alignas(16) uint8_t g_pool_bytes[kPoolSize];
PoolBlock g_pool_table[kPoolBlocks];

bool pool_ready() {
  if (g_pool.base != nullptr) return true;
  g_pool.base = g_pool_bytes;
  g_pool.blocks = g_pool_table;
  g_pool.blocks[0] = {false, 0, kPoolSize};
  g_pool.count = 1;
  return true;
}

void remove_block(uint32_t i) {
  std::memmove(&g_pool.blocks[i], &g_pool.blocks[i + 1], sizeof(PoolBlock) * (g_pool.count - i - 1));
  --g_pool.count;
}

void* core_alloc(uint32_t paragraphs) { return pool_allocpara(paragraphs); }

}  // namespace

void* pool_alloc(uint32_t n) {
  if (!pool_ready()) return nullptr;
  uint64_t need = n == 0 ? 16 : (uint64_t(n) + 15) / 16 * 16;
  for (uint32_t i = 0; i < g_pool.count; ++i) {
    PoolBlock& b = g_pool.blocks[i];
    if (b.used || b.size < need) continue;
    if (b.size != need) {
      // The first fit is the only candidate: a full table refuses the request.
      if (g_pool.count >= kPoolBlocks) return nullptr;
      std::memmove(&g_pool.blocks[i + 2], &g_pool.blocks[i + 1],
                   sizeof(PoolBlock) * (g_pool.count - i - 1));
      g_pool.blocks[i + 1] = {false, b.offset + uint32_t(need), b.size - uint32_t(need)};
      ++g_pool.count;
      b.size = uint32_t(need);
    }
    b.used = true;
    return g_pool.base + b.offset;
  }
  return nullptr;
}

void* pool_allocpara(uint32_t n) {
  uint64_t bytes = uint64_t(n) * 16;
  return bytes > kPoolSize ? nullptr : pool_alloc(uint32_t(bytes));
}

void pool_free(void* p) {
  auto* at = static_cast<uint8_t*>(p);
  if (g_pool.base == nullptr || at < g_pool.base || at >= g_pool.base + kPoolSize) return;
  uint32_t offset = uint32_t(at - g_pool.base);
  uint32_t i = 0;
  while (i < g_pool.count && g_pool.blocks[i].offset != offset) ++i;
  if (i == g_pool.count || !g_pool.blocks[i].used) return;
  g_pool.blocks[i].used = false;
  if (i > 0 && !g_pool.blocks[i - 1].used) {
    g_pool.blocks[i - 1].size += g_pool.blocks[i].size;
    remove_block(i);
    --i;
  }
  if (i + 1 < g_pool.count && !g_pool.blocks[i + 1].used) {
    g_pool.blocks[i].size += g_pool.blocks[i + 1].size;
    remove_block(i + 1);
  }
}

uint32_t pool_largest() {
  if (!pool_ready()) return 0;
  uint32_t largest = 0;
  for (uint32_t i = 0; i < g_pool.count; ++i) {
    const PoolBlock& b = g_pool.blocks[i];
    if (!b.used && b.size > largest) largest = b.size;
  }
  return largest / 16;
}

CoreMemory pool_attach_core() { return core_set_memory(CoreMemory{core_alloc, pool_free}); }

}  // namespace compiler
