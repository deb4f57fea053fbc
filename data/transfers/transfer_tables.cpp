// Field references, FIELDS lists, work tables and the copy of a record's fields between tables.
#include "data/transfers/transfer_tables.h"

#include <cstring>

#include "base/os_file.h"
#include "compiler/core/le_bytes.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/dbtype_table.h"
#include "data/commands/change_commands.h"
#include "data/commands/command_items.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"
#include "vm/value.h"
#include "vm/value_register.h"
#include "vm/variable_store.h"

namespace {

// Shared groundwork for the commands that move records between tables: it checks file names and
// FIELDS lists, opens and closes the work table, and copies records field by field. A FieldList
// holds positions in one area's field table, but copying goes by name, so source and target may
// order their fields differently. record_copy_visit is the visitor for a scope walk and passes
// each record down through record_append_copy and record_copy_fields to record_copy_field.
constexpr int kErrFieldNotFound = 27;
constexpr int kErrNotUnique = 69;

// Share modes of AreaMethods::Open.
constexpr uint8_t kShareDefault = 0;
constexpr uint8_t kShareExclusive = 1;

int field_index(const WorkArea* a, const char* name) {
  for (int32_t i = 0; i < a->fieldCount; ++i)
    if (std::strcmp(name, a->fields[i].name) == 0) return i;
  return -1;
}

void add(FieldList& out, int index) {
  if (out.count == FieldList::kCapacity) rt_error(kErrInternal);
  out.index[out.count++] = uint16_t(index);
}

}  // namespace

// The reference carries its area, so two references with the same name can address the source and
// the target at once.
FieldReference::FieldReference(const char* name, uint8_t area) {
  bytes_[0] = kTagField;
  le_put32(bytes_ + 1, var_lookupn(name, uint32_t(std::strlen(name))));
  bytes_[kFieldAreaByte] = area;
}

// A null or NIL item gives an empty name. The text is copied out because the value register is
// refilled by later reads; `code` lets each caller report a bad name as its own error.
TransferName transfer_file_name(const uint8_t* item, int code) {
  TransferName name{};
  if (item == nullptr) return name;
  if (prm_get(item, kMaskText | kMaskNil) != 0) rt_error(code, item);
  const ValueRegister& r = value_reg();
  uint32_t length = r.type == kTagText && r.length > 0 ? uint32_t(r.length) : 0;
  // A zero byte inside the name is refused because callers use the result as a C string, which
  // would end there.
  if (length > kTransferNameMax || (length > 0 && std::memchr(r.data, 0, length) != nullptr)) rt_error(code, item);
  std::memcpy(name.text, r.data, length);
  name.text[length] = 0;
  name.length = length;
  return name;
}

void listed_fields(const VmWord* words, uint32_t count, uint8_t area, FieldList& out) {
  const WorkArea* a = area_table(area);
  out.count = 0;
  if (count == 0) {
    for (int32_t i = 0; i < a->fieldCount; ++i) add(out, i);
    return;
  }
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* item = word_item(words[k]);
    const uint8_t* reference = assigned_reference(item);
    if (reference == nullptr || !tag_is_reference(vi_tag(reference)) || !tag_has_symbol(vi_tag(reference)))
      rt_error(kErrFieldNotFound, item);
    // Only the name is looked up, in `area`; an area held in the reference itself plays no part.
    int index = field_index(a, reference_field(reference));
    if (index < 0) rt_error(kErrFieldNotFound, item);
    add(out, index);
  }
}

const char* listed_name(uint8_t area, const FieldList& fields, int k) {
  return area_table(area)->fields[fields.index[k]].name;
}

// Compares the identity of the file, not its spelling, so another path to the same file still
// matches. A name that yields no identity counts as not open.
uint8_t area_holding(const char* name) {
  os::FileId id;
  if (!os::name_id(name, &id)) return kNoArea;
  for (int i = 0; i < kWorkAreas; ++i) {
    const WorkArea* a = area_at(uint8_t(i));
    if (a != nullptr && a->fileId == id) return uint8_t(i);
  }
  return kNoArea;
}

uint8_t work_table_open(const char* name, bool exclusive) {
  uint8_t area = area_first_free();
  EngineChoice engine = dbtype_engine(nullptr);
  int opened = engine.methods->Open(engine.driverFile, engine.methods, area, name, uint32_t(std::strlen(name)), "",
                                    "", 0, 0, exclusive ? kShareExclusive : kShareDefault);
  return opened != 0 && area_at(area) != nullptr ? area : kNoArea;
}

uint8_t work_table_open_hidden(const char* name) {
  uint8_t area = work_table_open(name, true);
  // With its alias emptied, the work table can no longer be found under the name it was opened
  // with.
  if (area != kNoArea) area_at(area)->alias[0] = 0;
  return area;
}

void work_table_close(uint8_t area) {
  if (WorkArea* a = area_at(area)) a->methods->Close(area);
}

void push_loaded_value() {
  const ValueRegister& r = value_reg();
  switch (r.type) {
    case kTagDate: {
      // A blank date is held as eight blanks in the register but pushed as eight zeros, the form
      // push_blank in copy_fields.cpp uses too.
      bool blank = std::memcmp(r.data, "        ", 8) == 0;
      stk_pushdate(blank ? "00000000" : r.data);
      break;
    }
    case kTagLogical: stk_pushlog(r.data[0] != 0); break;
    case kTagByte:
    case kTagWord:
    case kTagDouble: stk_pushnum(r.number); break;
    default: stk_pushstrn(r.data, uint32_t(r.length < 0 ? 0 : r.length));
  }
}

void unique_check(uint8_t area) {
  WorkArea* a = area_at(area);
  if (a != nullptr && a->methods->UniqueViolation(area) != 0) area_error(kErrNotUnique, area);
}

void record_copy_field(uint8_t source, uint8_t target, const char* name) {
  // A field the source lacks is skipped without an error, so in a newly appended record it stays
  // blank.
  if (field_index(area_table(source), name) < 0) return;
  FieldReference to(name, target), value(name, source);
  field_replace(to.item(), value.item());
  unique_check(target);
}

// `namesArea` is the area whose positions `fields` holds. Position 2 there may name a field that
// stands at 5 in the source; the name links the two.
void record_copy_fields(uint8_t source, uint8_t target, uint8_t namesArea, const FieldList& fields) {
  for (int k = 0; k < fields.count; ++k) record_copy_field(source, target, listed_name(namesArea, fields, k));
}

void record_append_copy(uint8_t source, uint8_t target, uint8_t namesArea, const FieldList& fields) {
  WorkArea* to = area_table(target);
  to->methods->AppendBlank(target);
  record_copy_fields(source, target, namesArea, fields);
  WorkArea* from = area_table(source);
  // The deletion mark is not a field, so it is carried over separately, onto the record just
  // appended.
  if (from->methods->Deleted(source) != 0) to->methods->Delete(target);
}

void record_copy_visit(void* context) {
  const RecordCopy* c = static_cast<const RecordCopy*>(context);
  WorkArea* from = area_table(c->source);
  // At end of file there is no record to copy, and going on would append a needless one to the
  // target.
  if (from->methods->Eof(from) != 0) return;
  record_append_copy(c->source, c->target, c->namesArea, *c->fields);
}
