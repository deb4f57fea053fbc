// The fields a COPY STRUCTURE lists, found in their areas.
#include "data/areas/structure_fields.h"

#include <cstring>

#include "data/areas/area_table.h"
#include "vm/operand_access.h"
#include "vm/value.h"
#include "vm/variable_store.h"

namespace {

// The reference's descriptor: the item itself, or the reference a stack
// item holds; null for anything else.
const uint8_t* reference_of(const uint8_t* item) {
  if (item == nullptr) return nullptr;
  if (const StackItem* s = as_stack_item(item)) return s->kind == kItemReference ? s->ref.descriptor : nullptr;
  return tag_is_reference(vi_tag(item)) ? item : nullptr;
}

}  // namespace

std::vector<CopiedField> copied_fields(uint8_t source, uint32_t count, const VmWord* fields) {
  std::vector<CopiedField> out;
  const WorkArea* from = area_at(source);
  if (count == 0) {
    for (int32_t i = 0; i < from->fieldCount; ++i) out.push_back({&from->fields[i], from});
    return out;
  }
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* ref = reference_of(word_item(fields[k]));
    if (ref == nullptr || !tag_has_symbol(vi_tag(ref))) continue;
    // A field of another area names that area; any other reference the source.
    uint8_t owner = vi_tag(ref) == kTagField && ref[5] != kNoArea ? ref[5] : source;
    const WorkArea* a = area_at(owner);
    if (a == nullptr) continue;
    const char* wanted = var_symname(vi_u32(ref));
    size_t n = std::strlen(wanted);
    for (int32_t i = 0; i < a->fieldCount; ++i) {
      if (std::strncmp(a->fields[i].name, wanted, n) == 0) {
        out.push_back({&a->fields[i], a});
        break;
      }
    }
  }
  return out;
}
