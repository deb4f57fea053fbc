// The value compilers of the template slots: expressions, code blocks,
// references and the name forms, each compiled into the value pool so that
// the value definitions can push it later, in their own order.
#include <cstdlib>
#include <cstring>
#include <string>

#include "compiler/cmd_statement.h"
#include "compiler/core/build_area.h"
#include "compiler/core/compile_context.h"
#include "compiler/core/emit.h"
#include "compiler/core/lexer.h"
#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"
#include "compiler/core/token_stream.h"

namespace compiler {

namespace {

constexpr uint32_t kMsgOverflow = 1003;
constexpr uint32_t kMsgTooBig = 1005;
constexpr int kExprTooLarge = 200;
constexpr uint8_t kTagByte = 1;
constexpr uint8_t kTagText = 4;
constexpr uint8_t kRefField = 11;
constexpr uint8_t kRefVariable = 12;

// Reference modes: plain variable, array element, alias field.
constexpr uint8_t kRefPlain = 1;
constexpr uint8_t kRefElement = 2;
constexpr uint8_t kRefAlias = 4;

bool fail_syntax() {
  syntax_error(0);
  return false;
}

bool is_plain_name(const CurrentToken& t) { return t.cls == kTokName && t.subclass == kNamePlain; }
bool is_array_name(const CurrentToken& t) { return t.cls == kTokName && t.subclass == kNameIndex; }

// A value compiled as a code object of its own in the free part of the pool;
// the procedure's build is left as it was.
class PoolBuild {
 public:
  explicit PoolBuild(CmdStatement& st) : st_(st) {}

  // False (1003 reported) when the pool has too little room left.
  bool begin() {
    uint32_t room = kValuePoolSize - st_.pool_used;
    if (room < kValuePoolMinimum) {
      msg_send(kMsgFatal, kMsgOverflow, "");
      return false;
    }
    pb_getstate(&area_);
    cg_getstate(&emitters_);
    uint8_t mode = cg_getcallmode();
    pb_carve(st_.pool.get() + st_.pool_used, room, false);
    pb_setkind(kObjBlock);
    cg_resetpeep();
    cg_callmode(mode);
    open_ = true;
    return true;
  }

  // Finishes the object into the slot; the pool keeps what it used.
  bool finish(int slot, SlotValue::Kind kind) {
    uint32_t size = pb_finish();
    uint32_t at = uint32_t(pb_object() - st_.pool.get());
    end();
    if (size == 0) return false;
    SlotValue& v = st_.slots[size_t(slot)];
    v.kind = kind;
    v.offset = at;
    v.size = size;
    st_.pool_used = at + size;
    return true;
  }

  void end() {
    if (!open_) return;
    pb_setstate(area_);
    cg_setstate(emitters_);
    open_ = false;
  }

  ~PoolBuild() { end(); }
  PoolBuild(const PoolBuild&) = delete;
  PoolBuild& operator=(const PoolBuild&) = delete;

 private:
  CmdStatement& st_;
  PbState area_;
  CgState emitters_;
  bool open_ = false;
};

bool report_expression(CmdStatement& st, int error) {
  st.services->expression_error(error);
  return false;
}

// An expression of the type letter as inline code that hands its value over.
bool inline_value(CmdStatement& st, int slot, char type, bool immediate) {
  PoolBuild b(st);
  if (!b.begin()) return false;
  int e = st.services->expression(type);
  uint8_t imm = 0;
  uint32_t before = cg_handovers();
  if (e == 0 && cg_tostk(immediate, &imm) != 0) e = kExprTooLarge;
  uint32_t pending = cg_handovers() - before;
  if (e != 0) {
    b.end();
    return report_expression(st, e);
  }
  if (!b.finish(slot, SlotValue::kCode)) return report_expression(st, kExprTooLarge);
  st.slots[size_t(slot)].immediate = imm != 0;
  st.slots[size_t(slot)].pending = pending;
  return true;
}

bool code_block(CmdStatement& st, int slot) {
  uint32_t room = kValuePoolSize - st.pool_used;
  if (room < kValuePoolMinimum) {
    msg_send(kMsgFatal, kMsgOverflow, "");
    return false;
  }
  uint32_t size = 0;
  int e = st.services->code_block(st.pool.get() + st.pool_used, room, &size);
  if (e != 0) return report_expression(st, e);
  SlotValue& v = st.slots[size_t(slot)];
  v.kind = SlotValue::kBlock;
  v.offset = st.pool_used;
  v.size = size;
  st.pool_used += size;
  return true;
}

bool constant(CmdStatement& st, int slot, uint8_t tag, const void* payload, uint32_t n) {
  if (kValuePoolSize - st.pool_used < n + 2 + kValuePoolMinimum) {
    msg_send(kMsgFatal, kMsgOverflow, "");
    return false;
  }
  uint8_t* p = st.pool.get() + st.pool_used;
  p[0] = tag;
  std::memcpy(p + 1, payload, n);
  p[1 + n] = 0;
  SlotValue& v = st.slots[size_t(slot)];
  v.kind = SlotValue::kConstant;
  v.offset = st.pool_used;
  v.size = n;
  st.pool_used += n + 2;
  return true;
}

// A bare word read again by the lexer as literal text: up to a blank, tab or
// "," (form 0x40), a blank or tab (0x20), or the end of the line (0x10). A
// word with "&" in it is expanded at run time.
bool bare_word(CmdStatement& st, int slot, uint8_t forms) {
  lex_unread();
  lex_rawtext_on();
  if ((forms & (kFormWordComma | kFormLine)) != 0) lex_rawcomma_on();
  if ((forms & kFormLine) != 0) lex_rawblank_on();
  tok_next();
  lex_rawtext_off();
  lex_rawcomma_off();
  lex_rawblank_off();
  const CurrentToken& t = tok_current();
  if (t.cls != kTokString) return fail_syntax();
  if (std::strchr(t.text, '&') != nullptr) return inline_value(st, slot, 'C', false);
  size_t n = std::strlen(t.text);
  if (!constant(st, slot, kTagText, t.text + 1, uint32_t(n - 2))) return false;
  tok_next();
  return true;
}

// A read of the token stream with the lexer taking raw text to the line end.
template <class Read>
auto read_raw_line(Read read) {
  lex_rawtext_on();
  lex_rawblank_on();
  auto result = read();
  lex_rawtext_off();
  lex_rawblank_off();
  return result;
}

// The next token, line ends included, read as raw text to the line end.
void raw_next() {
  read_raw_line([] {
    tok_rawnext();
    return 0;
  });
}

// The text of a raw-text token, without the delimiters the lexer added.
std::string raw_text(const CurrentToken& t) { return std::string(t.text + 1, std::strlen(t.text) - 2); }

// A command line: the raw text that slot_next_raw read, byte for byte. A
// line whose last character other than a blank or tab is ";" goes on with
// the next line, without the ";" and without the next line's leading
// blanks. "(" instead begins a character expression.
bool command_line(CmdStatement& st, int slot) {
  const CurrentToken& t = tok_current();
  if (t.cls == '(') return inline_value(st, slot, 'C', false);
  if (t.cls != kTokString) return fail_syntax();
  std::string text = raw_text(t);
  for (;;) {
    size_t last = text.find_last_not_of(" \t");
    if (last == std::string::npos || text[last] != ';') break;
    tok_rawnext();
    if (tok_current().cls != kTokLineEnd) {
      tok_unget();
      break;
    }
    text.erase(last);
    tok_linecount(LineCount::kNext);
    // Raw text never begins with "(" or ";": they are tokens of their own.
    raw_next();
    while (tok_current().cls == '(' || tok_current().cls == ';') {
      text += char(tok_current().cls);
      raw_next();
    }
    if (tok_current().cls == kTokString) {
      text += raw_text(tok_current());
    } else {
      // An empty line: its end is the statement's, read again and counted
      // then (tok_unget takes back a line end's count).
      if (tok_current().cls == kTokLineEnd) tok_linecount(LineCount::kNext);
      tok_unget();
    }
  }
  if (!constant(st, slot, kTagText, text.data(), uint32_t(text.size()))) return false;
  tok_next();
  return true;
}

// A name-or-expression: a string, a parenthesised expression or a call is an
// expression of any type; any other word is taken as text.
bool name_or_expression(CmdStatement& st, int slot, uint8_t forms) {
  const CurrentToken& t = tok_current();
  bool expression = t.cls == kTokString || t.cls == kTokBlockText || t.cls == '(' ||
                    (t.cls == kTokName && t.subclass == kNameCall);
  if (expression) return inline_value(st, slot, 'A', st.record->immediate);
  return bare_word(st, slot, forms);
}

// A work area: a number from 0 to 255 is a one-byte constant, a macro, "(",
// a name or a string a name-or-expression.
bool area(CmdStatement& st, int slot) {
  const CurrentToken& t = tok_current();
  if (t.cls == kTokNumber) {
    char* end = nullptr;
    long n = std::strtol(t.text, &end, 10);
    if (*end != 0 || n < 0 || n > 255) return fail_syntax();
    uint8_t b = uint8_t(n);
    if (!constant(st, slot, kTagByte, &b, 1)) return false;
    tok_next();
    return true;
  }
  bool name_like = t.cls == '&' || t.cls == '(' || t.cls == kTokName || t.cls == kTokString ||
                   t.cls == kTokBlockText;
  if (!name_like) return fail_syntax();
  return name_or_expression(st, slot, kFormWord);
}

// A reference, pushed by reference. A parenthesised expression names the
// variable or field by its value at run time.
bool reference(CmdStatement& st, int slot, uint8_t mode, bool prefix) {
  if (prefix) mode |= kRefModeSkipMemvar;
  const CurrentToken& t = tok_current();
  // The name of a variable or array, for LOCAL and STATIC (a name after M->
  // is a memory variable and never one of them).
  std::string name = is_plain_name(t) || is_array_name(t) ? std::string(t.text) : std::string();
  if (name == "M" || name == "MEMVAR") name.clear();
  PoolBuild b(st);
  if (!b.begin()) return false;
  if (t.cls == '(') {
    int e = st.services->expression('C');
    uint8_t kind = (mode & kRefAlias) != 0 ? kRefField : kRefVariable;
    if (e == 0 && (cg_loadname(kind, "&") != 0 || cg_stnam() != 0 || cg_tostka() != 0))
      e = kExprTooLarge;
    if (e != 0) {
      b.end();
      return report_expression(st, e);
    }
  } else if (st.services->reference(mode) != 0) {
    return false;
  }
  if (!b.finish(slot, SlotValue::kCode)) return report_expression(st, kExprTooLarge);
  st.slots[size_t(slot)].name = name;
  return true;
}

}  // namespace

bool slot_declare_names(CmdStatement& st, char kind) {
  if (st.services->declare_name == nullptr) return true;
  for (const SlotValue& v : st.slots) {
    if (v.name.empty()) continue;
    if (st.services->declare_name(v.name.c_str(), kind) != 0) {
      msg_send(kMsgFatal, kMsgTooBig, "");
      return false;
    }
  }
  return true;
}

bool slot_forms_on() {
  const CompileContext* ctx = compile_context();
  return ctx != nullptr && ctx->extended_names;
}

bool slot_next_raw() { return read_raw_line(tok_next); }

bool slot_compile(CmdStatement& st, int slot) {
  const SlotDesc& d = st.record->slots()[size_t(slot)];
  st.slots[size_t(slot)] = SlotValue{};
  uint8_t forms = slot_forms_on() ? d.forms : 0;
  if (d.command_line && forms != 0) return command_line(st, slot);
  if ((forms & kFormArea) != 0) return area(st, slot);
  if (forms != 0) return name_or_expression(st, slot, forms);
  bool immediate = st.record->immediate;
  switch (d.kind) {
    case kSlotAny: return inline_value(st, slot, 'A', false);
    case kSlotAnyImmediate: return inline_value(st, slot, 'A', immediate);
    case kSlotText: return inline_value(st, slot, 'C', false);
    case kSlotNumber: return inline_value(st, slot, 'N', immediate);
    case kSlotVarName: return reference(st, slot, kRefPlain, true);
    case kSlotField: return reference(st, slot, kRefPlain | kRefAlias, false);
    case kSlotArray: return reference(st, slot, kRefElement, true);
    case kSlotVar: return reference(st, slot, kRefPlain | kRefElement, true);
    case kSlotBlock: return code_block(st, slot);
    default: return fail_syntax();
  }
}

}  // namespace compiler
