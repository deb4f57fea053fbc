// APPEND FROM: records appended to a table from another table, or from the lines of an SDF or DELIMITED text file.
#include "data/transfers/append_from.h"

#include <cstring>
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
#include "vm/command_files.h"
#include "vm/day_numbers.h"
#include "vm/number_read.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"

namespace {

constexpr int kErrCannotOpen = 11;
constexpr int kErrNotExclusive = 79;

// Whether an open area holds the table the name reaches, as USE finds it.
bool held_open(const TransferName& name) {
  std::string file;
  if (!fname_defext(std::string_view(name.text, name.length), "dbf", file)) return false;
  std::string placed = fpath_search(file);
  return !placed.empty() && area_holding(placed.c_str()) != kNoArea;
}

void append_table(const TransferName& name, const uint8_t* nameItem, uint8_t target, const FieldList& fields,
                  const RecordScope& scope) {
  // A table open in any area, under whatever name, is not read as a source.
  if (held_open(name)) rt_error(kErrCannotOpen, nameItem);
  uint8_t source = work_table_open(name.text, false);
  if (source == kNoArea) return;
  RecordCopy copy{source, target, target, &fields};
  CurrentAreaSwitch current(source);
  db_scope_walk(record_copy_visit, &copy, scope);
  current.restore();
  work_table_close(source);
}

// A value of a line stored into its field by the field's type: dates that
// are not valid are the empty date, a logical is .T. for T or S, numbers
// are read as VAL reads them.
void store_value(uint8_t target, const char* name, char type, const std::string& text) {
  switch (type) {
    case 'D': {
      char ymd[9] = "00000000";
      if (text.size() >= 8) {
        text.copy(ymd, 8);
        if (!date_valid(ymd)) std::memcpy(ymd, "00000000", 8);
      }
      stk_pushdate(ymd);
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

// The lines being read, kept for the run: what a store that ends the run
// leaves here stays reachable, and the next import reuses it.
struct LineState {
  std::string line;
  std::vector<TextValue> values;
};
LineState& line_state() {
  static LineState state;
  return state;
}

struct TextTarget {
  uint8_t area;
  const FieldList* fields;
  TextField layout[FieldList::kCapacity];
  TextFormat format;
};

void append_line(TextTarget& t) {
  LineState& s = line_state();
  area_at(t.area)->methods->AppendBlank(t.area);
  text_line_read(s.line.data(), s.line.size(), t.layout, t.fields->count, t.format, s.values);
  for (int k = 0; k < t.fields->count; ++k)
    if (s.values[k].taken && !s.values[k].bytes.empty())
      store_value(t.area, listed_name(t.area, *t.fields, k), t.layout[k].type, s.values[k].bytes);
}

// The text file opened for reading: the extension "txt" by default, under
// SET DEFAULT; the handle, or 0 when it cannot be opened.
int open_text(const TransferName& name) {
  std::string file;
  if (!fname_defext(std::string_view(name.text, name.length), "txt", file)) return 0;
  std::string placed = fpath_default(file);
  int handle = placed.empty() ? 0 : fh_open_plain(placed.c_str(), "rs");
  return handle > 0 ? handle : 0;
}

void append_text(const TransferName& name, const uint8_t* nameItem, TextTarget& t) {
  CommandFile file(open_text(name));
  if (file.handle() == 0) rt_error(kErrOpenFile, nameItem);
  const WorkArea* a = area_table(t.area);
  for (int k = 0; k < t.fields->count; ++k) {
    const AreaField& f = a->fields[t.fields->index[k]];
    t.layout[k] = {f.type, f.length};
  }
  LineState& s = line_state();
  s.line.clear();
  TransferBuffer buffer;
  bool ended = false;
  while (!ended) {
    uint32_t got = fh_read(file.handle(), buffer.size(), buffer.data());
    if (got == 0) break;
    for (uint32_t i = 0; i < got; ++i) {
      char c = buffer.data()[i];
      // 0x1A ends the file: the line it cuts is the last one.
      if (c == kTextFileEnd) {
        ended = true;
        break;
      }
      if (c == '\n') {
        append_line(t);
        s.line.clear();
      } else {
        s.line += c;
      }
    }
  }
  if (!s.line.empty()) append_line(t);
  file.close();
}

}  // namespace

VmWord cmd_appndfrm(const VmWord* words) {
  areas_init();
  uint32_t n = callflags_count(words[0]);
  if (n < kTransferFixedOperands) rt_error(kErrParamCount);
  CommandBlocks blocks;
  RecordScope scope;
  scope.whileBlock = blocks.take(word_item(words[4]));
  scope.forBlock = blocks.take(word_item(words[5]));
  scope.kind = scope_kind(word_item(words[n - 2]));
  scope.count = word_item(words[n - 1]);
  uint32_t formLength = 0;
  const char* formText = prm_getstr(word_item(words[2]), &formLength);
  char form = formLength > 0 ? formText[0] : 0;
  const uint8_t* nameItem = word_item(words[1]);
  TransferName name = transfer_file_name(nameItem, form == 0 ? kErrCannotOpen : kErrOpenFile);
  uint8_t target = area_resolve(word_item(words[n]));
  WorkArea* a = area_table(target);
  // Another process may hold the table: its records are not appended to.
  if (a->shareMode != 'E') area_error(kErrNotExclusive, target);
  FieldList fields;
  listed_fields(words + 6, n - kTransferFixedOperands, target, fields);
  uint8_t saved = areas().currentArea;
  if (form == 0) {
    append_table(name, nameItem, target, fields, scope);
  } else {
    TextTarget t;
    t.area = target;
    t.fields = &fields;
    uint32_t length = 0;
    const char* delimiter = prm_getstr(word_item(words[3]), &length);
    t.format = text_format(form, std::string(delimiter, length));
    append_text(name, nameItem, t);
  }
  areas().currentArea = saved;
  blocks.release();
  return 0;
}
