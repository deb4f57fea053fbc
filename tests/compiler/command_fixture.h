// Test support for the command compiler: one statement compiled from text
// into a procedure of its own, with small stand-ins for the services the
// statement compiler lends (expressions, code blocks, references), and the
// result as disassembly, messages and driver events.
//
// The stand-in expression compiler knows what the command tests need, with
// the code the expression compiler writes for it: numbers (LDI_KXRPN for
// integers to 65535, else a double), strings (a tag-5 text up to 250
// characters, tag 4 beyond; EXPNDSTRMC_KXRPN after a text with "&"), .T. and
// .F., variables (LDV_KXRPN of a tag-12 reference), calls without
// prototypes (arguments handed over, CALLEXT, POPSTK_KXRPN), "(" ... ")",
// and "+" between operands. A clause word ends an expression; an operand
// without code is error 12.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/cmd_compile.h"
#include "compiler/command_words.h"
#include "compiler/core/build_area.h"
#include "compiler/core/compile_context.h"
#include "compiler/core/emit.h"
#include "compiler/core/lexer.h"
#include "compiler/core/message_send.h"
#include "compiler/core/prototypes.h"
#include "compiler/core/token_stream.h"
#include "tests/compiler/lex_fixture.h"
#include "tests/tools/code_object_reader.h"
#include "tests/tools/disassembler.h"

namespace cmdfix {

using namespace compiler;

// What a compile gave: the command compiled or failed, or the statement
// started with no command word.
constexpr int kCommandCompiled = 0;
constexpr int kCommandFailed = 1;
constexpr int kCommandNotCommand = 2;

using Lines = std::vector<std::string>;

struct Message {
  uint8_t cls;
  uint32_t number;
  std::string detail;
};

struct World {
  std::vector<std::string> externs;
  std::vector<Message> messages;
  std::vector<std::string> events;  // kind and name of each template item
  std::vector<std::string> declared;
  bool header_parameters = false;
  int line_infos = 0;
};

inline World& world() {
  static World w;
  return w;
}

inline uint32_t routine_index(const char* name, uint8_t* call_kind) {
  ProtoCall call;
  proto_resolve(name, compile_context()->extended_names, &call);
  std::string routine = std::string(call.routine) + (call.underscore ? "_" : "");
  *call_kind = uint8_t(call.flags & 1u);
  std::vector<std::string>& names = world().externs;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == routine) return uint32_t(i);
  names.push_back(routine);
  return uint32_t(names.size() - 1);
}

// --- the stand-in expression compiler --------------------------------------------

inline bool ends() { return tok_current().cls == kTokLineEnd || tok_current().cls == kTokEnd; }

inline int expr(char type);

inline int load_text(const std::string& chars, bool expand) {
  uint8_t kind = chars.size() <= 250 ? 5 : 4;
  if (cg_load(kind, chars.data(), uint32_t(chars.size())) != 0) return 200;
  if (expand && chars.find('&') != std::string::npos && cg_expndstrmc() != 0) return 200;
  return 0;
}

inline int primary() {
  CurrentToken& t = tok_current();
  std::string text = t.text;
  switch (t.cls) {
    case kTokNumber: {
      double d = std::strtod(text.c_str(), nullptr);
      if (d >= 0 && d <= 65535 && d == double(uint32_t(d))) {
        uint8_t b[2] = {uint8_t(uint32_t(d) & 0xFF), uint8_t(uint32_t(d) >> 8)};
        if (cg_load(2, b, 2) != 0) return 200;
      } else {
        uint8_t b[8];
        std::memcpy(b, &d, 8);
        if (cg_load(3, b, 8) != 0) return 200;
      }
      tok_next();
      return 0;
    }
    case kTokString:
    case kTokBlockText: {
      int r = load_text(text.substr(1, text.size() - 2), t.cls == kTokString);
      tok_next();
      return r;
    }
    case kTokAdd: {
      // A negative number literal is the negative constant itself.
      if (t.subclass != '-') return 12;
      tok_next();
      if (tok_current().cls != kTokNumber) return 12;
      double d = -std::strtod(tok_current().text, nullptr);
      uint8_t b[8];
      std::memcpy(b, &d, 8);
      if (cg_load(3, b, 8) != 0) return 200;
      tok_next();
      return 0;
    }
    case kTokLogical: {
      uint8_t v = t.subclass == 'T' ? 1 : 0;
      if (cg_load(6, &v, 1) != 0) return 200;
      tok_next();
      return 0;
    }
    case '(': {
      lex_keywords_off();
      tok_next();
      int r = expr('A');
      lex_keywords_on();
      if (r != 0) return r;
      if (tok_current().cls != ')') return 1;
      tok_next();
      return 0;
    }
    case kTokName:
      if (t.subclass == kNamePlain || t.subclass == kNameIndex) {
        if (cg_loadname(12, text.c_str()) != 0) return 200;
        tok_next();
        return 0;
      }
      if (t.subclass == kNameCall) {
        tok_next();  // "("
        uint32_t before = cg_handovers();
        uint32_t n = 0;
        tok_next();
        while (tok_current().cls != ')') {
          if (ends()) return 1;
          int r = expr('A');
          if (r != 0) return r;
          if (cg_tostk(false, nullptr) != 0) return 200;
          ++n;
          if (tok_current().cls == ',') tok_next();
        }
        uint8_t kind = 0;
        uint32_t index = routine_index(text.c_str(), &kind);
        if (cg_call(index, kind, n) != 0) return 200;
        uint32_t made = cg_handovers() - before;
        if (made != 0 && cg_popstk(made) != 0) return 200;
        tok_next();
        return 0;
      }
      return 12;  // a keyword: no operand
    default: return 12;
  }
}

inline int expr(char) {
  int r = primary();
  while (r == 0 && tok_current().cls == kTokAdd && tok_current().subclass == '+') {
    tok_next();
    r = primary();
    if (r == 0 && cg_arith('+') != 0) r = 200;
  }
  return r;
}

inline int code_block(uint8_t* buffer, uint32_t size, uint32_t* out_size) {
  PbState area;
  CgState emitters;
  pb_getstate(&area);
  cg_getstate(&emitters);
  pb_carve(buffer, size, false);
  pb_setkind(kObjBlock);
  cg_resetpeep();
  std::string source;
  // The stand-in keeps the text of the expression's first token as its source.
  source = tok_current().text;
  int r = expr('A');
  if (r == 0 && cg_return() != 0) r = 200;
  if (r == 0 && pb_srctext(source.c_str(), uint32_t(source.size() + 1)) != 0) r = 200;
  *out_size = r == 0 ? pb_finish() : 0;
  pb_setstate(area);
  cg_setstate(emitters);
  return r;
}

// References: a plain name, or alias->field.
inline int reference(uint8_t mode) {
  CurrentToken& t = tok_current();
  if (t.cls != kTokName || t.subclass < kNameCall) return 1;
  std::string name = t.text;
  tok_next();
  if (tok_current().cls == kTokAlias) {
    if ((mode & 4) == 0) return 1;
    tok_next();
    std::string field = tok_current().text;
    tok_next();
    if (cg_load(4, name.data(), uint32_t(name.size())) != 0) return 2;
    if (cg_loadname(11, field.c_str()) != 0 || cg_stfield() != 0) return 2;
  } else if (cg_loadname(12, name.c_str()) != 0) {
    return 2;
  }
  return cg_tostka() != 0 ? 2 : 0;
}

inline void report(int n) { world().messages.push_back({'X', uint32_t(6000 + n), ""}); }
inline void line_info() { ++world().line_infos; }
inline int declare(const char* name, char kind) {
  world().declared.push_back(std::string(1, kind) + name);
  return 0;
}
inline bool header_parameters() { return world().header_parameters; }

inline const CommandServices& services() {
  static CommandServices s = [] {
    CommandServices x;
    x.expression = expr;
    x.code_block = code_block;
    x.expression_error = report;
    x.reference = reference;
    x.line_info = line_info;
    x.routine_index = routine_index;
    x.declare_name = declare;
    x.header_has_parameters = header_parameters;
    return x;
  }();
  return s;
}

// --- the compile ----------------------------------------------------------------

// Disassembly lines joined by " | "; a nested block's lines are indented.
inline std::string joined(const Lines& lines) {
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "" : " | ") + l;
  return out;
}

inline void on_message(uint8_t cls, uint32_t number, const char*, uint32_t, const char* detail) {
  world().messages.push_back({cls, number, detail});
}

inline bool on_event(CompileEvent& e) {
  if (e.code == kEventTemplateItem && e.constant != nullptr)
    world().events.push_back(std::to_string(e.item_kind) + " " +
                             reinterpret_cast<const char*>(e.constant + 1));
  return false;
}

inline uint8_t no_statement_words(const char*) { return kNoKeyword; }

struct Compiled {
  int result = -1;
  Lines ops;  // disassembly without positions and data offsets
  std::vector<uint32_t> messages;
  std::string rest;  // the token the compile stopped at
};

class Command : public ::testing::Test {
 protected:
  static constexpr uint32_t kBufferSize = 60069;

  void SetUp() override {
    world() = World{};
    ctx_.message = on_message;
    ctx_.event = on_event;
    previous_ = set_compile_context(&ctx_);
    ASSERT_FALSE(proto_init());
  }
  void TearDown() override {
    proto_free();
    set_compile_context(previous_);
  }

  // Compiles one statement; `text` starts with the command word.
  Compiled compile(const std::string& text) {
    world().messages.clear();
    world().externs.clear();
    world().events.clear();
    ctx_.fatal_seen = false;
    buffer_.assign(kBufferSize, 0xEE);
    pb_carve(buffer_.data(), kBufferSize, true);
    pb_header(1, "MAIN", "t.prg", 1);
    cg_init(routine_index);
    cg_callmode(0);
    lexfix::source() = text + "\r\n";
    lexfix::offset() = 0;
    lex_init(lexfix::read_source, lex_error, no_statement_words, nullptr, cmd_word,
             kTokenTextSize);
    tok_reset();
    tok_linecount(LineCount::kFirst);
    tok_next();
    Compiled c;
    // As the statement compiler does: at statement start "?", "!" and "@"
    // stand for PRINT, RUN and AT.
    std::string first = tok_current().text;
    if (first == "?") first = "PRINT";
    if (first == "!") first = "RUN";
    if (first == "@") first = "AT";
    uint8_t word = tok_current().cls == kTokName ? cmd_word(first.c_str()) : kNoKeyword;
    c.result = word == kNoKeyword ? kCommandNotCommand : tpl_compile(word, services());
    c.rest = tok_current().text;
    uint32_t total = pb_finish();
    image_.assign(pb_object(), pb_object() + total);
    testtools::CodeObjectImage o;
    std::string error;
    EXPECT_TRUE(testtools::read_code_object(image_.data(), image_.size(), &o, &error)) << error;
    EXPECT_TRUE(testtools::check_references(o, &error)) << error;
    testtools::DisasmOptions options;
    options.extern_names = &world().externs;
    options.positions = false;
    options.data_offsets = false;
    EXPECT_TRUE(testtools::disassemble(o, options, &c.ops, &error)) << error;
    for (const Message& m : world().messages) c.messages.push_back(m.number);
    return c;
  }

  CompileContext ctx_;
  CompileContext* previous_ = nullptr;
  std::vector<uint8_t> buffer_;
  std::vector<uint8_t> image_;
};

}  // namespace cmdfix
