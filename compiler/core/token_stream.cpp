// The token stream: significant tokens, line counting and statement skipping.
#include "compiler/core/token_stream.h"

#include <cstring>

#include "compiler/core/lexer.h"

namespace {

// Turns the lexer's raw tokens into statements, with one shared state that holds the current
// token, a one-token pushback and the line number. tok_next loops over tok_rawnext, passing over
// comments, continued line ends and line ends inside regions, until a significant token or a
// statement end comes. skip_statement reads on through tok_next and pushes the end back, so the
// next read delivers it.
struct StreamState {
  CurrentToken token;
  uint32_t count = 0;
  bool pushed_back = false;
  bool in_region = false;
  uint32_t line = 1;
  bool reading = false;         // inside lex_token
  bool skip_requested = false;  // a skip asked for while reading
  bool skipping = false;
};

StreamState S;

}  // namespace

CurrentToken& tok_current() { return S.token; }

void tok_reset() {
  S.pushed_back = false;
  S.in_region = false;
  S.count = 0;
}

void tok_rawnext() {
  if (S.pushed_back) {
    S.pushed_back = false;
    return;
  }
  S.reading = true;
  S.skip_requested = false;
  S.token.cls = lex_token(S.token.text, &S.token.subclass, &S.token.extra);
  S.reading = false;
  ++S.count;
  if (S.skip_requested) {
    // The lexer reported an error inside this token; now that the token is
    // complete, the statement's rest can be read. Its end becomes the token
    // that this read delivers.
    S.skip_requested = false;
    skip_statement();
    // skip_statement pushed the end back and took its line off again; clearing the flag makes it
    // this read's token, so tok_next counts it once: 5 to 6 in the skip, back to 5, then 6.
    S.pushed_back = false;
  }
}

bool tok_next() {
  bool continued = false;
  for (;;) {
    tok_rawnext();
    switch (S.token.cls) {
      case kTokLineEnd:
        lex_skipline_off();
        ++S.line;
        // Inside a region a line end counts as a line but never ends the statement; only the end
        // of the source does.
        if (S.in_region) continue;
        if (continued) {
          continued = false;
          continue;
        }
        return true;
      case kTokEnd: return true;
      case ';': continued = true; continue;
      case kTokComment: lex_skipline_on(); continue;
      case kTokRegionOpen: S.in_region = true; continue;
      case kTokRegionClose: S.in_region = false; continue;
      case kTokBlockText: S.line += S.token.extra; return false;
      default: return false;
    }
  }
}

void tok_unget() {
  // A second unget must not take the line off twice.
  if (S.pushed_back) return;
  S.pushed_back = true;
  if (S.token.cls == kTokLineEnd) --S.line;
  // tok_next adds these lines again on the reread: with 3 line ends inside, 10 becomes 13, then
  // 10, then 13.
  if (S.token.cls == kTokBlockText) S.line -= S.token.extra;
}

// The lexer's own position is not part of the saved state.
void tok_save(TokenState* state) {
  state->cls = S.token.cls;
  state->subclass = S.token.subclass;
  state->extra = S.token.extra;
  state->count = S.count;
  state->pushed_back = S.pushed_back;
  state->in_region = S.in_region;
  state->line = S.line;
  state->text = S.token.text;
}

void tok_restore(const TokenState& state) {
  S.token.cls = state.cls;
  S.token.subclass = state.subclass;
  S.token.extra = state.extra;
  S.count = state.count;
  S.pushed_back = state.pushed_back;
  S.in_region = state.in_region;
  S.line = state.line;
  size_t n = state.text.size() < kTokenTextSize - 1 ? state.text.size() : kTokenTextSize - 1;
  std::memcpy(S.token.text, state.text.data(), n);
  S.token.text[n] = 0;
}

void tok_classify() {
  if (S.token.cls != kTokName) return;
  // Names before "[" and names already given a keyword number keep their subclass.
  if (S.token.subclass != kNamePlain && S.token.subclass != kNameCall) return;
  uint8_t k = lex_keyword(S.token.text);
  if (k != kNoKeyword) S.token.subclass = k;
}

void tok_linecount(LineCount how, uint32_t n) {
  switch (how) {
    case LineCount::kNext: ++S.line; break;
    case LineCount::kBack: --S.line; break;
    case LineCount::kFirst: S.line = 1; break;
    case LineCount::kAdd: S.line += n; break;
    case LineCount::kSub: S.line -= n; break;
  }
}

uint32_t tok_line() { return S.line; }
uint32_t tok_count() { return S.count; }

void skip_statement() {
  // An error met while skipping asks for another skip; it ends here, before the request flag is
  // set.
  if (S.skipping) return;
  if (S.reading) {
    S.skip_requested = true;
    return;
  }
  // Reading on from an end would swallow the following statement.
  if (S.token.cls == kTokLineEnd || S.token.cls == kTokEnd) return;
  S.skipping = true;
  while (!tok_next()) {
  }
  tok_unget();
  S.skipping = false;
}

bool tok_skipping() { return S.skipping; }
