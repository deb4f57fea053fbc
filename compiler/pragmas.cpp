// "$" lines: the source name and line of messages, compile options for the
// rest of the file or the run, and the prototypes of user functions.
#include <cstring>
#include <string>

#include "compiler/command_line.h"
#include "compiler/core/lexer.h"
#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"
#include "compiler/core/token_stream.h"
#include "compiler/path_names.h"
#include "compiler/statement_state.h"
#include "compiler/statement_words.h"
#include "compiler/statements.h"
#include "compiler/user_prototypes.h"

namespace compiler {
namespace {

constexpr uint32_t kIncomplete = 2011;
constexpr uint32_t kRedefinition = 2015;
constexpr uint32_t kMissingBracket = 6004;
constexpr uint32_t kInvalidValue = 9003;
constexpr uint32_t kTooManyPrototypes = 9004;

CompileContext& ctx() { return *stmt_state().ctx; }
const CurrentToken& cur() { return tok_current(); }

void incomplete() {
  give_back_line_end();
  msg_send(kMsgStatement, kIncomplete, "");
}

// The text of a string token without its delimiters. The operands are
// paths and names, which are never cut.
std::string string_operand() {
  std::string s = cur().text;
  return s.size() >= 2 ? s.substr(1, s.size() - 2) : std::string();
}

// A string operand that may go on as further strings joined by "+": a
// name that holds every delimiter is written so. The token after the
// operand is given back.
bool joined_string_operand(std::string* text) {
  *text = string_operand();
  for (;;) {
    bool ended = tok_next();
    if (ended || cur().cls != kTokAdd || cur().subclass != '+') {
      tok_unget();
      return true;
    }
    if (tok_next()) {
      incomplete();
      return false;
    }
    if (cur().cls != kTokString) {
      syntax_error(0);
      return false;
    }
    *text += string_operand();
  }
}

// The value of a number token's leading digits (saturated).
uint32_t number_operand() {
  uint64_t v = 0;
  for (const char* p = cur().text; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + uint64_t(*p - '0');
    if (v > 0xFFFFFFFFu) v = 0xFFFFFFFFu;
  }
  return uint32_t(v);
}

// Reads the operand of a pragma: false (after its message) when it is
// missing or of another token class.
bool operand(uint8_t cls) {
  if (tok_next()) {
    incomplete();
    return false;
  }
  if (cur().cls == cls) return true;
  syntax_error(0);
  return false;
}

// The signature letter of a type word (CHR, DAT, LOG, NUM, VAR), or 0.
char type_letter(bool with_var) {
  if (cur().cls != kTokName) return 0;
  switch (pragma_word(cur().text)) {
    case kPragmaChr: return 'C';
    case kPragmaDat: return 'D';
    case kPragmaLog: return 'L';
    case kPragmaNum: return 'N';
    case kPragmaVar: return with_var ? 'I' : 0;
    default: return 0;
  }
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The parameter list after "(", into the signature after its result
// letter; false after its message.
bool proto_params(std::string* sig) {
  int open = 0;           // optional groups open ("[" ... "]")
  bool rest = false;      // the rest of the list is optional
  bool closing = false;   // the list is over: only "]" and ")" may follow
  for (;;) {
    if (tok_next()) {
      incomplete();
      return false;
    }
    uint8_t cls = cur().cls;
    bool optional = open > 0 || rest;
    if (closing && cls != ']' && cls != ')') {
      msg_sendf(kMsgStatement, kMissingBracket, ": %s", cur().text);
      return false;
    }
    char letter = 0;
    if (cls == kTokName) {
      letter = type_letter(true);
      if (letter == 0) return syntax_error(false);
      if (optional) letter = lower(letter);
    } else if (cls == '?') {
      letter = optional ? '#' : '*';
    } else if (cls == '@') {
      letter = '@';
    } else if (cls == '.') {
      for (int dots = 1; dots < 3; ++dots) {
        if (tok_next()) {
          incomplete();
          return false;
        }
        if (cur().cls != '.') return syntax_error(false);
      }
      letter = ';';
      closing = true;
    } else if (cls == '[') {
      if (open == 2) return syntax_error(false);
      if (++open == 2) {
        letter = '[';
        rest = true;
      }
    } else if (cls == ',') {
      if (open > 0) rest = true;
    } else if (cls == ']') {
      if (open == 0) return syntax_error(false);
      --open;
      if (rest) closing = true;
    } else if (cls == ')') {
      if (open > 0) {
        msg_sendf(kMsgStatement, kMissingBracket, ": %s", cur().text);
        return false;
      }
      return true;
    } else {
      return syntax_error(false);
    }
    if (letter != 0) {
      if (sig->size() + 2 > kUserSignatureMax) {
        msg_send(kMsgFatal, kTooManyPrototypes, "");
        return false;
      }
      *sig += letter;
    }
  }
}

// PROTOTYPE: a result type, a name directly before "(", the parameters.
void proto_declare() {
  if (tok_next()) return incomplete();
  char result = cur().cls == '?' ? '*' : type_letter(false);
  if (result == 0) {
    syntax_error(0);
    return;
  }
  std::string sig(1, result);
  if (tok_next()) return incomplete();
  if (cur().cls != kTokName || cur().subclass != kNameCall) {
    syntax_error(0);
    return;
  }
  std::string name = cur().text;
  int entry = proto_addname(name.c_str());
  if (entry < 0) return msg_send(kMsgFatal, kTooManyPrototypes, "");
  if (tok_next()) return incomplete();
  if (cur().cls != '(') {
    syntax_error(0);
    return;
  }
  lex_bracket_on();
  bool listed = proto_params(&sig);
  lex_bracket_off();
  if (!listed) return;
  switch (proto_setsig(entry, sig.c_str())) {
    case ProtoSig::kRecorded: break;
    case ProtoSig::kRedefined: msg_sendf(kMsgWarning2, kRedefinition, ": %s", name.c_str()); break;
    case ProtoSig::kFull: msg_send(kMsgFatal, kTooManyPrototypes, ""); break;
  }
}

void set_line(uint32_t next_line) {
  // The line end of this pragma line makes the count next_line.
  tok_linecount(LineCount::kFirst);
  tok_linecount(LineCount::kAdd, next_line - 2);
}

void apply(uint8_t word) {
  CompileContext& c = ctx();
  switch (word) {
    case kPragmaClp: case kPragmaClipper: case kPragmaClip: c.extended_names = true; break;
    case kPragmaExtended: c.extended_names = false; break;
    case kPragmaLineInfo: c.line_information = true; break;
    case kPragmaNoLineInfo: c.line_information = false; break;
    case kPragmaSwap: c.default_procedure_flags = uint8_t(c.default_procedure_flags | 1); break;
    case kPragmaNoSwap: c.default_procedure_flags = uint8_t(c.default_procedure_flags & ~1); break;
    case kPragmaOvk: c.module_output = true; break;
    case kPragmaLovk: c.module_output = c.link = true; break;
    case kPragmaTree: c.make_mode = true; break;
    case kPragmaPause: break;
    case kPragmaEcho:
      if (operand(kTokString) && c.echo != nullptr) c.echo(string_operand().c_str());
      break;
    case kPragmaNovk:
      // The module keeps to the output directory, as a -LINK name does.
      if (!operand(kTokString)) break;
      c.module_path = in_output_directory(c.output_directory, path_setext(string_operand(), "orb"));
      c.module_named = c.module_output = c.link = true;
      break;
    case kPragmaMovk:
      if (!operand(kTokString)) break;
      c.main_path = in_output_directory(c.output_directory, path_setext(string_operand(), "orb"));
      c.main_named = true;
      break;
    case kPragmaObj:
      if (operand(kTokString)) c.object_path = string_operand();
      break;
    case kPragmaPrototype: proto_declare(); break;
    case kPragmaVariables:
      if (!operand(kTokNumber)) break;
      c.variables = number_operand();
      if (c.variables < c.variables_lower || c.variables > c.variables_upper)
        msg_sendf(kMsgStatement, kInvalidValue, ": %s", cur().text);
      break;
    case kPragmaWarning:
      if (!operand(kTokNumber)) break;
      c.warning_level = uint8_t(number_operand() > 255 ? 255 : number_operand());
      if (number_operand() > 2) msg_sendf(kMsgStatement, kInvalidValue, ": %s", cur().text);
      break;
    case kPragmaLinNum:
      if (operand(kTokNumber)) set_line(number_operand());
      break;
    case kPragmaSrcName: {
      std::string name;
      if (!operand(kTokString) || !joined_string_operand(&name)) break;
      tok_linecount(LineCount::kBack);
      c.message_source_name = name;
      break;
    }
    default: syntax_error(0); break;
  }
}

}  // namespace

void compile_pragma() {
  lex_stmtstart_off();
  kw_pragmaset();
  if (tok_next()) return incomplete();
  // A name the lexer knew for a pragma word carries its number already.
  uint8_t word = kNoKeyword;
  if (cur().cls == kTokName) word = cur().subclass <= kMaxKeyword ? cur().subclass : pragma_word(cur().text);
  // The type words serve only inside PROTOTYPE.
  bool type_word = word == kPragmaChr || word == kPragmaDat || word == kPragmaLog ||
                   word == kPragmaNum || word == kPragmaVar || word == kPragmaResponse;
  if (word == kNoKeyword || type_word) {
    syntax_error(0);
    return;
  }
  if (word == kPragmaPrototype) kw_none();
  apply(word);
  if (!token_ends()) skip_statement();
}

}  // namespace compiler
