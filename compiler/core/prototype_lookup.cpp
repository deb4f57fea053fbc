// Finding a called name among the prototypes, the command routines and the
// rows added for user prototypes.
#include <cstring>
#include <string>

#include "compiler/core/hash_index.h"
#include "compiler/core/prototypes.h"

namespace {

// Items of the prototype index are 2 * row + column, column 0 the user name
// and 1 the routine name; items of the other indexes are row numbers. The
// probe item stands for the name being looked up.
constexpr int32_t kProbe = -2;
constexpr size_t kMinAbbreviation = 4;

const ProtoEntry* g_protos = nullptr;
const CommandRoutine* g_commands = nullptr;
// The tables are the built-in ones, found through their build-time name
// order instead of the indexes.
bool g_builtin = false;
int g_proto_index = -1;
int g_command_index = -1;
const char* g_probe = nullptr;

ProtoEntry g_added[kProtoAddedRows];
int g_added_count = 0;
int g_added_index = -1;

// The last name found and what it was found as: the statements of one command
// call the same routine again and again. A change to any table forgets it.
struct LastFound {
  bool valid = false;
  std::string name;
  const char* routine = nullptr;
  const char* signature = nullptr;
  uint32_t flags = 0;
};
LastFound g_last;

void forget_last() { g_last.valid = false; }

const char* proto_item_name(int32_t item) {
  if (item == kProbe) return g_probe;
  const ProtoEntry& row = g_protos[item / 2];
  return item % 2 == 0 ? row.user_name : row.routine_name;
}

const char* command_item_name(int32_t item) {
  return item == kProbe ? g_probe : g_commands[item].name;
}

// The name an added row is found by.
const char* added_name(const ProtoEntry& row) {
  return row.user_name != nullptr ? row.user_name : row.routine_name;
}

const char* added_item_name(int32_t item) {
  return item == kProbe ? g_probe : added_name(g_added[item]);
}

template <const char* (*name_of)(int32_t)>
void key_of(int32_t item, const char** key, uint32_t* length) {
  *key = name_of(item);
  *length = uint32_t(std::strlen(*key));
}

template <const char* (*name_of)(int32_t)>
int compare_items(int32_t stored, int32_t probe) {
  return std::strcmp(name_of(stored), name_of(probe));
}

template <const char* (*name_of)(int32_t)>
int create_index(uint32_t names) {
  return hidx_create(names + names / 4, compare_items<name_of>, key_of<name_of>);
}

void release(int* index) {
  if (*index >= 0) hidx_free(*index);
  *index = -1;
}

int32_t find(int index, const char* name) {
  if (index < 0) return -1;
  g_probe = name;
  return hidx_find(index, kProbe);
}

// The abbreviation rule: a name of four or more characters is the beginning
// of a table name at least as long; a shorter name is the whole table name.
bool abbreviates(const char* name, size_t length, const char* table_name) {
  if (table_name == nullptr) return false;
  size_t table_length = std::strlen(table_name);
  bool fits = length >= kMinAbbreviation ? table_length >= length : table_length == length;
  return fits && std::memcmp(table_name, name, length) == 0;
}

// The first row, in table order, that allows abbreviation and whose user name
// or, when that does not match, routine name the name abbreviates.
const ProtoEntry* find_abbreviation(const char* name) {
  size_t length = std::strlen(name);
  if (length == 0) return nullptr;
  for (const ProtoEntry* row = g_protos; row->routine_name != nullptr; ++row) {
    if ((row->flags & kProtoAbbreviate) == 0) continue;
    if (abbreviates(name, length, row->user_name) || abbreviates(name, length, row->routine_name)) {
      return row;
    }
  }
  return nullptr;
}

// The built-in rows as the lookup hands them out, each written out from the
// packed table the first time a lookup finds it.
ProtoEntry g_builtin_rows[kProtoRows];

const ProtoEntry* builtin_row(int row) {
  ProtoEntry& entry = g_builtin_rows[row];
  if (entry.routine_name == nullptr) entry = proto_row(row);
  return &entry;
}

const ProtoEntry* find_row(const char* name) {
  if (g_builtin) {
    int row = proto_row_named(name);
    if (row < 0) row = proto_row_abbreviated(name);
    return row < 0 ? nullptr : builtin_row(row);
  }
  if (int32_t item = find(g_proto_index, name); item >= 0) return &g_protos[item / 2];
  return g_protos == nullptr ? nullptr : find_abbreviation(name);
}

// A command routine: its name and flags.
CommandRoutine command_at(int32_t i) { return g_builtin ? command_routine(i) : g_commands[i]; }

}  // namespace

bool proto_init(const ProtoEntry* table, const CommandRoutine* commands) {
  proto_free();
  if (table == nullptr || commands == nullptr) return true;
  g_protos = table;
  g_commands = commands;
  int32_t rows = 0;
  uint32_t names = 0;
  for (; table[rows].routine_name != nullptr; ++rows) names += table[rows].user_name ? 2 : 1;
  int32_t command_count = 0;
  while (commands[command_count].name != nullptr) ++command_count;
  g_proto_index = create_index<proto_item_name>(names);
  g_command_index = create_index<command_item_name>(uint32_t(command_count));
  if (g_proto_index < 0 || g_command_index < 0) {
    proto_free();
    return true;
  }
  // User names go in first, so a written name wins over an equal routine
  // name. Among equal routine names the row that writes the routine's own
  // name wins (RLOCK over LOCK and _LOCK), else the first in table order.
  for (int32_t row = 0; row < rows; ++row) {
    if (table[row].user_name != nullptr) hidx_insert(g_proto_index, 2 * row);
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t row = 0; row < rows; ++row) {
      if ((table[row].user_name == nullptr) == (pass == 0)) hidx_insert(g_proto_index, 2 * row + 1);
    }
  }
  for (int32_t row = 0; row < command_count; ++row) hidx_insert(g_command_index, row);
  return false;
}

bool proto_init() {
  proto_free();
  g_builtin = true;
  return false;
}

void proto_free() {
  forget_last();
  release(&g_proto_index);
  release(&g_command_index);
  proto_clear_added();
  g_protos = nullptr;
  g_commands = nullptr;
  g_builtin = false;
}

namespace {

// The lookup itself: false when a table knows the name.
bool found_in_tables(const char* name, const char** routine, const char** signature, uint32_t* flags) {
  const ProtoEntry* row = find_row(name);
  if (row == nullptr) {
    int32_t command = g_builtin ? command_routine_named(name) : find(g_command_index, name);
    if (command >= 0) {
      const CommandRoutine entry = command_at(command);
      *routine = entry.name;
      *signature = nullptr;
      *flags = ((entry.flags & kCommandCallKind) ? kProtoCallKind : 0) |
               ((entry.flags & kCommandUnderscore) ? kProtoUnderscore : 0);
      return false;
    }
    int32_t added = find(g_added_index, name);
    if (added < 0) return true;
    row = &g_added[added];
  }
  *routine = row->routine_name;
  *signature = row->signature;
  *flags = row->flags;
  return false;
}

}  // namespace

bool proto_lookup(const char* name, const char** routine, const char** signature,
                  uint32_t* flags) {
  if (name == nullptr) return true;
  if (g_last.valid && g_last.name == name) {
    *routine = g_last.routine;
    *signature = g_last.signature;
    *flags = g_last.flags;
    return false;
  }
  if (found_in_tables(name, routine, signature, flags)) return true;
  g_last.valid = true;
  g_last.name = name;
  g_last.routine = *routine;
  g_last.signature = *signature;
  g_last.flags = *flags;
  return false;
}

bool proto_resolve(const char* name, bool underscore_forms, ProtoCall* call) {
  if (proto_lookup(name, &call->routine, &call->signature, &call->flags)) {
    *call = ProtoCall{name, false, kUserFunctionSignature, kUserFunctionFlags};
    return true;
  }
  call->underscore = underscore_forms && (call->flags & kProtoUnderscore) != 0;
  return false;
}

int proto_add(const ProtoEntry& row) {
  if (added_name(row) == nullptr) return -1;
  forget_last();
  if (g_added_index < 0) {
    g_added_index = create_index<added_item_name>(kProtoAddedRows);
    if (g_added_index < 0) return -1;
  }
  int32_t known = find(g_added_index, added_name(row));
  if (known >= 0) return known;
  if (g_added_count == kProtoAddedRows) return -1;
  g_added[g_added_count] = row;
  hidx_insert(g_added_index, g_added_count);
  return g_added_count++;
}

void proto_clear_added() {
  forget_last();
  release(&g_added_index);
  g_added_count = 0;
}
