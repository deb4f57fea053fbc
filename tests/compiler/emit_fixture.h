// Test support for the code emitters: a build area of its own, a made-up
// extern table behind the routine-index callback, and the finished object
// as disassembly lines.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/core/build_area.h"
#include "compiler/core/emit.h"
#include "compiler/core/le_bytes.h"
#include "tests/tools/code_object_reader.h"
#include "tests/tools/disassembler.h"

namespace emitfix {

// The module's extern table as the routine-index callback fills it.
inline std::vector<std::string>& externs() {
  static std::vector<std::string> names;
  return names;
}

inline uint32_t routine_index(const char* name, uint8_t* call_kind) {
  *call_kind = 1;
  std::vector<std::string>& names = externs();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return uint32_t(i);
  names.push_back(name);
  return uint32_t(names.size() - 1);
}

inline uint32_t ext(const char* name) {
  uint8_t kind = 0;
  return routine_index(name, &kind);
}

// LOCAL variables of a procedure MAIN: L1 and L2.
inline const char* local_name(const char* name) {
  if (std::strcmp(name, "L1") == 0) return "@MAIN:L1";
  if (std::strcmp(name, "L2") == 0) return "@MAIN:L2";
  return nullptr;
}

inline int load_int(uint16_t value) {
  uint8_t bytes[2];
  le_put16(bytes, value);
  return cg_load(2, bytes, 2);
}

inline int load_logical(uint8_t value) { return cg_load(6, &value, 1); }

inline int load_text(uint8_t kind, const std::string& text) {
  return cg_load(kind, text.data(), uint32_t(text.size()));
}

inline int load_double(double d) {
  uint8_t bytes[8];
  std::memcpy(bytes, &d, 8);
  return cg_load(3, bytes, 8);
}

inline std::vector<uint8_t> finish() {
  uint32_t total = pb_finish();
  const uint8_t* p = pb_object();
  return std::vector<uint8_t>(p, p + total);
}

class Emit : public ::testing::Test {
 protected:
  static constexpr uint32_t kBufferSize = 20069;  // code 7000 bytes

  void SetUp() override {
    externs().clear();
    buffer_.assign(kBufferSize, 0xEE);
    ASSERT_EQ(pb_carve(buffer_.data(), kBufferSize, true), 0);
    cg_init(routine_index, local_name);
    cg_callmode(0);
  }

  // Finishes the object and reads it back through the format reader.
  testtools::CodeObjectImage object() {
    image_ = finish();
    testtools::CodeObjectImage o;
    std::string error;
    EXPECT_TRUE(testtools::read_code_object(image_.data(), image_.size(), &o, &error)) << error;
    EXPECT_TRUE(testtools::check_references(o, &error)) << error;
    return o;
  }

  // The finished object's code as disassembly lines.
  std::vector<std::string> lines(bool positions = true, bool offsets = true) {
    testtools::CodeObjectImage o = object();
    testtools::DisasmOptions options;
    options.extern_names = &externs();
    options.positions = positions;
    options.data_offsets = offsets;
    std::vector<std::string> out;
    std::string error;
    EXPECT_TRUE(testtools::disassemble(o, options, &out, &error)) << error;
    return out;
  }

  // Without positions and data offsets: what was written, not where.
  std::vector<std::string> ops() { return lines(false, false); }

  std::vector<uint8_t> buffer_;
  std::vector<uint8_t> image_;
};

using Lines = std::vector<std::string>;

}  // namespace emitfix
