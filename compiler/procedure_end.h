// Procedure begin and end, the staging of finished procedures, and their
// emission into the module once their source file is known to be clean.
//
// A file's procedures are kept (staged) until the whole file has compiled:
// after a clean file every staged procedure is written into the module in
// staging order; after a failed file none is. At most 999 procedures are
// staged per source file.
//
// A finished procedure image is moved 17 bytes into the work buffer; the 17
// bytes in front of it are kept for a native start stub that is never filled
// nor written. A staged block is those 17 bytes and the image. Blocks are kept
// in memory up to a budget, beyond it in a staging file that is unlinked as
// soon as it is made, so no way the run ends leaves it behind.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace compiler {

inline constexpr uint32_t kStubSize = 17;
inline constexpr uint32_t kProcNameLength = 98;
inline constexpr uint32_t kStageEntries = 1000;
inline constexpr uint32_t kWorkBufferSize = 307200;

// Opens a procedure (PROCEDURE and FUNCTION headers, the implicit main
// procedure): the name cut to 98 characters and upper-cased, its line and
// flags. Every module procedure is virtual-machine code, so bit 0 of the flags
// is set (in the kept flags and the context's procedure flags). The build area
// goes back to its freshly divided state.
void proc_open(std::string_view name, uint8_t flags, uint32_t line);
// The procedure about to open is its source's implicit main procedure.
void proc_setmain();
// Closes the open procedure: finishes its object, checks it against the work
// buffer ("Procedure/UDF too big") and stages it. Nothing happens when no
// procedure is open or it emitted no code.
void proc_close();

// The open procedure's name and flags, and whether one is open.
const std::string& proc_name();
uint8_t proc_flags();
bool proc_isopen();

// Keeps the finished image at the work buffer's start (17 + image bytes).
void stage_proc(bool main);
// Writes every staged procedure into the context's module path, in order.
void emit_staged();
// Per source file: nothing staged, no procedure open, the staging file
// rewound.
void stage_reset();
// End of the run: the staging file is closed.
void stage_release();
uint32_t stage_count();
// How many bytes staged blocks may take in memory before the staging file is
// used (tests lower it).
void stage_set_memory_budget(uint64_t bytes);

// Writes the object 17 bytes into the work buffer into the module; a writer
// error ends the run with its fatal message.
void module_putproc(uint8_t flags);
// Finishes the open module (kind "r", target 2, the extern-name table);
// true when that failed. A module that received no procedure is not created,
// and an older file at the module path is removed. The extern-name table is
// left as it is.
bool module_finish();

}  // namespace compiler
