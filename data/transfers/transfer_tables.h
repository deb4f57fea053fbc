// What the transfer commands share: field references made from names, the fields a FIELDS list gives, work tables opened in free areas, and one record's fields copied into a new record of another table.
//
// Fields are matched between tables by name: a field of the target is
// filled from the source's field of the same name, when the source has one,
// through KVN_REPLACE, so every engine's rules (types, memo files, UNIQUE
// orders) apply as for an assignment. A run-time error ends the run where
// it is raised and nothing unwinds, so the commands keep their working
// state in objects that own no memory of their own (or in buffers that
// stay for the run).
#pragma once
#include <cstddef>
#include <cstdint>

#include "vm/call_convention.h"

// The longest file name the transfer commands take; a longer one is
// refused with the command's error, never cut.
inline constexpr size_t kTransferNameMax = 67;
// APPEND FROM and COPY TO: the operands besides the FIELDS list.
inline constexpr uint32_t kTransferFixedOperands = 8;

// A field reference (tag 11) of a name in an area.
class FieldReference {
 public:
  FieldReference(const char* name, uint8_t area);
  const uint8_t* item() const { return bytes_; }

 private:
  uint8_t bytes_[6];
};

// The name text of a file operand: a text of at most 67 characters (absent:
// empty); a longer one or another type is error `code` with the operand.
struct TransferName {
  char text[kTransferNameMax + 1];
  uint32_t length;
};
TransferName transfer_file_name(const uint8_t* item, int code);

// The fields a command works on: indexes into one area's fields.
struct FieldList {
  // More fields than a table's header can describe.
  static constexpr int kCapacity = 2048;
  uint16_t count = 0;
  uint16_t index[kCapacity];
};
// The fields of a FIELDS list: `count` references from `words`, each
// naming a field of `area` (else error 27 with the reference). An empty
// list gives every field of the area, in its order.
void listed_fields(const VmWord* words, uint32_t count, uint8_t area, FieldList& out);
// The name of a listed field.
const char* listed_name(uint8_t area, const FieldList& fields, int k);

// The area that holds this file open, whatever name reaches it (device and
// inode), or 255.
uint8_t area_holding(const char* name);

// Opens the table in the first free area (none: error 22) through the
// current database type's engine, exclusively when asked, else in the
// default share mode; the area does not become current. The area, or 255
// when another process's share mode refused the open (NETERR set).
uint8_t work_table_open(const char* name, bool exclusive);
// The same for a table the command made and nobody else may name: its
// alias is empty, which no designator reaches.
uint8_t work_table_open_hidden(const char* name);
void work_table_close(uint8_t area);

// Pushes the value a field load left in the value register: a text (a
// memo's too) or a number, date or logical. A blank date is the empty date.
void push_loaded_value();

// A UNIQUE order of the area that refused the last change: error 69.
void unique_check(uint8_t area);

// The field of that name copied from the source's current record into the
// target's, when the source has one.
void record_copy_field(uint8_t source, uint8_t target, const char* name);
// The listed fields (of `namesArea`) copied so into the target's current
// record.
void record_copy_fields(uint8_t source, uint8_t target, uint8_t namesArea, const FieldList& fields);
// APPEND BLANK in `target`, the listed fields copied into it, and a deleted
// source record making the new one deleted.
void record_append_copy(uint8_t source, uint8_t target, uint8_t namesArea, const FieldList& fields);
// The same as the visit of a walk over the source (nothing at its end),
// with a RecordCopy as the context.
struct RecordCopy {
  uint8_t source;
  uint8_t target;
  uint8_t namesArea;
  const FieldList* fields;
};
void record_copy_visit(void* context);
