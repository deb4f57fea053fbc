// The routine table: the handler of every runtime routine that compiled code reaches by name.
//
// Row i of the table is the routine named kRoutineNames[i] (the shared list
// in compiler/core/routine_names.h). Behind the rows lie the callables that
// the virtual machine registers itself (trampolines); a linked call operand,
// and the value of a 'D' call descriptor, is an index into rows and
// callables together, so it stays 32 bits wide on every machine.
//
// A row whose routine is not built yet holds a stop-gap that raises
// run-time error 2 naming the routine.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compiler/core/routine_names.h"
#include "vm/call_convention.h"

struct RoutineTableEntry {
  const char* name;
  VmRoutine handler;
};

// Callables that can be registered behind the rows.
inline constexpr uint32_t kExtraCallables = 64;

// The handler of exactly that name, or null; the row, or -1. The names
// sorted when the program is built serve every lookup: nothing is indexed
// at start.
VmRoutine rtn_find(const char* name);
int rtn_findrow(const char* name);
RoutineTableEntry rtn_entry(int row);

// A table of handlers attached from outside is kept as its rows, found when
// the program is built (a name that no row holds does not compile), and its
// handlers alone: the names stay out of the program.
template <size_t N>
consteval std::array<int16_t, N> rtn_rows(const RoutineTableEntry (&entries)[N]) {
  std::array<int16_t, N> rows{};
  for (size_t i = 0; i < N; ++i) rows[i] = int16_t(routine_row(entries[i].name));
  return rows;
}
template <size_t N>
consteval std::array<VmRoutine, N> rtn_handlers(const RoutineTableEntry (&entries)[N]) {
  std::array<VmRoutine, N> handlers{};
  for (size_t i = 0; i < N; ++i) handlers[i] = entries[i].handler;
  return handlers;
}

// Gives the rows their handlers (both rows of a name that occurs twice);
// the handlers of the built-in library and of the web host come this way at
// start-up.
void rtn_attach(const VmRoutine* handlers, const int16_t* rows, size_t count);
template <size_t N>
void rtn_attach(const std::array<VmRoutine, N>& handlers, const std::array<int16_t, N>& rows) {
  rtn_attach(handlers.data(), rows.data(), N);
}
// True while the row holds its stop-gap.
bool rtn_stopgap(int row);

// Callables: the rows, then the registered ones. Registering gives the
// routine's index (the same index again for a routine registered before),
// or all bits set when the room is used up.
uint32_t rtn_register(VmRoutine routine);
// The handlers of the rows, read inline by rtn_callable: compiled code calls
// through them at every operator.
extern VmRoutine* const rtnHandlers;
// A registered callable by its index; null past the last one.
VmRoutine rtn_registered(uint32_t index);
inline VmRoutine rtn_callable(uint32_t index) {
  return index < uint32_t(kRoutineCount) ? rtnHandlers[index] : rtn_registered(index);
}
uint32_t rtn_callable_count();

// The shared call descriptor, filled. Every descriptor made is this one
// record, so it must be used before the next one is made.
const uint8_t* rtn_mkdesc(uint8_t kind, uint32_t value);
// True when the address is that shared record: the only descriptor that
// compiled code can hand a routine as an argument word.
bool rtn_isdesc(const void* address);
// 'D' for a routine of the table, else in run mode 'I' for a loaded module
// routine of that name, else null.
const uint8_t* rtn_desc(const char* name);
// rtn_desc of a name passed as a text argument, upper-cased first; more
// than 250 characters: run-time error 4; a name nothing defines: error 49.
const uint8_t* rtn_descarg(const uint8_t* argument);
