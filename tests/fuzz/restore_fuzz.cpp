// libFuzzer target: RESTORE on damaged memory-variable files. Each input is
// written to a file and restored into a run that holds a variable of its
// own; the run must end with the file restored or refused with one of the
// codes of a malformed file, never in a crash, and a refused file leaves
// the run's own variable as it was.
//
// The first byte chooses the command: bit 0 the extended RESTORE (the
// oldest layout without a signature), bit 1 ADDITIVE, bit 2 PUBLIC; the
// rest of the input is the file.
#include <unistd.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/core/le_bytes.h"
#include "vm/array_values.h"
#include "vm/memory_files.h"
#include "vm/variable_scopes.h"
#include "vm/variable_store.h"
#include "fuzz_vm.h"
#include "scratch_dir.h"

namespace {

using fuzzvm::check;

const std::string& file_stem() {
  static std::string* stem = [] {
    return new std::string(fuzzscratch::dir("files") + "/f");
  }();
  return *stem;
}

bool write_file(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// Every restored variable is whole: arrays of their element count.
void check_variables() {
  VarInfo v;
  for (bool more = var_first(&v); more; more = var_next(&v)) {
    check(std::strlen(v.name) <= kStoredNameLength);
    StoredValue* value = &var_symvalue(v.id)->value;
    if (value->type != kTypeArray) continue;
    check(value->array != nullptr && value->array->count == uint32_t(value->length));
    check(value->array->dims >= 1 && value->array->dims <= kArrayMaxDims);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string name = file_stem();
  if (!write_file(name + ".mem", data + 1, size - 1)) std::abort();
  fuzzvm::open_vm();
  uint32_t keep = var_lookup("KEEP");
  StoredValue* own = var_symcell(keep, kTagLogical, 1);
  own->logical = 1;

  // The file's name as a text item.
  std::vector<uint8_t> fileItem(name.size() + 2, 0);
  fileItem[0] = kTagText;
  std::memcpy(fileItem.data() + 1, name.c_str(), name.size() + 1);
  VmWord words[3] = {VmWord(data[0] & 2 ? 1 : 0), VmWord(data[0] & 4 ? 1 : 0), item_word(fileItem.data())};
  if (setjmp(fuzzvm::end_of_run()) == 0) {
    if ((data[0] & 1) != 0)
      cmd_restore(words);
    else
      cmd_restore_(words);
    check_variables();
  } else {
    check(fuzzvm::page_error_in({"R0059", "R0017", "R0094", "R0097"}));
    // A refused file changed nothing.
    if (fuzzvm::page_error_in({"R0059", "R0017"})) {
      VarCell* cell = var_symvalue(keep);
      check(cell != nullptr && cell->value.type == kTagLogical && cell->value.logical == 1);
    }
  }
  fuzzvm::close_vm();
  return 0;
}
