// The check every code object passes before it runs: what it accepts, and
// each kind of damage it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/vm/assemble.h"
#include "tests/vm/vm_fixture.h"
#include "vm/code_check.h"

namespace {

using namespace vmtest;
using Op = VmOpcode;

class CodeCheck : public VmTest {};

// Positions inside the standard object, as code offsets.
struct Layout {
  uint32_t jumpOperand = 0;  // the JNE's rel operand
  uint32_t ldcOperand = 0;
  uint32_t callOperand = 0;
  uint32_t lastRet = 0;
  uint32_t separateCode = 0;  // the code of the block that keeps its own constants
};

// A procedure with every kind of operand, an embedded block and one that
// keeps its own constants.
std::vector<uint8_t> standard(Layout* at, std::vector<std::string>* externs) {
  Assembler inner("", "test.prg", 0);
  inner.text(Op::LDCX_KXRPN, "in block");
  inner.call("POP_KXRPN");
  inner.op(Op::RET);
  std::vector<uint8_t> embedded = inner.finish();
  Assembler own("", "test.prg", 0);
  own.text(Op::LDC_KXRPN, "own constant");
  own.call("POP_KXRPN");
  own.op(Op::RET);
  std::vector<uint8_t> separate = own.finish();

  Assembler a;
  Label skip = a.label();
  a.linesrc(3, "test.prg");
  a.u8(Op::LDL_KXRPN, 1);
  a.op(Op::CMPT_KXRPN);
  a.jump(Op::JNE, skip);
  at->jumpOperand = pb_codepos() - 4;
  a.line(4);
  a.text(Op::LDC_KXRPN, "a text");
  at->ldcOperand = pb_codepos() - 4;
  a.call("POP_KXRPN");
  at->callOperand = pb_codepos() - 4;
  a.block(embedded, 'A');
  at->separateCode = a.block(separate, 'C') + kObjHeaderSize;
  a.u8(Op::DROP, 8);
  double d = 2.5;
  a.constant(Op::LDF_KXRPN, 3, &d, 8);
  a.call("POP_KXRPN");
  a.constant(Op::LDV_KXRPN, 12, "NAME", 4);
  a.call("POP_KXRPN");
  a.bind(skip);
  at->lastRet = pb_codepos();
  a.op(Op::RET);
  *externs = a.externs();
  return a.finish();
}

class Damage : public CodeCheck {
 protected:
  void SetUp() override {
    CodeCheck::SetUp();
    image_ = standard(&at_, &externs_);
  }
  // Whether the object still passes after `change` was applied to a copy.
  std::string Refusal(const std::function<void(std::vector<uint8_t>&, uint8_t* code, CodeObjectHeader&)>& change) {
    std::vector<uint8_t> copy = image_;
    CodeObjectHeader h = obj_read_header(copy.data());
    change(copy, copy.data() + kObjHeaderSize, h);
    const char* why = nullptr;
    CodeLimits limits{uint32_t(externs_.size())};
    if (code_verify(copy.data(), uint32_t(copy.size()), limits, &why)) return "";
    return why;
  }
  static void rewrite(std::vector<uint8_t>& copy, const CodeObjectHeader& h) { obj_write_header(copy.data(), h); }

  std::vector<uint8_t> image_;
  Layout at_;
  std::vector<std::string> externs_;
};

TEST_F(Damage, TheStandardObjectPassesAndRuns) {
  EXPECT_EQ(Refusal([](auto&, uint8_t*, auto&) {}), "");
  ASSERT_TRUE(Runs(link(image_, externs_)));
  EXPECT_EQ(rpn_height(), 0);
}

TEST_F(Damage, NativeAndUnknownKindsAreRefused) {
  for (uint8_t kind : {kObjNativeBlock, kObjNativeRoutine}) {
    EXPECT_EQ(Refusal([kind](auto& copy, uint8_t*, auto&) { copy[0] = kind; }), "native code") << int(kind);
  }
  EXPECT_EQ(Refusal([](auto& copy, uint8_t*, auto&) { copy[0] = 7; }), "unknown object kind");
  for (uint8_t kind : {kObjBlock, kObjRoutine, kObjMacro})
    EXPECT_EQ(Refusal([kind](auto& copy, uint8_t*, auto&) { copy[0] = kind; }), "") << int(kind);
}

TEST_F(Damage, JumpsMustLandOnAnInstructionOfTheSameCode) {
  struct Case {
    int32_t delta;  // added to the jump distance
    const char* why;
  } cases[] = {
      {1, "jump target is no instruction"},       // into the middle of an instruction
      {1000000, "jump target is no instruction"}, // past the code
      {-1000000, "jump target is no instruction"},
      {0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Refusal([&](auto&, uint8_t* code, auto&) {
                le_put32(code + at_.jumpOperand, le_get32(code + at_.jumpOperand) + uint32_t(c.delta));
              }),
              c.why)
        << c.delta;
  }
  // Into the code of an inline block.
  EXPECT_EQ(Refusal([&](auto&, uint8_t* code, auto&) {
              uint32_t blockCode = at_.callOperand + 4 + 5 + kObjHeaderSize;
              le_put32(code + at_.jumpOperand, blockCode - (at_.jumpOperand + 4));
            }),
            "jump target is no instruction");
}

TEST_F(Damage, HeaderAndListOffsetsMustDescribeTheObject) {
  EXPECT_EQ(Refusal([](auto& copy, uint8_t*, auto& h) {
              h.reloc_offset += 4;
              rewrite(copy, h);
            }),
            "header sizes or list offsets inconsistent");
  EXPECT_EQ(Refusal([](auto& copy, uint8_t*, auto& h) {
              h.extern_count = 0x40000000;
              rewrite(copy, h);
            }),
            "header sizes or list offsets inconsistent");
  EXPECT_EQ(Refusal([](auto& copy, uint8_t*, auto& h) {
              h.size += 16;
              h.pool_offset += 16;
              h.varref_offset += 16;
              h.extern_offset += 16;
              h.reloc_offset += 16;
              h.data_offset += 16;
              h.source_length += 16;
              rewrite(copy, h);
            }),
            "object larger than its bytes");
  EXPECT_EQ(Refusal([](auto& copy, uint8_t*, auto&) { copy.resize(40); }), "shorter than its header");
}

TEST_F(Damage, ListEntriesMustNameTheirOperands) {
  EXPECT_EQ(Refusal([](auto&, uint8_t* code, auto& h) {
              le_put32(code + h.reloc_offset, le_get32(code + h.reloc_offset) + 1);
            }),
            "relocation entry names no data operand");
  EXPECT_EQ(Refusal([](auto&, uint8_t* code, auto& h) { le_put32(code + h.extern_offset, 0); }),
            "extern entry names no extern operand");
  // An extern operand the list does not hold would run with its name index.
  EXPECT_EQ(Refusal([&](auto& copy, uint8_t*, auto& h) {
              h.extern_count -= 1;
              h.varref_offset -= 4;
              uint8_t* code = copy.data() + kObjHeaderSize;
              std::vector<uint8_t> rest(code + h.varref_offset + 4, copy.data() + copy.size());
              std::copy(rest.begin(), rest.end(), code + h.varref_offset);
              copy.resize(copy.size() - 4);
              h.pool_offset -= 4;
              h.size -= 4;
              rewrite(copy, h);
            }),
            "extern operand missing from the extern list");
  EXPECT_EQ(Refusal([](auto&, uint8_t* code, auto& h) { le_put32(code + h.varref_offset, 0); }),
            "variable-reference entry names no reference");
}

TEST_F(Damage, OperandsMustNameWhatTheirInstructionReads) {
  EXPECT_EQ(Refusal([&](auto&, uint8_t* code, auto&) { le_put32(code + at_.ldcOperand, 0x7FFFFFFF); }),
            "data operand names no fitting constant");
  // LDC of the counted text that the embedded block loads.
  EXPECT_EQ(Refusal([&](auto&, uint8_t* code, auto& h) {
              const uint8_t* data = code + h.data_offset;
              uint32_t length = h.reloc_offset - h.data_offset;
              for (uint32_t i = 0; i + 1 < length; ++i)
                if (data[i] == kTagCounted && data[i + 1] == 8) le_put32(code + at_.ldcOperand, i);
            }),
            "data operand names no fitting constant");
  EXPECT_EQ(Refusal([&](auto&, uint8_t* code, auto&) { le_put32(code + at_.callOperand, 99); }),
            "extern operand names no routine");
  EXPECT_EQ(Refusal([&](auto&, uint8_t* code, auto&) { code[at_.callOperand - 1] = uint8_t(Op::CALLMOD); }),
            "instruction that only linking writes");
  // Linking a pointer to a module routine rewrites the CALLV after it.
  EXPECT_EQ(Refusal([&](auto&, uint8_t* code, auto&) { code[at_.callOperand - 1] = uint8_t(Op::PUSHRTN); }),
            "routine pointer not followed by its call");
}

// The run sets the run-once flag before it binds the names: a flag inside
// a constant, or a text, would change what the check passed.
TEST_F(Damage, TheRunOnceFlagIsAByteOfItsOwn) {
  ASSERT_NE(obj_read_header(image_.data()).run_once, kObjNone);
  auto flag_at = [&](const std::function<uint32_t(const uint8_t* data, uint8_t* code, const CodeObjectHeader&)>& where) {
    return Refusal([&](auto& copy, uint8_t* code, auto& h) {
      h.run_once = where(code + h.data_offset, code, h);
      rewrite(copy, h);
    });
  };
  const std::string refused = "run-once flag inside what the code reads";
  // The last byte of the name-pool offset that the variable reference holds.
  EXPECT_EQ(flag_at([](const uint8_t*, uint8_t* code, const CodeObjectHeader& h) {
              return le_get32(code + h.varref_offset) + 4;
            }),
            refused);
  // Inside the text that LDC loads, and inside the one the embedded block loads.
  EXPECT_EQ(flag_at([&](const uint8_t*, uint8_t* code, const CodeObjectHeader&) {
              return le_get32(code + at_.ldcOperand) + 1;
            }),
            refused);
  EXPECT_EQ(flag_at([](const uint8_t* data, uint8_t*, const CodeObjectHeader& h) {
              uint32_t length = h.reloc_offset - h.data_offset;
              for (uint32_t i = 0; i + 1 < length; ++i)
                if (data[i] == kTagCounted && data[i + 1] == 8) return i + 3;
              return 0u;
            }),
            refused);
  // The NUL that ends the object's name.
  EXPECT_EQ(flag_at([](const uint8_t* data, uint8_t*, const CodeObjectHeader& h) {
              return h.name + uint32_t(std::strlen(reinterpret_cast<const char*>(data + h.name)));
            }),
            refused);
}

TEST_F(Damage, CodeMustNotRunOffItsEnd) {
  EXPECT_EQ(Refusal([&](auto&, uint8_t* code, auto&) { code[at_.lastRet] = uint8_t(Op::ADD_KXRPN); }),
            "code runs off its end");
  // A trap at the end never runs on.
  EXPECT_EQ(Refusal([&](auto&, uint8_t* code, auto&) { code[at_.lastRet] = 82; }), "");
  Assembler a;
  a.op(Op::RET);
  a.raw(uint8_t(Op::LDI_KXRPN));
  a.raw(1);
  std::vector<uint8_t> cut = a.finish();
  const char* why = nullptr;
  EXPECT_FALSE(code_verify(cut.data(), uint32_t(cut.size()), CodeLimits{0}, &why));
  EXPECT_STREQ(why, "instruction runs past the code");
}

TEST_F(Damage, InlineBlocksAreCheckedWithTheirObject) {
  uint32_t nested = at_.callOperand + 4 + 5;  // the embedded block's header
  EXPECT_EQ(Refusal([&](auto&, uint8_t* code, auto&) { code[nested] = kObjNativeBlock; }), "native code");
  EXPECT_EQ(Refusal([&](auto&, uint8_t* code, auto&) { code[nested] = 7; }), "unknown object kind");
  EXPECT_EQ(Refusal([&](auto&, uint8_t* code, auto&) {
              le_put32(code + nested - 4, le_get32(code + nested - 4) + 100000);
            }),
            "inline block runs past the code");
}

// A block that keeps its own constants relocates its own data operands:
// they are none of the object around it.
TEST_F(Damage, TheOuterRelocationsDoNotNameTheOperandsOfABlockWithItsOwnConstants) {
  uint32_t ldcOperand = at_.separateCode + 1;  // LDC "own constant"
  EXPECT_EQ(Refusal([&](auto&, uint8_t* code, auto& h) { le_put32(code + h.reloc_offset, ldcOperand); }),
            "relocation entry names no data operand");
}

TEST_F(Damage, ARefusedObjectIsError87) {
  std::vector<uint8_t> copy = image_;
  copy[0] = kObjNativeRoutine;
  uint8_t path[] = {kTagText, 'l', 'i', 'b', '.', 'o', 'r', 'b', 0};
  EXPECT_EQ(Ends([&] { code_require(copy.data(), uint32_t(copy.size()), CodeLimits{8}, path); }),
            "ERROR R0087: Corrupt .ORB file structure: lib.orb");
}

}  // namespace

// The operand of a parameter or name load is not read, so code that has no
// data area of its own and no enclosing one may still hold it: the check
// passes it like any other operand that reads nothing.
TEST_F(CodeCheck, AnUnreadDataOperandNeedsNoDataArea) {
  for (Op op : {Op::LDP_KXRPN, Op::LDN_KXRPN, Op::LDNL_KXRPN}) {
    Assembler a("", "test.prg", 0);
    a.imm(op, 0);
    a.op(Op::RET);
    std::vector<uint8_t> image = a.finish();
    CodeObjectHeader h = obj_read_header(image.data());
    h.name = h.run_once = h.source_name = h.line = kObjNone;
    h.data_offset = h.reloc_offset = h.extern_offset = h.varref_offset = h.pool_offset = kObjNone;
    h.reloc_count = h.extern_count = h.varref_count = 0;
    h.size = h.code_length + h.source_length;
    obj_write_header(image.data(), h);
    image.resize(kObjHeaderSize + h.size);
    const char* why = nullptr;
    EXPECT_TRUE(code_verify(image.data(), uint32_t(image.size()), CodeLimits{0}, &why)) << int(op) << ": " << why;
  }
}
