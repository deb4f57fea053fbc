// The per-file table of user prototypes.
#include "compiler/user_prototypes.h"

#include <cstring>

#include "compiler/core/prototypes.h"

namespace compiler {
namespace {

// Keeps the names and signatures declared in one source file as offsets into a shared character
// pool. A name is entered first, then its signature is set by entry index, which also adds a row
// to the general prototype table. Offset 0 means "none", so real texts start at 1.
struct UserProto {
  uint8_t flag = 0;
  uint32_t name = 0;
  uint32_t signature = 0;
};

struct UserProtoTable {
  UserProto entries[kUserProtoEntries];
  uint32_t count = 0;
  char pool[kUserProtoPool] = {};
  uint32_t used = 1;  // offset 0 is the empty text
};

UserProtoTable T;

// Copies a text into the pool; its offset, or 0 when it does not fit.
uint32_t pool_put(const char* text) {
  // The NUL is counted: in an empty table "ABS" takes 4 bytes, gets offset 1 and moves the used
  // mark to 5.
  size_t n = std::strlen(text) + 1;
  if (T.used + n > kUserProtoPool) return 0;
  std::memcpy(T.pool + T.used, text, n);
  T.used += uint32_t(n);
  return T.used - uint32_t(n);
}

}  // namespace

void proto_reset() {
  T.count = 0;
  T.used = 1;
  T.pool[0] = 0;
  proto_clear_added();
}

int proto_addname(const char* name) {
  const char* signature = nullptr;
  uint8_t flag = 0;
  int found = proto_user(name, &signature, &flag);
  if (found >= 0) return found;
  if (T.count >= kUserProtoEntries) return -1;
  uint32_t at = pool_put(name);
  if (at == 0) return -1;
  T.entries[T.count] = UserProto{0, at, 0};
  return int(T.count++);
}

ProtoSig proto_setsig(int entry, const char* signature) {
  UserProto& e = T.entries[entry];
  // Repeating the same signature is accepted and adds no second row; only a different text is a
  // redefinition.
  if (e.signature != 0)
    return std::strcmp(T.pool + e.signature, signature) == 0 ? ProtoSig::kRecorded : ProtoSig::kRedefined;
  uint32_t at = pool_put(signature);
  if (at == 0) return ProtoSig::kFull;
  // The row is given pointers into the static pool, so proto_reset drops the added rows when it
  // reuses the pool.
  ProtoEntry row{nullptr, T.pool + e.name, T.pool + at, kUserFunctionFlags};
  if (proto_add(row) < 0) return ProtoSig::kFull;
  e.signature = at;
  return ProtoSig::kRecorded;
}

int proto_user(const char* name, const char** signature, uint8_t* flag) {
  for (uint32_t i = 0; i < T.count; ++i) {
    if (std::strcmp(T.pool + T.entries[i].name, name) != 0) continue;
    *signature = T.entries[i].signature != 0 ? T.pool + T.entries[i].signature : nullptr;
    *flag = T.entries[i].flag;
    return int(i);
  }
  return -1;
}

}  // namespace compiler
