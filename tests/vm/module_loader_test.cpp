// The module loader over real module files: registration without reading, code read and linked at the first call, the later module winning, deferred calls, and damaged modules that end in their run-time error.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "base/file_table.h"
#include "compiler/core/code_object.h"
#include "compiler/core/le_bytes.h"
#include "support/module_builder.h"
#include "support/test_support.h"
#include "tests/tools/module_reader.h"
#include "vm/library_calls.h"
#include "vm/module_loader.h"
#include "vm/module_loading.h"
#include "vm/routine_linking.h"
#include "vm/run_services.h"
#include "vm_fixture.h"

namespace {

using testmod::Proc;
using vmtest::Assembler;
using vmtest::page;

// Gives each test an empty loader wired into the virtual machine. A test writes modules with
// write, registers them with load, and runs their routines with call, which is where code is read
// and linked.
class ModuleLoader : public vmtest::VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    vm_set_runmode(kRunMode);
    // Lets the virtual machine reach the loader for lookup by name, for a call by index and for
    // linking. Calls by name in the tests, such as cmd_dox, need these hooks in place.
    vm_set_link_hooks({ldr_find, ldr_callidx, lnk_resolve, nullptr, nullptr, nullptr});
    run_settings().start();
    ASSERT_EQ(ldr_init(0), 0);
  }
  void TearDown() override {
    // The loader lets go of its modules and the symbol function is taken out before the base class
    // ends the machine, so no later test binds names through symbol_of.
    ldr_free();
    run_set_symbols(nullptr);
    VmTest::TearDown();
  }

  std::string write(const std::string& name, std::vector<Proc> procs) {
    std::string path = dir_.file(name);
    EXPECT_TRUE(testmod::write_module(path, std::move(procs)));
    return path;
  }
  // Returns the loader's code; it starts at -1 so that a load which reports nothing is not taken
  // for a success. By default duplicates are accepted silently; a null callback makes a duplicate
  // stop the loading.
  int load(const std::string& path, String* message = nullptr, DuplicateCallback duplicate = ignore) {
    int code = -1;
    String text;
    ldr_load(path.c_str(), &code, message ? message : &text, duplicate);
    return code;
  }
  // Calls the loaded routine with no arguments; false when the run ended.
  bool call(const char* name) {
    int32_t index = ldr_find(name);
    EXPECT_GE(index, 0) << name;
    return Completes([&] {
      // An argument count of 0, then the first four argument places marked absent.
      VmWord words[10] = {0, kAbsent, kAbsent, kAbsent, kAbsent};
      ldr_callidx(uint32_t(index))(words);
    });
  }
  // A routine that runs to its end is a failure here; otherwise the result is the error line of
  // the ended run.
  std::string call_ends(const char* name) {
    EXPECT_FALSE(call(name)) << name << " ran to its end";
    return error_line();
  }
  static void ignore(const char*) {}

  TempDir dir_;
};

// Makes a routine that uses callee in one of three ways: a plain call, a pushed routine that
// KXPSDVECALL then runs, or a pushed descriptor that is dropped without a call. Each way is linked
// to a different instruction.
Proc calling(const std::string& name, VmOpcode code, const std::string& callee) {
  Assembler a(name.c_str());
  if (code == VmOpcode::PUSHRTN) {
    // The count of 0 arguments goes below the routine. DROP counts bytes, four for one pushed
    // word, and clears the word that is left after the call.
    a.imm(VmOpcode::PUSHIMM, 0);
    a.ext(VmOpcode::PUSHRTN, callee);
    a.ext(VmOpcode::CALLV, "KXPSDVECALL");
    a.u8(VmOpcode::DROP, 4);
  } else if (code == VmOpcode::PUSHDESC) {
    a.ext(VmOpcode::PUSHDESC, callee);
    a.u8(VmOpcode::DROP, 4);
  } else {
    testmod::emit_call(a, callee);
  }
  a.op(VmOpcode::RET);
  return testmod::proc(a);
}

// The code byte of the instruction whose operand is the object's first extern entry.
uint8_t first_call_code(const uint8_t* object) {
  CodeObjectHeader h = obj_read_header(object);
  const uint8_t* code = object + kObjHeaderSize;
  // The extern list holds offsets of operands, and the one-byte opcode stands right before its
  // operand: an entry of 6 means the opcode is at 5. Linking may rewrite that byte, which is what
  // the tests look for.
  return code[le_get32(code + h.extern_offset) - 1];
}

TEST_F(ModuleLoader, RoutinesAreRegisteredAndReadOnlyWhenCalled) {
  std::string path = write("lib.orb", {testmod::printing_proc("ONE", "1"), testmod::printing_proc("TWO", "2"),
                                       testmod::printing_proc("THREE", "3")});
  ASSERT_EQ(load(path), kLdrDone);
  EXPECT_EQ(ldr_count(), 3);
  // Loading has registered three names but fetched no code yet.
  EXPECT_EQ(ldr_code_reads(), 0u);
  EXPECT_EQ(std::string(ldr_info(ldr_find("TWO")).module), path);
  // The lookup is exact as to case; folding the name is left to the callers.
  EXPECT_EQ(ldr_find("two"), -1);
  EXPECT_EQ(ldr_find("FOUR"), -1);

  ASSERT_TRUE(call("TWO"));
  ASSERT_TRUE(call("TWO"));
  ASSERT_TRUE(call("THREE"));
  EXPECT_EQ(page(), "223");
  // Each routine's code once, from the one file opened at loading.
  EXPECT_EQ(ldr_code_reads(), 2u);
  EXPECT_EQ(ldr_file_opens(), 1u);
  // TWO ran twice, yet its use count is 1, so the count does not follow the calls.
  EXPECT_EQ(ldr_info(ldr_find("TWO")).useCount, 1u);
  // ONE was never called, so its code is still not in memory.
  EXPECT_FALSE(ldr_info(ldr_find("ONE")).loaded);
}

// A small module is read in one read when it is loaded; its code comes
// from that read. A large one reads its header and tables, and each code
// object when it is first called.
TEST_F(ModuleLoader, ASmallModuleIsReadOnceALargeOneRoutineByRoutine) {
  std::string small = write("page.orbsp", {testmod::printing_proc("ONE", "1"), testmod::printing_proc("TWO", "2")});
  // The counter covers all file reads so far, so only differences from this point mean anything.
  uint64_t before = fh_read_count();
  ASSERT_EQ(load(small), kLdrDone);
  EXPECT_EQ(fh_read_count() - before, 1u);
  ASSERT_TRUE(call("TWO"));
  ASSERT_TRUE(call("ONE"));
  EXPECT_EQ(fh_read_count() - before, 1u);
  // Code reads count the objects fetched for a first call, also when the bytes come from memory.
  // That is why this is 2 while the file was read once.
  EXPECT_EQ(ldr_code_reads(), 2u);

  std::vector<Proc> procs;
  std::string text(400, 'x');
  // Three hundred routines of more than 400 bytes of text each make over 120000 bytes, enough for
  // the module to be treated as large.
  for (int i = 0; i < 300; ++i) procs.push_back(testmod::printing_proc("P" + std::to_string(i), text + std::to_string(i)));
  std::string large = write("lib.orb", std::move(procs));
  before = fh_read_count();
  ASSERT_EQ(load(large), kLdrDone);
  uint64_t loading = fh_read_count() - before;
  EXPECT_GE(loading, 2u);
  EXPECT_LE(loading, 4u);
  ASSERT_TRUE(call("P7"));
  ASSERT_TRUE(call("P299"));
  ASSERT_TRUE(call("P7"));
  // Three calls cost two reads: P7 and P299 one each, and the second call of P7 uses the code
  // already in memory.
  EXPECT_EQ(fh_read_count() - before, loading + 2);
  // The page still begins with "21", the output of the small module's TWO and ONE.
  EXPECT_EQ(page(), "21" + text + "7" + text + "299" + text + "7");
}

TEST_F(ModuleLoader, AModuleIsReadFromTheFileThatWasCheckedEvenWhenReplaced) {
  std::string path = write("page.orbsp", {testmod::printing_proc("PAGE", "old")});
  ASSERT_EQ(load(path), kLdrDone);
  // The page cache renames a newer module into place while the run goes on.
  std::string newer = write("newer.orbsp", {testmod::printing_proc("PAGE", "new")});
  // The rename gives the path to the new file, while the loader goes on with what it took from the
  // old one. Opening the path again at the first call would run code that does not match the
  // tables already registered.
  ASSERT_EQ(std::rename(newer.c_str(), path.c_str()), 0);
  ASSERT_TRUE(call("PAGE"));
  EXPECT_EQ(page(), "old");
}

// The duplicate callback is a plain function without a context argument, so its messages are
// gathered in this shared list. A test clears it before use.
std::vector<std::string>& duplicates() {
  static std::vector<std::string> seen;
  return seen;
}
void keep_duplicate(const char* message) { duplicates().push_back(message); }

TEST_F(ModuleLoader, AModuleLoadedAgainKeepsItsEarlierRoutinesReadingTheEarlierFile) {
  std::string path = write("lib.orb", {testmod::printing_proc("ONE", "one "), testmod::printing_proc("TWO", "two ")});
  ASSERT_EQ(load(path), kLdrDone);
  std::string other = write("other.orb", {testmod::printing_proc("ONE", "uno ")});
  // The second file defines only ONE, so after the second load the two routines come from two
  // different files under one path.
  ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
  ASSERT_EQ(load(path), kLdrDone);
  ASSERT_TRUE(call("ONE"));
  ASSERT_TRUE(call("TWO"));
  // ONE has moved to the newer file; TWO is still read from the earlier one, although that file no
  // longer has a name.
  EXPECT_EQ(page(), "uno two ");
  EXPECT_EQ(ldr_file_opens(), 2u);
}

TEST_F(ModuleLoader, RoutinesCalledByName) {
  std::string path = write("lib.orb", {testmod::printing_proc("SUB", "sub ")});
  ASSERT_EQ(load(path), kLdrDone);
  uint8_t name[8] = {kTagText, 's', 'u', 'b', 0};
  // The height is taken before DO so that a result left behind on the stack would be noticed.
  int height = rpn_height();
  // DO with a name: upper-cased, the routine's result discarded.
  VmWord dox[10] = {1, item_word(name), kAbsent, kAbsent, kAbsent};
  ASSERT_TRUE(Completes([&] { cmd_dox(dox); }));
  EXPECT_EQ(rpn_height(), height);
  uint8_t upper[8] = {kTagText, 'S', 'U', 'B', 0};
  // In this call the name comes first, in the place where DO has its argument count.
  VmWord swapped[10] = {item_word(upper), 0, 0, kAbsent, kAbsent};
  ASSERT_TRUE(Completes([&] { kxexeswp(swapped); }));
  EXPECT_EQ(page(), "sub sub ");
  // Overwrites the three letters in place. The words built for DO still point to this array, so
  // the same call now asks for "nos".
  std::memcpy(name + 1, "nos", 3);
  // The message shows the name as it was given, not in the upper case used for the search.
  EXPECT_EQ(Ends([&] { cmd_dox(dox); }), "ERROR R0049: procedure/function not found: nos");
}

TEST_F(ModuleLoader, TheLaterModuleWins) {
  std::string lib = write("zepserver.orb", {testmod::printing_proc("SHARED", "lib "), testmod::printing_proc("LIBONLY", "only ")});
  std::string pg = write("page.orbsp", {testmod::printing_proc("SHARED", "page ")});
  ASSERT_EQ(load(lib), kLdrDone);
  // Code already read stays where it is; the entry points to the new module.
  ASSERT_TRUE(call("SHARED"));
  // The list outlives a test, so it is emptied to hold only what this load reports.
  duplicates().clear();
  ASSERT_EQ(load(pg, nullptr, keep_duplicate), kLdrDone);
  // The new module is named first and the one it replaces second, both without their directories.
  EXPECT_EQ(duplicates(), std::vector<std::string>{"SHARED <page.orbsp, zepserver.orb>"});
  // SHARED was replaced and not added, so the two modules with three routines between them give
  // two entries.
  EXPECT_EQ(ldr_count(), 2);
  ASSERT_TRUE(call("SHARED"));
  ASSERT_TRUE(call("LIBONLY"));
  EXPECT_EQ(page(), "lib page only ");
  // Messages show short names, but the entry keeps the full path of the module that now owns the
  // routine.
  EXPECT_EQ(std::string(ldr_info(ldr_find("SHARED")).module), pg);

  // Without a duplicate callback the loading stops with code 7 and the message.
  String message;
  // The earlier module is loaded once more, so the roles are swapped, and so is the order of names
  // in the message.
  EXPECT_EQ(load(lib, &message, nullptr), kLdrDuplicate);
  EXPECT_STREQ(message.Text(), "SHARED <zepserver.orb, page.orbsp>");
}

TEST_F(ModuleLoader, CallsAreLinkedToBuiltInsAndModuleRoutines) {
  // One procedure is assembled at a time: they share the build area.
  std::vector<Proc> procs;
  {
    // The inner scope ends this assembler before calling() creates the next one.
    Assembler builtin("BUILTIN");
    testmod::emit_call(builtin, "PRINSTATUS");
    builtin.op(VmOpcode::RET);
    procs.push_back(testmod::proc(builtin));
  }
  procs.push_back(calling("DIRECT", VmOpcode::CALLEXT, "SUB"));
  procs.push_back(calling("SWAPPED", VmOpcode::PUSHRTN, "SUB"));
  procs.push_back(calling("DESC", VmOpcode::PUSHDESC, "SUB"));
  procs.push_back(testmod::printing_proc("SUB", "sub "));
  std::string path = write("lib.orb", std::move(procs));
  ASSERT_EQ(load(path), kLdrDone);
  ASSERT_TRUE(call("DIRECT"));
  ASSERT_TRUE(call("SWAPPED"));
  ASSERT_TRUE(call("DESC"));
  // Two outputs for three calls: DESC pushes the descriptor of SUB and drops it without running
  // it.
  EXPECT_EQ(page(), "sub sub ");
  // The direct call and the descriptor have become the forms that carry a loaded routine. The
  // pushed routine keeps its opcode, so for it only the operand can have changed.
  EXPECT_EQ(first_call_code(ldr_code(ldr_find("DIRECT"))), uint8_t(VmOpcode::CALLMOD));
  EXPECT_EQ(first_call_code(ldr_code(ldr_find("SWAPPED"))), uint8_t(VmOpcode::PUSHRTN));
  EXPECT_EQ(first_call_code(ldr_code(ldr_find("DESC"))), uint8_t(VmOpcode::PUSHDESCI));
  // The swapped call has taken its own entry off again, so the call stack is balanced.
  EXPECT_EQ(vecall_height(), 0);

  int height = rpn_height();
  ASSERT_TRUE(call("BUILTIN"));
  // PRINSTATUS left .T.; the routine's level kept it as its result.
  ASSERT_EQ(rpn_height(), height + 1);
  EXPECT_EQ(rpn_top()->kind, kItemLogical);
  EXPECT_EQ(rpn_top()->logical, 1);
}

TEST_F(ModuleLoader, ACallOfANameNoModuleDefinesFailsOnlyWhenItRuns) {
  Assembler a("MAIN");
  testmod::emit_print(a, "before ");
  testmod::emit_call(a, "LATER");
  a.op(VmOpcode::RET);
  std::string path = write("page.orbsp", {testmod::proc(a), calling("SWAPPED", VmOpcode::PUSHRTN, "LATER")});
  ASSERT_EQ(load(path), kLdrDone);
  // Linking succeeds although LATER is unknown; the call is turned into a deferred one instead of
  // failing here.
  ASSERT_NE(ldr_code(ldr_find("MAIN")), nullptr);
  // Asking for the code of SWAPPED links that routine too, so both users of LATER are linked
  // before the count below.
  EXPECT_EQ(first_call_code(ldr_code(ldr_find("SWAPPED"))), uint8_t(VmOpcode::DEFPUSHRTN));
  // MAIN and SWAPPED both name LATER, yet share one deferred entry.
  EXPECT_EQ(dfr_count(), 1u);
  EXPECT_STREQ(dfr_name(0), "LATER");
  EXPECT_EQ(call_ends("MAIN"), "ERROR R0049: procedure/function not found: LATER");
  // The error block follows on the same page, so only the first seven characters are compared.
  // They show that MAIN ran up to the call.
  EXPECT_EQ(page().substr(0, 7), "before ");
}

TEST_F(ModuleLoader, ADeferredCallFindsARoutineLoadedAfterItsCaller) {
  std::string page1 = write("page.orbsp", {calling("MAIN", VmOpcode::CALLEXT, "LATER"),
                                           calling("SWAPPED", VmOpcode::PUSHRTN, "LATER")});
  std::string later = write("later.orb", {testmod::printing_proc("LATER", "later ")});
  ASSERT_EQ(load(page1), kLdrDone);
  // Both callers are linked now, while LATER is still unknown. Without these two lines they would
  // be linked at their first call, after later.orb is loaded, and nothing would be deferred.
  ASSERT_NE(ldr_code(ldr_find("MAIN")), nullptr);
  ASSERT_NE(ldr_code(ldr_find("SWAPPED")), nullptr);
  ASSERT_EQ(load(later), kLdrDone);
  ASSERT_TRUE(call("MAIN"));
  ASSERT_TRUE(call("SWAPPED"));
  // The second run of MAIN goes through the instruction that the first one rewrote.
  ASSERT_TRUE(call("MAIN"));
  EXPECT_EQ(page(), "later later later ");
  // Rewritten in place at the first execution.
  EXPECT_EQ(first_call_code(ldr_code(ldr_find("MAIN"))), uint8_t(VmOpcode::CALLMOD));
  EXPECT_EQ(first_call_code(ldr_code(ldr_find("SWAPPED"))), uint8_t(VmOpcode::PUSHRTN));
}

// Stands in for the symbol table with a number that is easy to foresee: 1000 plus the length of
// the name, so COUNTER gives 1007.
uint32_t symbol_of(const char* name) { return 1000 + uint32_t(std::strlen(name)); }

TEST_F(ModuleLoader, VariableReferencesAreBoundOnceToTheirSymbols) {
  Assembler a("REFS");
  a.constant(VmOpcode::PUSHDA, kTagVariable, "COUNTER", 7);
  a.constant(VmOpcode::PUSHDA, kTagVariable, "&MACRO", 6);
  // Two words were pushed above, four bytes each.
  a.u8(VmOpcode::DROP, 8);
  a.op(VmOpcode::RET);
  std::string path = write("lib.orb", {testmod::proc(a)});
  ASSERT_EQ(load(path), kLdrDone);
  // Has to be set before ldr_code, because the references are bound when the code is brought in.
  run_set_symbols(symbol_of);
  uint8_t* object = ldr_code(ldr_find("REFS"));
  ASSERT_NE(object, nullptr);
  CodeObjectHeader h = obj_read_header(object);
  uint8_t* code = object + kObjHeaderSize;
  // The offsets in the header count from the start of the code, not of the object, while the
  // entries of the reference list count from the start of the data area.
  uint8_t* data = code + h.data_offset;
  ASSERT_EQ(h.varref_count, 2u);
  uint8_t* counter = data + le_get32(code + h.varref_offset);
  uint8_t* macro = data + le_get32(code + h.varref_offset + 4);
  EXPECT_EQ(le_get32(counter + 1), 1007u);
  // A name that begins with "&" is left at 0 and not given the 1006 that symbol_of would return,
  // as its variable is known only when the macro is evaluated.
  EXPECT_EQ(le_get32(macro + 1), 0u);
  // A byte in the data area marks the constants as bound.
  EXPECT_EQ(data[h.run_once], 1);
  // A second binding changes nothing.
  le_put32(counter + 1, 5);
  kxinitconst(object);
  EXPECT_EQ(le_get32(counter + 1), 5u);
}

TEST_F(ModuleLoader, AMissingFileIsNoFailureOfTheLoaderItself) {
  EXPECT_EQ(load(dir_.file("none.orbsp")), kLdrCannotOpen);
  EXPECT_EQ(ldr_count(), 0);
  // Loading a page whose file is missing leaves the run going; the decision is left to the caller.
  EXPECT_TRUE(Completes([&] { orb_loadpage(dir_.file("none.orbsp").c_str()); }));
}

TEST_F(ModuleLoader, ManyRoutinesAndThePreparedTable) {
  std::vector<Proc> procs;
  for (int i = 0; i < 300; ++i) procs.push_back(testmod::printing_proc("P" + std::to_string(i), std::to_string(i) + " "));
  std::string path = write("big.orb", std::move(procs));
  ASSERT_EQ(load(path), kLdrDone);
  ldr_prepare();
  EXPECT_EQ(ldr_count(), 300);
  // Preparing leaves 50 free places above the 300 routines.
  EXPECT_EQ(ldr_capacity(), 350);
  ASSERT_TRUE(call("P299"));
  ASSERT_TRUE(call("P0"));
  EXPECT_EQ(page(), "299 0 ");
  // Modules loaded during the run still fit, also when they outgrow the
  // prepared table and its index.
  std::string more = write("more.orb", {testmod::printing_proc("EXTRA", "x")});
  ASSERT_EQ(load(more), kLdrDone);
  ASSERT_TRUE(call("EXTRA"));
  std::vector<Proc> many;
  for (int i = 0; i < 400; ++i) many.push_back(testmod::printing_proc("Q" + std::to_string(i), "q "));
  ASSERT_EQ(load(write("many.orb", std::move(many))), kLdrDone);
  // 300 + 1 + 400 = 701 entries, about twice the 350 places prepared, so the table has had to
  // grow.
  EXPECT_EQ(ldr_count(), 701);
  // Every name is looked up again after the growth, old ones and new ones: an entry lost from the
  // index would show here even though the count is right.
  for (int i = 0; i < 400; ++i) EXPECT_GE(ldr_find(("Q" + std::to_string(i)).c_str()), 0) << i;
  for (int i = 0; i < 300; ++i) EXPECT_GE(ldr_find(("P" + std::to_string(i)).c_str()), 0) << i;
  ASSERT_TRUE(call("Q399"));
  ASSERT_TRUE(call("P1"));
  EXPECT_EQ(page(), "299 0 xq 1 ");
}

TEST_F(ModuleLoader, SetOrblibLoadsAModuleFoundUnderSetDefault) {
  write("extras.orb", {testmod::printing_proc("EXTRA", "extra")});
  // The name given below has neither directory nor extension, so the file can be found only
  // through this setting and with .orb added.
  run_settings().set_text(RunText::kDefault, dir_.path().c_str());
  uint8_t name[16] = {kTagText};
  // Seven bytes are the six letters and the closing zero.
  std::memcpy(name + 1, "extras", 7);
  VmWord words[5] = {item_word(name)};
  ASSERT_TRUE(Completes([&] { cmd_storblib(words); }));
  ASSERT_TRUE(call("EXTRA"));
  EXPECT_EQ(page(), "extra");

  uint8_t empty[2] = {kTagText, 0};
  // An empty name loads nothing and is no error.
  words[0] = item_word(empty);
  EXPECT_TRUE(Completes([&] { cmd_storblib(words); }));
  NextRun();
  std::memcpy(name + 1, "nosuch", 7);
  // The word was pointing to the empty text, so it is set back to the array, which now holds
  // "nosuch".
  words[0] = item_word(name);
  EXPECT_EQ(Ends([&] { cmd_storblib(words); }), "ERROR R0058: can not open file: nosuch");
}

// Damaged modules. Each case writes a good module, damages its bytes and
// loads it as the page module: the run ends with the case's error, at the
// loading or at the routine's first call, and nothing is read outside the
// file.

struct Damage {
  const char* what;
  std::function<void(std::vector<uint8_t>&, const testtools::ModuleImage&)> apply;
  const char* error;  // the first line of the error block; "%s" is the module's path
  bool atCall;        // the module loads; the first call fails
};

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { le_put32(b.data() + at, v); }

// Byte positions of the header fields that the cases overwrite, counted from the start of the
// file.
constexpr uint32_t kTableOffset = 135, kProcCount = 139, kNamePool = 143, kExternOffset = 147,
                   kExternCount = 151, kExternPoolOffset = 155, kExternPoolSize = 159;

// Several values are chosen so that a sum in 32 bits would wrap and look small. A size of
// 0xFFFFFFF0 at offset 200 would end at 184, inside the file, so the bounds have to be checked
// without such an overflow.
const Damage kDamages[] = {
    {"an empty file", [](auto& b, auto&) { b.clear(); }, "ERROR R0086: error on read of .ORB file: %s", false},
    {"cut inside the header", [](auto& b, auto&) { b.resize(100); }, "ERROR R0086: error on read of .ORB file: %s", false},
    {"cut before its extern names", [](auto& b, auto&) { b.resize(b.size() - 3); }, "ERROR R0087: Corrupt .ORB file structure: %s", false},
    {"another format version", [](auto& b, auto&) { b[108] = 0xC7; }, "ERROR R0190: .ORB file obsolete: Recompile it.", false},
    {"another target", [](auto& b, auto&) { b[111] = 1; }, "ERROR R0191: Invalid .ORB file format: not compiled for ZEP", false},
    {"not a module", [](auto& b, auto&) { b[0] = 'x'; }, "ERROR R0087: Corrupt .ORB file structure: %s", false},
    {"table offset past the end", [](auto& b, auto&) { put32(b, kTableOffset, uint32_t(b.size())); }, "ERROR R0087: Corrupt .ORB file structure: %s", false},
    {"table offset inside the header", [](auto& b, auto&) { put32(b, kTableOffset, 20); }, "ERROR R0087: Corrupt .ORB file structure: %s", false},
    {"procedure count past the file", [](auto& b, auto&) { put32(b, kProcCount, 0x20000000); }, "ERROR R0087: Corrupt .ORB file structure: %s", false},
    {"name pool past the file", [](auto& b, auto&) { put32(b, kNamePool, 0xFFFFFFF0); }, "ERROR R0087: Corrupt .ORB file structure: %s", false},
    {"extern table past the file", [](auto& b, auto&) { put32(b, kExternOffset, uint32_t(b.size()) - 2); }, "ERROR R0087: Corrupt .ORB file structure: %s", false},
    {"extern count past the file", [](auto& b, auto&) { put32(b, kExternCount, 0x40000001); }, "ERROR R0087: Corrupt .ORB file structure: %s", false},
    {"extern pool past the file", [](auto& b, auto&) { put32(b, kExternPoolSize, 0x7FFFFFFF); }, "ERROR R0087: Corrupt .ORB file structure: %s", false},
    {"extern pool offset wraps", [](auto& b, auto&) { put32(b, kExternPoolOffset, 0xFFFFFFFF); }, "ERROR R0087: Corrupt .ORB file structure: %s", false},
    {"routine name outside the name pool", [](auto& b, auto& m) { put32(b, m.table_offset, m.name_pool_size); }, "ERROR R0087: Corrupt .ORB file structure: %s", false},
    {"routine image outside the file", [](auto& b, auto& m) { put32(b, m.table_offset + 4, uint32_t(b.size()) - 10); }, "ERROR R0087: Corrupt .ORB file structure: %s", false},
    {"routine image shorter than a header", [](auto& b, auto& m) { put32(b, m.table_offset + 8, 20); }, "ERROR R0087: Corrupt .ORB file structure: %s", false},
    {"routine image size wraps", [](auto& b, auto& m) { put32(b, m.table_offset + 8, 0xFFFFFFF0); }, "ERROR R0087: Corrupt .ORB file structure: %s", false},
    {"extern name outside the extern pool", [](auto& b, auto& m) { put32(b, m.extern_offset, m.extern_pool_size); }, "ERROR R0087: Corrupt .ORB file structure: %s", false},
    {"unterminated extern name", [](auto& b, auto& m) { b[m.extern_pool_offset + m.extern_pool_size - 1] = 'X'; }, "ERROR R0087: Corrupt .ORB file structure: %s", false},
    {"code object larger than its image", [](auto& b, auto& m) { put32(b, m.procedures[0].offset + kFieldSize, 100000); }, "ERROR R0087: Corrupt .ORB file structure: %s", true},
    {"native code", [](auto& b, auto& m) { b[m.procedures[0].offset] = kObjNativeRoutine; }, "ERROR R0087: Corrupt .ORB file structure: %s", true},
    // Sound code of another kind loads, but only a routine is called by name.
    {"a code block in a routine's place", [](auto& b, auto& m) { b[m.procedures[0].offset] = kObjBlock; }, "ERROR R0002: [internal]", true},
    {"a run-time macro in a routine's place", [](auto& b, auto& m) { b[m.procedures[0].offset] = kObjMacro; }, "ERROR R0002: [internal]", true},
    {"extern operand beyond the extern table",
     [](auto& b, auto& m) {
       // externs[0] is the place of the first extern operand within the code, so the header's size
       // and the image's offset in the file are added to reach it.
       const auto& obj = m.procedures[0].object;
       put32(b, m.procedures[0].offset + kObjHeaderSize + obj.externs[0], 99);
     },
     "ERROR R0087: Corrupt .ORB file structure: %s", true},
    {"jump into the middle of an instruction",
     [](auto& b, auto& m) {
       const auto& obj = m.procedures[0].object;
       // The first instruction is the JMP over the print; it now lands one byte on.
       size_t at = m.procedures[0].offset + kObjHeaderSize + 1;
       put32(b, at, le_get32(obj.code.data() + 1) + 1);
     },
     "ERROR R0087: Corrupt .ORB file structure: %s", true},
    {"data operand outside the data area",
     [](auto& b, auto& m) {
       const auto& obj = m.procedures[0].object;
       // The distance from the data area to the relocation list bounds the data, so an operand 40
       // beyond it points outside. With a distance of 24, the operand becomes 64.
       put32(b, m.procedures[0].offset + kObjHeaderSize + obj.relocs[0], obj.reloc_offset - obj.data_offset + 40);
     },
     "ERROR R0087: Corrupt .ORB file structure: %s", true},
};

TEST_F(ModuleLoader, DamagedModulesEndInTheirErrorNeverInACrash) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.what);
    // The previous case ended its run and may have left its module registered, so both the run and
    // the loader start afresh.
    NextRun();
    ldr_free();
    ASSERT_EQ(ldr_init(0), 0);
    Assembler a("PAGE");
    vmtest::Label over = a.label();
    // The jump passes over the first print, so a sound module would show only "ran". It also gives
    // the jump case a known first instruction to damage.
    a.jump(VmOpcode::JMP, over);
    testmod::emit_print(a, "skipped");
    a.bind(over);
    testmod::emit_print(a, "ran");
    a.op(VmOpcode::RET);
    std::string path = write("page.orbsp", {testmod::proc(a)});
    testtools::ModuleImage m;
    std::string why;
    ASSERT_TRUE(testtools::read_module_file(path, &m, &why)) << why;
    std::string original = read_file(path);
    std::vector<uint8_t> bytes(original.begin(), original.end());
    // The good file has been read in full and described before this point; only the copy in memory
    // is changed, then written back over the same path.
    d.apply(bytes, m);
    write_file(path, std::string(bytes.begin(), bytes.end()));

    char expected[512];
    // For an error text without "%s" the path is a surplus argument, which snprintf ignores.
    std::snprintf(expected, sizeof expected, d.error, path.c_str());
    if (!d.atCall) {
      EXPECT_EQ(Ends([&] { orb_loadpage(path.c_str()); }), expected);
      // A module refused at loading must not leave its routine registered.
      EXPECT_EQ(ldr_find("PAGE"), -1);
      continue;
    }
    // Damage inside a code object goes unnoticed while loading, as the code is examined only when
    // the routine is first called.
    ASSERT_TRUE(Completes([&] { orb_loadpage(path.c_str()); }));
    EXPECT_EQ(call_ends("PAGE"), expected);
    // The routine must fail before any of it runs, so its output may not appear on the page.
    EXPECT_EQ(page().find("ran"), std::string::npos);
  }
}

}  // namespace
