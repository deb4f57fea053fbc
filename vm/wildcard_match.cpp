// The wildcard match: '*' for any run, '?' for any one character.
#include "vm/wildcard_match.h"

// The match walks both from the left. At a '*' it first lets the star match
// nothing and remembers where; when the rest fails further on, the star takes
// one more text character and the rest is tried again from there. Only the
// last star needs remembering: whatever an earlier star would take longer,
// the later one can take instead.
bool wildcard_match(const char* pattern, int patternLength, const char* text, int textLength) {
  int j = 0;
  int i = 0;
  int star = -1;      // pattern position after the last '*' passed
  int starText = 0;   // text position that star's run ends at, so far
  while (i < textLength) {
    if (j < patternLength && pattern[j] == '*') {
      star = ++j;
      starText = i;
    } else if (j < patternLength && (pattern[j] == '?' || pattern[j] == text[i])) {
      ++i;
      ++j;
    } else if (star >= 0) {
      j = star;
      i = ++starText;
    } else {
      return false;
    }
  }
  while (j < patternLength && pattern[j] == '*') ++j;
  return j == patternLength;
}
