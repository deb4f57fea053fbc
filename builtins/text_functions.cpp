// The text functions over byte strings, with their caps and the text limit of the operators.
#include "builtins/text_functions.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "builtins/routine_args.h"
#include "vm/array_values.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"
#include "vm/stored_value.h"
#include "vm/text_ops.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"
#include "vm/wildcard_match.h"

namespace {

// Element references address at most this many dimensions.
constexpr uint32_t kMaxSubscripts = 10;

// Blanks and NUL bytes are trimmed; tabs and line ends stay.
bool trimmed(char c) { return c == ' ' || c == 0; }

VmWord push(std::string_view s) {
  stk_pushstrn(s.data(), uint32_t(s.size()));
  return 0;
}

VmWord push_empty() { return push({}); }

// A count of characters asked for, cut to 0 .. limit.
uint64_t cut(int64_t n, uint64_t limit) {
  // Negative counts must go before the cast, which would turn them into huge ones. With a limit of
  // 5, -1 gives 0 and 9 gives 5.
  if (n <= 0) return 0;
  return uint64_t(n) < limit ? uint64_t(n) : limit;
}

// A result length of 64 bits that must stay below the operators' text limit.
uint32_t checked_length(uint64_t n) {
  // Compared in 64 bits before narrowing, so a sum beyond 32 bits cannot pass as a small length.
  // The limit itself is already too long.
  if (n >= kTextResultLimit) rpn_error(kRpnTooLong);
  return uint32_t(n);
}

}  // namespace

VmWord fn_alltrim(const VmWord* words) {
  TextArg c = RoutineArgs::fixed(words, 1).text(1);
  std::string_view s = c.view();
  while (!s.empty() && trimmed(s.front())) s.remove_prefix(1);
  while (!s.empty() && trimmed(s.back())) s.remove_suffix(1);
  return push(s);
}

VmWord fn_ltrim(const VmWord* words) {
  TextArg c = RoutineArgs::fixed(words, 1).text(1);
  std::string_view s = c.view();
  while (!s.empty() && trimmed(s.front())) s.remove_prefix(1);
  return push(s);
}

VmWord fn_rtrim(const VmWord* words) {
  TextArg c = RoutineArgs::fixed(words, 1).text(1);
  std::string_view s = c.view();
  while (!s.empty() && trimmed(s.back())) s.remove_suffix(1);
  return push(s);
}

VmWord fn_at(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  TextArg needle = args.text(1);
  TextArg c = args.text(2);
  int64_t start = args.whole(3, 1);
  // Positions are 1-based for the program and 0-based here; a start of 0 or less searches from the
  // first character.
  uint64_t from = start <= 1 ? 0 : uint64_t(start - 1);
  size_t at = std::string_view::npos;
  // An empty needle is kept from find, which would match it at once, so the result is 0. For "b"
  // in "abcb" from 3, the search begins at index 2, finds index 3 and pushes 4.
  if (needle.length() > 0 && from < c.length()) at = c.view().find(needle.view(), size_t(from));
  stk_pushnum(at == std::string_view::npos ? 0 : double(at + 1));
  return 0;
}

VmWord fn_rat(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  TextArg needle = args.text(1);
  TextArg c = args.text(2);
  // The match must lie wholly within the first `end` characters; by default that is the whole
  // text.
  uint64_t end = cut(args.whole(3, c.length()), c.length());
  size_t at = std::string_view::npos;
  // rfind takes the last allowed start of a match, hence the subtraction, which the length test
  // keeps from wrapping. For "ab" in "abcab" with end 4, a match may start no later than index 2,
  // so index 0 is found and 1 pushed.
  if (needle.length() > 0 && needle.length() <= end) at = c.view().rfind(needle.view(), size_t(end - needle.length()));
  stk_pushnum(at == std::string_view::npos ? 0 : double(at + 1));
  return 0;
}

VmWord fn_left(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  TextArg c = args.text(1);
  uint64_t n = cut(args.whole(2, 0), c.length());
  return push(c.view().substr(0, size_t(n)));
}

VmWord fn_right(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  TextArg c = args.text(1);
  uint64_t n = cut(args.whole(2, 0), c.length());
  // n never exceeds the length, so the subtraction cannot wrap: two characters of "abcde" start at
  // index 3.
  return push(c.view().substr(size_t(c.length() - n)));
}

VmWord fn_substr(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  TextArg c = args.text(1);
  int64_t length = c.length();
  int64_t start = args.whole(2, 0);
  int64_t count = args.whole(3, length);
  // A negative count means the rest of the text, as does one that is too large; a count of 0 stays
  // 0 and gives an empty text.
  if (count < 0 || count > length) count = length;
  // From 1 on the left (0 taken as 1), from -1 at the last character.
  int64_t from = start > 0 ? start - 1 : start == 0 ? 0 : length + start;
  // A start before the first character is moved to it: in "abcdef", -2 gives index 4 and so "ef",
  // while -9 gives -3 and is raised to 0.
  if (from < 0) from = 0;
  if (from >= length) return push_empty();
  if (count > length - from) count = length - from;
  return push(c.view().substr(size_t(from), size_t(count)));
}

VmWord fn_stuff(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  TextArg c = args.text(1);
  uint64_t length = c.length();
  int64_t start = args.whole(2, 0);
  // The insertion point: before character `start` (0 taken as 1), at most
  // the end of the text.
  uint64_t at = cut(start - 1, length);
  // Limited to what follows the insertion point, so the tail copied below never has a negative
  // length.
  uint64_t removed = cut(args.whole(3, 0), length - at);
  TextArg insert = args.text(4);
  uint64_t kept = length - removed;
  uint64_t inserted = insert.length();
  // Only the inserted text is shortened to meet the cap. What is kept of the original is never
  // cut, and if it fills the cap alone nothing is inserted.
  if (kept + inserted > kTextFunctionCap) inserted = kept >= kTextFunctionCap ? 0 : kTextFunctionCap - kept;
  uint32_t n = checked_length(kept + inserted);
  char* out = stk_result(kTagText, n);
  if (n == 0) return 0;
  // Head, insertion, tail. For "abcdef" with start 3, 2 removed and "XY!" inserted, at is 2 and n
  // is 4 + 3 = 7, giving "abXY!ef".
  std::memcpy(out, c.chars(), size_t(at));
  std::memcpy(out + at, insert.chars(), size_t(inserted));
  std::memcpy(out + at + inserted, c.chars() + at + removed, size_t(length - at - removed));
  return 0;
}

VmWord fn_strtran(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  TextArg c = args.text(1);
  TextArg search = args.text(2);
  TextArg replace = args.text(3);
  int64_t start = args.whole(4, 1);
  // Tells a count left out, which replaces every occurrence from the start on, from a count of 0,
  // which gives an empty text.
  bool counted = !args.nil(5);
  int64_t count = args.whole(5, 0);
  // Comes before the tests for an empty result, so an empty search text returns the original even
  // when start or count is 0.
  if (search.length() == 0) return push(c.view());
  if (c.length() == 0 || start == 0 || (counted && count == 0)) return push_empty();
  // The occurrences from the left, without overlap; the first start - 1 are skipped.
  std::string_view text = c.view();
  std::vector<uint32_t> found;
  int64_t skip = start > 1 ? start - 1 : 0;
  for (size_t at = text.find(search.view()); at != std::string_view::npos;
       at = text.find(search.view(), at + search.length())) {
    // Skipped occurrences do not use up the count.
    if (skip > 0) {
      --skip;
      continue;
    }
    if (counted && int64_t(found.size()) >= count) break;
    found.push_back(uint32_t(at));
  }
  if (found.empty()) return push(text);
  // For "aXbXc" with "X" replaced by "--" this is 5 - 2 + 4 = 7. The occurrences do not overlap,
  // so the subtraction cannot go below zero.
  uint64_t n64 = uint64_t(text.size()) - uint64_t(found.size()) * search.length() +
                 uint64_t(found.size()) * replace.length();
  uint32_t n = checked_length(n64);
  char* out = stk_result(kTagText, n);
  // `from` is the end of the last replaced occurrence. Skipped occurrences are copied unchanged as
  // part of the text between replacements.
  size_t from = 0;
  for (uint32_t at : found) {
    std::memcpy(out, text.data() + from, at - from);
    out += at - from;
    std::memcpy(out, replace.chars(), replace.length());
    out += replace.length();
    from = at + search.length();
  }
  std::memcpy(out, text.data() + from, text.size() - from);
  return 0;
}

VmWord fn_strexpand(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  if (args.count() < 2) rt_error(kErrParamCount);
  TextArg templ = args.text(1);
  std::vector<TextArg> values;
  // All values are fetched before any is used; TextArg copies a field's text, so a later load in
  // this loop cannot overwrite an earlier one.
  for (uint32_t i = 2; i <= args.count(); ++i) values.push_back(args.text(i));
  static constexpr std::string_view kMarker = "{$}";
  std::string_view t = templ.view();
  // The length first, in 64 bits, then the text.
  uint64_t n64 = t.size();
  // Both passes must stop under the same conditions, or the bytes written would differ from the
  // length reserved. Markers beyond the values stay as they are and surplus values are ignored:
  // "{$}-{$}" with the single value "ab" has length 7 - 3 + 2 = 6 and becomes "ab-{$}".
  size_t next = 0;
  for (size_t at = t.find(kMarker); at != std::string_view::npos && next < values.size();
       at = t.find(kMarker, at + kMarker.size()))
    n64 = n64 - kMarker.size() + values[next++].length();
  uint32_t n = checked_length(n64);
  char* out = stk_result(kTagText, n);
  size_t from = 0;
  next = 0;
  for (size_t at = t.find(kMarker); at != std::string_view::npos && next < values.size();
       at = t.find(kMarker, at + kMarker.size())) {
    std::memcpy(out, t.data() + from, at - from);
    out += at - from;
    // Only the template is searched, so a marker inside an inserted value is not expanded.
    std::memcpy(out, values[next].chars(), values[next].length());
    out += values[next++].length();
    from = at + kMarker.size();
  }
  std::memcpy(out, t.data() + from, t.size() - from);
  return 0;
}

VmWord fn_replicate(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  TextArg c = args.text(1);
  int64_t times = args.whole(2, 0);
  // Dividing the cap avoids a product that could overflow, and the length test before it avoids a
  // division by zero. A result over the cap is empty, not cut.
  if (times <= 0 || c.length() == 0 || uint64_t(times) > kTextFunctionCap / c.length()) return push_empty();
  uint32_t n = uint32_t(times) * c.length();
  char* out = stk_result(kTagText, n);
  for (int64_t i = 0; i < times; ++i) std::memcpy(out + i * c.length(), c.chars(), c.length());
  return 0;
}

VmWord fn_space(const VmWord* words) {
  int64_t n = RoutineArgs::with_flags(words).whole(1, 0);
  if (n <= 0 || n > int64_t(kTextFunctionCap)) return push_empty();
  std::memset(stk_result(kTagText, uint32_t(n)), ' ', size_t(n));
  return 0;
}

VmWord fn_pad(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  TextArg c = args.text(1);
  int64_t n = args.whole(2, 0);
  TextArg fill = args.text(3);
  if (n <= 0 || n > int64_t(kTextFunctionCap)) return push_empty();
  char pad = fill.length() > 0 ? fill.chars()[0] : ' ';
  // A text longer than n is cut to its first n characters; a shorter one is filled on the right.
  uint32_t kept = c.length() < n ? c.length() : uint32_t(n);
  // The argument's own buffer may be the result's: the kept part is already in place.
  char* out = stk_resultarg(args.item(1), uint32_t(n));
  // memmove, since source and destination may be the same buffer. The fill comes afterwards so
  // that it cannot overwrite characters still to be moved.
  std::memmove(out, c.chars(), kept);
  std::memset(out + kept, pad, size_t(n - kept));
  return 0;
}

VmWord fn_like(const VmWord* words) {
  RoutineArgs args = RoutineArgs::fixed(words, 2);
  TextArg pattern = args.text(1);
  TextArg c = args.text(2);
  stk_pushlog(wildcard_match(pattern.chars(), int(pattern.length()), c.chars(), int(c.length())));
  return 0;
}

// Turns a value into one that sorts the other way round: numbers are negated, logicals inverted,
// and the remaining accepted types become a text of complemented bytes.
VmWord fn_descend(const VmWord* words) {
  const uint8_t* argument = RoutineArgs::fixed(words, 1).item(1);
  prm_load(argument);
  const ValueRegister& r = value_reg();
  switch (r.type) {
    case kTagByte:
    case kTagWord:
    case kTagDouble: stk_pushnum(-r.number); return 0;
    case kTagLogical: stk_pushlog(r.data[0] == 0); return 0;
    case kTagText:
    case kTagDate:
    case kTagDateTime:
    case kTagBinary:
    case kTagPointer:
    case kTagNil: {
      uint32_t n = uint32_t(r.length);
      const char* from = r.data;
      char* out = stk_result(kTagText, n);
      // Each byte b becomes (256 - b) mod 256, so "A" (65) gives 191 and "B" (66) gives 190,
      // reversing their order. A zero byte stays zero.
      for (uint32_t i = 0; i < n; ++i) out[i] = char(0 - uint8_t(from[i]));
      return 0;
    }
    default: rt_error(kErrParamType, argument);
  }
}

VmWord fn_asc(const VmWord* words) {
  TextArg c = RoutineArgs::fixed(words, 1).text(1);
  // Read as unsigned, so bytes above 127 give 128 to 255 and not negative numbers.
  stk_pushnum(c.length() > 0 ? uint8_t(c.chars()[0]) : 0);
  return 0;
}

VmWord fn_chr(const VmWord* words) {
  // The code is taken modulo 256: 321 gives character 65 and -1 gives character 255.
  char c = char(uint8_t(RoutineArgs::with_flags(words).whole(1, 0)));
  stk_pushstrn(&c, 1);
  return 0;
}

VmWord fn_len(const VmWord* words) {
  const uint8_t* argument = RoutineArgs::fixed(words, 1).item(1);
  const uint8_t* reference = argument;
  // A reference may arrive inside a stack item; its descriptor is then what the element test has
  // to look at.
  if (const StackItem* s = as_stack_item(argument); s != nullptr && s->kind == kItemReference)
    reference = s->ref.descriptor;
  bool element = reference != nullptr && vi_tag(reference) == kTagElement;
  // Byte 5 of an element reference is its subscript count. It is checked before arr_index is
  // handed the subscripts, which start at byte 6.
  if (element && reference[5] > kMaxSubscripts) rt_error(kErrParamType, argument);
  // A null value answers -1, which tells it from an empty text with length 0.
  if (prm_isnull(argument)) {
    stk_pushnum(-1);
    return 0;
  }
  // An element reference with fewer subscripts than its array's dimensions
  // addresses a sub-array: its length is the size of the next dimension.
  if (element) {
    uint32_t subscripts = reference[5];
    VarCell* cell = var_symvalue(vi_u32(reference));
    if (cell != nullptr && cell->value.type == kTypeArray && cell->value.array != nullptr &&
        subscripts < cell->value.array->dims) {
      const ArrayDesc* a = cell->value.array;
      // The index itself is not needed; the call only checks that the given subscripts lie within
      // the array.
      if (arr_index(a, subscripts, reference + 6) < 0) rt_error(17, argument);
      // With one subscript into an array of 3 by 4, dim[1] is read and the length is 4.
      stk_pushnum(a->dim[subscripts].size);
      return 0;
    }
  }
  // Reached by an element with all its subscripts as well, which is measured by the value it
  // holds.
  prm_load(argument);
  const ValueRegister& r = value_reg();
  switch (r.type) {
    case kTagText:
    case kTagBinary: stk_pushnum(r.length); return 0;
    case kTypeArray: {
      const StoredValue* v = r.currentCell;
      // A whole array answers its descriptor's element count; the register's length serves only
      // when there is no cell or no array behind it.
      stk_pushnum(v != nullptr && v->array != nullptr ? v->array->count : r.length);
      return 0;
    }
    default: rt_error(kErrParamType, argument);
  }
}
