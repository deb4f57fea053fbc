// The message senders.
#include "compiler/core/message_send.h"

#include <string>

#include "compiler/core/compile_context.h"
#include "compiler/core/messages.h"
#include "compiler/core/token_stream.h"

namespace {

// The class of expression error n and whether its detail names the token;
// every n not listed is a statement error with the token.
struct ExprErrorRow {
  int n;
  uint8_t cls;
  bool token_detail;
};

// Row order carries no meaning, since expr_error_class walks the whole table. A number needs a row
// only where it departs from the default: error 22 is fatal and names the token, while error 1 has
// no row and becomes a statement error.
constexpr ExprErrorRow kExprErrors[] = {
    {8, kMsgStatement, false},  {17, kMsgStatement, false}, {20, kMsgWarning2, true},
    {21, kMsgWarning2, true},   {24, kMsgWarning2, true},   {151, kMsgWarning2, true},
    {152, kMsgWarning2, true},  {153, kMsgWarning2, true},  {154, kMsgWarning2, true},
    {22, kMsgFatal, true},      {23, kMsgFatal, true},      {100, kMsgFatal, true},
    {101, kMsgFatal, true},     {200, kMsgFatal, true},     {150, kMsgWarning3, true},
    {155, kMsgWarning2, false},
};

constexpr uint32_t kExprBase = 6000;
constexpr uint32_t kLexBase = 3000;
constexpr uint32_t kSyntaxError = 1002;

// `format` with its first "%s" or "%u" replaced; "%%" stands for "%".
std::string expand(const char* format, const std::string& argument) {
  std::string out;
  // Only the first placeholder takes the argument; a later one is copied as it stands. With the
  // argument FOO, the format ": %s()" gives ": FOO()". The argument itself is not scanned, so a
  // percent sign in a token's text stays literal.
  bool used = false;
  for (const char* p = format; *p != 0; ++p) {
    if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else if (p[0] == '%' && (p[1] == 's' || p[1] == 'u') && !used) {
      out += argument;
      used = true;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

const char* token_format() {
  const CurrentToken& t = tok_current();
  return t.cls == kTokName && t.subclass == kNameCall ? ": %s()" : ": %s";
}

}  // namespace

void msg_send(uint8_t cls, uint32_t number, const char* detail) {
  CompileContext* ctx = compile_context();
  // With no installed context, both the message and the statement skip below are dropped.
  if (ctx == nullptr || ctx->fatal_seen) return;
  if (ctx->message != nullptr)
    ctx->message(cls, number, ctx->message_source_name.c_str(), tok_line(), detail);
  // Set after the callback has run, so the fatal message itself still gets out.
  if (cls == kMsgFatal) ctx->fatal_seen = true;
  if (cls == kMsgStatement) skip_statement();
}

void msg_sendf(uint8_t cls, uint32_t number, const char* format, const char* argument) {
  // The expanded string is a temporary that lives until msg_send returns, so a callback that keeps
  // the detail must copy it.
  msg_send(cls, number, expand(format, argument).c_str());
}

void msg_sendf(uint8_t cls, uint32_t number, const char* format, uint32_t argument) {
  msg_send(cls, number, expand(format, std::to_string(argument)).c_str());
}

uint8_t expr_error_class(int n, bool* token_detail) {
  uint8_t cls = kMsgStatement;
  bool detail = true;
  for (const ExprErrorRow& row : kExprErrors) {
    if (row.n == n) {
      cls = row.cls;
      detail = row.token_detail;
    }
  }
  if (token_detail != nullptr) *token_detail = detail;
  return cls;
}

void expr_error(int n) {
  bool token_detail = true;
  uint8_t cls = expr_error_class(n, &token_detail);
  uint32_t number = kExprBase + static_cast<uint32_t>(n);
  if (token_detail)
    msg_sendf(cls, number, token_format(), tok_current().text);
  else
    msg_send(cls, number, "");
}

int syntax_error(int x) {
  if (tok_current().cls == kTokLineEnd) tok_unget();
  msg_sendf(kMsgStatement, kSyntaxError, ": %s", tok_current().text);
  return x;
}

void lex_error(int n) {
  // Characters in the rest of a statement that already failed draw no
  // further message.
  if (tok_skipping()) return;
  uint32_t number = kLexBase + static_cast<uint32_t>(n);
  // Errors 1 to 5 name the current token; any other, such as 6 (message 3006), goes out with an
  // empty detail.
  if (n >= 1 && n <= 5)
    msg_sendf(kMsgStatement, number, ": %s", tok_current().text);
  else
    msg_send(kMsgStatement, number, "");
}
