// Test support for the expression compiler: the real lexer and token stream
// behind a scanner interface, a small prototype table behind its lookups, a
// recorder of reports, and a macro compiler stand-in.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/core/emit.h"
#include "compiler/core/expr.h"
#include "compiler/core/lexer.h"
#include "compiler/core/scanner_iface.h"
#include "compiler/core/token_stream.h"
#include "tests/compiler/emit_fixture.h"
#include "tests/compiler/lex_fixture.h"

namespace exprfix {

struct Proto {
  const char* name;     // as a program writes it
  const char* routine;  // what the call binds to
  const char* signature;
  uint32_t flags;
};

// Rows shaped like built-ins, and a few made up for one behaviour each.
inline constexpr Proto kProtos[] = {
    {"ABS", "_ABS", "NN", 0xc3e},             // immediates, CallFlags word
    {"AT", "_AT", "NCC[n", 0xc3e},
    {"SUBSTR", "SUBSTR", "CCN[n", 0xcbe},
    {"UPPER", "UPPER", "CC", 0xc9c},          // result must be used, no CallFlags word
    {"LEN", "LEN", "NX", 0xc1c},
    {"ACOPY", "ACOPY", "LII[nnn", 0xc7a},
    {"EVAL", "EVAL", "**;", 0xc3d},
    {"TERMNAME", "KTERMNAME", "C", 0x14},     // not in this target, not for the web
    {"INKEY", "INKEY", "N[n", 0xbb},          // not for the web
    {"REPLACE", "_REPLACE", "L**", 0xc19},
    {"DATETIME", "DATETIME", "NNNN", 0xc1e},  // immediates but no CallFlags word
    {"NINE", "NINE", "NNNNNNNNNN", 0xc3e},    // nine numbers, immediates allowed
    {"LEFT", "_LEFT", "CCN", 0xc3e},
    {"FOUR", "FOUR", "NNNNn", 0xc3e},         // the fourth parameter optional
    {"BYREF", "BYREF", "L@?", 0xc3e},         // must be written with @
    {"BYREF2", "BYREF2", "LN@N", 0xc3e},      // the second may be written with @
    {"TYPED", "TYPED", "NNCL", 0xc3e},
    {"MAXARGS", "MAXARGS", "N;", 0xc3e},
    {"NAMEDATE", "NAMEDATE", "CD", 0xc3e},
    {"APIFN", "APIFN", "NN", 0x339},          // a user prototype called through the API
    {"DOLLAR", "DOLLAR$", "C", 0xc3e},
};

inline const Proto* find_proto(const char* name) {
  for (const Proto& p : kProtos)
    if (std::strcmp(p.name, name) == 0 || std::strcmp(p.routine, name) == 0) return &p;
  return nullptr;
}

inline uint32_t enter(const char* routine) { return emitfix::ext(routine); }

// Call kind 1 for names no prototype knows, as for user functions.
inline uint32_t routine_index(const char* name, uint8_t* call_kind) {
  const Proto* p = find_proto(name);
  *call_kind = p != nullptr ? uint8_t(p->flags & 1) : 1;
  return enter(p != nullptr ? p->routine : name);
}

inline uint32_t function_lookup(const char* name, const char** signature, uint32_t* flags) {
  const Proto* p = find_proto(name);
  if (p == nullptr) {
    *signature = "*;";
    *flags = 0x139;
    return enter(name);
  }
  *signature = p->signature;
  *flags = p->flags;
  return enter(p->routine);
}

inline const char* extern_name(uint32_t index) {
  const std::vector<std::string>& names = emitfix::externs();
  return index < names.size() ? names[index].c_str() : nullptr;
}

// A report: its number and the token text it would name.
struct Report {
  int n;
  std::string text;
  bool operator==(const Report& o) const { return n == o.n && text == o.text; }
};

inline std::vector<Report>& reports() {
  static std::vector<Report> r;
  return r;
}

inline void record_report(int n) { reports().push_back({n, tok_current().text}); }

// Stands in for the macro names: "&" and a name give a reference to "&NAME"
// of the kind asked for, which a value use then runs (`EXEC_KXMAC`); a
// continued name joins the part before it (`ADD_KXRPN`).
inline int macro_stand_in(ExprCompiler& ec, bool as_value, uint8_t kind, bool continues) {
  expr_next(ec);
  if (tok_current().cls != kTokName) return kExprSyntax;
  std::string name = std::string("&") + tok_current().text;
  expr_next(ec);
  if (cg_loadname(kind, name.c_str()) != 0) return kExprTooLarge;
  if (continues && cg_arith('+') != 0) return kExprTooLarge;
  if (as_value && tok_current().cls != kTokAlias && cg_exec() != 0) return kExprTooLarge;
  return kExprOk;
}

inline ScannerIface token_stream_iface() {
  ScannerIface f = scanner_over_tokens();
  f.routine_index = routine_index;
  f.function_lookup = function_lookup;
  f.extern_name = extern_name;
  f.error = record_report;
  f.local_name = emitfix::local_name;
  return f;
}

using Lines = std::vector<std::string>;
using Reports = std::vector<Report>;

// A finished object in a buffer of its own, read back and disassembled
// without positions and data offsets.
inline Lines object_ops(const uint8_t* image, uint32_t size,
                        testtools::CodeObjectImage* out = nullptr) {
  testtools::CodeObjectImage o;
  std::string error;
  EXPECT_TRUE(testtools::read_code_object(image, size, &o, &error)) << error;
  EXPECT_TRUE(testtools::check_references(o, &error)) << error;
  testtools::DisasmOptions options;
  options.extern_names = &emitfix::externs();
  options.positions = options.data_offsets = false;
  Lines lines;
  EXPECT_TRUE(testtools::disassemble(o, options, &lines, &error)) << error;
  if (out != nullptr) *out = o;
  return lines;
}

// A source, the type it is compiled for, and the code it must give.
struct CodeCase {
  const char* source;
  Lines code;
  char type = 'A';
};

// A source that fails with an error, and the token it stops at.
struct ErrorCase {
  const char* source;
  int error;
  const char* stops_at;
  char type = 'A';
};

class Expr : public emitfix::Emit {
 protected:
  void SetUp() override {
    emitfix::Emit::SetUp();
    reports().clear();
    ec_ = ExprCompiler{};
    iface_ = token_stream_iface();
    expr_setiface(ec_, &iface_);
    ec_.macro = macro_stand_in;
    lex_keywords_on();
  }

  // Starts the token stream on the source, outside statement start, at its
  // first token.
  void start(const std::string& source) {
    lexfix::start_stream(source);
    expr_next(ec_);
  }

  // A fresh build, then one expression of the type from the source.
  int compile(const std::string& source, char type = 'A') {
    SetUp();
    start(source);
    return expr_compile(ec_, type);
  }

  // The current token's text: where the compile stopped.
  std::string current() const { return tok_current().text; }

  // What the expression compiled to, without positions and data offsets.
  Lines code(const std::string& source, char type = 'A') {
    int r = compile(source, type);
    EXPECT_EQ(r, kExprOk) << source;
    return ops();
  }

  void expect_cases(const std::vector<CodeCase>& cases) {
    for (const CodeCase& c : cases) EXPECT_EQ(code(c.source, c.type), c.code) << c.source;
  }

  void expect_errors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
      EXPECT_EQ(compile(c.source, c.type), c.error) << c.source;
      EXPECT_EQ(current(), c.stops_at) << c.source;
    }
  }

  ExprCompiler ec_;
  ScannerIface iface_;
};

}  // namespace exprfix
