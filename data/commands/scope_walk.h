// The scope walk: the records of the current area that a scope (ALL, REST, NEXT n, RECORD n), a WHILE and a FOR condition choose, each handed to a command's visit.
//
// Every command over a set of records walks through here and differs only
// in what it does at each record. The walk moves the current area through
// its AreaMethods in the area's order; the command makes its target area
// current before the walk and restores the old current area after it.
#pragma once
#include <cstdint>

// The letter a scope operand starts with: 0 for no scope.
inline constexpr char kScopeNone = 0;
inline constexpr char kScopeAll = 'A';
inline constexpr char kScopeRest = 'R';
inline constexpr char kScopeNext = 'N';
inline constexpr char kScopeRecord = 'E';

// The clauses of a command over records, as the walk reads them.
struct RecordScope {
  char kind = kScopeNone;
  const uint8_t* count = nullptr;  // the n of NEXT and RECORD, a number item
  int32_t whileBlock = -1;         // registered code blocks; -1 absent
  int32_t forBlock = -1;
};

// The first character of the scope operand (a text item; none or an empty
// text: no scope).
char scope_kind(const uint8_t* scope);

// True for an absent condition (-1) and for a block that yields .T. (one
// that yields no logical: run-time error 28).
bool block_holds(int32_t block);

// The code blocks of one command, registered before its walk and freed
// after it. A registry without a free slot is run-time error 90, raised
// once the blocks taken so far are freed again. The handles are kept in
// the object itself, so an error that ends the run midway leaves no memory
// of it behind.
class CommandBlocks {
 public:
  // More than any command's clauses give.
  static constexpr int kCapacity = 64;
  // The block handle of the code object; -1 for an absent one.
  int32_t take(const uint8_t* object);
  void release();

 private:
  int32_t blocks_[kCapacity];
  int count_ = 0;
};

// Visits the records the scope chooses in the current area (it must hold a
// table), in the area's order:
// - no scope and no condition: the current record alone;
// - no scope and FOR alone: as ALL; no scope and WHILE: as REST;
// - ALL: from the top; REST: from the current record to the end;
// - NEXT n: n records from the current one, those SET DELETED or the
//   filter hide counted as they are passed over (n below 1: error 4);
// - RECORD n: record n alone (0, or a number past the end: nothing).
// A WHILE that fails ends the walk before its record; a FOR that fails
// passes over the record. The visit finds its record as the current record
// of the current area.
void db_scope_walk(void (*visit)(void* context), void* context, const RecordScope& scope);

// Makes the area current for a command and gives the old current area
// back at restore().
class CurrentAreaSwitch {
 public:
  explicit CurrentAreaSwitch(uint8_t area);
  void restore();

 private:
  uint8_t saved_;
};
