// Text storage: the text-block pool, the buffer size rule and the string-handle table.
#include "vm/string_handles.h"

#include "base/arena.h"
#include "vm/run_error.h"

namespace {

struct HandleEntry {
  int32_t capacity;  // -1: free
  uint8_t kind;
  char* buffer;
};

// The tables are written only as far as they have been used: the handles
// from `handlesTouched` on, and the blocks from `neverUsed` on, are free and
// not yet written, so a run touches no more of the arena than it uses.
struct TextStore {
  HandleEntry* handles = nullptr;
  int32_t handlesTouched = 0;
  int32_t lastFreedHandle = -1;
  char* blocks = nullptr;
  // In use or not, one byte a block: a mark inside the block could not be
  // told apart from text that happens to begin with the same bytes.
  uint8_t* blockUsed = nullptr;
  uint32_t blockCount = 0;
  uint32_t neverUsed = 0;  // blocks from here on were never handed out
  int32_t lastFreedBlock = -1;
  int freeHandles = 0;
};

TextStore store;

[[noreturn]] void out_of_handles() { rt_error_text(kErrNoMemory, "WSLOT"); }

bool handle_in_use(int32_t handle) {
  return handle >= 0 && handle < store.handlesTouched && store.handles != nullptr &&
         store.handles[handle].capacity >= 0;
}

// A free handle: the one freed last, else the first free one.
int32_t free_handle() {
  if (store.handles == nullptr) out_of_handles();
  int32_t h = -1;
  if (store.lastFreedHandle >= 0 && !handle_in_use(store.lastFreedHandle)) {
    h = store.lastFreedHandle;
  } else {
    for (int32_t i = 0; i < store.handlesTouched; ++i) {
      if (store.handles[i].capacity < 0) {
        h = i;
        break;
      }
    }
    if (h < 0 && store.handlesTouched < kStringHandles) h = store.handlesTouched++;
  }
  if (h < 0) out_of_handles();
  store.lastFreedHandle = -1;
  return h;
}

}  // namespace

void text_store_open(uint32_t variables) {
  store = TextStore();
  uint32_t count = variables / 7 > 100 ? variables / 7 : 100;
  // The marks before the blocks: the first blocks handed out and their marks
  // share a page.
  store.handles = static_cast<HandleEntry*>(vm_alloc(kStringHandles, sizeof(HandleEntry)));
  store.blockUsed = static_cast<uint8_t*>(vm_alloc(count, 1));
  store.blocks = static_cast<char*>(vm_alloc(count, kTextBlockSize));
  if (!store.handles || !store.blocks || !store.blockUsed) rt_error(kErrNoMemory);
  store.freeHandles = kStringHandles;
  store.blockCount = count;
}

void text_store_close() { store = TextStore(); }

uint32_t text_capacity(uint32_t n) {
  uint32_t c = n > 64 ? n : 64;
  return (c + 31) / 32 * 32;
}

char* text_block_alloc() {
  int32_t i = -1;
  if (store.lastFreedBlock >= 0) {
    i = store.lastFreedBlock;
    store.lastFreedBlock = -1;
  } else if (store.neverUsed < store.blockCount) {
    i = int32_t(store.neverUsed++);
  } else {
    for (uint32_t b = 0; b < store.blockCount; ++b) {
      if (!store.blockUsed[b]) {
        i = int32_t(b);
        break;
      }
    }
  }
  if (i < 0) return nullptr;
  store.blockUsed[i] = 1;
  return store.blocks + size_t(i) * kTextBlockSize;
}

bool text_block_owns(const char* p) {
  return store.blocks != nullptr && p >= store.blocks &&
         p < store.blocks + size_t(store.blockCount) * kTextBlockSize &&
         (p - store.blocks) % kTextBlockSize == 0;
}

void text_block_free(char* block) {
  if (!text_block_owns(block)) return;
  uint32_t i = uint32_t((block - store.blocks) / kTextBlockSize);
  if (i >= store.neverUsed || !store.blockUsed[i]) return;
  store.blockUsed[i] = 0;
  store.lastFreedBlock = int32_t(i);
  if (i + 1 == store.neverUsed) {
    while (store.neverUsed > 0 && !store.blockUsed[store.neverUsed - 1]) --store.neverUsed;
    // A block behind the mark counts as never used again.
    if (uint32_t(store.lastFreedBlock) >= store.neverUsed) store.lastFreedBlock = -1;
  }
}

uint32_t text_block_count() { return store.blockCount; }

StrBuffer str_alloc(uint32_t n) {
  int32_t h = free_handle();
  HandleEntry& e = store.handles[h];
  char* block = n <= kTextBlockSize ? text_block_alloc() : nullptr;
  if (block != nullptr) {
    e = {int32_t(kTextBlockSize), kStoreBlock, block};
  } else {
    uint32_t capacity = text_capacity(n);
    char* buffer = static_cast<char*>(vm_alloc(1, capacity));
    if (buffer == nullptr) out_of_handles();
    e = {int32_t(capacity), kStoreArena, buffer};
  }
  --store.freeHandles;
  return {e.buffer, h, uint32_t(e.capacity)};
}

void str_free(int32_t handle) {
  if (!handle_in_use(handle)) return;
  HandleEntry& e = store.handles[handle];
  if (e.kind == kStoreBlock)
    text_block_free(e.buffer);
  else if (e.kind == kStoreArena)
    arena_free(e.buffer);
  e = {-1, 0, nullptr};
  store.lastFreedHandle = handle;
  ++store.freeHandles;
}

StrBuffer str_get(int32_t handle) {
  if (!handle_in_use(handle)) return {nullptr, -1, 0};
  const HandleEntry& e = store.handles[handle];
  return {e.buffer, handle, uint32_t(e.capacity)};
}

bool str_handle_free() { return store.handles != nullptr && store.freeHandles > 0; }

int str_inuse() {
  int n = 0;
  for (int32_t i = 0; store.handles != nullptr && i < store.handlesTouched; ++i)
    if (store.handles[i].capacity >= 0) ++n;
  return n;
}

uint8_t str_kind(int32_t handle) {
  if (str_get(handle).handle < 0) return kStoreInline;
  return store.handles[handle].kind;
}

int32_t str_adopt(char* buffer, uint32_t capacity, uint8_t kind) {
  int32_t h = free_handle();
  store.handles[h] = {int32_t(capacity), kind, buffer};
  --store.freeHandles;
  return h;
}

void str_release(int32_t handle) {
  if (str_get(handle).handle < 0) return;
  store.handles[handle] = {-1, 0, nullptr};
  store.lastFreedHandle = handle;
  ++store.freeHandles;
}
