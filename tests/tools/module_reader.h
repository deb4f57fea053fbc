// Reads a module file the way the loader sees it, checking every count and
// offset, and prints it readably.
//
// Written from the stored format alone (it shares no code with the writer):
// a 163-byte little-endian header, the procedure images from byte 163 on in
// table order, the procedure table (12 bytes each) with its name pool, the
// extern offsets and the extern-name pool, and nothing after it. A damaged
// module is reported with what is wrong, never read past its end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/tools/code_object_reader.h"

namespace testtools {

struct ModuleProcedure {
  std::string name;          // from the procedure-name pool
  uint32_t name_offset = 0;  // in that pool
  uint32_t offset = 0;       // file offset of the image
  uint32_t size = 0;         // image size
  CodeObjectImage object;
};

struct ModuleImage {
  uint64_t file_size = 0;
  uint8_t kind = 0;  // 'o' while written, 'r' when finished
  std::string text;  // header bytes 1-105
  uint8_t target = 0;
  uint32_t table_offset = 0, proc_count = 0, name_pool_size = 0;
  uint32_t extern_offset = 0, extern_count = 0, extern_pool_offset = 0, extern_pool_size = 0;
  std::vector<ModuleProcedure> procedures;
  std::vector<std::string> externs;  // by extern index

  const ModuleProcedure* find(const std::string& name) const;
};

// Reads and checks a module: the header's fixed bytes, the layout of the
// sections, every table entry, every image (header, areas, lists) and every
// extern operand against the extern table.
bool read_module(const std::vector<uint8_t>& bytes, ModuleImage* out, std::string* error);
bool read_module_file(const std::string& path, ModuleImage* out, std::string* error);

// The module as text: the header's fields, each procedure with its object's
// fields, constants, lists and code bytes, and the extern names.
std::string describe_module(const ModuleImage& module);

}  // namespace testtools
