// What the compound assignments and the increments need from the variable store, installed by the store.
//
// These operations change a variable in place, so they reach its value cell:
// the stored number type that ++ and -- keep, and the assignment that writes
// a result back. A function the store has not installed is run-time error 2
// naming it.
#pragma once
#include <cstdint>

#include "vm/value.h"

// A variable's value as ++ and -- see it: its stored type (a ValueItem tag:
// 1 byte, 2 16-bit, 3 double, 7 date; any other tag is some other value)
// and the value of those four types.
struct StoredScalar {
  uint8_t type;
  uint16_t integer;  // types 1 and 2
  double real;       // type 3
  char date[8];      // type 7
};

struct StoreAccess {
  // Resolves a reference item in place, as rpn_resolve does (null:
  // rpn_resolve itself).
  void (*resolve)(StackItem* item, uint8_t flags);
  // Writes the value item into the variable the descriptor names and frees
  // the item (stk_assignto).
  void (*assign)(StackItem* value, const uint8_t* descriptor);
  // The variable's value for storing: false when it has none.
  bool (*get_scalar)(const uint8_t* descriptor, StoredScalar* out);
  // Retypes the variable to the scalar's type and stores its value.
  void (*put_scalar)(const uint8_t* descriptor, const StoredScalar& value);
};

// `storeOwn` says that these are the variable store's own functions, whose
// work the interpreter's fast paths may then do inline.
void store_set_access(const StoreAccess& access, bool storeOwn = false);
const StoreAccess& store_access();
extern bool storeAccessOwn;
inline bool store_access_own() { return storeAccessOwn; }
