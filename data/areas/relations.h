// Relations between work areas: a parent's key expression positions each child area after every move of the parent.
//
// A parent holds up to nine relations, each a child area and the code
// block of its key. A child with a controlling order is sought by the key;
// one without takes the key as a record number. A child's own relations
// follow, and a parent at its phantom record takes its children there
// too. No relation may close a cycle, so following them always ends.
#pragma once
#include <cstdint>

inline constexpr int kRelationsMax = 9;

// Positions every child of the area by its key, in the order the relations
// were set: the key runs with the parent current and SET PRECEDENCE taken
// as VARIABLES.
void rel_sync(uint8_t area);
// Positions the child by the key value on top of the value stack, which it
// pops: a number, a text or a date (else run-time error 28); without a
// controlling order only a number (else error 40).
void rel_sync_child(uint8_t child);
// Every child of the area goes to its phantom record.
void rel_phantom(uint8_t area);
// Adds a relation of the area to the child the designator names, its key
// the code object `key`: no table in the parent or the child: error 42; a
// child that is the parent or leads back to it through its relations:
// error 10 with the designator; nine relations already: error 4
// "Overflow"; the code-block registry full: error 90.
void rel_add(uint8_t parent, const uint8_t* key, const uint8_t* childDesignator);
// Removes every relation of the area, freeing their blocks.
void rel_clear(uint8_t area);
