// Writing module files through a write buffer, under a temporary name.
#include "compiler/module_writer.h"

#include <cstring>
#include <string>

#include "base/os_file.h"
#include "base/os_path.h"
#include "compiler/compiler_files.h"
#include "compiler/core/code_object.h"
#include "compiler/core/le_bytes.h"
#include "compiler/memory_pool.h"

namespace compiler {
namespace {

// Builds one module file at a time: a header, the procedure images in the order they arrive, then
// the procedure table, the name pool, the external offsets and the external pool. The first
// ow_addproc opens a temporary file beside the target and takes the buffers from the memory pool.
// ow_finish appends the tables, rewrites the header and gives the file its final name, while
// ow_abandon throws it away. All calls share one writer, and ow_limits has to come before a module
// is opened because the buffers are sized then.
constexpr char kTitle[] = "Orb Virtual Machine Code Module.";
constexpr char kNotice[] = "Compiled by zeporb for the web runtime. All rights reserved.       ";
// module_header_bytes copies both texts with literal lengths, so new wording must keep these
// sizes.
static_assert(sizeof kTitle - 1 == 32);
static_assert(sizeof kNotice - 1 == 67);

struct Writer {
  uint32_t max_procs = 10000;
  uint32_t buffer_size = 10240;
  uint8_t target = 0;
  int handle = -1;  // the open module, -1 between modules
  std::string final_path;
  std::string temp_path;
  std::string placed_path;  // the last finished module's name on disk, "" when none
  // Module offset of the next byte, counting bytes that still wait in the buffer.
  uint32_t position = 0;
  uint8_t* table = nullptr;
  uint32_t count = 0;
  uint8_t* names = nullptr;
  uint32_t names_used = 0;
  uint8_t* buffer = nullptr;
  uint32_t fill = 0;
};

Writer g;

// pool_free ignores a null pointer, so this also serves an open that got just some of its buffers.
void release_tables() {
  pool_free(g.table);
  pool_free(g.names);
  pool_free(g.buffer);
  g.table = g.names = g.buffer = nullptr;
  g.count = g.names_used = g.fill = 0;
}

bool write_all(const void* p, uint32_t n) { return n == 0 || fh_write(g.handle, n, p) == n; }

bool flush_buffer() {
  bool ok = write_all(g.buffer, g.fill);
  g.fill = 0;
  return ok;
}

// Bytes through the write buffer; a piece larger than the buffer goes out
// directly after what the buffer holds.
bool put_bytes(const void* p, uint32_t n) {
  if (n == 0) return true;  // an empty table may have no bytes at all
  // With a 10240-byte buffer holding 10000 bytes, a piece of 300 flushes first because 240 are
  // free. A piece of exactly the buffer's size also goes out directly.
  if (n < g.buffer_size) {
    if (n > g.buffer_size - g.fill && !flush_buffer()) return false;
    std::memcpy(g.buffer + g.fill, p, n);
    g.fill += n;
    return true;
  }
  return flush_buffer() && write_all(p, n);
}

// The directory a temporary file for `path` goes into: the module's own.
std::string directory_of(std::string_view path) {
  std::string native = os::native_name(path);
  size_t slash = native.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // Cutting at position 0 would leave an empty directory name, so the root is returned by itself.
  if (slash == 0) return "/";
  return native.substr(0, slash);
}

std::string file_name_of(std::string_view path) {
  std::string native = os::native_name(path);
  size_t slash = native.find_last_of('/');
  return slash == std::string::npos ? native : native.substr(slash + 1);
}

int open_module(std::string_view path) {
  std::string temp;
  int handle = fh_create_in(directory_of(path), std::string(".").append(file_name_of(path)) + ".", &temp);
  if (handle < 0) return kOwCannotCreate;
  // The handle and temporary name are stored before the first write, so that ow_abandon can close
  // and delete the file if a later step fails.
  g.handle = handle;
  g.temp_path = temp;
  g.final_path.assign(path);
  g.placed_path.clear();
  uint8_t header[kModuleHeaderSize];
  ModuleHeader h;
  h.target = g.target;
  module_header_bytes(header, h);
  // The header goes out directly because the write buffer is not allocated yet.
  if (!write_all(header, kModuleHeaderSize)) {
    ow_abandon();
    return kOwCannotCreate;
  }
  g.position = kModuleHeaderSize;
  g.count = 0;
  g.names_used = 0;
  g.fill = 0;
  g.buffer = static_cast<uint8_t*>(pool_alloc(g.buffer_size));
  g.table = static_cast<uint8_t*>(pool_alloc(kProcEntrySize * g.max_procs));
  // The name pool allows ten bytes a procedure on average, NULs included; a single name may be
  // longer.
  g.names = static_cast<uint8_t*>(pool_alloc(10 * g.max_procs));
  if (g.buffer == nullptr || g.table == nullptr || g.names == nullptr) {
    ow_abandon();
    return kOwNoMemory;
  }
  return kOwDone;
}

// The object's name: the NUL-ended text at its name offset in its data area,
// looked for only inside the image.
std::string_view image_name(const uint8_t* image, uint32_t size) {
  CodeObjectHeader h = obj_read_header(image);
  // The sum is taken in 64 bits, so large offsets cannot wrap round to a place inside the image.
  uint64_t start = uint64_t(kObjHeaderSize) + h.data_offset + h.name;
  if (h.data_offset == kObjNone || start >= size) return {};
  const uint8_t* p = image + start;
  const void* end = std::memchr(p, 0, size - start);
  if (end == nullptr) return {};
  // The view points into the image and is valid no longer than the image is.
  return std::string_view(reinterpret_cast<const char*>(p), static_cast<const uint8_t*>(end) - p);
}

}  // namespace

void module_header_bytes(uint8_t* p, const ModuleHeader& h) {
  std::memset(p, 0, kModuleHeaderSize);
  p[kModKind] = h.kind;
  uint8_t* t = p + kModText;
  auto put = [&t](const char* s, size_t n) {
    std::memcpy(t, s, n);
    t += n;
  };
  put("\r\n", 2);
  put(kTitle, 32);
  put("\r\n", 2);
  put(kNotice, 67);
  put("\r\n", 2);
  p[kModCtrlZ] = 0x1A;
  p[kModVersion] = 0xC8;
  p[kModVersion + 1] = 0x65;
  p[kModVersion + 2] = 0x57;
  p[kModTarget] = h.target;
  le_put32(p + kModTableOffset, h.table_offset);
  le_put32(p + kModProcCount, h.proc_count);
  le_put32(p + kModNamePoolSize, h.name_pool_size);
  le_put32(p + kModExternOffset, h.extern_offset);
  le_put32(p + kModExternCount, h.extern_count);
  le_put32(p + kModExternPoolOffset, h.extern_pool_offset);
  le_put32(p + kModExternPoolSize, h.extern_pool_size);
}

void ow_limits(uint32_t procedures, uint32_t buffer_size) {
  g.max_procs = procedures;
  g.buffer_size = buffer_size;
}

void ow_settarget(uint8_t target) { g.target = target; }

bool ow_isopen() { return g.handle >= 0; }

int ow_addproc(std::string_view path, const uint8_t* image) {
  uint32_t size = obj_read_header(image).size + kObjHeaderSize;
  if (g.handle < 0) {
    int opened = open_module(path);
    if (opened != kOwDone) return opened;
  }
  std::string_view name = image_name(image, size);
  // One byte of the name pool stays unused: with 10000 procedures it has 100000 bytes, and at
  // 99990 used a name of 8 characters is accepted but one of 9 is refused.
  if (g.count >= g.max_procs || g.names_used + name.size() + 1 >= 10 * g.max_procs) return kOwTooMany;
  uint32_t name_offset = g.names_used;
  std::memcpy(g.names + g.names_used, name.data(), name.size());
  g.names[g.names_used + name.size()] = 0;
  g.names_used += static_cast<uint32_t>(name.size()) + 1;
  uint8_t* entry = g.table + kProcEntrySize * g.count;
  // An entry holds the name's offset in the pool, the image's offset in the module and the image's
  // size with its object header. If the first name is MAIN, the second starts at offset 5.
  le_put32(entry, name_offset);
  le_put32(entry + 4, g.position);
  le_put32(entry + 8, size);
  ++g.count;

  if (!put_bytes(image, size)) return kOwWriteFailed;
  g.position += size;
  return kOwDone;
}

// Returns true on failure, and false when no module is open. A failure up to the header rewrite
// leaves the handle and buffers in place for ow_abandon; later failures delete the temporary file
// here.
bool ow_finish(uint8_t kind, const uint32_t* extern_offsets, uint32_t extern_count,
               const uint8_t* extern_pool, uint32_t extern_pool_size) {
  if (g.handle < 0) return false;
  ModuleHeader h;
  h.kind = kind;
  h.target = g.target;
  h.table_offset = g.position;
  h.proc_count = g.count;
  h.name_pool_size = g.names_used;
  if (!put_bytes(g.table, kProcEntrySize * g.count) || !put_bytes(g.names, g.names_used)) return true;
  g.position += kProcEntrySize * g.count + g.names_used;

  h.extern_offset = g.position;
  h.extern_count = extern_count;
  // The offsets are converted to little-endian in batches of 256, so 600 of them go out as 256,
  // 256 and 88.
  uint8_t words[1024];
  for (uint32_t i = 0; i < extern_count;) {
    uint32_t n = 0;
    for (; n < sizeof words / 4 && i < extern_count; ++n, ++i) le_put32(words + 4 * n, extern_offsets[i]);
    if (!put_bytes(words, 4 * n)) return true;
  }
  g.position += 4 * extern_count;
  h.extern_pool_offset = g.position;
  h.extern_pool_size = extern_pool_size;
  if (!put_bytes(extern_pool, extern_pool_size)) return true;
  g.position += extern_pool_size;

  // The tables went through the buffer with the code; the header, marked
  // unfinished until now, is written over its place.
  uint8_t header[kModuleHeaderSize];
  module_header_bytes(header, h);
  if (!flush_buffer() || fh_write_at(g.handle, kModuleHeaderSize, header, 0) != kModuleHeaderSize) return true;
  // The tables can go now: their bytes are written, and the header took the counts before this
  // call zeroes them.
  release_tables();
  int handle = g.handle;
  g.handle = -1;
  // Closing can still report a failed write, so it is checked before the file may take the
  // module's final name.
  if (fh_close(handle) != 0) {
    fh_delete(g.temp_path);
    return true;
  }
  uint32_t err = 0;
  if (!os::place_temp_file(g.temp_path, g.final_path, g.placed_path, &err)) {
    g.placed_path.clear();
    fh_delete(g.temp_path);
    return true;
  }
  return false;
}

bool ow_set_time(std::string_view path, int64_t nanoseconds) {
  // The path must match the one the module was opened with, character for character, for the time
  // to go to the name on disk that placing it produced.
  if (!g.placed_path.empty() && path == g.final_path) return os::set_exact_modification_time_ns(g.placed_path, nanoseconds);
  return os::set_modification_time_ns(path, nanoseconds);
}

// Does nothing when no module is open; the final path is not touched.
void ow_abandon() {
  if (g.handle < 0) return;
  fh_close(g.handle);
  g.handle = -1;
  fh_delete(g.temp_path);
  release_tables();
}

}  // namespace compiler
