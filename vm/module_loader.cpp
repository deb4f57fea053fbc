// The module loader: module files checked and registered, the loaded-routine table and its name pool, code read at the first call.
#include "vm/module_loader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "base/arena.h"
#include "base/file_table.h"
#include "compiler/core/code_object.h"
#include "compiler/core/hash_index.h"
#include "compiler/core/le_bytes.h"
#include "vm/code_check.h"
#include "vm/decoded_code.h"
#include "vm/host_context.h"
#include "vm/line_info.h"
#include "vm/proc_frames.h"
#include "vm/routine_linking.h"
#include "vm/run_error.h"
#include "vm/run_services.h"
#include "vm/run_state.h"
#include "vm/interpreter.h"

namespace {

// The module file's header, as the compiler writes it.
constexpr uint32_t kHeaderSize = 163;
constexpr uint32_t kEntrySize = 12;
constexpr uint32_t kAtVersion = 108;
constexpr uint32_t kAtTarget = 111;
constexpr uint32_t kAtTableOffset = 135;
constexpr uint8_t kVersion[3] = {0xC8, 'e', 'W'};
constexpr uint8_t kTargetWeb = 2;

// Sizing of the table and pool.
constexpr uint32_t kFirstEntries = 5000;
constexpr uint32_t kFewestEntries = 200;
constexpr uint32_t kEntryStep = 300;
constexpr uint32_t kPoolPerEntry = 20;
constexpr uint32_t kSpareBytes = 150000;
constexpr uint32_t kMinimumGrowth = 20;
constexpr uint32_t kPreparedEntries = 50;
constexpr uint32_t kPreparedPool = 10240;
constexpr uint32_t kPoolSlack = 200;
// A module file of at most this many bytes is read whole, in one read, when
// it is loaded; its code objects are copied from that image at their first
// call. A larger one is read in its header and tables, and each code object
// from the file at its first call, so a page that calls 3 of a library's
// 500 routines reads 3 code objects. The image lies outside the arena: the
// program's memory holds what it held before.
constexpr uint64_t kWholeModule = 65536;

struct LoadedRoutine {
  uint32_t module;  // index of the defining module
  uint32_t name;    // pool offset
  uint32_t size;
  uint32_t fileOffset;
  uint8_t* code;  // null until read
  uint32_t lastUse;
  uint32_t useCount;
  const DecodedRoutine* decoded;  // the code's decoded form, or null
};

// A module file kept open for the run, with its external names.
struct ModuleFile {
  uint32_t path;  // pool offset
  int handle;
  uint32_t externCount;
  uint32_t* externOffsets;
  char* externPool;
  uint32_t externPoolSize;
  uint8_t* image;  // the whole file when it was read whole, else null
  uint64_t imageSize;
};

struct Loader {
  bool ready = false;
  LoadedRoutine* table = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
  char* pool = nullptr;
  uint32_t poolSize = 0;
  uint32_t poolUsed = 0;
  int hash = -1;
  // The entries the hash index was made for (with a quarter more slots); it
  // is made when the first module is loaded, for what that module registers
  // and the prepared room, and made again, twice as large at least, only
  // when the entries would pass it.
  uint32_t hashCapacity = 0;
  uint32_t stamp = 0;
  ModuleFile* modules = nullptr;
  uint32_t moduleCount = 0;
  uint32_t moduleCapacity = 0;
  uint32_t codeReads = 0;
  uint32_t fileOpens = 0;
};

Loader ldr;
int32_t keptIndex = -1;
bool runtimeCall = false;

// The hash index keys routines by their names; the item past the table
// stands for the name being looked up.
std::string_view probeName;

int32_t probe_item() { return int32_t(ldr.capacity); }

std::string_view item_name(int32_t item) {
  if (item == probe_item()) return probeName;
  return std::string_view(ldr.pool + ldr.table[item].name);
}

void hash_key(int32_t item, const char** key, uint32_t* length) {
  std::string_view name = item_name(item);
  *key = name.data();
  *length = uint32_t(name.size());
}

int hash_compare(int32_t stored, int32_t probe) { return item_name(stored) == item_name(probe) ? 0 : 1; }

void release(void* p) {
  if (p != nullptr) arena_release(p);
}

// A copy into a new table; an empty old table may be null.
void copy_bytes(void* to, const void* from, size_t n) {
  if (n != 0) std::memcpy(to, from, n);
}

const char* pool_text(uint32_t offset) { return ldr.pool + offset; }

// Adds a NUL-terminated text to the pool; its offset, or -1 when it does not fit.
int64_t pool_add(std::string_view text) {
  if (uint64_t(ldr.poolUsed) + text.size() + 1 > ldr.poolSize) return -1;
  uint32_t at = ldr.poolUsed;
  std::memcpy(ldr.pool + at, text.data(), text.size());
  ldr.pool[at + text.size()] = 0;
  ldr.poolUsed += uint32_t(text.size() + 1);
  return at;
}

// Rebuilds the hash index over the table for `entries` entries: false when
// it cannot be made.
bool rebuild_hash(uint32_t entries) {
  if (ldr.hash >= 0) hidx_free(ldr.hash);
  ldr.hash = -1;
  uint32_t n = entries < kMinimumGrowth ? kMinimumGrowth : entries;
  ldr.hash = hidx_create(n + n / 4, hash_compare, hash_key);
  if (ldr.hash < 0) return false;
  ldr.hashCapacity = n;
  for (uint32_t i = 0; i < ldr.count; ++i)
    if (hidx_insert(ldr.hash, int32_t(i)) != int32_t(i)) rt_error(kErrInternal);
  return true;
}

// The table at `wanted` entries, never fewer than count + 50: false when the
// new table cannot be had (the old one stays). The index numbers entries by
// their place, which the copy keeps, so it stays as it is.
bool resize_table(uint32_t wanted) {
  uint32_t least = ldr.count + kPreparedEntries;
  if (wanted < least) wanted = least;
  auto* table = static_cast<LoadedRoutine*>(vm_alloc(wanted, sizeof(LoadedRoutine)));
  if (table == nullptr) return false;
  copy_bytes(table, ldr.table, sizeof(LoadedRoutine) * ldr.count);
  release(ldr.table);
  ldr.table = table;
  ldr.capacity = wanted;
  return true;
}

bool resize_pool(uint32_t wanted) {
  uint64_t least = uint64_t(ldr.poolUsed) + kPreparedPool;
  if (wanted < least) wanted = uint32_t(least);
  auto* pool = static_cast<char*>(vm_alloc(wanted, 1));
  if (pool == nullptr) return false;
  copy_bytes(pool, ldr.pool, ldr.poolUsed);
  release(ldr.pool);
  ldr.pool = pool;
  ldr.poolSize = wanted;
  return true;
}

// A new module record; null when no room can be had. Every loading gets
// its own record, the same path loaded again too: the routines registered
// from the earlier file keep reading that file.
ModuleFile* new_module_record() {
  if (ldr.moduleCount == ldr.moduleCapacity) {
    uint32_t capacity = ldr.moduleCapacity == 0 ? 4 : ldr.moduleCapacity * 2;
    auto* modules = static_cast<ModuleFile*>(vm_alloc(capacity, sizeof(ModuleFile)));
    if (modules == nullptr) return nullptr;
    copy_bytes(modules, ldr.modules, sizeof(ModuleFile) * ldr.moduleCount);
    release(ldr.modules);
    ldr.modules = modules;
    ldr.moduleCapacity = capacity;
  }
  return &ldr.modules[ldr.moduleCount];
}

void free_module_tables(ModuleFile& m) {
  release(m.externOffsets);
  release(m.externPool);
  delete[] m.image;
  m.externOffsets = nullptr;
  m.externPool = nullptr;
  m.image = nullptr;
}

// The base name of a path: after its last "\", "/" or ":".
const char* base_name(const char* path) {
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  return base;
}

struct Failure {
  int code;
  const char* message;
};

constexpr Failure kReadError = {kLdrReadError, "(READ Error)"};
constexpr Failure kInvalid = {kLdrInvalid, "(Invalid File)"};
constexpr Failure kNoMemory = {kLdrNoMemory, ""};
constexpr Failure kFull = {kLdrFull, ""};

int fail(int handle, const Failure& f, int* code, String* message) {
  if (handle > 0) fh_close(handle);
  *code = f.code;
  if (message != nullptr) *message = f.message;
  return 1;
}

// Bytes of a module: from its image when it was read whole, else from the
// file. The callers have checked that they lie in the file.
bool read_at(int handle, const uint8_t* image, uint64_t imageSize, uint64_t offset, uint32_t count,
             void* buffer) {
  if (count == 0) return true;
  if (image != nullptr) {
    if (offset > imageSize || count > imageSize - offset) return false;
    std::memcpy(buffer, image + offset, count);
    return true;
  }
  return fh_read_at(handle, offset, count, buffer) == count;
}

// The module's tables, each checked against the file before it is read.
struct ModuleTables {
  uint32_t tableOffset, procCount, namePoolSize;
  uint32_t externOffset, externCount, externPoolOffset, externPoolSize;
};

bool section_in_file(uint64_t offset, uint64_t length, uint64_t fileSize) {
  return offset >= kHeaderSize && offset + length <= fileSize;
}

bool names_end_in_pool(const char* pool, uint32_t poolSize, uint32_t offset) {
  return offset < poolSize && std::memchr(pool + offset, 0, poolSize - offset) != nullptr;
}

}  // namespace

int ldr_init(int mode) {
  if (mode == 1) {
    ldr_free();
    return 0;
  }
  ldr_free();
  for (uint32_t n = kFirstEntries; n >= kFewestEntries; n -= kEntryStep) {
    auto* table = static_cast<LoadedRoutine*>(vm_alloc(n, sizeof(LoadedRoutine)));
    auto* pool = static_cast<char*>(vm_alloc(n, kPoolPerEntry));
    void* spare = table != nullptr && pool != nullptr ? arena_alloc(kSpareBytes) : nullptr;
    if (spare != nullptr) {
      arena_release(spare);
      ldr.table = table;
      ldr.capacity = n;
      ldr.pool = pool;
      ldr.poolSize = n * kPoolPerEntry;
      ldr.ready = true;
      dfr_reset();
      return 0;
    }
    release(pool);
    release(table);
  }
  return 1;
}

bool ldr_ready() { return ldr.ready; }

int ldr_load(const char* path, int* code, String* message, DuplicateCallback duplicate) {
  // The open learns the size from the look it takes anyway.
  int64_t size = -1;
  int handle = fh_open_plain(path, "rs", &size);
  if (handle <= 0) {
    *code = kLdrCannotOpen;
    if (message != nullptr) *message = "";
    return 0;
  }
  return ldr_load_open(handle, path, code, message, duplicate, size);
}

int ldr_load_open(int handle, const char* path, int* code, String* message, DuplicateCallback duplicate,
                  int64_t fileSize) {
  *code = kLdrDone;
  if (message != nullptr) *message = "";
  if (!ldr.ready) return fail(handle, kNoMemory, code, message);
  ++ldr.fileOpens;

  uint8_t header[kHeaderSize];
  if (fileSize < 0) fileSize = fh_seek(handle, 2, 0);
  if (fileSize < 0) return fail(handle, kReadError, code, message);
  std::unique_ptr<uint8_t[]> image;
  if (uint64_t(fileSize) >= kHeaderSize && uint64_t(fileSize) <= kWholeModule) {
    image.reset(new (std::nothrow) uint8_t[size_t(fileSize)]);
    if (image != nullptr && fh_read_at(handle, 0, uint32_t(fileSize), image.get()) != uint64_t(fileSize))
      return fail(handle, kReadError, code, message);
  }
  auto read_module = [&](uint64_t offset, uint32_t count, void* buffer) {
    return read_at(handle, image.get(), uint64_t(fileSize), offset, count, buffer);
  };
  if (!read_module(0, kHeaderSize, header)) return fail(handle, kReadError, code, message);
  if (std::memcmp(header + kAtVersion, kVersion, 3) != 0)
    return fail(handle, {kLdrVersion, "(Incorrect Version: recompile)"}, code, message);
  if (header[kAtTarget] != kTargetWeb)
    return fail(handle, {kLdrTarget, "(Not compiled for ZEP: recompile with -zep)"}, code, message);
  if (header[0] != 'o' && header[0] != 'r') return fail(handle, kInvalid, code, message);

  ModuleTables t;
  uint32_t* fields[] = {&t.tableOffset,  &t.procCount,        &t.namePoolSize,  &t.externOffset,
                        &t.externCount,  &t.externPoolOffset, &t.externPoolSize};
  for (int i = 0; i < 7; ++i) *fields[i] = le_get32(header + kAtTableOffset + 4 * i);
  uint64_t size = uint64_t(fileSize);
  uint64_t tableBytes = uint64_t(t.procCount) * kEntrySize;
  if (!section_in_file(t.tableOffset, tableBytes + t.namePoolSize, size) ||
      !section_in_file(t.externOffset, uint64_t(t.externCount) * 4, size) ||
      !section_in_file(t.externPoolOffset, t.externPoolSize, size))
    return fail(handle, kInvalid, code, message);

  // The module's own tables; the routine table and its names only for the
  // time of the registration.
  auto* entries = static_cast<uint8_t*>(vm_alloc(uint32_t(tableBytes) + t.namePoolSize, 1));
  auto* offsets = static_cast<uint32_t*>(vm_alloc(t.externCount, sizeof(uint32_t)));
  auto* externPool = static_cast<char*>(vm_alloc(t.externPoolSize, 1));
  auto drop = [&] {
    release(entries);
    release(offsets);
    release(externPool);
  };
  if (entries == nullptr || offsets == nullptr || externPool == nullptr) {
    drop();
    return fail(handle, kNoMemory, code, message);
  }
  auto* externBytes = reinterpret_cast<uint8_t*>(offsets);
  if (!read_module(t.tableOffset, uint32_t(tableBytes) + t.namePoolSize, entries) ||
      !read_module(t.externOffset, t.externCount * 4, externBytes) ||
      !read_module(t.externPoolOffset, t.externPoolSize, externPool)) {
    drop();
    return fail(handle, kReadError, code, message);
  }
  // The offsets arrive as file bytes; each becomes a number in place.
  for (uint32_t i = 0; i < t.externCount; ++i) {
    uint32_t offset = le_get32(externBytes + 4 * i);
    if (!names_end_in_pool(externPool, t.externPoolSize, offset)) {
      drop();
      return fail(handle, kInvalid, code, message);
    }
    std::memcpy(&offsets[i], &offset, 4);
  }
  const char* names = reinterpret_cast<const char*>(entries + tableBytes);
  for (uint32_t i = 0; i < t.procCount; ++i) {
    const uint8_t* e = entries + kEntrySize * i;
    uint32_t name = le_get32(e), at = le_get32(e + 4), bytes = le_get32(e + 8);
    if (!names_end_in_pool(names, t.namePoolSize, name) || names[name] == 0 || bytes < kObjHeaderSize ||
        !section_in_file(at, bytes, size)) {
      drop();
      return fail(handle, kInvalid, code, message);
    }
  }

  ModuleFile* m = new_module_record();
  if (m == nullptr) {
    drop();
    return fail(handle, kNoMemory, code, message);
  }
  int64_t pathAt = pool_add(path);
  if (pathAt < 0) {
    drop();
    return fail(handle, kFull, code, message);
  }
  ++ldr.moduleCount;
  uint32_t moduleIndex = uint32_t(m - ldr.modules);
  m->path = uint32_t(pathAt);
  m->handle = handle;
  m->externCount = t.externCount;
  m->externOffsets = offsets;
  m->externPool = externPool;
  m->externPoolSize = t.externPoolSize;
  m->imageSize = uint64_t(fileSize);
  m->image = image.release();

  // Room for the module's routines and their names before they are added.
  if (uint64_t(ldr.count) + t.procCount + 1 >= ldr.capacity) {
    uint32_t grow = t.procCount + 1 < kMinimumGrowth ? kMinimumGrowth : t.procCount + 1;
    resize_table(ldr.count + grow);
  }
  if (uint64_t(ldr.poolUsed) + t.namePoolSize + 1 >= ldr.poolSize) {
    uint32_t grow = t.namePoolSize + kPoolSlack;
    resize_pool(ldr.poolSize + (grow < kMinimumGrowth ? kMinimumGrowth : grow));
  }
  // The table never holds more than its capacity, nor the index.
  uint64_t needed = std::min(uint64_t(ldr.count) + t.procCount, uint64_t(ldr.capacity));
  if (ldr.hash < 0 || needed > ldr.hashCapacity) {
    uint64_t wanted = std::max(needed + kPreparedEntries, 2 * uint64_t(ldr.hashCapacity));
    wanted = std::min(wanted, uint64_t(ldr.capacity));
    bool first = ldr.hash < 0;
    if (!rebuild_hash(uint32_t(wanted))) {
      if (!first) rt_error(kErrNoMemory);
      release(entries);
      *code = kLdrNoMemory;
      return 1;
    }
  }

  for (uint32_t i = 0; i < t.procCount; ++i) {
    const uint8_t* e = entries + kEntrySize * i;
    const char* name = names + le_get32(e);
    int32_t existing = ldr_find(name);
    if (existing >= 0) {
      LoadedRoutine& r = ldr.table[existing];
      String text(name);
      text.Append(" <");
      text.Append(base_name(path));
      text.Append(", ");
      text.Append(base_name(pool_text(ldr.modules[r.module].path)));
      text.Append(">");
      r = {moduleIndex, r.name, le_get32(e + 8), le_get32(e + 4), nullptr, 0, 0, nullptr};
      if (duplicate == nullptr) {
        release(entries);
        *code = kLdrDuplicate;
        if (message != nullptr) *message = text;
        return 1;
      }
      duplicate(text.Text());
      continue;
    }
    if (ldr.count >= ldr.capacity) {
      release(entries);
      *code = kLdrFull;
      return 1;
    }
    int64_t nameAt = pool_add(name);
    if (nameAt < 0) {
      release(entries);
      *code = kLdrFull;
      return 1;
    }
    ldr.table[ldr.count] = {moduleIndex, uint32_t(nameAt), le_get32(e + 8), le_get32(e + 4), nullptr, 0, 0, nullptr};
    if (hidx_insert(ldr.hash, int32_t(ldr.count)) != int32_t(ldr.count)) rt_error(kErrInternal);
    ++ldr.count;
  }
  release(entries);
  return 0;
}

void ldr_prepare() {
  if (!ldr.ready) return;
  resize_table(ldr.count + kPreparedEntries);
  resize_pool(ldr.poolUsed + kPreparedPool);
  if (ldr.hash < 0 && !rebuild_hash(ldr.count + kPreparedEntries)) rt_error(kErrNoMemory);
}

int32_t ldr_find(const char* name) {
  if (!ldr.ready || ldr.hash < 0 || name == nullptr) return -1;
  probeName = name;
  return hidx_find(ldr.hash, probe_item());
}

namespace {

void count_use(LoadedRoutine& r) {
  r.lastUse = ldr.stamp++;
  ++r.useCount;
}

}  // namespace

uint8_t* ldr_code(int32_t index) {
  if (index < 0 || uint32_t(index) >= ldr.count) return nullptr;
  LoadedRoutine& r = ldr.table[index];
  if (r.code != nullptr) {
    count_use(r);
    return r.code;
  }
  const ModuleFile& m = ldr.modules[r.module];
  auto* object = static_cast<uint8_t*>(arena_alloc(r.size));
  if (object == nullptr) rt_error(kErrNoMemory);
  ++ldr.codeReads;
  const char* why = nullptr;
  if (!read_at(m.handle, m.image, m.imageSize, r.fileOffset, r.size, object)) {
    host_damaged_module(pool_text(m.path));
    rt_error_text(kErrReadModule, pool_text(m.path));
  }
  if (!code_verify(object, r.size, {m.externCount}, &why)) {
    host_damaged_module(pool_text(m.path));
    rt_error_text(kErrCorrupt, pool_text(m.path));
  }
  r.code = object;
  ldr_bind(object);
  ldr_link(object, index);
  r.decoded = decoded_build(object);
  return object;
}

namespace {

// A decoded routine run at a level of its own: the header as decoded once,
// the frames entered directly when they are the levels.
VmWord run_decoded(int32_t index, const DecodedRoutine* decoded, const VmWord* words, bool offer) {
  const char* name = decoded->name != nullptr ? decoded->name : pool_text(ldr.table[index].name);
  bool frames = levels_are_frames();
  if (frames)
    frame_open(name, words);
  else
    level_enter(name, words, offer);
  decoded_run(decoded);
  return frames ? item_word(frame_close()) : level_leave();
}

VmWord ldr_tramp(const VmWord* words) {
  int32_t index = keptIndex;
  bool offer = runtimeCall;
  runtimeCall = false;
  uint8_t* object = ldr_code(index);
  if (object == nullptr) rt_error_text(kErrNotFound, pool_text(ldr.table[index].name));
  if (const DecodedRoutine* decoded = ldr.table[index].decoded) return run_decoded(index, decoded, words, offer);
  CodeObjectHeader h = obj_read_header(object);
  // The names as the object's data area holds them: they stay while the
  // pool moves.
  const uint8_t* data = h.data_offset != kObjNone ? object + kObjHeaderSize + h.data_offset : nullptr;
  const char* name = data != nullptr && h.name != kObjNone ? reinterpret_cast<const char*>(data + h.name)
                                                           : pool_text(ldr.table[index].name);
  const char* source =
      data != nullptr && h.source_name != kObjNone ? reinterpret_cast<const char*>(data + h.source_name) : "";
  level_enter(name, words, offer);
  const LineInfo saved = linfo_current();
  linfo_set(0, source, 0);
  if (h.kind != kObjRoutine) rt_error(kErrInternal);
  vm_runcode(object);
  linfo_restore(saved);
  return level_leave();
}

}  // namespace

VmRoutine ldr_callidx(uint32_t index) {
  if (index >= ldr.count) return nullptr;
  keptIndex = int32_t(index);
  return ldr_tramp;
}

void ldr_mark_runtime_call() { runtimeCall = true; }

const DecodedRoutine* ldr_direct(uint32_t index, const char** name) {
  if (index >= ldr.count || ldr.table[index].code == nullptr || ldr.table[index].decoded == nullptr ||
      !levels_are_frames() || runtimeCall || vm_runmode() != kRunMode || vm_link_hooks().callidx != ldr_callidx)
    return nullptr;
  LoadedRoutine& r = ldr.table[index];
  keptIndex = int32_t(index);
  count_use(r);
  *name = r.decoded->name != nullptr ? r.decoded->name : pool_text(r.name);
  return r.decoded;
}

void ldr_free() {
  for (uint32_t i = 0; i < ldr.moduleCount; ++i) {
    fh_close(ldr.modules[i].handle);
    free_module_tables(ldr.modules[i]);
  }
  // Code objects stay until the arena closes: code that is running when the
  // tables go keeps its bytes.
  release(ldr.modules);
  release(ldr.table);
  release(ldr.pool);
  decoded_free_all();
  if (ldr.hash >= 0) hidx_free(ldr.hash);
  ldr = Loader();
  keptIndex = -1;
  runtimeCall = false;
  dfr_reset();
}

int32_t ldr_count() { return int32_t(ldr.count); }
int32_t ldr_capacity() { return int32_t(ldr.capacity); }

LoadedRoutineInfo ldr_info(int32_t index) {
  if (index < 0 || uint32_t(index) >= ldr.count) return {nullptr, nullptr, 0, 0, false, 0};
  const LoadedRoutine& r = ldr.table[index];
  return {pool_text(r.name), pool_text(ldr.modules[r.module].path), r.size, r.fileOffset, r.code != nullptr,
          r.useCount};
}

uint32_t ldr_code_reads() { return ldr.codeReads; }
uint32_t ldr_file_opens() { return ldr.fileOpens; }

uint32_t ldr_extern_count(int32_t routine) {
  if (routine < 0 || uint32_t(routine) >= ldr.count) return 0;
  return ldr.modules[ldr.table[routine].module].externCount;
}

const char* ldr_extern_name(int32_t routine, uint32_t index) {
  if (routine < 0 || uint32_t(routine) >= ldr.count) return nullptr;
  const ModuleFile& m = ldr.modules[ldr.table[routine].module];
  if (index >= m.externCount) return nullptr;
  uint32_t offset;
  std::memcpy(&offset, &m.externOffsets[index], 4);
  return m.externPool + offset;
}
