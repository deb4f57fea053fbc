// Extension libraries in process: the deferred call forms linked to library functions, the registry's kinds
// and stale calls, and the ParamApi's argument core where no page reaches it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assemble.h"
#include "compiler/core/code_object.h"
#include "support/test_support.h"
#include "support/value_items.h"
#include "vm/extension_calls.h"
#include "vm/extension_registry.h"
#include "vm/operand_access.h"
#include "vm/param_api.h"
#include "vm/routine_linking.h"
#include "vm/stack_results.h"
#include "vm_fixture.h"
#include "vm/xlib_object.h"

namespace {

using namespace vmtest;
using Op = VmOpcode;

const std::string kProbe = std::string(ZEP_TEST_LIBRARY_DIR) + "/extension_probe.so";

// A function library as a driver carries one: counts its init and term,
// answers TWICE and READ; READ hands back the number of its first argument.
class Counting final : public XlibObject {
 public:
  int inits = 0;
  int terms = 0;
  void init() noexcept override { ++inits; }
  void term() noexcept override { ++terms; }
  int lookup(const char* name) noexcept override {
    if (std::string(name) == "TWICE") return 0;
    if (std::string(name) == "READ") return 7;
    return -1;
  }
  void call(int id) noexcept override {
    if (id == 7) paramApi->returnDouble(paramApi->number(1, 0));
    if (id == 0) paramApi->returnInt(2 * paramApi->integer(1, 0));
  }
};

class ExtensionLibraries : public VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    // Runs end inside the extensions' calls of the parameter interface.
    EndByJump();
    dfr_reset();
    VmLinkHooks hooks = {};
    hooks.resolve = lnk_resolve;
    hooks.xlib_stub = xlib_stub;
    vm_set_link_hooks(hooks);
  }
  void TearDown() override {
    xlib_freeall();
    VmTest::TearDown();
  }

  // LOADOEDLL of the probe: its number.
  double load_probe() {
    VmWord words[2] = {item_word(values_.text(kProbe))};
    loadoedll(words);
    double n = rpn_top()->number.real;
    rpn_pop();
    return n;
  }

  // A procedure calling `name` with no arguments in the deferred form of
  // `form` (78 or 80), leaving the result on the value stack.
  uint8_t* deferred(VmOpcode form, const char* name) {
    register_routine("PLACEHOLDER", record);
    Assembler a;
    if (form == Op::DEFCALL) a.imm(Op::PUSHW, 0);
    a.ext(form == Op::DEFCALL ? Op::CALLEXT : Op::PUSHDESC, "PLACEHOLDER");
    a.u8(Op::DROP, 4);
    a.op(Op::RET);
    uint8_t* object = link(a);
    uint8_t* code = object + kObjHeaderSize;
    size_t at = form == Op::DEFCALL ? 5 : 0;
    code[at] = uint8_t(form);
    le_put32(code + at + 1, dfr_add(name));
    return object;
  }

  Values values_;
  // The probe notes its calls in the current directory.
  TempDir dir_;
  InDirectory in_{dir_.path()};
};

TEST_F(ExtensionLibraries, ADeferredCallOfALibraryFunctionBecomesAnExtensionCall) {
  ASSERT_GT(load_probe(), 0);
  uint8_t* object = deferred(Op::DEFCALL, "XHELLO");
  ASSERT_TRUE(Runs(object));
  EXPECT_EQ(object[kObjHeaderSize + 5], uint8_t(Op::XCALL));
  ASSERT_EQ(rpn_height(), 1);
  EXPECT_EQ(std::string(rpn_top()->text.chars, rpn_top()->text.length), "hello");
  rpn_pop();
  // The rewritten call runs as it stands.
  ASSERT_TRUE(Runs(object));
  EXPECT_EQ(rpn_height(), 1);
}

TEST_F(ExtensionLibraries, ADeferredDescriptorOfALibraryFunctionCannotRun) {
  ASSERT_GT(load_probe(), 0);
  uint8_t* object = deferred(Op::DEFPUSHDESC, "XHELLO");
  EXPECT_EQ(RunEnds(object), "ERROR R0002: [internal]: INVALID INSTRUCTION [PSDCOD]");
  EXPECT_EQ(object[kObjHeaderSize], uint8_t(Op::XPUSHDESC));
}

TEST_F(ExtensionLibraries, ANameNoLibraryKnowsIsNotFound) {
  ASSERT_GT(load_probe(), 0);
  EXPECT_EQ(RunEnds(deferred(Op::DEFCALL, "NOSUCH")), "ERROR R0049: procedure/function not found: NOSUCH");
}

TEST_F(ExtensionLibraries, ADriversLibraryIsRegisteredOnceAndFreeoedllRefusesIt) {
  static Counting library;
  library = Counting();
  xlib_register(&library, &library);
  xlib_register(&library, &library);
  EXPECT_EQ(library.inits, 1);
  EXPECT_EQ(library.module, nullptr);
  EXPECT_EQ(xlib_registered(), 1);
  int64_t value = xlib_findfunc("TWICE");
  ASSERT_GE(value, 0);
  EXPECT_EQ(value & 0xFFFF, 0);
  EXPECT_EQ(xlib_findfunc("READ") & 0xFFFF, 7);
  EXPECT_EQ(xlib_findfunc("ELSE"), -1);
  VmWord words[2] = {1, item_word(values_.number(double(reinterpret_cast<uintptr_t>(&library))))};
  EXPECT_NE(Ends([&] { freeoedll(words); }).find("ERROR R0004"), std::string::npos);
  NextRun();
  xlib_freeall();
  EXPECT_EQ(library.terms, 1);
  EXPECT_EQ(xlib_registered(), 0);
  // What the linker kept outlives the entry.
  EXPECT_EQ(Ends([&] { xlib_function(uint32_t(value)); }), "ERROR R0002: [internal]: OEDLL unloaded");
}

TEST_F(ExtensionLibraries, AnImmediateArgumentReadsAsTheNumberItWas) {
  static Counting library;
  library = Counting();
  xlib_register(&library, &library);
  VmWord args[1] = {-5};
  xlib_call(&library, 7, 1 | 1 << 8, args, "READ");
  ASSERT_EQ(rpn_height(), 1);
  EXPECT_EQ(rpn_top()->number.real, -5);
}

// A library function that asks for the type of its argument.
class Query final : public XlibObject {
 public:
  void init() noexcept override {}
  void term() noexcept override {}
  int lookup(const char*) noexcept override { return 0; }
  void call(int) noexcept override { paramApi->returnInt(paramApi->typeBits(1)); }
};

TEST_F(ExtensionLibraries, ATypeQueryThatFailsLeavesTheNullCheckOn) {
  static Query query;
  xlib_register(&query, &query);
  // A variable that does not exist: the load raises 7 while the check is suspended.
  const uint8_t undefined[5] = {kTagVariable, 0xFF, 0xFF, 0xFF, 0x0F};
  VmWord args[1] = {item_word(undefined)};
  EXPECT_NE(Ends([&] { xlib_call(&query, 0, 1, args, "Q"); }).find("ERROR R0007"), std::string::npos);
  EXPECT_TRUE(prm_nullcheck());
}

}  // namespace

namespace {

uint32_t referenced = 0;

VmWord driver_function(const VmWord*) {
  stk_pushsz("from the driver");
  return 0;
}

// The linker's driver row, as it would be taken if a driver offered
// functions: a call through the driver's reference, a descriptor that cannot run.
TEST_F(ExtensionLibraries, ADriverFunctionIsLinkedThroughTheDriverHooks) {
  VmLinkHooks hooks = vm_link_hooks();
  hooks.drv_findfunc = [](const char* name) -> int64_t { return std::string(name) == "DRVFN" ? 9 : -1; };
  hooks.drv_callref = [](uint32_t value) -> VmRoutine {
    referenced = value;
    return driver_function;
  };
  vm_set_link_hooks(hooks);
  uint8_t* call = deferred(Op::DEFCALL, "DRVFN");
  ASSERT_TRUE(Runs(call));
  EXPECT_EQ(call[kObjHeaderSize + 5], uint8_t(Op::DRVCALL));
  EXPECT_EQ(referenced, 9u);
  EXPECT_EQ(std::string(rpn_top()->text.chars, rpn_top()->text.length), "from the driver");
  NextRun();
  uint8_t* descriptor = deferred(Op::DEFPUSHDESC, "DRVFN");
  EXPECT_EQ(RunEnds(descriptor), "ERROR R0002: [internal]: INVALID INSTRUCTION [PSDCOD]");
  EXPECT_EQ(descriptor[kObjHeaderSize], uint8_t(Op::DRVPUSHDESC));
}

}  // namespace
