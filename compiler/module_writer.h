// The module file: its 163-byte header, the procedure images, the procedure
// table with its name pool and the extern table, written field by field,
// little-endian.
//
// Layout:
//   0              header (below)
//   163            procedure images, in the order they were written
//   table offset   12 bytes per procedure {name-pool offset, file offset,
//                  image size}, then the procedure-name pool (NUL-ended names)
//   extern offset  4 bytes per extern name: its offset in the extern pool
//   extern pool    the extern names, NUL-ended
// Header: kind ("o" while the file is written, "r" once finished), CR LF,
// "Orb Virtual Machine Code Module.", CR LF, a 67-byte notice, CR LF, Ctrl-Z,
// 0, the version bytes C8 65 57, the target (2: the web runtime), 23 zero
// bytes, then seven u32: table offset, procedure count, name-pool size,
// extern-table offset, extern count, extern-pool offset, extern-pool size.
//
// One module is open at a time: the first procedure creates it, ow_finish
// completes it. The file is written under a temporary name in the module's
// directory and takes its real name only when it is complete, so a reader
// never sees a half-written module and a failed run leaves the old one as it
// was.
#pragma once
#include <cstdint>
#include <string_view>

namespace compiler {

inline constexpr uint32_t kModuleHeaderSize = 163;
inline constexpr uint32_t kProcEntrySize = 12;
inline constexpr uint8_t kModuleOpen = 'o';
inline constexpr uint8_t kModuleFinished = 'r';
inline constexpr uint8_t kTargetWeb = 2;

// Header field offsets.
enum ModuleField : uint32_t {
  kModKind = 0,
  kModText = 1,
  kModCtrlZ = 106,
  kModVersion = 108,
  kModTarget = 111,
  kModTableOffset = 135,
  kModProcCount = 139,
  kModNamePoolSize = 143,
  kModExternOffset = 147,
  kModExternCount = 151,
  kModExternPoolOffset = 155,
  kModExternPoolSize = 159,
};

// Results of ow_addproc.
enum OwResult : int {
  kOwDone = 0,
  kOwCannotCreate = 1,  // the file cannot be made or its first header written
  kOwWriteFailed = 2,
  kOwTooMany = 3,       // the procedure limit or the name pool is reached
  kOwNoMemory = 4,      // the writer's tables or buffer cannot be had
};

struct ModuleHeader {
  uint8_t kind = kModuleOpen;
  uint8_t target = 0;
  uint32_t table_offset = 0;
  uint32_t proc_count = 0;
  uint32_t name_pool_size = 0;
  uint32_t extern_offset = 0;
  uint32_t extern_count = 0;
  uint32_t extern_pool_offset = 0;
  uint32_t extern_pool_size = 0;
};

// The 163 header bytes at p: the fixed text and version, then the fields.
void module_header_bytes(uint8_t* p, const ModuleHeader& h);

// Procedures per module and the write-buffer size; the compiler sets 10000
// and 10240 once per run. Until then those are the limits too.
void ow_limits(uint32_t procedures, uint32_t buffer_size);
void ow_settarget(uint8_t target);

// Writes one finished code object (its 69-byte header and the body its size
// field covers) into the module at `path`, creating the module with the
// first procedure of a module.
int ow_addproc(std::string_view path, const uint8_t* image);

// Completes the open module: tables, extern table, the header with `kind`,
// then the file takes its name. False when no module is open (nothing to
// do) or it was done; true when a write or the renaming failed.
bool ow_finish(uint8_t kind, const uint32_t* extern_offsets, uint32_t extern_count,
               const uint8_t* extern_pool, uint32_t extern_pool_size);

// A module is open (procedures written, not yet finished).
bool ow_isopen();
// Drops the open module: its temporary file is removed and the module path
// keeps what it had. Nothing happens when no module is open.
void ow_abandon();
// Gives the module `path` its modification time: the one just finished by
// the name it took, any other as its name is found.
bool ow_set_time(std::string_view path, int64_t nanoseconds);

}  // namespace compiler
