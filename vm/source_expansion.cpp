// Source texts with macros: the source read token by token and its &name tokens replaced.
#include "vm/source_expansion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/text.h"
#include "compiler/core/lexer.h"
#include "compiler/core/token.h"
#include "vm/fixed_point.h"
#include "vm/stored_value.h"
#include "vm/text_expansion.h"
#include "vm/variable_store.h"

namespace {

// Expands macros by breaking a source text into tokens and rebuilding it, pass after pass, until a
// pass replaces nothing. source_expand drives expand_pass, which takes its tokens from tokens_of
// and its replacement texts from macro_value. The lexer's callbacks receive no context, so the
// text being read lives in the file-wide reader, and only one text can be read at a time. An &
// whose name has no value stays in the result and does not make the expansion fail.
constexpr int32_t kTokenText = 512;

struct Reader {
  const char* text = nullptr;
  uint32_t length = 0;
  uint32_t taken = 0;
  bool failed = false;
};

Reader reader;

// Hands the lexer the next bytes of the reader's text, at most size of them; 0 once everything is
// taken.
int32_t read_source(char* buffer, int32_t size) {
  uint32_t n = std::min<uint32_t>(uint32_t(size), reader.length - reader.taken);
  std::memcpy(buffer, reader.text + reader.taken, n);
  reader.taken += n;
  return int32_t(n);
}

void lexer_failed(int) { reader.failed = true; }

// The tokens of the text; false when the lexer refused it.
bool tokens_of(const char* text, uint32_t length, std::vector<std::pair<uint8_t, std::string>>* out) {
  // Set before lex_init gets the callbacks; this also clears a failure left by the previous text.
  reader = {text, length, 0, false};
  if (!lex_init(read_source, lexer_failed, nullptr, nullptr, nullptr, kTokenText)) return false;
  lex_stmtstart_off();
  std::vector<char> token(kTokenText);
  for (;;) {
    uint8_t subclass = 0;
    uint32_t value = 0;
    uint8_t cls = lex_token(token.data(), &subclass, &value);
    // lexer_failed only sets a flag and returns, so reaching the end token is not yet success.
    if (cls == kTokEnd) return !reader.failed;
    if (cls == kTokError || reader.failed) return false;
    if (cls == kTokLineEnd || cls == kTokComment) continue;
    out->push_back({cls, token.data()});
  }
}

// The value of a variable as macro text: a text as it is, a number in digits.
bool macro_value(const std::string& name, std::string* value) {
  uint32_t n = std::min<uint32_t>(uint32_t(name.size()), kSourceMacroName);
  const char* chars = nullptr;
  uint32_t length = 0;
  if (text_variable(name.data(), n, &chars, &length)) {
    value->assign(chars, length);
    return true;
  }
  char upper[kSourceMacroName + 1];
  for (uint32_t i = 0; i < n; ++i) upper[i] = char_upper(name[i]);
  upper[n] = 0;
  // Not a text variable: look for a numeric cell under the upper-case name, cut to the same n
  // characters.
  int32_t id = var_find(upper);
  VarCell* cell = id >= 0 ? var_symvalue(uint32_t(id)) : nullptr;
  if (cell == nullptr) return false;
  double number;
  switch (cell->value.type) {
    case kTagByte: number = cell->value.byte; break;
    case kTagWord: number = cell->value.word; break;
    case kTagDouble: number = cell->value.number; break;
    default: return false;
  }
  char digits[kFixedTextSize];
  int written = fixed_text(number, number == std::floor(number) ? 0 : 10, '.', digits);
  std::string text = written < 0 ? std::string(kNumberAsterisks) : std::string(digits, size_t(written));
  // Only a text with a point loses its zeros: 2.5000000000 becomes 2.5, while 100 stays whole.
  if (text.find('.') != std::string::npos) text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  *value = text;
  return true;
}

// One pass over the text; the replacements it made, or -1.
int expand_pass(const std::string& text, std::string* out) {
  std::vector<std::pair<uint8_t, std::string>> tokens;
  if (!tokens_of(text.data(), uint32_t(text.size()), &tokens)) return -1;
  int made = 0;
  out->clear();
  for (size_t i = 0; i < tokens.size(); ++i) {
    std::string piece = tokens[i].second;
    std::string value;
    // A replacement swallows two tokens, the & and the name; an & that ends the text is copied as
    // it is.
    if (tokens[i].first == '&' && i + 1 < tokens.size() && tokens[i + 1].first == kTokName &&
        macro_value(tokens[i + 1].second, &value)) {
      piece = value;
      ++i;
      ++made;
    }
    if (!out->empty()) *out += ' ';
    *out += piece;
    // Joining blanks count towards the limit, and it applies even to a text without macros.
    if (out->size() > kExpandedSourceLimit) return -1;
  }
  return made;
}

}  // namespace

bool source_has_macro(const char* source, uint32_t length) {
  if (std::memchr(source, '&', length) == nullptr) return false;
  std::vector<std::pair<uint8_t, std::string>> tokens;
  // The byte search is only a cheap first test; an & inside a comment, for example, yields no &
  // token.
  if (!tokens_of(source, length, &tokens)) return false;
  for (const auto& t : tokens)
    if (t.first == '&') return true;
  return false;
}

bool source_expand(const char* source, uint32_t length, std::string* out) {
  std::string text(source, length);
  int total = 0;
  // With a = "&b" and b = 5, the first pass turns &a into &b, the second gives 5, and the third
  // replaces nothing and ends the loop.
  for (;;) {
    std::string next;
    int made = expand_pass(text, &next);
    if (made < 0) return false;
    text = next;
    if (made == 0) break;
    total += made;
    // The total runs across all passes: a variable a holding "&a" reproduces itself without
    // growing, so the size limit would never stop it.
    if (total >= kMaxExpansions) return false;
  }
  *out = text;
  return true;
}
