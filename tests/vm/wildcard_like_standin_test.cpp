// A stand-in for the built-in library's wildcard match until that library is part of the tree.
#include <cstddef>

bool wildcard_like(const char* pattern, const char* text) {
  // The last '*' seen and the text position it has taken up to, for going back.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*text != 0) {
    if (*pattern == '*') {
      star = pattern++;
      resume = text;
    } else if (*pattern == '?' || *pattern == *text) {
      ++pattern;
      ++text;
    } else if (star != nullptr) {
      pattern = star + 1;
      text = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}
