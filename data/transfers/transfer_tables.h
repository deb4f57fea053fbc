// What the transfer commands share: field references made from names, the names a FIELDS list gives, work tables opened in free areas, and one record's fields copied into a new record of another table.
//
// Fields are matched between tables by name: a field of the target is
// filled from the source's field of the same name, when the source has one,
// through KVN_REPLACE, so every engine's rules (types, memo files, UNIQUE
// orders) apply as for an assignment.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vm/call_convention.h"

// The longest file name the transfer commands take; a longer one is
// refused with the command's error, never cut.
inline constexpr size_t kTransferNameMax = 67;

// A field reference (tag 11) of a name in an area.
class FieldReference {
 public:
  FieldReference(const std::string& name, uint8_t area);
  const uint8_t* item() const { return bytes_; }

 private:
  uint8_t bytes_[6];
};

// The name text of a file operand: a text of at most 67 characters (absent:
// empty); a longer one or another type is error `code` with the operand.
std::string transfer_file_name(const uint8_t* item, int code);

// The upper-case field names of a FIELDS list: `count` references from
// `words`. Every name must be a field of `area` (else error 27 with the
// reference). An empty list gives every field of the area, in its order.
std::vector<std::string> listed_fields(const VmWord* words, uint32_t count, uint8_t area);

// The area that holds this file open, whatever name reaches it (device and
// inode), or 255.
uint8_t area_holding(const std::string& name);

// Opens the table in the first free area (none: error 22) through the
// current database type's engine, exclusively when asked, else in the
// default share mode; the area does not become current. The area, or 255
// when another process's share mode refused the open (NETERR set).
uint8_t work_table_open(const std::string& name, bool exclusive);
// The same for a table the command made and nobody else may name: its
// alias is empty, which no designator reaches.
uint8_t work_table_open_hidden(const std::string& name);
void work_table_close(uint8_t area);

// Pushes the value a field load left in the value register: a text (a
// memo's too) or a number, date or logical. A blank date is the empty date.
void push_loaded_value();

// A UNIQUE order of the area that refused the last change: error 69.
void unique_check(uint8_t area);

// APPEND BLANK in `target`, then each of `fields` (target names) that the
// source area has is copied from the source's current record; a deleted
// source record makes the new one deleted.
void record_append_copy(uint8_t source, uint8_t target, const std::vector<std::string>& fields);
// The fields copied into the target's current record only.
void record_copy_fields(uint8_t source, uint8_t target, const std::vector<std::string>& fields);
