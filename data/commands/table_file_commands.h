// The commands that rewrite or create whole table files: ZAP, PACK, COPY STRUCTURE [EXTENDED], CREATE and CREATE FROM.
//
// Each reaches its table through the area's AreaMethods, CREATE through the
// engine the DBTYPE rows choose. ZAP needs the table to itself: open
// exclusive, or, in shared use, under the program's FLOCK; PACK needs it
// opened EXCLUSIVE.
#pragma once
#include "vm/call_convention.h"

// () ZAP of the current area.
VmWord cmd_zap(const VmWord* words);
// (designator, keep flag): PACK keeping its backup unless the flag is .F.,
// and the default PACK, deleting it unless the flag is .T.
VmWord cmd_pack(const VmWord* words);
VmWord cmd_pack_(const VmWord* words);
// (CallFlags, file, designator, field references) COPY STRUCTURE
VmWord cmd_copystru(const VmWord* words);
// (file, designator) COPY STRUCTURE EXTENDED
VmWord cmd_copystrux(const VmWord* words);
// (file, type name) CREATE: an empty structure table, left open in the
// current area.
VmWord cmd_createx(const VmWord* words);
// (file, structure file, type name) CREATE FROM
VmWord cmd_createf(const VmWord* words);
