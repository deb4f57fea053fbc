// libFuzzer target: the lexer and the token stream on arbitrary sources, with
// the mode switches, look-ahead and message senders driven by the input.
//
// The first bytes choose the text buffer size, whether the source is repeated
// past the lexer's buffer (so refills, marks and rewinds cross it), and seed
// the choice of operations; the rest is the source.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/core/compile_context.h"
#include "compiler/core/keyword_table.h"
#include "compiler/core/lexer.h"
#include "compiler/core/message_send.h"
#include "compiler/core/token_stream.h"

namespace {

std::string g_source;
size_t g_offset = 0;

int32_t read_source(char* buffer, int32_t size) {
  size_t n = g_source.size() - g_offset;
  if (n > static_cast<size_t>(size)) n = static_cast<size_t>(size);
  std::memcpy(buffer, g_source.data() + g_offset, n);
  g_offset += n;
  if (n < static_cast<size_t>(size)) buffer[n] = 26;
  return static_cast<int32_t>(n);
}

constexpr KeywordEntry kFirst[] = {{"PRINT", 5}, {"AT", 2}, {"RUN", 3}, {"??", 2},
                                   {"IF", 2}, {"PROCEDURE", 9}, {nullptr, 0}};
constexpr KeywordEntry kSecond[] = {{"WITH", 4}, {"TO", 2}, {"??", 2}, {nullptr, 0}};
constexpr KeywordEntry kThird[] = {{"USE", 3}, {"SKIP", 4}, {nullptr, 0}};
uint8_t first(const char* name) { return kw_match(kFirst, name); }
uint8_t second(const char* name) { return kw_match(kSecond, name); }
uint8_t third(const char* name) { return kw_match(kThird, name); }

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool known_class(uint8_t cls) {
  static const char kSingles[] = "INSsar&(),]}{:|\\@?!.;[";
  if (cls != 0 && std::strchr(kSingles, cls) != nullptr) return true;
  switch (cls) {
    case 10: case 26: case 190: case 191: case 195: case 200: case 210: case 220:
    case 230: case 235: case 240: case 245: case 255: return true;
    default: return false;
  }
}

void check_token(uint8_t cls, const char* text, int32_t text_size) {
  check(known_class(cls));
  check(std::strlen(text) < static_cast<size_t>(text_size));
  if (cls == 'I' && text[0] != '?' && text[0] != '!' && text[0] != '@') {
    for (const char* p = text; *p != 0; ++p)
      check((*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_');
  }
  if (cls == 'N') {
    for (const char* p = text; *p != 0; ++p) check(std::strchr("0123456789.eE+-", *p) != nullptr);
  }
}

struct Ops {
  uint32_t state;
  unsigned next(unsigned range) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state % range;
  }
};

void toggle_switch(unsigned which) {
  static void (*const kSwitches[])() = {
      lex_stmtstart_on, lex_stmtstart_off, lex_skipline_on, lex_skipline_off,
      lex_bracket_on,   lex_bracket_off,   lex_keywords_on, lex_keywords_off,
      lex_callparen_on, lex_callparen_off, lex_rawtext_on,  lex_rawtext_off,
      lex_rawcomma_on,  lex_rawcomma_off,  lex_rawblank_on, lex_rawblank_off,
  };
  kSwitches[which % 16]();
}

// The lexer alone: every token is checked, and the source must end within a
// token per byte (plus the re-reading that unread and rewind cause).
void run_lexer(Ops& ops, int32_t text_size) {
  std::vector<char> text(static_cast<size_t>(text_size));
  int goes_back = 0;
  size_t budget = g_source.size() + 2;
  for (size_t reads = 0;; ++reads) {
    check(reads <= budget * static_cast<size_t>(goes_back + 1));
    unsigned op = ops.next(32);
    if (op < 4) {
      toggle_switch(ops.next(16));
    } else if (op == 4 && goes_back < 16) {
      lex_mark();
    } else if (op == 5 && goes_back < 16) {
      if (lex_rewind()) ++goes_back;
    } else if (op == 6 && goes_back < 16) {
      lex_unread();
      ++goes_back;
    } else if (op == 7) {
      int a = lex_isassign();
      check(a == 0 || a == 1);
    }
    uint8_t sub = 0;
    uint32_t value = 0;
    uint8_t cls = lex_token(text.data(), &sub, &value);
    check_token(cls, text.data(), text_size);
    check(cls == 's' || value == 0);
    if (cls == 26) return;
  }
}

CompileContext g_context;

void count_message(uint8_t, uint32_t, const char*, uint32_t, const char* detail) {
  check(detail != nullptr);
}

// The token stream with the compiler's error callback: statements are read,
// and statement errors sent at random, until the end of the source.
void run_stream(Ops& ops) {
  g_context = CompileContext();
  g_context.message = count_message;
  set_compile_context(&g_context);
  tok_reset();
  tok_linecount(LineCount::kFirst);
  size_t budget = 4 * (g_source.size() + 2);
  size_t reads = 0;
  for (; reads < budget; ++reads) {
    unsigned op = ops.next(64);
    if (op < 2) {
      toggle_switch(ops.next(16));
    } else if (op == 2) {
      syntax_error(0);
    } else if (op == 3) {
      expr_error(static_cast<int>(ops.next(40)));
      g_context.fatal_seen = false;
    } else if (op == 4) {
      tok_unget();
    } else if (op == 5) {
      tok_classify();
    }
    bool ended = tok_next();
    const CurrentToken& t = tok_current();
    check_token(t.cls, t.text, kTokenTextSize);
    check(!ended || t.cls == 10 || t.cls == 26);
    if (t.cls == 26) break;
  }
  check(reads < budget);
  set_compile_context(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  uint8_t shape = data[0];
  uint32_t seed = data[1] | (data[2] << 8);
  g_source.assign(reinterpret_cast<const char*>(data + 3), size - 3);
  // Repeated past the buffer, the source makes the lexer refill mid-token.
  if ((shape & 0x80) != 0 && !g_source.empty()) {
    std::string one = g_source;
    while (g_source.size() < 2 * kSourceBufferSize + 100) g_source += one;
  }
  g_offset = 0;

  bool stream = (shape & 0x40) != 0;
  int32_t text_size = stream ? kTokenTextSize : kMinTokenTextSize + (shape & 0x3f);
  if (!stream && (shape & 0x3f) == 0x3f) text_size = kTokenTextSize;
  Ops ops{seed * 2654435761u + 1};
  if (!lex_init(read_source, stream ? lex_error : nullptr, first, second, third, text_size))
    std::abort();
  if (stream)
    run_stream(ops);
  else
    run_lexer(ops, text_size);
  return 0;
}
