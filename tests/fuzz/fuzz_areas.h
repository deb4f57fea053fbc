// The work areas of a fuzz target: its files, and a run of the virtual machine with the areas, the macro compiler and the code-block registry ready, closed again after each input.
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "compiler/core/extern_table.h"
#include "data/areas/area_table.h"
#include "data/areas/dbtype_table.h"
#include "data/areas/field_hooks.h"
#include "data/dbf/dbf_table.h"
#include "fuzz_vm.h"
#include "vm/code_blocks.h"
#include "vm/run_wiring.h"
#include "vm/set_settings.h"

namespace fuzzareas {

inline void write_bytes(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

// A run whose SET DEFAULT is the directory.
inline void open_run(const std::string& dir) {
  fuzzvm::open_vm();
  run_wire_services();
  cob_open();
  set_settings_reset(set_settings());
  set_settings().defaultDir = dir.c_str();
  set_settings_install_search();
  areas_reset();
  dbtypes_reset();
  areas_install_hooks();
}

inline void close_run() {
  for (int i = 0; i < kWorkAreas; ++i)
    if (area_at(uint8_t(i)) != nullptr) dbf_close(uint8_t(i));
  areas_reset();
  ext_init(nullptr, 0, nullptr, 0);
  fuzzvm::close_vm();
}

}  // namespace fuzzareas
