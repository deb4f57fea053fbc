// The built-in DBF engine: its table of AreaMethods.
#pragma once

struct AreaMethods;

// The engine's table: every slot is built.
const AreaMethods& dbf_methods();
// The engine's state of a new run: no read-ahead buffer, no memo read
// last, no engine lock counted. The memory of the last run went with its
// arena.
void dbf_reset();
