// LIST and DISPLAY: the listing's channels set up, a line written for each record the walk visits, the channels given back.
//
// The page gets the line HTML-escaped, as `?` writes values, so a record
// holding markup shows as text; the ALTERNATE file, the printer and the
// TO FILE file get the bytes of the line as they are.
#include "data/commands/list_commands.h"

#include <string>
#include <vector>

#include "base/file_table.h"
#include "base/html_text.h"
#include "base/language_file_search.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/commands/command_items.h"
#include "data/commands/scope_walk.h"
#include "vm/argument_load.h"
#include "vm/code_blocks.h"
#include "vm/colours.h"
#include "vm/command_files.h"
#include "vm/console_layer.h"
#include "vm/display_text.h"
#include "vm/operand_access.h"
#include "vm/output_channels.h"
#include "vm/run_error.h"
#include "vm/run_services.h"
#include "vm/set_settings.h"
#include "vm/value_stack.h"

namespace {

enum ListArgument : uint32_t {
  kWhile = 1,
  kFor,
  kColour,
  kScope,
  kCount,
  kNumbers,
  kDesignator,
  kPrinter,
  kFile,
  kFirstExpression,
};

// The longest TO FILE name; a longer one is refused, never cut.
constexpr size_t kListFileNameMax = 64;
constexpr int kRecordNumberWidth = 7;

struct Listing {
  uint8_t area;
  bool numbers;
  int file = kNoFile;
  std::vector<int32_t> expressions;
  std::string line;
};

bool logical_argument(const VmWord* words, uint32_t i) {
  if (callflags_immediate(words[0], i - 1)) return words[i] != 0;
  uint8_t value = 0;
  prm_getlog(word_item(words[i]), &value);
  return value != 0;
}

void list_write(const Listing& l, const char* bytes, uint32_t n) {
  if (run_flag(RunFlag::kConsole)) {
    String escaped;
    html_escape(bytes, n, escaped);
    out_bytes(escaped.Text(), escaped.Length());
  }
  if (run_flag(RunFlag::kAlternate)) alt_write(bytes, n);
  if (run_flag(RunFlag::kPrint)) prn_write(bytes, n);
  if (l.file != kNoFile && fh_write(l.file, n, bytes) != n) rt_error(kErrWrite);
}

// A new line on every channel that takes the listing.
void list_newline(const Listing& l) {
  if (run_flag(RunFlag::kConsole)) out_br();
  if (run_flag(RunFlag::kAlternate)) alt_goto(true, 0);
  if (run_flag(RunFlag::kPrint)) {
    prn_open();
    int row = prn_row() == 255 ? 0 : prn_row();
    prn_goto(row + 1, 0);
  }
  if (l.file != kNoFile && fh_write(l.file, 2, "\r\n") != 2) rt_error(kErrWrite);
}

// The text of the value on top of the value stack, which it pops: a text
// as it is, anything else as its display text.
void append_value(std::string& line) {
  StackItem* value = rpn_top();
  if (value->kind == kItemReference) rpn_resolve(value, kResolveBorrow);
  if (value->kind == kItemText) {
    line.append(value->text.chars, value->text.length);
  } else {
    String text;
    val_text(value, text);
    line.append(text.Text(), size_t(text.Length()));
  }
  rpn_pop();
}

void list_cb(void* context) {
  Listing* l = static_cast<Listing*>(context);
  WorkArea* a = area_at(l->area);
  list_newline(*l);
  std::string& line = l->line;
  line.clear();
  if (l->numbers) {
    std::string number = std::to_string(a->methods->RecNo(a));
    if (number.size() < size_t(kRecordNumberWidth)) line.append(kRecordNumberWidth - number.size(), ' ');
    line += number;
    line += ' ';
  }
  line += a->methods->Deleted(l->area) != 0 ? set_settings().delmark : ' ';
  for (int32_t block : l->expressions) {
    cob_run(block);
    append_value(line);
    line += ' ';
  }
  list_write(*l, line.data(), uint32_t(line.size()));
}

// The TO FILE file, created; kNoFile for no name.
int list_file(const uint8_t* nameArg, CommandBlocks& blocks) {
  std::string name = item_string(nameArg);
  if (name.empty()) return kNoFile;
  std::string withExt;
  std::string placed;
  if (name.size() <= kListFileNameMax && fname_defext(name, "txt", withExt)) placed = fpath_default(withExt);
  int handle = placed.empty() ? kNoFile : fh_open_plain(placed.c_str(), "c");
  if (handle <= 0) {
    blocks.release();
    rt_error(kErrOpenFile, nameArg);
  }
  return handle;
}

VmWord list_run(const VmWord* words, bool display) {
  uint32_t count = callflags_count(words[0]);
  if (count < kFirstExpression - 1) rt_error(kErrParamType);
  CommandBlocks blocks;
  RecordScope scope;
  scope.whileBlock = blocks.take(word_item(words[kWhile]));
  scope.forBlock = blocks.take(word_item(words[kFor]));
  std::string colour = item_string(word_item(words[kColour]));
  if (!colour.empty()) color_make_current(colour.data(), uint32_t(colour.size()));
  scope.kind = scope_kind(word_item(words[kScope]));
  scope.count = word_item(words[kCount]);
  uint8_t one[kImmediateItemSize];
  if (display && scope.whileBlock == kNoBlock && scope.forBlock == kNoBlock && item_is_empty(scope.count)) {
    scope.kind = kScopeNext;
    scope.count = imm_item(1, one);
  }
  Listing l;
  l.numbers = logical_argument(words, kNumbers);
  l.area = area_resolve(word_item(words[kDesignator]));
  area_table(l.area);
  CurrentAreaSwitch current(l.area);
  bool printer = logical_argument(words, kPrinter);
  int printing = run_flag(RunFlag::kPrint);
  bool printerWasOpen = chan_open(kPrinterChannel);
  if (printer) {
    run_settings().set_flag(RunFlag::kPrint, 1);
    prn_open();
  }
  l.file = list_file(word_item(words[kFile]), blocks);
  CommandFile file(l.file);
  for (uint32_t i = kFirstExpression; i <= count; ++i)
    if (word_item(words[i]) != nullptr) l.expressions.push_back(blocks.take(word_item(words[i])));
  db_scope_walk(list_cb, &l, scope);
  file.close();
  if (printer && !printerWasOpen) prn_close();
  blocks.release();
  current.restore();
  run_settings().set_flag(RunFlag::kPrint, printing);
  return 0;
}

}  // namespace

VmWord cmd_list(const VmWord* words) { return list_run(words, false); }

VmWord cmd_display(const VmWord* words) { return list_run(words, true); }
