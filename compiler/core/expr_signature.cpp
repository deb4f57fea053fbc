// Reading prototype signatures letter by letter.
#include "compiler/core/expr_signature.h"

namespace {

// A row of the letter table: sig_start takes only the type, for the result, while sig_next also
// reads optional, which frees a parameter even in upper case.
struct LetterRow {
  char letter;
  char type;
  bool optional;
};

// Upper-case letters; a lower-case one is the same parameter, optional.
constexpr LetterRow kLetters[] = {
    {'N', 'N', false}, {'D', 'N', false}, {'T', 'N', false}, {'C', 'C', false},
    {'L', 'L', false}, {'B', 'A', false}, {'*', 'A', false}, {'#', 'A', true},
    {'I', 'I', false}, {'X', 'X', false},
};

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

const LetterRow* letter_row(char c) {
  char upper = is_lower(c) ? char(c - 'a' + 'A') : c;
  for (const LetterRow& row : kLetters)
    if (row.letter == upper) return &row;
  return nullptr;
}

}  // namespace

SigReader sig_start(const char* signature, char* result) {
  SigReader r;
  r.p = signature != nullptr ? signature : "*;";
  char c = *r.p;
  const LetterRow* row = c != 0 ? letter_row(c) : nullptr;
  *result = row != nullptr && (row->type == 'N' || row->type == 'C' || row->type == 'L')
                ? row->type
                : 'A';
  // An empty signature stays at its terminator, so the first sig_next returns false.
  if (c != 0) ++r.p;
  return r;
}

bool sig_next(SigReader& r, SigParam* param) {
  // After ";" this never returns false, so the caller must stop at its own last argument.
  if (r.open_rest) {
    *param = {'A', true, true};
    return true;
  }
  for (;;) {
    char c = *r.p;
    if (c == 0) return false;
    ++r.p;
    if (c == '[') {
      // The flag stays set: in "CN[LC" the result is C, N is required, L and C are optional.
      r.optional_part = true;
      continue;
    }
    if (c == ';') {
      r.open_rest = true;
      *param = {'A', true, true};
      return true;
    }
    bool by_ref = false;
    if (c == '@') {
      by_ref = true;
      c = *r.p;
      // "@N" gives type 'N' by reference; without a known letter the type is '@', and a terminator
      // is left for the next call.
      if (c == 0 || letter_row(c) == nullptr) {
        if (c != 0) ++r.p;
        *param = {'@', r.optional_part, true};
        return true;
      }
      ++r.p;
    }
    const LetterRow* row = letter_row(c);
    // An unknown letter still counts as a parameter, of any type.
    char type = row != nullptr ? row->type : 'A';
    bool optional = is_lower(c) || (row != nullptr && row->optional) || r.optional_part;
    // An 'I' parameter is passed by reference in any case.
    *param = {type, optional, by_ref || type == 'I'};
    return true;
  }
}
