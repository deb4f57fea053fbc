// The built-in DBF engine: its table of AreaMethods.
#pragma once

struct AreaMethods;

// The engine's table. Init, Open, CreateFromArrays, Close, GoPhantom,
// CurrentOrder, SetOrderNumber, FieldGet, GotoRec, the flags, the unique
// violation, RecCount, RecNo, RecSize and CopyStructure are built; every
// other slot holds its stop-gap.
const AreaMethods& dbf_methods();
