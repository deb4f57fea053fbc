// Designators: the ways a program names a work area (a letter A-J, a number 1-250, an alias) and their resolvers.
//
// Every resolver takes the designator as a ValueItem (a constant, a
// reference or a stack item) and answers an area index 0-249 or one of the
// codes of work_area.h: 253 the memory variables ("M"), 254 invalid, 255 no
// area.
#pragma once
#include <cstdint>

// The common resolver: NIL or an empty text the current area; a number its
// low byte n; "A"-"J" areas 1-10; "M" 253; another text an alias (its first
// 10 characters), else a number when it starts with a digit (1-250), else
// 254. n = 0 stands for the last free area + 1; n names an area only while
// a table is open there (else 254).
uint8_t area_designate(const uint8_t* item);
// For commands: area_designate, where 253 and 254 raise run-time error 10
// with the item and 255 error 42; the index is returned whether or not a
// table is open there.
uint8_t area_resolve(const uint8_t* item);
// area_designate with every code above 249 turned into 255; raises nothing.
uint8_t area_lookup(const uint8_t* item);
// The designator of SELECT and USE, which may name an empty area: NIL or an
// empty text the current area; "A"-"J" areas 1-10; another text an alias,
// else 255; a number its low byte n, 0 the first free area (none: error
// 22), else n - 1 (so 250 and above for 251-255, which the callers refuse
// with error 10). Other types: error 10 with the item.
uint8_t area_target(const uint8_t* item);
// The area argument of the query functions, LOCATE, CONTINUE and REINDEX:
// a number by its low byte (doubles through single precision), 0 the
// current area, else n - 1; a text of 1-19 characters the first area with
// that alias, else a letter A-J its area; an empty text or one of 20 or more
// characters the current area. The area only when a table is open there,
// else 255. Other types: run-time error 4 with the item.
uint8_t area_getareax(const uint8_t* item);
