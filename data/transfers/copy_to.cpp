// COPY TO: the records of a table copied to a new table, or written as the lines of an SDF or DELIMITED text file.
#include "data/transfers/copy_to.h"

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
#include "data/commands/command_items.h"
#include "data/commands/scope_walk.h"
#include "data/transfers/text_records.h"
#include "data/transfers/transfer_tables.h"
#include "vm/command_files.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/value.h"
#include "vm/value_register.h"

namespace {

constexpr int kErrCreateTable = 72;
constexpr int kErrFieldNotFound = 27;

void copy_table(uint8_t source, const FieldList& fields, const TransferName& name, const RecordScope& scope) {
  uint8_t target = work_table_open_hidden(name.text);
  if (target == kNoArea) return;
  RecordCopy copy{source, target, source, &fields};
  db_scope_walk(record_copy_visit, &copy, scope);
  work_table_close(target);
}

// The text file, written a transfer buffer at a time.
class TextOut {
 public:
  TextOut(int handle, TransferBuffer& buffer) : handle_(handle), buffer_(buffer) {}
  void write(const char* bytes, size_t n) {
    while (n > 0) {
      if (used_ == buffer_.size()) flush();
      size_t room = buffer_.size() - used_, part = n < room ? n : room;
      std::memcpy(buffer_.data() + used_, bytes, part);
      used_ += uint32_t(part);
      bytes += part;
      n -= part;
    }
  }
  void flush() {
    if (used_ != 0 && fh_write(handle_, used_, buffer_.data()) != used_) rt_error(kErrWrite);
    used_ = 0;
  }

 private:
  int handle_;
  TransferBuffer& buffer_;
  uint32_t used_ = 0;
};

struct TextCopy {
  uint8_t source;
  const FieldList* fields;
  const TextFormat* format;
  TextOut* out;
};

// The line being written, kept for the run: what a record that ends the
// run leaves here stays reachable, and the next copy reuses it.
std::string& line_buffer() {
  static std::string line;
  return line;
}

// One record's line: each field's text as the record holds it (numbers and
// dates as their record text), a logical as T or F, a memo its text.
void write_record(void* context) {
  TextCopy* c = static_cast<TextCopy*>(context);
  WorkArea* a = area_table(c->source);
  std::string& line = line_buffer();
  line.clear();
  for (int k = 0; k < c->fields->count; ++k) {
    const AreaField* f = &a->fields[c->fields->index[k]];
    if (a->methods->FieldGet(c->source, f->name) == 0) rt_error_text(kErrFieldNotFound, f->name);
    const ValueRegister& r = value_reg();
    TextField field{f->type, f->length};
    bool first = k == 0;
    if (r.type == kTagLogical) {
      const char* truth = r.data[0] != 0 ? "T" : "F";
      text_field_write(line, field, first, truth, 1, *c->format);
    } else if (f->type == 'N' || r.type != kTagText) {
      text_field_write(line, field, first, f->data, f->length, *c->format);
    } else {
      text_field_write(line, field, first, r.data, size_t(r.length < 0 ? 0 : r.length), *c->format);
    }
  }
  line += "\r\n";
  c->out->write(line.data(), line.size());
}

// The text file made new: the extension "txt" by default, under SET
// DEFAULT; the handle, or 0 when it cannot be made.
int create_text(const TransferName& name) {
  std::string file;
  if (!fname_defext(std::string_view(name.text, name.length), "txt", file)) return 0;
  std::string placed = fpath_default(file);
  int handle = placed.empty() ? 0 : fh_open_plain(placed.c_str(), "c");
  return handle > 0 ? handle : 0;
}

void copy_text(uint8_t source, const FieldList& fields, const TransferName& name, const uint8_t* nameItem,
               const TextFormat& format, const RecordScope& scope) {
  CommandFile file(create_text(name));
  if (file.handle() == 0) rt_error(kErrOpenFile, nameItem);
  WorkArea* a = area_table(source);
  TransferBuffer buffer;
  if (a->header.recordLength >= buffer.size()) rt_error(kErrNoMemory);
  TextOut out(file.handle(), buffer);
  TextCopy copy{source, &fields, &format, &out};
  db_scope_walk(write_record, &copy, scope);
  const char end = kTextFileEnd;
  out.write(&end, 1);
  out.flush();
  file.close();
}

}  // namespace

VmWord cmd_copyto(const VmWord* words) {
  areas_init();
  uint32_t n = callflags_count(words[0]);
  if (n < kTransferFixedOperands) rt_error(kErrParamCount);
  CommandBlocks blocks;
  RecordScope scope;
  scope.whileBlock = blocks.take(word_item(words[1]));
  scope.forBlock = blocks.take(word_item(words[2]));
  scope.kind = scope_kind(word_item(words[n - 5]));
  scope.count = word_item(words[n - 4]);
  const uint8_t* designator = word_item(words[n - 3]);
  const uint8_t* nameItem = word_item(words[n - 2]);
  uint32_t formLength = 0;
  const char* formText = prm_getstr(word_item(words[n - 1]), &formLength);
  char form = formLength > 0 ? formText[0] : 0;
  uint8_t source = area_resolve(designator);
  WorkArea* a = area_table(source);
  TransferName name = transfer_file_name(nameItem, form == 0 ? kErrCreateTable : kErrOpenFile);
  uint32_t listed = n - kTransferFixedOperands;
  FieldList fields;
  listed_fields(words + 3, listed, source, fields);
  CurrentAreaSwitch current(source);
  if (form == 0) {
    // The new table has the fields copied, and a memo file when one of them
    // is a memo; a table open in any area is not written over (72).
    a->methods->CopyStructure(listed, designator, nameItem, words + 3);
    copy_table(source, fields, name, scope);
  } else {
    uint32_t length = 0;
    const char* delimiter = prm_getstr(word_item(words[n]), &length);
    TextFormat format = text_format(form, std::string(delimiter, length));
    copy_text(source, fields, name, nameItem, format, scope);
  }
  current.restore();
  blocks.release();
  return 0;
}
