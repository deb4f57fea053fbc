// The built-in prototype table, the command-routine table and their lookup.
//
// Every built-in function a program may call has one prototype row: the name
// the program writes, the runtime routine the call binds to, the signature the
// expression compiler checks the call against and the flags that decide how
// the call is written and which warnings it draws. Compiled command statements
// call the routines of the second table. The compiler and the runtime's macro
// compiler share both tables and this lookup.
//
// Signatures: a result letter, then one letter per parameter. N, D, T number,
// date, datetime (all numeric to the compiler); C text; L logical; B and * any
// value; # any value, optional; I a variable or array passed by reference; X
// any value passed with its reference kept. A lower-case letter is optional;
// "@" before a letter allows passing by reference; "[" before a letter makes
// it and all later parameters optional; ";" ends the list with any number of
// further arguments of any type.
#pragma once
#include <cstdint>

struct ProtoEntry {
  const char* user_name;     // the written name when it differs; null: the routine name is written
  const char* routine_name;  // the routine-table name the call binds to
  const char* signature;
  uint32_t flags;
};

// Prototype flag bits.
inline constexpr uint32_t kProtoCallKind = 0x1;      // called through CALLV in the swap call mode
inline constexpr uint32_t kProtoImmediates = 0x2;    // constant arguments may go as immediates (with 0x20)
inline constexpr uint32_t kProtoResultUsed = 0x4;    // a call as a statement draws error 150
inline constexpr uint32_t kProtoDos32 = 0x8;         // available in DOS32/W; clear: error 151
inline constexpr uint32_t kProtoFlag10 = 0x10;       // not read
inline constexpr uint32_t kProtoCallFlags = 0x20;    // the routine receives a CallFlags word
inline constexpr uint32_t kProtoUnderscore = 0x40;   // bound under routine name + "_" while that option is on
inline constexpr uint32_t kProtoAbbreviate = 0x80;   // the written name may be cut to 4 or more letters
inline constexpr uint32_t kProtoNoChecks = 0x100;    // no availability checks (user functions)
inline constexpr uint32_t kProtoApiCall = 0x200;     // called through KXCALLAPI (user prototypes)
inline constexpr uint32_t kProtoWeb = 0x400;         // available for web use; clear: error 153 or 154
inline constexpr uint32_t kProtoFlag800 = 0x800;     // not read

// What a call of a name that no table knows is: a user function.
inline constexpr const char* kUserFunctionSignature = "*;";
inline constexpr uint32_t kUserFunctionFlags = 0x139;

// One command routine: its name and a flag byte.
struct CommandRoutine {
  const char* name;
  uint8_t flags;
};

// Command-routine flag bits.
inline constexpr uint8_t kCommandCallKind = 0x1;
inline constexpr uint8_t kCommandUnderscore = 0x2;

inline constexpr int kProtoRows = 281;
inline constexpr int kCommandRoutines = 92;

// Row `row` of the built-in prototype table, 0 <= row < kProtoRows; any
// other row is the end row, whose names are null. The program holds the rows
// without addresses, so a start of it has nothing in them to relocate.
ProtoEntry proto_row(int row);

// Row i of the command-routine table, 0 <= i < kCommandRoutines; any other
// row is the end row, whose name is null. Held without addresses like the
// prototype rows.
CommandRoutine command_routine(int i);

// The built-in row that a lookup finds by this exact name (user names
// before routine names, as proto_init orders them), or -1; the same for the
// command routines. The names are put in order when the program is built.
int proto_row_named(const char* name);
int command_routine_named(const char* name);
// The first built-in row, in table order, that allows abbreviation and one
// of whose names `name` abbreviates (four or more of its first letters, or
// the whole of it), or -1.
int proto_row_abbreviated(const char* name);

// Builds the hash index over the prototype table's user and routine names and
// the one over the command-routine names (each sized for its names plus a
// quarter). Any table that ends with a null row will do; it must outlive the
// lookups. The indexes and added rows of an earlier call are released first.
// True when an index cannot be made (no memory, or every hash index is taken)
// or a table is missing.
bool proto_init(const ProtoEntry* table, const CommandRoutine* commands);
// The same over the built-in prototype rows and command routines, whose
// names are found through the order built with the program: no index is
// made, so it does not fail.
bool proto_init();

// Releases both indexes and every added row.
void proto_free();

// What a name calls. True when no table knows it. Exact, case-sensitive: the
// user names, then the routine names; then an abbreviation of a row with the
// abbreviation flag, the first in table order; then the command routines
// (signature null; flags 0x1 for the call kind, 0x40 for the '_' form); then
// the added rows.
bool proto_lookup(const char* name, const char** routine, const char** signature,
                  uint32_t* flags);

// How a call of `name` binds. `routine` is the routine name (the name itself
// when no table knows it), and `underscore` says that "_" is appended to it:
// the flags ask for the '_' form and the '_' forms option is on.
struct ProtoCall {
  const char* routine;
  bool underscore;
  const char* signature;  // null for a command routine
  uint32_t flags;         // bit 0 is the call kind
};

// Fills `call`; a name that no table knows is a user function with the
// signature "*;" and the flags 0x139. True when no table knows it.
bool proto_resolve(const char* name, bool underscore_forms, ProtoCall* call);
// A command routine has no signature: called in an expression it is checked
// as a user function would be.
inline void proto_as_function(ProtoCall* call) {
  if (call->signature != nullptr) return;
  call->signature = kUserFunctionSignature;
  call->flags = kUserFunctionFlags;
}

// Rows added while a source file is compiled: user prototypes. They are
// found by their exact user name (or routine name when the user name is null)
// after every built-in row and command routine, and are never abbreviated.
// The row's texts must outlive it.
inline constexpr int kProtoAddedRows = 500;

// Adds a row and returns its number among the added rows; a name already
// added keeps its first row, whose number is returned. -1 when all rows are in
// use or the index cannot be made.
int proto_add(const ProtoEntry& row);

// Forgets every added row.
void proto_clear_added();
