// The LOCAL and STATIC names of the procedure being compiled.
//
// A variable declared LOCAL or STATIC lives at run time under a name of its
// own: "@" (LOCAL) or "#" (STATIC), the procedure's name, ":" and the
// variable's name. References to a declared name compile to that name.
//
// The table lives in a small area the caller gives (the last part of the
// compiler's work buffer): a pool of 20 bytes per entry for the names, then
// the entries {u8 kind character, u32 pool offset of the name}, one entry per
// 28 bytes of the area. Names in the pool are shared between entries.
#pragma once
#include <cstdint>

inline constexpr uint32_t kPfxBytesPerEntry = 28;
inline constexpr uint32_t kPfxPoolPerEntry = 20;
inline constexpr uint32_t kPfxProcNameMax = 68;

inline constexpr char kPfxLocal = '@';
inline constexpr char kPfxStatic = '#';

// Lays the table out over `size` bytes at `area`, empty.
void pfx_init(uint8_t* area, uint32_t size);
// Empties the table (every procedure start).
void pfx_reset();
// The procedure whose names are composed (at most 68 characters kept).
void pfx_setproc(const char* name);
// Declares a name with its kind character: 0 done (also when it was declared
// already), 1 the table or its pool is full.
int pfx_declare(const char* name, char kind);
// The composed run-time name of a declared name, or nullptr. The text stays
// valid until the next lookup.
const char* pfx_lookup(const char* name);
// Entries the table holds.
uint32_t pfx_capacity();
