// The lexer: source buffer, mode switches and the token rules.
#include "compiler/core/lexer.h"

#include <array>
#include <cstring>

namespace {

constexpr int kEndByte = 26;

struct LexState {
  bool ready = false;
  LexReadFn read = nullptr;
  LexErrorFn error = nullptr;
  KeywordClassifier classify[3] = {nullptr, nullptr, nullptr};
  int32_t text_size = 0;

  // Source bytes [0, fill) of sourceBuffer are held; once `ended`,
  // sourceBuffer[fill] is the byte 26.
  int32_t fill = 0;
  bool ended = true;
  int32_t pos = 0;       // next unread byte
  int32_t tokstart = 0;  // where the last token began, before its blanks

  bool mark_valid = false;
  int32_t mark_pos = 0;
  int32_t mark_tokstart = 0;

  bool stmtstart = true;
  bool skipline = false;
  bool bracket = false;
  bool keywords = true;
  bool callparen = true;
  bool rawtext = false;
  bool rawcomma = false;
  bool rawblank = false;
};

// Both initialised when the program is built, so a start writes neither.
constinit LexState L;
char sourceBuffer[kSourceBufferSize + 1];

// Moves the held text that is still needed to the front of the buffer and
// lets the read callback fill the rest. Needed is the current token (so that
// it can be read again) and, while it fits, the marked text; when not even the
// current token leaves room, only the unread bytes are kept.
void refill() {
  int32_t keep = L.tokstart;
  if (L.mark_valid && L.mark_tokstart < keep) keep = L.mark_tokstart;
  if (L.fill - keep >= kSourceBufferSize) {
    L.mark_valid = false;
    keep = L.tokstart;
  }
  if (L.fill - keep >= kSourceBufferSize) keep = L.pos;

  if (keep > 0) {
    std::memmove(sourceBuffer, sourceBuffer + keep, static_cast<size_t>(L.fill - keep));
    L.fill -= keep;
    L.pos -= keep;
    L.tokstart = L.tokstart > keep ? L.tokstart - keep : 0;
    if (L.mark_valid) {
      if (L.mark_tokstart < keep) {
        L.mark_valid = false;
      } else {
        L.mark_pos -= keep;
        L.mark_tokstart -= keep;
      }
    }
  }

  int32_t room = kSourceBufferSize - L.fill;
  int32_t got = L.read != nullptr ? L.read(sourceBuffer + L.fill, room) : 0;
  if (got < 0) got = 0;
  if (got > room) got = room;
  L.fill += got;
  if (got < room) {
    L.ended = true;
    sourceBuffer[L.fill] = static_cast<char>(kEndByte);
  }
}

// The byte k places past the held text: read in as needed, 26 past the end of
// the source.
int peek_beyond(int32_t k) {
  while (L.pos + k >= L.fill && !L.ended) refill();
  if (L.pos + k >= L.fill) return kEndByte;
  return static_cast<unsigned char>(sourceBuffer[L.pos + k]);
}

// The byte k places after the read position (26 past the end of the source).
inline int peek(int32_t k = 0) {
  if (L.pos + k < L.fill) [[likely]]
    return static_cast<unsigned char>(sourceBuffer[L.pos + k]);
  return peek_beyond(k);
}

void advance(int32_t n = 1) { L.pos += n; }

// The bytes from the read position on that are held, fit `out`'s room and are
// none of the stops: the run that a byte-by-byte copy would take at once.
template <typename Stops>
int32_t held_run(int32_t room, Stops stops) {
  int32_t n = L.fill - L.pos < room ? L.fill - L.pos : room;
  const char* p = sourceBuffer + L.pos;
  int32_t i = 0;
  while (i < n && !stops(p[i])) ++i;
  return i;
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_name_char(int c) { return is_letter(c) || is_digit(c) || c == '_'; }
bool is_blank(int c) { return c == ' ' || c == '\t'; }
int upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// A token's text: at most size - 2 bytes of characters, so that a closing
// delimiter and the NUL always fit.
class TextOut {
 public:
  TextOut(char* text, int32_t size) : text_(text), limit_(size - 2) { text_[0] = 0; }
  bool full() const { return len_ >= limit_; }
  int32_t room() const { return limit_ - len_; }
  void put(int c) { text_[len_++] = static_cast<char>(c); }
  void put_run(const char* s, int32_t n) {
    std::memcpy(text_ + len_, s, static_cast<size_t>(n));
    len_ += n;
  }
  void finish() { text_[len_] = 0; }
  // Writes a short fixed text (never longer than kMinTokenTextSize - 2).
  void set(const char* s) {
    len_ = 0;
    while (*s != 0) put(*s++);
    finish();
  }

 private:
  char* text_;
  int32_t limit_;
  int32_t len_ = 0;
};

uint8_t keyword_of(KeywordClassifier classifier, const char* text) {
  if (classifier == nullptr) return kNoKeyword;
  uint8_t k = classifier(text);
  return k <= kMaxKeyword ? k : kNoKeyword;
}

bool third_knows(const char* text) { return keyword_of(L.classify[2], text) != kNoKeyword; }

struct Token {
  char* text;
  uint8_t* subclass;
  uint32_t* value;
};

// Reports a lexer error: the text stands as it is, the class is 255.
uint8_t lex_fail(TextOut& out, const Token& tok, int code) {
  out.finish();
  *tok.subclass = 0;
  *tok.value = 0;
  if (L.error != nullptr) L.error(code);
  return kTokError;
}

uint8_t fixed(const Token& tok, TextOut& out, const char* text, uint8_t cls, uint8_t sub = 0) {
  advance(static_cast<int32_t>(std::strlen(text)));
  out.set(text);
  *tok.subclass = sub;
  return cls;
}

// A name token spelt by operator characters: "??", and "!", "@" or "?" at
// statement start, which stand for RUN, AT and PRINT.
uint8_t alias_name(const Token& tok, TextOut& out, const char* text) {
  advance(static_cast<int32_t>(std::strlen(text)));
  out.set(text);
  *tok.subclass = lex_keyword(text);
  return kTokName;
}

uint8_t read_raw(const Token& tok, TextOut& out) {
  bool comma_ends = !L.rawcomma && !L.rawblank;
  // A comma where raw text would begin is the separator itself: raw text of no
  // characters would not move the read position.
  if (peek() == ',' && comma_ends) return fixed(tok, out, ",", ',');
  out.put('"');
  for (;;) {
    int c = peek();
    if (c == '\r' || c == '\n' || c == kEndByte) break;
    if (is_blank(c) && !L.rawblank) break;
    if (c == ',' && comma_ends) break;
    if (out.full()) break;
    out.put(c);
    advance();
  }
  out.put('"');
  out.finish();
  return kTokString;
}

uint8_t read_string(const Token& tok, TextOut& out, int open) {
  int close = open == '[' ? ']' : open;
  out.put(open);
  advance();
  auto stops = [close](char c) { return c == close || c == '\n' || c == kEndByte; };
  for (;;) {
    int32_t run = held_run(out.room(), stops);
    out.put_run(sourceBuffer + L.pos, run);
    advance(run);
    int c = peek();
    if (c == close) {
      out.put(c);
      advance();
      break;
    }
    if (c == '\n') return lex_fail(out, tok, kLexLineEndInString);
    if (c == kEndByte) return lex_fail(out, tok, kLexEndInString);
    if (out.full()) {
      out.put(close);
      break;
    }
    out.put(c);
    advance();
  }
  out.finish();
  return kTokString;
}

uint8_t read_block_text(const Token& tok, TextOut& out) {
  advance(2);
  out.put('{');
  uint32_t lines = 0;
  auto stops = [](char c) { return c == '}' || c == '\n' || c == kEndByte; };
  for (;;) {
    int32_t run = held_run(out.room(), stops);
    out.put_run(sourceBuffer + L.pos, run);
    advance(run);
    int c = peek();
    if (c == '}' && peek(1) == '}') {
      advance(2);
      break;
    }
    if (c == kEndByte) return lex_fail(out, tok, kLexEndInString);
    if (out.full()) break;
    if (c == '\n') ++lines;
    out.put(c);
    advance();
  }
  out.put('}');
  out.finish();
  *tok.value = lines;
  return kTokBlockText;
}

uint8_t read_number(TextOut& out) {
  bool point = false;
  for (;;) {
    int c = peek();
    if (out.full()) break;
    if (is_digit(c)) {
      out.put(c);
      advance();
    } else if (c == '.' && !point && is_digit(peek(1))) {
      point = true;
      out.put(c);
      advance();
    } else if (c == 'e' || c == 'E') {
      // Every digit and sign after the E belongs to the exponent.
      out.put(c);
      advance();
      for (c = peek(); (is_digit(c) || c == '+' || c == '-') && !out.full(); c = peek()) {
        out.put(c);
        advance();
      }
      break;
    } else {
      break;
    }
  }
  out.finish();
  return kTokNumber;
}

// ".T." ".F." ".AND." ".OR." ".NOT." ".NULL." in either case, else a lone ".".
uint8_t read_dot(const Token& tok, TextOut& out) {
  struct DotWord {
    const char* word;
    uint8_t cls;
    uint8_t sub;
  };
  static constexpr DotWord kDotWords[] = {
      {"T", kTokLogical, 'T'}, {"F", kTokLogical, 'F'}, {"AND", kTokLogic, '1'},
      {"OR", kTokLogic, '0'},  {"NOT", kTokNot, 0},     {"NULL", kTokNull, 0},
  };
  for (const DotWord& w : kDotWords) {
    int32_t n = static_cast<int32_t>(std::strlen(w.word));
    bool same = true;
    for (int32_t i = 0; i < n && same; ++i) same = upper(peek(1 + i)) == w.word[i];
    if (same && peek(1 + n) == '.') {
      for (int32_t i = 0; i < n + 2; ++i) {
        out.put(peek());
        advance();
      }
      out.finish();
      *tok.subclass = w.sub;
      return w.cls;
    }
  }
  return fixed(tok, out, ".", '.');
}

uint8_t read_name(const Token& tok, TextOut& out) {
  for (int c = peek(); is_name_char(c) && !out.full(); c = peek()) {
    out.put(upper(c));
    advance();
  }
  out.finish();
  const char* name = tok.text;

  if (L.stmtstart && peek() == '(') {
    *tok.subclass = kNameCall;
    return kTokName;
  }
  if (std::strcmp(name, "AND") == 0 || std::strcmp(name, "OR") == 0) {
    *tok.subclass = name[0] == 'A' ? '1' : '0';
    return kTokLogic;
  }
  if (std::strcmp(name, "NOT") == 0) return kTokNot;

  if (L.keywords) {
    uint8_t k = keyword_of(L.classify[L.stmtstart ? 0 : 1], name);
    if (k != kNoKeyword) {
      *tok.subclass = k;
      return kTokName;
    }
  }

  while (is_blank(peek())) advance();
  int next = peek();
  uint8_t sub = kNamePlain;
  if (next == '(' && L.callparen) {
    // At statement start a command word, then blanks and "(", is the command
    // with a parenthesised argument; every other name there is a call.
    sub = L.stmtstart && third_knows(name) ? kNamePlain : kNameCall;
  } else if (next == '[') {
    sub = L.stmtstart && third_knows(name) ? kNamePlain : kNameIndex;
  }
  *tok.subclass = sub;
  return kTokName;
}

// Two-character operators that are tokens of their own.
struct Pair {
  char a, b;
  uint8_t cls;
  uint8_t sub;
};
constexpr Pair kPairs[] = {
    {'-', '>', kTokAlias, 0},      {'&', '&', kTokComment, 0},    {'/', '/', kTokComment, 0},
    {'*', '*', kTokMul, '^'},      {'!', '=', kTokCompare, '#'},  {'=', '=', kTokCompare, 'e'},
    {'>', '=', kTokCompare, 'g'},  {'<', '=', kTokCompare, 'l'},  {'<', '>', kTokCompare, '#'},
    {'+', '=', kTokCompound, 246}, {'-', '=', kTokCompound, 247}, {'*', '=', kTokCompound, 248},
    {'/', '=', kTokCompound, 249}, {'%', '=', kTokCompound, 250}, {'^', '=', kTokCompound, 251},
    {':', '=', kTokCompound, 252}, {'|', '=', kTokCompound, 253}, {'+', '+', kTokIncDec, kSubIncrement},
    {'-', '-', kTokIncDec, kSubDecrement},
};

// The characters that begin some pair: the others need no look at the pairs.
constexpr auto kPairStarts = [] {
  std::array<bool, 256> starts{};
  for (const Pair& p : kPairs) starts[static_cast<unsigned char>(p.a)] = true;
  return starts;
}();

// Single characters that are tokens with their class and subclass.
struct Single {
  char c;
  uint8_t cls;
  uint8_t sub;
};
constexpr Single kSingles[] = {
    {')', ')', 0},         {'}', '}', 0},         {',', ',', 0},         {']', ']', 0},
    {'$', kTokCompare, '$'}, {'#', kTokCompare, '#'}, {'{', '{', 0},     {'!', '!', 0},
    {'?', '?', 0},         {'@', '@', 0},         {'&', '&', 0},         {':', ':', 0},
    {'|', '|', 0},         {'\\', '\\', 0},       {'+', kTokAdd, '+'},   {'-', kTokAdd, '-'},
    {'*', kTokMul, '*'},   {'/', kTokMul, '/'},   {'%', kTokMul, '%'},   {'^', kTokMul, '^'},
    {'=', kTokCompare, '='}, {'<', kTokCompare, '<'}, {'>', kTokCompare, '>'},
};

uint8_t read_operator(const Token& tok, TextOut& out, int c) {
  int c2 = peek(1);
  if (c == '{' && c2 == '{') return read_block_text(tok, out);
  if (c == '?' && c2 == '?') return alias_name(tok, out, "??");
  if (kPairStarts[static_cast<unsigned char>(c)]) {
    for (const Pair& p : kPairs) {
      if (p.a == c && p.b == c2) {
        char text[3] = {p.a, p.b, 0};
        return fixed(tok, out, text, p.cls, p.sub);
      }
    }
  }
  if (L.stmtstart) {
    if (c == '!') return alias_name(tok, out, "!");
    if (c == '?') return alias_name(tok, out, "?");
  }
  for (const Single& s : kSingles) {
    if (s.c == c) {
      char text[2] = {s.c, 0};
      return fixed(tok, out, text, s.cls, s.sub);
    }
  }
  out.put(c);
  advance();
  return lex_fail(out, tok, kLexBadCharacter);
}

}  // namespace

bool lex_init(LexReadFn read, LexErrorFn error, KeywordClassifier first,
              KeywordClassifier second, KeywordClassifier third, int32_t text_size) {
  L.ready = false;
  if (text_size < kMinTokenTextSize) return false;
  L.read = read;
  L.error = error;
  L.classify[0] = first;
  L.classify[1] = second;
  L.classify[2] = third;
  L.text_size = text_size;
  L.fill = 0;
  L.pos = 0;
  L.tokstart = 0;
  L.ended = false;
  L.mark_valid = false;
  L.stmtstart = true;
  L.skipline = false;
  L.bracket = false;
  L.keywords = true;
  L.callparen = true;
  L.rawtext = false;
  L.rawcomma = false;
  L.rawblank = false;
  refill();
  L.ready = true;
  return true;
}

uint8_t lex_token(char* text, uint8_t* subclass, uint32_t* value) {
  *subclass = 0;
  *value = 0;
  text[0] = 0;
  if (!L.ready) return kTokEnd;
  Token tok{text, subclass, value};
  TextOut out(text, L.text_size);

  L.tokstart = L.pos;
  if (L.skipline)
    advance(held_run(kSourceBufferSize, [](char c) { return c == '\r' || c == '\n' || c == kEndByte; }));
  for (int c = peek(); is_blank(c) || (L.skipline && c != '\r' && c != '\n' && c != kEndByte);
       c = peek())
    advance();

  int c = peek();
  switch (c) {
    case kEndByte: return kTokEnd;
    case '\n': advance(); return kTokLineEnd;
    case '\r':
      advance();
      if (peek() == '\n') advance();
      return kTokLineEnd;
    case '(': return fixed(tok, out, "(", '(');
    case ';':
      if (peek(1) == ';') return fixed(tok, out, ";;", kTokRegionOpen);
      if (peek(1) == '.') return fixed(tok, out, ";.", kTokRegionClose);
      return fixed(tok, out, ";", ';');
    default: break;
  }
  if (L.rawtext) return read_raw(tok, out);
  if (c == '@' && L.stmtstart) return alias_name(tok, out, "@");
  if (c == '.') return is_digit(peek(1)) ? read_number(out) : read_dot(tok, out);
  if (c == '"' || c == '\'' || (c == '[' && !L.bracket)) return read_string(tok, out, c);
  if (c == '[') return fixed(tok, out, "[", '[');
  if (is_digit(c)) return read_number(out);
  if (is_letter(c) || c == '_') return read_name(tok, out);
  return read_operator(tok, out, c);
}

uint8_t lex_keyword(const char* text) {
  if (!L.keywords) return kNoKeyword;
  if (L.stmtstart) {
    if (std::strcmp(text, "!") == 0) text = "RUN";
    else if (std::strcmp(text, "@") == 0) text = "AT";
    else if (std::strcmp(text, "?") == 0) text = "PRINT";
  }
  return keyword_of(L.classify[L.stmtstart ? 0 : 1], text);
}

void lex_setclassifiers(KeywordClassifier first, KeywordClassifier second) {
  L.classify[0] = first;
  L.classify[1] = second;
}

void lex_setclassifier2(KeywordClassifier second) { L.classify[1] = second; }

void lex_mark() {
  L.mark_valid = false;
  if (L.ready && !L.ended && L.fill - L.pos < kMarkLookAhead) refill();
  L.mark_valid = true;
  L.mark_pos = L.pos;
  L.mark_tokstart = L.tokstart;
}

bool lex_rewind() {
  if (!L.mark_valid) return false;
  L.pos = L.mark_pos;
  L.tokstart = L.mark_tokstart;
  return true;
}

void lex_unread() { L.pos = L.tokstart; }

int lex_isassign() {
  if (!L.ready) return 0;
  while (is_blank(peek())) advance();
  int c = peek();
  int c2 = peek(1);
  if (c == '=') return c2 != '=' ? 1 : 0;
  if (c2 != '=') return 0;
  return std::strchr("+-*/%^:|", c) != nullptr && c != 0 ? 1 : 0;
}

void lex_stmtstart_on() { L.stmtstart = true; }
void lex_stmtstart_off() { L.stmtstart = false; }
bool lex_stmtstart_get() { return L.stmtstart; }
void lex_skipline_on() { L.skipline = true; }
void lex_skipline_off() { L.skipline = false; }
void lex_bracket_on() { L.bracket = true; }
void lex_bracket_off() { L.bracket = false; }
void lex_keywords_on() { L.keywords = true; }
void lex_keywords_off() { L.keywords = false; }
void lex_callparen_on() { L.callparen = true; }
void lex_callparen_off() { L.callparen = false; }
void lex_rawtext_on() { L.rawtext = true; }
void lex_rawtext_off() { L.rawtext = false; }
void lex_rawcomma_on() { L.rawcomma = true; }
void lex_rawcomma_off() { L.rawcomma = false; }
void lex_rawblank_on() { L.rawblank = true; }
void lex_rawblank_off() { L.rawblank = false; }
