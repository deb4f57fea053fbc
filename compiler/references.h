// References: what statements assign to, loop over, declare or replace: a
// variable, a field of a work area, an array element, or a name built at run
// time by a macro. Each is compiled into a small code object of its own that
// pushes the reference, so that the caller can append it to the procedure
// (assignments, FOR), keep it (command slots) or insert it several times.
#pragma once
#include <cstdint>

namespace compiler {

// What a reference may be (bits of the mode).
inline constexpr int kRefPlain = 1;    // a plain variable name
inline constexpr int kRefElement = 2;  // an array element, name[...]
inline constexpr int kRefField = 4;    // alias->field or alias.field
// The modes the statements use; bit 8 has no effect.
inline constexpr int kRefTarget = 11;  // assignments, LOCAL, PRIVATE, STORE ...
inline constexpr int kRefName = 9;     // FOR, PARAMETERS, RELEASE
inline constexpr int kRefFields = 5;   // REPLACE, SORT, COPY ... field lists
inline constexpr int kRefArray = 2;    // DECLARE
// An M-> or MEMVAR-> (or M. / MEMVAR.) before the reference is skipped
// first: the reference is then the plain variable after it.
inline constexpr int kRefSkipMemvar = 16;

// Results of ref_compile.
inline constexpr int kRefDone = 0;
inline constexpr int kRefSyntax = 1;  // reported (1002, 2004, or an expression error)
inline constexpr int kRefTooBig = 2;  // reported (1005)

// Compiles the reference that starts at the current token into the scratch
// area and reports its failures. With push_after, `TOSTKA_KXRPN` follows, so
// that the reference is handed to a command routine as an argument. *size is
// the scratch object's total size (0 on failure); the object is at
// ref_object() until the next ref_compile. The build area and the emitters'
// state are as they were. The current token afterwards is the first one
// after the reference.
int ref_compile(bool push_after, uint32_t* size, int mode);
const uint8_t* ref_object();

// Appends the scratch object's code (with its constants and routine names)
// to the code being built; false after the fatal "procedure or function too
// big".
bool ref_append();

}  // namespace compiler
