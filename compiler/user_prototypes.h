// The prototypes that a source file declares for its own functions
// ("$PROTOTYPE" lines), for the one file being compiled.
//
// Up to 500 entries {flag, always 0; pool offset of the name; pool offset of
// the signature, 0 while none was given}, their names and signatures in a
// pool of 8072 bytes whose offset 0 holds the empty text. A declared
// signature also becomes a prototype row that calls of the name find
// (proto_add), after every built-in row.
#pragma once
#include <cstdint>

namespace compiler {

inline constexpr uint32_t kUserProtoEntries = 500;
inline constexpr uint32_t kUserProtoPool = 8072;
// A signature holds at most this many bytes with its NUL.
inline constexpr uint32_t kUserSignatureMax = 49;

// Empties the table and forgets the prototype rows it added (a file's start).
void proto_reset();
// The entry of the name, added when new; -1 when the table or the pool is
// full.
int proto_addname(const char* name);

enum class ProtoSig { kRecorded, kRedefined, kFull };
// Gives an entry its signature: kRedefined when it has another one already,
// kFull when the pool (or the prototype rows) cannot take it.
ProtoSig proto_setsig(int entry, const char* signature);
// The entry of a declared name, or -1; its signature (nullptr while none was
// given) and flag.
int proto_user(const char* name, const char** signature, uint8_t* flag);

}  // namespace compiler
