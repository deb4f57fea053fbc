// APPEND FROM: records appended to a table from another table, or from the lines of an SDF or DELIMITED text file.
#include "data/transfers/append_from.h"

#include <string>
#include <vector>

#include "base/file_name_rules.h"
#include "base/file_table.h"
#include "base/language_file_search.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/areas/transfer_buffer.h"
#include "data/commands/change_commands.h"
#include "data/commands/command_items.h"
#include "data/commands/scope_walk.h"
#include "data/transfers/text_records.h"
#include "data/transfers/transfer_tables.h"
#include "vm/day_numbers.h"
#include "vm/number_read.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"
#include "vm/value_stack.h"

namespace {

constexpr int kErrCannotOpen = 11;
constexpr int kErrOpenText = 58;
constexpr int kErrNotExclusive = 79;
// The operands before the FIELDS list and after it.
constexpr uint32_t kFixedOperands = 8;
constexpr char kFileEnd = 0x1A;

struct TableCopy {
  uint8_t source;
  uint8_t target;
  const std::vector<std::string>* fields;
};

void append_record(void* context) {
  const TableCopy* c = static_cast<const TableCopy*>(context);
  WorkArea* from = area_table(c->source);
  if (from->methods->Eof(from) != 0) return;
  record_append_copy(c->source, c->target, *c->fields);
}

void append_table(const std::string& name, const uint8_t* nameItem, uint8_t target,
                  const std::vector<std::string>& fields, const RecordScope& scope) {
  std::string file;
  if (!fname_defext(name, "dbf", file)) rt_error(kErrCannotOpen, nameItem);
  // A table open in any area, under whatever name, is not read as a source.
  std::string placed = fpath_search(file);
  if (!placed.empty() && area_holding(placed) != kNoArea) rt_error(kErrCannotOpen, nameItem);
  uint8_t source = work_table_open(name, false);
  if (source == kNoArea) return;
  TableCopy copy{source, target, &fields};
  CurrentAreaSwitch current(source);
  db_scope_walk(append_record, &copy, scope);
  current.restore();
  work_table_close(source);
}

// A value of a line stored into its field by the field's type: dates that
// are not valid are the empty date, a logical is .T. for T or S, numbers
// are read as VAL reads them.
void store_value(uint8_t target, const std::string& name, char type, const std::string& text) {
  switch (type) {
    case 'D': {
      std::string ymd = text.size() >= 8 ? text.substr(0, 8) : std::string();
      stk_pushdate(ymd.size() == 8 && date_valid(ymd.c_str()) ? ymd.c_str() : "00000000");
      break;
    }
    case 'L': {
      char c = text.empty() ? ' ' : text[0];
      stk_pushlog(c == 'T' || c == 't' || c == 'S' || c == 's');
      break;
    }
    case 'N': stk_pushnum(number_read(text.data(), text.size(), '.')); break;
    default: stk_pushstrn(text.data(), uint32_t(text.size()));
  }
  FieldReference to(name, target);
  field_replace(to.item(), reinterpret_cast<const uint8_t*>(rpn_top()));
  rpn_pop();
  unique_check(target);
}

void append_line(uint8_t target, const std::vector<std::string>& names, const std::vector<TextField>& fields,
                 const TextFormat& format, const std::string& line, std::vector<TextValue>& values) {
  area_at(target)->methods->AppendBlank(target);
  text_line_read(line.data(), line.size(), fields, format, values);
  for (size_t i = 0; i < fields.size(); ++i)
    if (values[i].taken && !values[i].bytes.empty()) store_value(target, names[i], fields[i].type, values[i].bytes);
}

void append_text(const std::string& name, const uint8_t* nameItem, const TextFormat& format, uint8_t target,
                 const std::vector<std::string>& names) {
  std::string file;
  if (!fname_defext(name, "txt", file)) rt_error(kErrOpenText, nameItem);
  std::string placed = fpath_default(file);
  int handle = placed.empty() ? -1 : fh_open_plain(placed.c_str(), "rs");
  if (handle <= 0) rt_error(kErrOpenText, nameItem);
  const WorkArea* a = area_table(target);
  std::vector<TextField> fields;
  for (const std::string& n : names)
    for (int32_t i = 0; i < a->fieldCount; ++i)
      if (n == a->fields[i].name) fields.push_back({a->fields[i].type, a->fields[i].length});
  TransferBuffer buffer;
  std::string line;
  std::vector<TextValue> values;
  bool ended = false;
  while (!ended) {
    uint32_t got = fh_read(handle, buffer.size(), buffer.data());
    if (got == 0) break;
    for (uint32_t i = 0; i < got; ++i) {
      char c = buffer.data()[i];
      // 0x1A ends the file: the line it cuts is the last one.
      if (c == kFileEnd) {
        ended = true;
        break;
      }
      if (c == '\n') {
        append_line(target, names, fields, format, line, values);
        line.clear();
      } else {
        line += c;
      }
    }
  }
  if (!line.empty()) append_line(target, names, fields, format, line, values);
  fh_close(handle);
}

}  // namespace

VmWord cmd_appndfrm(const VmWord* words) {
  areas_init();
  uint32_t n = callflags_count(words[0]);
  if (n < kFixedOperands) rt_error(kErrParamCount);
  CommandBlocks blocks;
  RecordScope scope;
  scope.whileBlock = blocks.take(word_item(words[4]));
  scope.forBlock = blocks.take(word_item(words[5]));
  scope.kind = scope_kind(word_item(words[n - 2]));
  scope.count = word_item(words[n - 1]);
  std::string form = item_string(word_item(words[2]));
  const uint8_t* nameItem = word_item(words[1]);
  std::string name = transfer_file_name(nameItem, form.empty() ? kErrCannotOpen : kErrOpenText);
  uint8_t target = area_resolve(word_item(words[n]));
  WorkArea* a = area_table(target);
  // Another process may hold the table: its records are not appended to.
  if (a->shareMode != 'E') area_error(kErrNotExclusive, target);
  std::vector<std::string> fields = listed_fields(words + 6, n - kFixedOperands, target);
  uint8_t saved = areas().currentArea;
  if (form.empty())
    append_table(name, nameItem, target, fields, scope);
  else
    append_text(name, nameItem, text_format(form[0], item_string(word_item(words[3]))), target, fields);
  areas().currentArea = saved;
  blocks.release();
  return 0;
}
