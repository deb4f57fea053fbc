// The work areas of a run: the area table, the current area, the search for a free area and the temporary selection.
//
// The table is set up on the first use of any database command
// (areas_init), which also calls the Init operation of both engines. An
// area is empty until an engine's Open fills its slot.
#pragma once
#include <cstddef>
#include <cstdint>

#include "data/areas/work_area.h"

inline constexpr int kTmpSelectDepth = 50;

struct AreaTable {
  WorkArea* areaTable[kWorkAreas];
  uint8_t currentArea;
  uint8_t lastFreeArea;  // found by the last search for a free area
  uint8_t tmpSelectStack[kTmpSelectDepth];
  uint8_t tmpSelectCount;
  bool initialised;
};

// The process-wide record.
AreaTable& areas();

// On first use only: current area 0, every slot empty, no temporary
// selection, both engines' Init, then the initialised flag.
void areas_init();
bool areas_initialised();
// The state of a new run: every slot forgotten, not initialised. The areas'
// memory belongs to the run's arena, which the run gives back whole.
void areas_reset();

// "no database table in use"
inline constexpr int kErrNoTable = 42;

// The table open in an area, or null (also for an index of 250 and above).
WorkArea* area_at(uint8_t index);
// The same where a table must be open: none raises run-time error 42.
WorkArea* area_table(uint8_t index);
// The table of the current area, or null.
WorkArea* area_current();

// The lowest index whose slot is empty, kept as the last free area; none:
// run-time error 22.
uint8_t area_first_free();
// The first open area, in index order, whose alias equals the text (upper
// case, at most 10 characters), or 255.
uint8_t alias_find(const char* text, size_t length);

// The field of that exact name (upper case) in the area, or null.
AreaField* area_field(WorkArea* area, const char* name);
// True when the area has no filter or its filter holds for the current
// record; the filter runs with the area current.
bool area_filter_holds(WorkArea* area);

// A new area's links: no files, no filter, no relations, no LOCATE, no
// lock.
void area_start_state(WorkArea* area);
// Frees the code blocks an area holds: its filter, its relations' keys and
// LOCATE's FOR and WHILE.
void area_free_blocks(WorkArea* area);

// Raises run-time error `code` with the area's alias as the operand.
[[noreturn]] void area_error(int code, uint8_t area);
