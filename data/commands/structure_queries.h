// The query functions of a work area's structure and conditions: its fields, the value a name gives, its filter and its relations.
//
// Each takes an optional area argument (query_args.h) and pushes one result;
// an area without a table gives the function's "no table" result.
#pragma once
#include "vm/call_convention.h"

// FIELD(n [, area]), FIELDNAME(n [, area]) -> C: the name of field n; ""
// for n outside 1 to the field count, and for no table.
VmWord fn_field(const VmWord* words);
// FCOUNT([area]) -> N: the number of fields; 0 for no table.
VmWord fn_fcount(const VmWord* words);
// FIELDCONT(cName [, area]) -> any: the value of the field or variable the
// text names ("name", "alias->name", "alias.name", "M->name", "M.name";
// no name: error 4 with the text). For a plain name the area text makes it
// a field of that area ("M": a memory variable). Nothing of that name:
// error 4; NIL gives .F.; values of other types (arrays, NULL): error 28.
VmWord fn_fieldcont(const VmWord* words);
// DBFILTER([area]) -> C: the source text of the filter's block.
VmWord fn_dbfilter(const VmWord* words);
// DBRELATION([n] [, area]) -> C: the source text of relation n's key
// (default 1); "" beyond the relations. DBRSELECT([n] [, area]) -> N: the
// number of relation n's child area; 0 beyond them.
VmWord fn_dbrelation(const VmWord* words);
VmWord fn_dbrselect(const VmWord* words);
