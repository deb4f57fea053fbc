// The table of database types: which engine serves USE and CREATE, and the SET DBTYPE and DEFINE DBTYPE command behind it.
//
// Twenty rows of a type name and the driver library file that serves it,
// four of them preset; the current row is -1 while the built-in DBF engine,
// which has no row and is named "ORB", serves the areas. Rows and the
// current type last for the run.
#pragma once
#include <cstddef>
#include <cstdint>

#include "vm/call_convention.h"

struct AreaMethods;

inline constexpr int kDbTypeRows = 20;
inline constexpr size_t kDbTypeNameSize = 100;
inline constexpr size_t kDriverFileSize = 250;
inline constexpr int kBuiltinEngine = -1;

struct DbTypeEntry {
  char typeName[kDbTypeNameSize];    // upper case
  char driverFile[kDriverFileSize];
};

struct DbTypeTable {
  DbTypeEntry rows[kDbTypeRows];
  int count;
  int current;  // a row, or kBuiltinEngine
};

inline constexpr DbTypeEntry kPresetDbTypes[] = {
    {"FOXPRO", "zeptbweld-cdx"},
    {"DBASE", "zeptbweld-mdx"},
    {"CLIPPER", "zeptbweld-ntx"},
    {"ODBC", "zepodbcweld"},
};

// The process-wide table.
DbTypeTable& dbtypes();
// The table of a new run: the preset rows, the built-in engine current.
void dbtypes_reset();

// The engine of USE and CREATE for a type name (a text item; absent or
// empty: the current type).
struct EngineChoice {
  const char* driverFile;  // "" for the built-in engine
  const AreaMethods* methods;
};
// A named type must have a row (else run-time error 4 with the item) and
// selects the driver adapter with that row's file; no name selects the
// current row the same way, or the built-in engine when none is current.
EngineChoice dbtype_engine(const uint8_t* typeName);

// CMD_STDBTYPE (select name, define name, driver file): with a define name,
// DEFINE DBTYPE replaces the row of that name or adds one (the 21st: error 2
// "Too Many DBTYPES"), leaving the current type; otherwise SET DBTYPE TO
// makes the named row current and loads its driver at once (an empty name:
// the built-in engine; an unknown one: error 4). Names of 100 characters or
// more, select names over 98 and driver files over 248: error 4.
VmWord cmd_stdbtype(const VmWord* words);
// DBTYPE([cWhat]) -> C: the current type's name ("ORB" for the built-in
// engine), or with "DRIVER" its driver file ("" for the built-in engine);
// "TYPE" is the default. Another word, or one over 100 characters: error 4.
VmWord dbtype(const VmWord* words);
