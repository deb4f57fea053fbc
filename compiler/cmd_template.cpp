// The catalogue's records: lookups by command word and by clause word.
#include "compiler/cmd_template.h"

#include <cstring>

#include "compiler/command_words.h"
#include "compiler/core/keyword_table.h"

namespace compiler {

// Reads the constant catalogue tables in place and hands out views or row numbers, never copies. A
// clause word is found by its position in the record's own list, the number that clause items
// carry as operand.
uint8_t TplRecord::clause_of(const char* name) const {
  if (name == nullptr) return kNoKeyword;
  size_t length = std::strlen(name);
  std::span<const int16_t> rows = clauses();
  for (size_t i = 0; i < rows.size() && i <= kMaxKeyword; ++i)
    if (kw_fits(kClauseWordTable[rows[i]], name, length)) return uint8_t(i);
  return kNoKeyword;
}

std::span<const TplRecord> tpl_records() { return {kTplCatalogue.records, kTplCatalogue.record_count}; }

std::span<const char* const> tpl_faults() { return {kTplCatalogue.faults, kTplCatalogue.fault_count}; }

void tpl_variants(uint8_t command, int* first, int* count) {
  *first = 0;
  *count = 0;
  // A command number past the table leaves both results 0, so a caller sees no variants.
  if (command >= kCommandWords) return;
  *first = kTplCatalogue.first[command];
  *count = kTplCatalogue.count[command];
}

}  // namespace compiler
