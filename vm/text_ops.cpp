// Joining, comparing and searching the texts of the expression operators.
#include "vm/text_ops.h"

#include <cstring>

#include "vm/string_handles.h"
#include "vm/value_stack.h"

namespace {

uint32_t trailing_blanks(const char* chars, uint32_t length) {
  uint32_t n = 0;
  while (n < length && chars[length - 1 - n] == ' ') ++n;
  return n;
}

// Borrowed characters belong to someone else, so they are never written over, whatever the
// capacity says.
bool owns_room(const StackItem* item, uint32_t n) { return item->text.owned && item->text.capacity >= n; }

int sign_of(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

int bytes_compare(const char* a, const char* b, uint32_t n) { return n == 0 ? 0 : sign_of(std::memcmp(a, b, n)); }

}  // namespace

void text_join(StackItem* left, StackItem* right, bool moveBlanks) {
  ItemText& l = left->text;
  ItemText& r = right->text;
  if (r.length == 0) return;  // either way the left text is the result
  // Added in 64 bits, so that the sum cannot wrap round and slip under the limit.
  uint64_t total = uint64_t(l.length) + r.length;
  if (total >= kTextResultLimit) rpn_error(kRpnTooLong);
  uint32_t n = uint32_t(total);
  uint32_t blanks = moveBlanks ? trailing_blanks(l.chars, l.length) : 0;
  // For "abc  " and "de", n is 7, blanks 2 and kept 3: "de" goes to offset 3 and the two blanks
  // are written again from offset 5.
  uint32_t kept = l.length - blanks;
  if (owns_room(left, n)) {
    std::memcpy(l.chars + kept, r.chars, r.length);
  } else if (owns_room(right, n)) {
    // The right text moves up first, since copying the left one to the front would overwrite it;
    // its old and new places may overlap, hence memmove.
    std::memmove(r.chars + kept, r.chars, r.length);
    std::memcpy(r.chars, l.chars, kept);
    // Whole descriptors change places, so each handle keeps exactly one owner.
    ItemText mine = l;
    l = r;
    r = mine;
  } else {
    StrBuffer b = str_alloc(n);
    std::memcpy(b.buffer, l.chars, kept);
    std::memcpy(b.buffer + kept, r.chars, r.length);
    // Freed only now, because the kept characters were copied out of this buffer.
    if (l.owned) str_free(l.handle);
    l = {1, n, b.handle, b.capacity, b.buffer};
  }
  std::memset(l.chars + n - blanks, ' ', blanks);
  l.length = n;
}

// The old text fields are overwritten without being freed, so the item must not own a buffer when
// it comes here.
void item_settext(StackItem* item, const char* chars, uint32_t length) {
  static char empty[1] = {0};
  item->kind = kItemText;
  if (length == 0) {
    item->text = {0, 0, -1, 0, empty};
    return;
  }
  StrBuffer b = str_alloc(length);
  std::memcpy(b.buffer, chars, length);
  item->text = {1, length, b.handle, b.capacity, b.buffer};
}

int text_compare(const char* left, uint32_t leftLength, const char* right, uint32_t rightLength,
                 TextCompare how) {
  if (how == TextCompare::kPrefix) {
    if (rightLength == 0) return 0;
    // A left text shorter than the right one is never equal to it.
    if (rightLength > leftLength) return bytes_compare(left, right, leftLength) > 0 ? 1 : -1;
    return bytes_compare(left, right, rightLength);
  }
  if (how == TextCompare::kTrimmed) {
    leftLength -= trailing_blanks(left, leftLength);
    rightLength -= trailing_blanks(right, rightLength);
  }
  uint32_t shorter = leftLength < rightLength ? leftLength : rightLength;
  int c = bytes_compare(left, right, shorter);
  if (c != 0 || leftLength == rightLength) return c;
  return leftLength < rightLength ? -1 : 1;
}

// Without `exact` the roles are the reverse of kPrefix, as here `a` is the prefix: "abc" against
// "ab" gives 1, where text_compare gives 0.
int str_cmp_exact(const char* a, uint32_t la, const char* b, uint32_t lb, bool exact) {
  if (exact) {
    la -= trailing_blanks(a, la);
    lb -= trailing_blanks(b, lb);
    if (la != lb) return la < lb ? -1 : 1;
    return bytes_compare(a, b, la);
  }
  if (la == 0) return 0;
  if (lb >= la) return bytes_compare(a, b, la);
  int c = bytes_compare(a, b, lb);
  return c != 0 ? c : 1;
}

bool text_contains(const char* needle, uint32_t needleLength, const char* text, uint32_t textLength) {
  if (needleLength == 0 || needleLength > textLength) return false;
  if (needleLength == 1) return std::memchr(text, needle[0], textLength) != nullptr;
  // The last start tried is textLength - needleLength, so the comparison never reads past the
  // text.
  for (uint32_t at = 0; at + needleLength <= textLength; ++at)
    if (text[at] == needle[0] && std::memcmp(text + at + 1, needle + 1, needleLength - 1) == 0) return true;
  return false;
}
