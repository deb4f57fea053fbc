// The fields COPY STRUCTURE copies: every field of the source area, or for each listed name the first field whose name begins with it.
#pragma once
#include <cstdint>
#include <vector>

#include "data/areas/work_area.h"
#include "vm/call_convention.h"

struct CopiedField {
  const AreaField* field;
  const WorkArea* area;  // the area the field belongs to
};

// Without a count, every field of the source area in order. With one, for
// each field reference (a word of an item) the first field of its area
// whose name begins with the reference's name, compared over that name's
// length: a field of another area (alias->name) names that area, any
// other reference the source; a reference that matches nothing, or names
// an area without a table, gives none. The source must hold a table.
std::vector<CopiedField> copied_fields(uint8_t source, uint32_t count, const VmWord* fields);
