// APPEND BLANK, REPLACE, KVN_REPLACE and REPLACE(): every change of field values goes through the Replace operation of its area.
#include "data/commands/change_commands.h"

#include <string>
#include <vector>

#include "data/areas/area_methods.h"
#include "data/areas/area_moves.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/commands/command_items.h"
#include "vm/array_values.h"
#include "vm/code_blocks.h"
#include "vm/operand_access.h"
#include "vm/reference_parse.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"
#include "vm/stored_value.h"
#include "vm/value_stack.h"

namespace {

constexpr int kErrFieldUnavailable = 18;
constexpr int kErrReadOnly = 29;
constexpr int kErrBlockRegistry = 90;
constexpr size_t kNameMax = 200;

// The area a change writes into: a table open there, and not read-only.
WorkArea* writable(uint8_t area) {
  WorkArea* a = area_table(area);
  if (a->readOnly) area_error(kErrReadOnly, area);
  return a;
}

struct Assignment {
  uint8_t area;
  const char* field;
  const uint8_t* value;
};

void assign_one(void* context) {
  const Assignment* as = static_cast<const Assignment*>(context);
  area_at(as->area)->methods->FieldPut(as->area, as->field, as->value);
}

// A run of REPLACE's pairs whose fields belong to one area.
struct PairRun {
  uint8_t area;
  const VmWord* words;  // the first pair's field word; its block follows
  uint32_t pairs;
};

void assign_run(void* context) {
  const PairRun* run = static_cast<const PairRun*>(context);
  for (uint32_t k = 0; k < run->pairs; ++k) {
    const uint8_t* reference = assigned_reference(word_item(run->words[2 * k]));
    int32_t block = cob_register(word_item(run->words[2 * k + 1]));
    if (block == kNoBlock) rt_error(kErrBlockRegistry);
    cob_run(block);
    area_at(run->area)->methods->FieldPut(run->area, reference_field(reference),
                                          reinterpret_cast<const uint8_t*>(rpn_top()));
    cob_free(block);
    rpn_pop();
  }
}

// The name texts of REPLACE(): one text, or the texts of an array.
class NameList {
 public:
  explicit NameList(const uint8_t* argument) : argument_(argument) {
    isArray_ = arr_level(arr_reference(argument), &level_);
    if (!isArray_) text_ = item_string(argument);
  }
  uint32_t size() const { return isArray_ ? level_.count : 1; }
  // Text k; an element that is no text is error 4 with the argument.
  std::string at(uint32_t k) const {
    if (!isArray_) return text_;
    StoredValue* v = arr_at(level_.array, level_.first + k);
    if (v->type != kTagText) rt_error(kErrParamType, argument_);
    return std::string(sv_data(v), size_t(v->length < 0 ? 0 : v->length));
  }

 private:
  const uint8_t* argument_;
  bool isArray_ = false;
  ArrayLevel level_{};
  std::string text_;
};

// A name text trimmed of blanks and parsed into `out`: false when it names
// nothing; over 200 characters: error 4 with the argument.
bool parse_name(const std::string& text, const uint8_t* argument, uint8_t* out) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  size_t last = text.find_last_not_of(' ');
  if (last - first + 1 > kNameMax) rt_error(kErrParamType, argument);
  return ref_parse(text.data() + first, uint32_t(last - first + 1), out) != 0;
}

}  // namespace

void field_replace(const uint8_t* reference, const uint8_t* value) {
  uint8_t area = assigned_area(reference, reference);
  WorkArea* a = writable(area);
  if (a->methods->Eof(a) != 0) area_error(kErrFieldUnavailable, area);
  Assignment as{area, reference_field(reference), value};
  a->methods->Replace(area, assign_one, &as);
}

VmWord cmd_appblnk(const VmWord* words) {
  uint8_t area = area_resolve(word_item(words[0]));
  writable(area)->methods->AppendBlank(area);
  return 0;
}

VmWord cmd_repl_s(const VmWord* words) {
  uint32_t pairs = callflags_count(words[0]) / 2;
  uint32_t k = 0;
  while (k < pairs) {
    const uint8_t* field = word_item(words[1 + 2 * k]);
    PairRun run{assigned_area(assigned_reference(field), field), words + 1 + 2 * k, 0};
    while (k < pairs) {
      const uint8_t* next = word_item(words[1 + 2 * k]);
      if (assigned_area(assigned_reference(next), next) != run.area) break;
      ++run.pairs;
      ++k;
    }
    writable(run.area)->methods->Replace(run.area, assign_run, &run);
  }
  return 0;
}

VmWord kvn_replace(const VmWord* words) {
  field_replace(assigned_reference(word_item(words[0])), word_item(words[1]));
  return 0;
}

VmWord fn_replace(const VmWord* words) {
  const uint8_t* namesArg = word_item(words[0]);
  const uint8_t* valuesArg = word_item(words[1]);
  NameList names(namesArg);
  NameList values(valuesArg);
  uint32_t n = names.size() < values.size() ? names.size() : values.size();
  bool assigned = true;
  for (uint32_t k = 0; k < n && assigned; ++k) {
    uint8_t name[kParsedReferenceSize];
    uint8_t value[kParsedReferenceSize];
    if (!parse_name(names.at(k), namesArg, name) || !parse_name(values.at(k), valuesArg, value)) {
      assigned = false;
      break;
    }
    field_replace(name, value);
    uint8_t current = areas().currentArea;
    if (area_at(current) != nullptr) area_sync(current);
    uint8_t area = assigned_area(name, name);
    assigned = area_at(area)->methods->UniqueViolation(area) == 0;
  }
  bool every = assigned && names.size() == values.size();
  stk_pushlog(every ? 1 : 0);
  return 0;
}
