// Modules of tiny sources, byte for byte. The expected files are written out
// field by field from the module and code-object formats (every offset and
// count worked out by hand), not produced by any code of the compiler.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tests/compiler/zeporb_run.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Writer {
  Bytes b;
  Writer& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Writer& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  Writer& text(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Writer& cstr(const std::string& s) { return text(s).u8(0); }
  Writer& bytes(std::initializer_list<uint8_t> v) {
    b.insert(b.end(), v);
    return *this;
  }
  Writer& zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
};

// The 163-byte module header of a finished module.
void module_header(Writer& w, uint32_t table, uint32_t procs, uint32_t names, uint32_t extern_table,
                   uint32_t externs, uint32_t extern_pool, uint32_t extern_pool_size) {
  w.u8('r')
      .text("\r\nOrb Virtual Machine Code Module.\r\n")
      .text("Compiled by zeporb for the web runtime. All rights reserved.       ")
      .text("\r\n")
      .u8(0x1A)
      .u8(0)
      .bytes({0xC8, 0x65, 0x57})
      .u8(2)
      .zeros(23)
      .u32(table).u32(procs).u32(names).u32(extern_table).u32(externs).u32(extern_pool)
      .u32(extern_pool_size);
}

// A code object's 69-byte header: name, run-once and source-name offsets in
// the data area, the line, then the size and the layout of the body.
void object_header(Writer& w, uint32_t name, uint32_t run_once, uint32_t source, uint32_t line,
                   uint32_t size, uint32_t code, uint32_t data_offset, uint32_t reloc_offset,
                   uint32_t relocs, uint32_t extern_offset, uint32_t externs, uint32_t varref_offset,
                   uint32_t varrefs, uint32_t pool_offset) {
  w.u8(131).u32(name).u32(run_once).u32(0).u32(0).u32(source).u32(line).u32(size).u32(code).u32(0)
      .u32(data_offset).u32(reloc_offset).u32(relocs).u32(extern_offset).u32(externs)
      .u32(varref_offset).u32(varrefs).u32(pool_offset);
}

Bytes compile(const std::string& name, const std::string& source) {
  TempDir dir;
  zeporbrun::touch(dir.file(name + ".prg"), source);
  auto r = zeporbrun::run_zeporb(dir.path(), {name + ".prg", "-o.", "run.out"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("run.out")), zeporbrun::M + "\n\n");
  std::string bytes = read_file(dir.file(name + ".orbsp"));
  return Bytes(bytes.begin(), bytes.end());
}

TEST(GoldenModules, AnAssignment) {
  Writer w;
  // Image at 163: 69 + 40 bytes. Table at 272, name pool "G1" (3 bytes),
  // extern offsets at 287 (the procedure's own name is entered first), the
  // extern pool at 291, 3 bytes: 294 bytes in all.
  module_header(w, 272, 1, 3, 287, 1, 291, 3);
  // Code 14; data 16 at 14; one relocation at 30; no externs; one variable
  // reference at 34; pool of 2 at 38: size 40.
  object_header(w, 0, 3, 4, 1, 40, 14, 14, 30, 1, 34, 0, 34, 1, 38);
  w.bytes({71, 1})                  // LINE8 1
      .bytes({21}).u32(11)          // LDV_KXRPN the reference to X
      .bytes({15}).u32(1)           // LDI_KXRPN 1
      .bytes({57})                  // ASSGNR_KXRPN
      .bytes({9});                  // RET
  w.cstr("G1").u8(0).cstr("g1.prg")  // name at 0, run-once flag at 3, source name at 4
      .u8(12).u32(0);                // 11: variable reference, name at pool offset 0
  w.u32(3);                          // relocation: the LDV operand
  w.u32(11);                         // variable reference: the constant at 11
  w.cstr("X");
  w.u32(0).u32(163).u32(109).cstr("G1");  // table entry, name pool
  w.u32(0).cstr("G1");                    // extern offsets, pool
  ASSERT_EQ(w.b.size(), 294u);
  EXPECT_EQ(compile("g1", "<%x=1%>"), w.b);
}

TEST(GoldenModules, ACallOfAUserFunction) {
  Writer w;
  // Image at 163: 69 + 60. Table at 292, names 3; externs G2 F KXPSDVECALL
  // POP_KXRPN: offsets at 307, pool at 323, 3 + 2 + 12 + 10 = 27 bytes.
  module_header(w, 292, 1, 3, 307, 4, 323, 27);
  // Code 30; data 14 at 30; one relocation at 44; three externs at 48; no
  // variable references at 60; empty pool at 60: size 60.
  object_header(w, 0, 3, 4, 1, 60, 30, 30, 44, 1, 48, 3, 60, 0, 60);
  w.bytes({71, 1})           // LINE8 1
      .bytes({2}).u32(11)    // PUSHDA the constant 1: the argument
      .bytes({0}).u32(1)     // PUSHW 1: the CallFlags word, one argument
      .bytes({5}).u32(1)     // PUSHRTN F
      .bytes({10}).u32(2)    // CALLV KXPSDVECALL: a user function in the swap call mode
      .bytes({4, 8})         // DROP 8: two words
      .bytes({3}).u32(3)     // CALLEXT POP_KXRPN: the result is not used
      .bytes({9});           // RET
  w.cstr("G2").u8(0).cstr("g2.prg").u8(2).bytes({1, 0});  // 11: the two-byte number 1
  w.u32(3);                                                // relocation
  w.u32(13).u32(18).u32(25);                               // extern operands
  w.u32(0).u32(163).u32(129).cstr("G2");
  w.u32(0).u32(3).u32(5).u32(17).cstr("G2").cstr("F").cstr("KXPSDVECALL").cstr("POP_KXRPN");
  ASSERT_EQ(w.b.size(), 350u);
  EXPECT_EQ(compile("g2", "<%f(1)%>"), w.b);
}

TEST(GoldenModules, AProcedureWithParameters) {
  Writer w;
  // Image at 163: 69 + 99. Table at 331, names 2 ("P"); externs P CMD_PARAM
  // POP_KXRPN: offsets at 345, pool at 357, 2 + 10 + 10 = 22 bytes.
  module_header(w, 331, 1, 2, 345, 3, 357, 22);
  // Code 43; data 20 at 43; four relocations at 63; two externs at 79; two
  // variable references at 87; pool "B" "A" at 95: size 99.
  object_header(w, 0, 2, 3, 1, 99, 43, 43, 63, 4, 79, 2, 87, 2, 95);
  w.bytes({71, 2})           // LINE8 2: the body's first line
      .bytes({2}).u32(10)    // PUSHDA the reference to B: the last parameter first
      .bytes({2}).u32(15)    // PUSHDA the reference to A
      .bytes({0}).u32(2)     // PUSHW 2: the CallFlags word
      .bytes({3}).u32(1)     // CALLEXT CMD_PARAM
      .bytes({4, 12})        // DROP 12: three words
      .bytes({71, 2})        // LINE8 2: b += a
      .bytes({21}).u32(10)   // LDV_KXRPN B (the same constant)
      .bytes({21}).u32(15)   // LDV_KXRPN A
      .bytes({49})           // CPADD_KXRPN
      .bytes({3}).u32(2)     // CALLEXT POP_KXRPN
      .bytes({9});           // RET
  w.cstr("P").u8(0).cstr("g3.prg").u8(12).u32(0).u8(12).u32(2);  // B at 10, A at 15
  w.u32(3).u32(8).u32(27).u32(32);  // relocations
  w.u32(18).u32(38);                // extern operands
  w.u32(10).u32(15);                // variable references
  w.cstr("B").cstr("A");
  w.u32(0).u32(163).u32(168).cstr("P");
  w.u32(0).u32(2).u32(12).cstr("P").cstr("CMD_PARAM").cstr("POP_KXRPN");
  ASSERT_EQ(w.b.size(), 379u);
  EXPECT_EQ(compile("g3", "<%PROCEDURE P(a,b)\nb += a%>"), w.b);
}

}  // namespace
