// The page-source converter: scan of the source, page-text pieces, code and
// expression blocks.
#include "compiler/page_source.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/code_page.h"
#include "compiler/compiler_files.h"

namespace compiler {
namespace {

constexpr int kCtrlZ = 26;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// A page-text piece is one "?? HTML {{...}}" statement. Its counter holds the
// characters written to it, the opening text included; above kPieceLimit the
// piece is closed and a continuation piece opened, whose counter starts one
// lower than the first piece's.
constexpr char kPieceOpenText[] = "?? HTML {{";
constexpr uint32_t kPieceOpen = 10;
constexpr uint32_t kPieceReopen = 9;
constexpr uint32_t kPieceLimit = 500;
// The longest run of closing braces held back for one statement of their own.
constexpr uint32_t kBraceRunMax = 492;

// The bytes that end a run of page text or of a block copied as it stands,
// a NUL among them.
struct RunStops {
  bool stop[256] = {};
  constexpr explicit RunStops(const char* bytes) {
    stop[0] = true;
    for (; *bytes != 0; ++bytes) stop[static_cast<unsigned char>(*bytes)] = true;
  }
};
constexpr RunStops kTextStops("\r\n<}\x1A");
constexpr RunStops kBlockStops("\r\n%\x1A");

constexpr char kOutputPrefix[] = "?? HTML ";
constexpr uint32_t kOutputPrefixLength = 8;

struct Converter {
  // Source side.
  int source = 0;
  std::string name;
  std::vector<unsigned char> in;
  uint32_t in_index = 0;
  uint32_t in_fill = 0;
  bool loaded = false;
  uint32_t line = 0;
  // The last byte read ended a line.
  bool after_break = false;

  // Output side; `failure` stops every further write and the scan.
  ConvertedText text;
  uint32_t failure = kPageNoFailure;

  // Page text: the counter of the open "{{" literal (0: none) and the closing
  // braces read but not yet written.
  uint32_t piece = 0;
  uint32_t braces = 0;
};

// At namespace scope, so that its many uses test no guard.
Converter g_converter;

Converter& conv() { return g_converter; }

void write(const char* bytes, uint32_t n) {
  Converter& v = conv();
  if (v.failure == kPageNoFailure) v.failure = v.text.put(bytes, n);
}

void write(const std::string& s) { write(s.data(), uint32_t(s.size())); }

// Writes a run of bytes as writes of one byte each would store them.
void write_each(const char* bytes, uint32_t n) {
  Converter& v = conv();
  if (v.failure == kPageNoFailure) v.failure = v.text.put_each(bytes, n);
}

void write(const char* bytes, uint32_t n, bool each) {
  if (each)
    write_each(bytes, n);
  else
    write(bytes, n);
}

void write_linnum(uint32_t line) { write("$_LINNUM " + std::to_string(line) + "\r\n"); }

// The source name as the operand of the pragma line. A file name may hold
// a double quote; the name then goes between another delimiter it lacks,
// and a name that holds all three is written as several literals joined by
// "+", each as long as one delimiter allows.
std::string quoted_name(const std::string& name) {
  static constexpr char kOpen[] = {'"', '\'', '['};
  static constexpr char kClose[] = {'"', '\'', ']'};
  if (name.find('"') == std::string::npos) return '"' + name + '"';
  std::string out;
  size_t at = 0;
  do {
    // The delimiter whose closing character comes last from here; no
    // character closes two of them, so each literal takes at least one.
    size_t best = 0, end = 0;
    for (size_t d = 0; d < 3; ++d) {
      size_t stop = std::min(name.find(kClose[d], at), name.size());
      if (stop > end) best = d, end = stop;
    }
    if (!out.empty()) out += " + ";
    out += kOpen[best] + name.substr(at, end - at) + kClose[best];
    at = end;
  } while (at < name.size());
  return out;
}

// Reading the source, whole at its first byte. Editors write UTF-8 and the
// language's text is code page 860: a source that is well-formed UTF-8 is
// read in cp860 (a character that cp860 lacks as "&#N;", and without the
// byte-order mark an editor may put first); any other source is cp860
// already. A NUL byte reads like the end of the file.
void load_source() {
  Converter& v = conv();
  v.loaded = true;
  std::string bytes;
  // Program storage: a small source touches only the pages it fills.
  static char block[kPageReadBlock];
  for (uint32_t got = kPageReadBlock; v.source > 0 && got == kPageReadBlock;) {
    got = fh_read(v.source, kPageReadBlock, block);
    bytes.append(block, got);
  }
  if (utf8_valid(bytes.data(), bytes.size())) {
    size_t mark = bytes.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
    std::string text;
    utf8_to_cp860(bytes.data() + mark, bytes.size() - mark, text);
    bytes.swap(text);
  }
  v.in.assign(bytes.begin(), bytes.end());
  v.in_index = 0;
  v.in_fill = uint32_t(v.in.size());
}

int peek_byte() {
  Converter& v = conv();
  if (!v.loaded) load_source();
  return v.in_index < v.in_fill ? v.in[v.in_index] : 0;
}

// The bytes from the next one on up to the first of `stops` or the end of
// the source: a run that is copied as it stands.
uint32_t run_length(const RunStops& stops) {
  Converter& v = conv();
  if (!v.loaded) load_source();
  const unsigned char* in = v.in.data();
  const uint32_t fill = v.in_fill;
  uint32_t at = v.in_index;
  while (at < fill && !stops.stop[in[at]]) ++at;
  return at - v.in_index;
}

// Takes the n bytes of a run; none of them ends a line.
const char* take_run(uint32_t n) {
  Converter& v = conv();
  const char* run = reinterpret_cast<const char*>(v.in.data()) + v.in_index;
  v.in_index += n;
  v.after_break = false;
  return run;
}

int get_byte() {
  int c = peek_byte();
  Converter& v = conv();
  if (c != 0 || v.in_index < v.in_fill) {
    ++v.in_index;
    v.after_break = c == '\n' || c == '\r';
  }
  return c;
}

// Page text. The lexer ends a "{{" literal at its first "}}", so no literal
// may hold two closing braces in a row or end in one: a lone brace goes into
// the literal together with the character after it, and a run of braces, or
// a brace that ends the text, becomes an output statement of its own between
// double quotes. Every byte of page text thus comes out as it was written.
void piece_put(const char* bytes, uint32_t n, bool each = false) {
  Converter& v = conv();
  if (v.piece == 0) {
    write(kPieceOpenText, kPieceOpen);
    v.piece = kPieceOpen;
  } else if (v.piece > kPieceLimit) {
    write("}}\r\n", 4);
    write(kPieceOpenText, kPieceOpen);
    v.piece = kPieceReopen;
  }
  write(bytes, n, each);
  v.piece += n;
}

// Page text of no brace, as piece_put would take it byte by byte: each
// piece holds what fits before its counter passes kPieceLimit.
void piece_run(const char* bytes, uint32_t n) {
  Converter& v = conv();
  while (n > 0) {
    const uint32_t counter = v.piece == 0 ? kPieceOpen : v.piece > kPieceLimit ? kPieceReopen : v.piece;
    const uint32_t k = std::min(n, kPieceLimit + 1 - counter);
    piece_put(bytes, k, true);
    bytes += k;
    n -= k;
  }
}

void end_literal() {
  Converter& v = conv();
  if (v.piece == 0) return;
  write("}}\r\n", 4);
  v.piece = 0;
}

void flush_braces() {
  Converter& v = conv();
  if (v.braces == 0) return;
  end_literal();
  write(kOutputPrefix, kOutputPrefixLength);
  write('"' + std::string(v.braces, '}') + "\"\r\n");
  v.braces = 0;
}

void page_char(int c) {
  Converter& v = conv();
  if (c == '}') {
    if (++v.braces == kBraceRunMax) flush_braces();
    return;
  }
  if (v.braces == 1) {
    const char pair[2] = {'}', char(c)};
    v.braces = 0;
    piece_put(pair, 2);
    return;
  }
  flush_braces();
  const char one = char(c);
  piece_put(&one, 1);
}

void close_piece() {
  flush_braces();
  end_literal();
}

// A code block (copied through) or an expression block (written as an output
// statement), after its "<%" or "<%=". It ends at "%>", the end of the file
// or a Ctrl-Z; every line break in it is written as CR LF and counted, and in
// an expression a CR is followed by the number of the line after it.
void block(bool expression) {
  Converter& v = conv();
  write_linnum(v.line);
  uint32_t written = 0;
  auto out = [&](const char* bytes, uint32_t n, bool each = false) {
    if (expression && written == 0) {
      write(kOutputPrefix, kOutputPrefixLength);
      written = kOutputPrefixLength;
    }
    write(bytes, n, each);
    written += n;
  };
  while (v.failure == kPageNoFailure) {
    if (uint32_t n = run_length(kBlockStops); n > 0) {
      out(take_run(n), n, true);
      continue;
    }
    int c = get_byte();
    if (c == 0 || c == kCtrlZ) break;
    if (c == '\n') {
      out("\n", 1);
      ++v.line;
    } else if (c == '\r') {
      if (peek_byte() == '\n') get_byte();
      out("\r\n", 2);
      ++v.line;
      if (expression) write_linnum(v.line);
    } else if (c == '%' && peek_byte() == '>') {
      get_byte();
      break;
    } else if (c == '%' && peek_byte() == 0) {
      continue;
    } else {
      const char one = char(c);
      out(&one, 1);
    }
  }
  if (written != 0) write("\r\n", 2);
}

void scan() {
  Converter& v = conv();
  bool end = false;
  while (!end && v.failure == kPageNoFailure) {
    if (v.braces == 0) {
      if (uint32_t n = run_length(kTextStops); n > 0) {
        piece_run(take_run(n), n);
        continue;
      }
    }
    int c = get_byte();
    if (c == 0 || c == kCtrlZ) break;
    if (c == '\n') {
      page_char('\n');
      ++v.line;
    } else if (c == '\r') {
      if (peek_byte() == '\n') get_byte();
      page_char('\r');
      page_char('\n');
      ++v.line;
    } else if (c != '<') {
      page_char(c);
    } else if (peek_byte() == 0) {
      // A "<" that ends the page is dropped.
      get_byte();
      end = true;
    } else if (peek_byte() != '%') {
      page_char('<');
    } else {
      get_byte();
      close_piece();
      while (peek_byte() == ' ') get_byte();
      int next = peek_byte();
      if (next == 0) {
        end = true;
      } else if (next == '=') {
        get_byte();
        block(true);
      } else if (next != '@') {
        // "<%@" drops the "<%" and reads the rest on as page text.
        block(false);
      }
    }
  }
  close_piece();
  // The text written after the page's last line ends takes lines of its
  // own: a message about the end of the file names the line it ends on.
  write_linnum(v.after_break && v.line > 1 ? v.line - 1 : v.line);
}

void start_file() {
  Converter& v = conv();
  v.text.release();
  v.failure = kPageNoFailure;
  v.name.clear();
  v.line = 0;
  v.in.clear();
  v.in_index = 0;
  v.in_fill = 0;
  v.loaded = false;
  v.after_break = false;
  v.piece = 0;
  v.braces = 0;
}

}  // namespace

bool pgconv_file(const std::string& name, PageConvRecord* record) {
  Converter& v = conv();
  start_file();
  record->code = kPageNoFailure;
  v.failure = v.text.open(record->buffer_size);
  if (v.failure == kPageNoFailure) {
    v.source = fh_open_plain(name, "rs");
    if (v.source <= 0) {
      v.source = 0;
      v.failure = kPageOpenFailed;
      record->failed_name = name;
    } else {
      // Taken before a byte is read: a change while the source is read or
      // compiled gives it another time, and the module is not current.
      record->source_time_ns = fh_modified_ns(v.source);
    }
  }
  if (v.failure == kPageNoFailure) {
    v.name = name;
    v.line = 1;
    write("$_SRCNAME ");
    write(quoted_name(v.name));
    write("\r\n", 2);
    write_linnum(1);
    scan();
    if (v.failure == kPageNoFailure) v.failure = v.text.finish();
  }
  if (v.source > 0) fh_close(v.source);
  v.source = 0;
  if (v.failure == kPageNoFailure) return false;
  record->code = v.failure;
  record->line = v.line;
  record->source_name = v.name.c_str();
  return true;
}

bool pgconv_read(char* destination, uint32_t size, uint32_t* got) {
  return conv().text.read(destination, size, got) != kPageNoFailure;
}

void pgconv_release() {
  Converter& v = conv();
  v.text.release();
  v.piece = 0;
  v.braces = 0;
}

}  // namespace compiler
