// The work areas as the virtual machine sees them: field loads, SET PRECEDENCE, aliases and the closing of every area.
#pragma once
#include <cstdint>

// Loads field `name` of area `area` (255: the current area) into the value
// register: false before the areas are first used, for an area without a
// table and for a name the table has no field of. The area's FieldGet does
// the reading.
bool fld_fetch(const char* name, uint8_t area);
// The type letter of field `name` of area `area` (255: the current area),
// 'M' for a memo field; 0 where fld_fetch finds no field.
char fld_type(const char* name, uint8_t area);
// Closes every open area (slot 4 of each) and makes area 1 current: CLEAR
// ALL and the end of the run.
void areas_close_all();
// Installs the field hooks of the virtual machine.
void areas_install_hooks();
