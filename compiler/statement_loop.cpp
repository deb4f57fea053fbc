// The statement loop: one statement after another, each sent to its
// handler by its first token, until a word the loop does not handle.
#include <cstring>

#include "compiler/command_dispatch.h"
#include "compiler/control_dispatch.h"
#include "compiler/core/lexer.h"
#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"
#include "compiler/core/token_stream.h"
#include "compiler/statement_state.h"
#include "compiler/statement_words.h"
#include "compiler/statements.h"

namespace compiler {
namespace {

constexpr uint32_t kExtraCharacters = 2012;

// Words that end a round and go back to whoever compiles the structure
// they belong to.
bool ends_round(uint8_t word) {
  switch (word) {
    case kWordCase: case kWordElse: case kWordElseIf: case kWordEnd: case kWordEndCase:
    case kWordEndDo: case kWordEndIf: case kWordEndLoop: case kWordExit: case kWordFunction:
    case kWordLoop: case kWordNext: case kWordOtherwise: case kWordProcedure: case kWordWhile:
      return true;
    default:
      return false;
  }
}

// The command word a statement's first token names: at statement start "?",
// "!" and "@" stand for PRINT, RUN and AT.
uint8_t command_word_of(const char* text) {
  if (std::strcmp(text, "?") == 0) text = "PRINT";
  else if (std::strcmp(text, "!") == 0) text = "RUN";
  else if (std::strcmp(text, "@") == 0) text = "AT";
  return cmd_word(text);
}

// A statement that starts with a name: an assignment, a control structure
// or a command. True: the rest of the statement is to be skipped.
bool compile_keyword(int in_loop, int32_t loop_start) {
  if (lex_isassign() != 0) return compile_assign();
  const CurrentToken& t = tok_current();
  if (t.subclass == kWordDo || t.subclass == kWordFor || t.subclass == kWordIf)
    return ctl_compile(t.subclass, in_loop, loop_start);
  uint8_t word = command_word_of(t.text);
  if (word == kNoKeyword) return compile_assign();
  CommandSite site;
  site.header_params = stmt_header_params();
  return cmd_compile(word, site);
}

bool is_star_comment() {
  const CurrentToken& t = tok_current();
  if (t.cls == kTokMul) return std::strcmp(t.text, "*") == 0 || std::strcmp(t.text, "**") == 0 ||
                               std::strcmp(t.text, "^") == 0;
  return t.cls == kTokCompound && std::strcmp(t.text, "*=") == 0;
}

}  // namespace

void statement_start() {
  for (;;) {
    kw_stmtset();
    lex_stmtstart_on();
    tok_rawnext();
    const CurrentToken& t = tok_current();
    if (t.cls == kTokLineEnd) {
      lex_skipline_off();
      tok_linecount(LineCount::kNext);
    } else if (t.cls == kTokComment || is_star_comment() || (t.cls == kTokName && t.subclass == kWordNote)) {
      lex_skipline_on();
    } else if (t.cls == kTokCompare && t.subclass == '$') {
      compile_pragma();
    } else {
      return;
    }
    if (stmt_stopped()) return;
  }
}

void stray_token() {
  lex_stmtstart_off();
  TokenState state;
  tok_save(&state);
  state.in_region = false;
  tok_restore(state);
  syntax_error(0);
}

bool token_ends() {
  uint8_t cls = tok_current().cls;
  return cls == kTokLineEnd || cls == kTokEnd;
}

void give_back_line_end() {
  if (tok_current().cls == kTokLineEnd) tok_unget();
}

bool extra_characters() {
  if (token_ends()) return false;
  msg_sendf(kMsgError, kExtraCharacters, ": %s", tok_current().text);
  skip_statement();
  return true;
}

int compile_stmts(int in_loop, int32_t loop_start) {
  for (;;) {
    if (stmt_stopped()) return kRoundEnd;
    statement_start();
    if (stmt_stopped()) return kRoundEnd;
    const CurrentToken& t = tok_current();
    bool skip = false;
    bool named = false;
    switch (t.cls) {
      case kTokEnd: return kRoundEnd;
      case '&': skip = compile_assign(); break;
      case kTokName:
        named = true;
        if (t.subclass <= kMaxKeyword && ends_round(t.subclass)) return t.subclass;
        if (t.subclass == kNameCall) skip = compile_callstmt();
        else if (t.subclass == kNameIndex) skip = compile_assign();
        else skip = compile_keyword(in_loop, loop_start);
        break;
      case kTokIncDec: skip = compile_incdec(); break;
      default: stray_token(); continue;
    }
    if (skip) skip_statement();
    if (named && tok_current().cls == kTokEnd) return kRoundEnd;
  }
}

}  // namespace compiler
