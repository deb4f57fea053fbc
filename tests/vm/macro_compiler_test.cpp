// The runtime's macro compiler: the same expressions compile to the same code as in the compiler, within the smaller limits of the macro mode; EVALEXEC refuses texts that are no runnable code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/core/build_area.h"
#include "compiler/core/code_object.h"
#include "compiler/core/expr.h"
#include "compiler/core/extern_table.h"
#include "compiler/core/le_bytes.h"
#include "compiler/core/lexer.h"
#include "compiler/core/macro_names.h"
#include "compiler/core/prototypes.h"
#include "compiler/core/token_stream.h"
#include "compiler/routine_resolution.h"
#include "tests/tools/disassembler.h"
#include "tests/vm/macro_fixture.h"
#include "vm/code_blocks.h"
#include "vm/macro_compiler.h"
#include "vm/macro_routines.h"
#include "vm/stored_value.h"
#include "vm/stack_ops.h"
#include "vm/string_handles.h"
#include "vm/text_ops.h"

namespace {

using namespace vmtest;
using Lines = std::vector<std::string>;

// The code of an object with its calls named, without positions.
Lines code_of(const uint8_t* object, uint32_t size, const std::vector<std::string>& externs) {
  // The options keep a pointer to the caller's name list, so that list has to live until the
  // disassembly returns. Positions and data offsets are switched off because the two sides are
  // compared line by line, and a mere difference in layout must not count as a difference in code.
  testtools::DisasmOptions options;
  options.extern_names = &externs;
  options.positions = options.data_offsets = false;
  return testtools::disassemble_image(object, size, options);
}

// Copies the extern table as it stands now, so entry i of the list is the name behind operand i.
// The copy has to be taken right after a compile, before another ext_init replaces the table.
std::vector<std::string> extern_names() {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < ext_count(); ++i) names.push_back(ext_name(i));
  return names;
}

// The compiler's side: the expression read from the same lexer, its names
// resolved by the compiler's own routine resolution into a module-sized
// extern table.
std::string compiler_source;
// The lexer pulls its text through a plain function without a context argument, so the source and
// the count of bytes already handed out live outside the function.
uint32_t compiler_taken = 0;

// Hands out at most size bytes per call and returns 0 once the source is used up, which marks the
// end of the text. A source of 9 bytes read through a buffer of 4 comes back as 4, 4, 1 and then
// 0.
int32_t compiler_read(char* buffer, int32_t size) {
  uint32_t n = std::min<uint32_t>(uint32_t(size), uint32_t(compiler_source.size()) - compiler_taken);
  std::memcpy(buffer, compiler_source.data() + compiler_taken, n);
  compiler_taken += n;
  return int32_t(n);
}

int compiler_errors = 0;
void compiler_error(int) { ++compiler_errors; }
void compiler_lexer_error(int) { ++compiler_errors; }

// Builds the reference listing. The order matters: the extern table and the source are reset
// first, then the lexer and the token stream are started on them, and only then is the expression
// compiler given its interface and its first token.
Lines compiled_by_compiler(const std::string& text, int* error) {
  // Static, because the extern table works in this storage after the function has returned, until
  // the next ext_init; the fixture's TearDown detaches it.
  static uint32_t offsets[kExternNames];
  static uint8_t pool[kExternPoolSize];
  ext_init(offsets, kExternNames, pool, kExternPoolSize);
  compiler_source = text;
  // The read position goes back to 0 before lex_init, so that the lexer starts at the beginning of
  // the new text and not where the previous expression ended.
  compiler_taken = 0;
  compiler_errors = 0;
  lex_init(compiler_read, compiler_lexer_error, nullptr, nullptr, nullptr, kTokenTextSize);
  lex_stmtstart_off();
  tok_reset();
  pb_setmarklimit(kPbMarks);
  ScannerIface f = scanner_over_tokens();
  f.routine_index = compiler::rtn_resolve;
  f.function_lookup = compiler::rtn_callres;
  f.extern_name = ext_name;
  f.error = compiler_error;
  ExprCompiler ec;
  ec.macro = mac_expr;
  expr_setiface(ec, &f);
  expr_next(ec);
  // The same buffer size as on the run-time side, so that a lack of room cannot be what makes the
  // two results differ.
  std::vector<uint8_t> buffer(kMacroMode.buffer);
  ExprObjRequest rq;
  rq.kind = kObjRoutine;
  rq.buffer = buffer.data();
  rq.size = uint32_t(buffer.size());
  rq.add_return = true;
  rq.call_mode = 1;
  ExprObjResult result;
  *error = expr_compile_obj(ec, rq, &result);
  // After an error the buffer holds no finished object, so an empty listing is returned and the
  // disassembler is not run on it.
  if (*error != kExprOk) return {};
  return code_of(buffer.data(), result.size, extern_names());
}

// Runs the text through mac_build and lists the result in the same form as compiled_by_compiler. A
// size of 0 means that nothing was built; the reason is then in the error number, which is fetched
// before the return in both cases.
Lines compiled_at_run_time(const std::string& text, int* error) {
  std::vector<uint8_t> buffer(kMacroMode.buffer);
  uint32_t size = mac_build(text.data(), uint32_t(text.size()), buffer.data(), uint32_t(buffer.size()));
  *error = mac_errnum();
  if (size == 0) return {};
  return code_of(buffer.data(), size, extern_names());
}

class MacroCompiler : public MacroTest {
 protected:
  static uint32_t Variable(const char* name) { return var_lookup(name); }
  // var_symcell makes the cell a text of the needed length first; the bytes are then copied in
  // without a terminator, since the length is kept in the cell.
  static void SetText(const char* name, const std::string& value) {
    StoredValue* v = var_symcell(var_lookup(name), kTagText, int32_t(value.size()));
    std::memcpy(sv_data(v), value.data(), value.size());
  }
  // Reads the number member of the value without looking at its type, so the variable must hold a
  // double, as STATUS does after Exec has set it.
  static double Number(const char* name) { return var_symvalue(var_lookup(name))->value.number; }

  // A text argument held by a stack item of its own, as long as the test.
  const uint8_t* TextArgument(const std::string& text) {
    StackItem* item = item_alloc();
    // The length is passed along because the text may be a compiled object, whose bytes include
    // zeros.
    item_settext(item, text.data(), uint32_t(text.size()));
    return reinterpret_cast<const uint8_t*>(item);
  }
  // Builds a variable operand as compiled code holds it: one tag byte, then the variable's id in
  // four little-endian bytes.
  const uint8_t* Reference(const char* name) {
    refs_.emplace_back(5, 0);
    refs_.back()[0] = kTagVariable;
    le_put32(refs_.back().data() + 1, var_lookup(name));
    return refs_.back().data();
  }

  // EVALCOMP of the text: the object's bytes.
  std::string Compiled(const std::string& text) {
    // The first word is the argument count, the arguments follow it. N and T go in as references,
    // so the routine can be given variables to write to.
    VmWord words[4] = {3, item_word(TextArgument(text)), item_word(Reference("N")), item_word(Reference("T"))};
    rtn_find("EVALCOMP")(words);
    StackItem* top = rpn_top();
    // The bytes are copied out before the pop, because the item that holds them is given up there.
    std::string bytes(top->text.chars, top->text.length);
    rpn_pop();
    return bytes;
  }
  // EVALEXEC of the bytes; the status variable starts at 0.
  void Exec(const std::string& bytes) {
    var_symcell(var_lookup("STATUS"), kTagDouble, 8)->number = 0;
    VmWord words[3] = {2, item_word(TextArgument(bytes)), item_word(Reference("STATUS"))};
    // The routine's result stays on the value stack; the caller reads it with rpn_top and has to
    // pop it.
    rtn_find("EVALEXEC")(words);
  }

  // Owns the operand bytes for the length of the test. When the outer vector grows, the inner
  // vectors are moved and their bytes stay where they are, so pointers returned earlier by
  // Reference remain valid.
  std::vector<std::vector<uint8_t>> refs_;
};

TEST_F(MacroCompiler, CompilesTheSameCodeAsTheCompiler) {
  const std::vector<std::string> expressions = {
      "1 + 2 * 3",
      "'a' + NAME",
      "IIF(X > 1, 'big', 'small')",
      "{|a, b| a + b}",
      "{1, 2, {3}}",
      "ARR[2, I + 1]",
      "USERF(1, 'two', X)",
      "X := Y + 1",
      "N++",
      "EVAL({|p| USERF(p)}, 5)",
      "&V + 1",
      "A .AND. !B .OR. C = 'x'",
  };
  for (const std::string& text : expressions) {
    // Both start at -1, so a compile that never stored its error code would show up on the macro
    // side, where 0 is expected.
    int compilerError = -1, macroError = -1;
    Lines byCompiler = compiled_by_compiler(text, &compilerError);
    Lines atRunTime = compiled_at_run_time(text, &macroError);
    EXPECT_EQ(compilerError, kExprOk) << text;
    EXPECT_EQ(macroError, 0) << text;
    // Two failed compiles would give two equal empty listings, so the comparison below proves
    // something only once the listing is known to hold code.
    EXPECT_FALSE(atRunTime.empty()) << text;
    EXPECT_EQ(atRunTime, byCompiler) << text;
  }
}

TEST_F(MacroCompiler, TheMacroModeHasItsOwnLimits) {
  // Twenty argument marks: a call of twenty-one arguments is too large at
  // run time, not in the compiler.
  std::string call = "USERF(";
  // The arguments are the numbers 0 to 20, which makes twenty-one, one more than the macro mode
  // has marks for.
  for (int i = 0; i < 21; ++i) call += (i > 0 ? ", " : "") + std::to_string(i);
  call += ")";
  int compilerError = -1, macroError = -1;
  compiled_by_compiler(call, &compilerError);
  compiled_at_run_time(call, &macroError);
  EXPECT_EQ(compilerError, kExprOk);
  // An error of the expression compiler is reported at run time as its own code added to
  // kMacExprBase.
  EXPECT_EQ(macroError, kMacExprBase + kExprTooLarge);

  // Thirty names a macro may call; the thirty-first is error 97.
  std::string names;
  // Gives F0() + F1() and so on up to F30(). The names must all differ, since the limit is on the
  // names in the extern table and not on the calls.
  for (int i = 0; i < 31; ++i) names += (i > 0 ? " + " : "") + std::string("F") + std::to_string(i) + "()";
  // Too many names end the run instead of coming back as an error number, hence Ends. The first 11
  // characters are just "ERROR R0097", without the text after it.
  EXPECT_EQ(Ends([&] { compiled_at_run_time(names, &macroError); }).substr(0, 11), "ERROR R0097");
}

TEST_F(MacroCompiler, ErrorsAndTheirTexts) {
  struct Case {
    const char* text;
    int error;
    const char* detail;
  };
  // The detail is the token at which the compiler stopped, or the name it could not find. It is
  // empty where the text ran out, as in "2 *", and for the unclosed string.
  const std::vector<Case> cases = {
      {"2*3", 0, ""},
      {"2 *", 6008, ""},
      {"(1 + 2", 6001, ""},
      {"1 + )", 6002, ")"},
      {"1 2", 6012, "2"},
      {"'open", 3007, ""},
      {"NOSUCH(1)", kMacUnknownName, "NOSUCH"},
  };
  for (const Case& c : cases) {
    MacroObject m = mac_compile(c.text, uint32_t(std::strlen(c.text)));
    EXPECT_EQ(mac_errnum(), c.error) << c.text;
    EXPECT_EQ(std::string(mac_errtext()), c.detail) << c.text;
    // An object exists exactly when the error number is 0, so only then is there something to
    // release.
    EXPECT_EQ(m.object != nullptr, c.error == 0) << c.text;
    if (m.object != nullptr) mac_release(m);
  }
  // mac_error reports the error left by the latest compile, so each message is set up by a compile
  // of its own. An unknown name gives the "? Func" form, another error gives its number and the
  // detail.
  mac_compile("NOSUCH(1)", 9);
  EXPECT_EQ(Ends([] { mac_error(120); }), "ERROR R0120: macro evaluation problem: ? Func : NOSUCH");
  // Ends has just ended the run; a new one is started before the next compile and its error.
  NextRun();
  mac_compile("1 + )", 5);
  EXPECT_EQ(Ends([] { mac_error(120); }), "ERROR R0120: macro evaluation problem: ERR 6002 : )");
}

TEST_F(MacroCompiler, EvalexecRunsOnlyCodeItCanTrust) {
  SetText("BASE", "ab");
  // The text has a block inside it, a variable and a constant, so the object carries calls and
  // data to be damaged below. With BASE set to "ab" it yields "ab" + "c" = "abc".
  std::string good;
  ASSERT_TRUE(Completes([&] { good = Compiled("EVAL({|| BASE}) + 'c'"); })) << page();
  // The cases below write at offsets counted from the end of the header, so the object must be
  // longer than the header alone.
  ASSERT_GT(good.size(), kObjHeaderSize);
  ASSERT_TRUE(Completes([&] { Exec(good); })) << page();
  EXPECT_EQ(std::string(rpn_top()->text.chars, rpn_top()->text.length), "abc");
  EXPECT_EQ(Number("STATUS"), 0);
  rpn_pop();

  // Counted after the good object has run, since the block it made still holds a slot. The refused
  // objects are measured against this number and not against 0.
  int held = cob_inuse();
  CodeObjectHeader h = obj_read_header(reinterpret_cast<const uint8_t*>(good.data()));
  // Damages one byte in a copy, so each case differs from the good object in a single place. The
  // offset counts from the start of the object, header included.
  auto with_byte = [&](uint32_t at, uint8_t value) {
    std::string s = good;
    s[at] = char(value);
    return s;
  };
  // The same for a four-byte field in little-endian order; it serves header fields and instruction
  // operands alike.
  auto with_field = [&](uint32_t field, uint32_t value) {
    std::string s = good;
    uint8_t bytes[4];
    le_put32(bytes, value);
    std::memcpy(&s[field], bytes, 4);
    return s;
  };
  // The extern list still says where the linked calls are.
  uint32_t first_call = le_get32(reinterpret_cast<const uint8_t*>(good.data()) + kObjHeaderSize + h.extern_offset);
  struct Refused {
    const char* what;
    std::string bytes;
  };
  // Code starts at kObjHeaderSize with an opcode byte, so the first operand lies one byte further,
  // and the last code byte is the return. An object of 120 bytes whose size field says 220 is
  // refused for claiming bytes it does not have.
  const std::vector<Refused> refused = {
      {"a plain text", "not code"},
      {"native block", with_byte(0, kObjNativeBlock)},
      {"native routine", with_byte(0, kObjNativeRoutine)},
      {"unknown kind", with_byte(0, 133)},
      {"cut short", good.substr(0, good.size() - 3)},
      {"header only", good.substr(0, kObjHeaderSize)},
      {"larger than its bytes", with_field(kFieldSize, h.size + 100)},
      {"data area past its end", with_field(kFieldDataOffset, h.size + 8)},
      {"no return at the end", with_byte(kObjHeaderSize + h.code_length - 1, 33)},
      {"the first operand out of range", with_field(kObjHeaderSize + 1, 0xFFFF)},
      {"a call of no callable", with_field(kObjHeaderSize + first_call, 0xFFFFF)},
  };
  // Exec sets STATUS back to 0 each time, so the code found here comes from this case and not from
  // the one before. A refusal still pushes a result, .F., which has to be popped.
  for (const Refused& r : refused) {
    Exec(r.bytes);
    EXPECT_FALSE(rpn_top()->logical) << r.what;
    EXPECT_EQ(Number("STATUS"), kEvalNotCode) << r.what;
    rpn_pop();
  }
  // The block the good text made stays registered; nothing refused took a slot.
  EXPECT_EQ(cob_inuse(), held);

  // A variable the code names that does not exist: 301.
  std::string missing = Compiled("NOWHERE + 1");
  // The text compiled without complaint: whether the variable exists is decided only when the
  // object is executed, and the run goes on after the failure.
  Exec(missing);
  EXPECT_FALSE(rpn_top()->logical);
  EXPECT_EQ(Number("STATUS"), kEvalNoVariable);
  rpn_pop();

  // An empty text is an error of the run.
  EXPECT_EQ(Ends([&] { Exec(""); }).substr(0, 11), "ERROR R0101");
}

// The macro routines as compiled code calls them: the text, then the
// reference to the name "&" above it.
class MacroRoutines : public MacroTest {
 protected:
  // Leaves two items on the stack, the text below and the reference above. The macro routine
  // replaces both with one, which is why the tests expect a height of 1.
  void PushMacro(const std::string& text) {
    item_settext(rpn_newitem(), text.data(), uint32_t(text.size()));
    ldv_op(marker_);
  }
  static void Call(const char* routine) {
    // All words are zero, since the macro routines take their input from the value stack and not
    // from arguments.
    VmWord words[5] = {};
    rtn_find(routine)(words);
  }
  // The variable tag followed by id 0, which stands for no variable yet.
  uint8_t marker_[5] = {kTagVariable, 0, 0, 0, 0};
};

TEST_F(MacroRoutines, AMacroAsAValueNamesAVariableOrIsAnExpression) {
  // The cell is created under the upper-case name, while the macro text below is "name": the
  // lookup must fold the case.
  StoredValue* v = var_symcell(var_lookup("NAME"), kTagText, 2);
  std::memcpy(sv_data(v), "hi", 2);
  PushMacro("name");
  Call("EXEC_KXMAC");
  ASSERT_EQ(rpn_height(), 1);
  // A plain name is not compiled; it gives a reference, and the value is fetched only by the
  // rpn_resolve that follows.
  EXPECT_EQ(rpn_top()->kind, kItemReference);
  rpn_resolve(rpn_top(), kResolveHandle);
  EXPECT_EQ(std::string(rpn_top()->text.chars, rpn_top()->text.length), "hi");
  rpn_pop();
  PushMacro("1+2");
  ASSERT_TRUE(Completes([] { Call("EXEC_KXMAC"); })) << page();
  ASSERT_EQ(rpn_height(), 1);
  EXPECT_EQ(rpn_top()->kind, kItemNumber);
  // 1+2 is compiled and run on the spot, and its value 3 is left as an integer number.
  EXPECT_EQ(rpn_top()->number.integer, 3);
  rpn_pop();
  // The temporary object of the expression and the text handles are all given back, so repeated
  // macros use up neither the block slots nor the string handles.
  EXPECT_EQ(cob_inuse(), 0);
  EXPECT_EQ(str_inuse(), 0);
}

TEST_F(MacroRoutines, AMacroAsANameDropsBlanksAndRefusesAnExpression) {
  PushMacro("A B");
  Call("STNAM_KXMAC");
  ASSERT_EQ(rpn_height(), 1);
  // The blank is dropped, so "A B" leads to the variable AB. Its id is in the descriptor of the
  // stack item.
  EXPECT_EQ(vi_u32(rpn_top()->ref.descriptor), var_lookup("AB"));
  // The shared "&" constant itself still names no variable.
  EXPECT_EQ(vi_u32(marker_), 0u);
  rpn_pop();
  // The expression's value is no reference.
  PushMacro("1+2");
  // The expression is evaluated first, and its value 3 is then refused where a name is needed;
  // that is why the value appears in the message.
  EXPECT_EQ(Ends([] { Call("STNAM_KXMAC"); }), "ERROR R0004: invalid parameter type: 3");
  NextRun();
  PushMacro("m->AB");
  // Here the text itself is refused, so the message ends without a value.
  EXPECT_EQ(Ends([] { Call("STNAM_KXMAC"); }), "ERROR R0004: invalid parameter type");
}

}  // namespace
