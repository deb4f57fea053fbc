// MLCOUNT, MEMOLINE, MLPOS, HARDCR, MEMOTRAN, MEMOREAD and MEMOWRIT.
#include "builtins/memo_functions.h"

#include <string>
#include <string_view>

#include "base/file_name_rules.h"
#include "base/file_table.h"
#include "builtins/memo_wrap.h"
#include "builtins/routine_args.h"
#include "vm/stack_results.h"
#include "vm/value.h"

namespace {

constexpr int64_t kDefaultWidth = 79;
constexpr int64_t kDefaultTab = 4;
// The pieces MEMOREAD reads a file in.
constexpr uint32_t kReadPiece = 16384;

struct LineCall {
  TextArg text;
  WrapRules rules;
  uint32_t line;
  bool restart;
};

// MEMOLINE and MLPOS: c, width, line, tab, lWrap, lRestart. The line is a
// 32-bit number taken without its sign; 0 counts as 1.
LineCall line_call(const RoutineArgs& args) {
  LineCall call;
  call.text = args.text(1);
  int64_t width = args.whole(2, kDefaultWidth);
  uint32_t line = uint32_t(uint64_t(args.whole(3, 1)));
  call.rules = wrap_rules(width, args.whole(4, kDefaultTab), args.logical(5, true));
  call.line = line == 0 ? 1 : line;
  call.restart = args.logical(6, true);
  return call;
}

// A text argument that replaces a line end: its first character, or the
// default when it is left out, NIL or empty.
char replacement(const RoutineArgs& args, uint32_t i, char absent) {
  TextArg t = args.text(i);
  return t.length() > 0 ? t.chars()[0] : absent;
}

bool soft_end(std::string_view s, size_t i) { return s[i] == kMemoSoftCr && i + 1 < s.size() && s[i + 1] == kMemoLf; }
bool hard_end(std::string_view s, size_t i) { return s[i] == kMemoCr && i + 1 < s.size() && s[i + 1] == kMemoLf; }

// A file name the file layer can take as it is: no NUL byte in it.
bool usable_name(const TextArg& name) { return name.length() > 0 && name_fits(name.view(), name.length()); }

}  // namespace

VmWord fn_mlcount(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  TextArg text = args.text(1);
  int64_t width = args.whole(2, kDefaultWidth);
  WrapRules rules = wrap_rules(width, args.whole(3, kDefaultTab), args.logical(4, true));
  bool restart = args.logical(5, true);
  // An empty text has no lines; with the restart flag its count of 0 is
  // still what later counts without the flag give.
  uint32_t count = 0;
  if (text.length() > 0 || restart) count = wrap_cursor().Count(text.view(), rules, restart);
  stk_pushnum(count);
  return 0;
}

VmWord fn_memoline(const VmWord* words) {
  LineCall call = line_call(RoutineArgs::with_flags(words));
  if (call.text.length() == 0) {
    stk_pushstrn("", 0);
    return 0;
  }
  WrapCursor& cursor = wrap_cursor();
  size_t start = 0;
  std::string line;
  if (cursor.Find(call.text.view(), call.line, call.rules, call.restart, &start))
    line = wrap_line(cursor.Text(), start, call.rules);
  else
    line.assign(call.rules.width, ' ');
  stk_pushstrn(line.data(), uint32_t(line.size()));
  return 0;
}

VmWord fn_mlpos(const VmWord* words) {
  LineCall call = line_call(RoutineArgs::with_flags(words));
  if (call.text.length() == 0) {
    stk_pushnum(0);
    return 0;
  }
  WrapCursor& cursor = wrap_cursor();
  size_t start = 0;
  if (!cursor.Find(call.text.view(), call.line, call.rules, call.restart, &start)) start = cursor.Text().size();
  stk_pushnum(double(start) + 1);
  return 0;
}

VmWord fn_hardcr(const VmWord* words) {
  TextArg text = RoutineArgs::fixed(words, 1).text(1);
  std::string_view s = text.view();
  char* out = stk_result(kTagText, uint32_t(s.size()));
  for (size_t i = 0; i < s.size(); ++i) out[i] = soft_end(s, i) ? kMemoCr : s[i];
  return 0;
}

VmWord fn_memotran(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  TextArg text = args.text(1);
  char hard = replacement(args, 2, ';');
  char soft = replacement(args, 3, ' ');
  std::string_view s = text.view();
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (hard_end(s, i) || soft_end(s, i)) {
      out += s[i] == kMemoCr ? hard : soft;
      ++i;
    } else {
      out += s[i];
    }
  }
  stk_pushstrn(out.data(), uint32_t(out.size()));
  return 0;
}

VmWord fn_memoread(const VmWord* words) {
  TextArg name = RoutineArgs::fixed(words, 1).text(1);
  std::string contents;
  int handle = usable_name(name) ? fh_open(std::string(name.view()).c_str(), "rs") : kNoFile;
  if (handle > 0) {
    contents.resize(kMemoReadMax);
    size_t got = 0;
    while (got < kMemoReadMax) {
      uint32_t want = kMemoReadMax - uint32_t(got) < kReadPiece ? kMemoReadMax - uint32_t(got) : kReadPiece;
      uint32_t n = fh_read(handle, want, contents.data() + got);
      if (n == 0) break;
      got += n;
    }
    fh_close(handle);
    contents.resize(got);
    if (!contents.empty() && contents.back() == kMemoEnd) contents.pop_back();
  }
  stk_pushstrn(contents.data(), uint32_t(contents.size()));
  return 0;
}

VmWord fn_memowrit(const VmWord* words) {
  RoutineArgs args = RoutineArgs::fixed(words, 2);
  TextArg name = args.text(1);
  TextArg text = args.text(2);
  bool written = false;
  int handle = usable_name(name) ? fh_open(std::string(name.view()).c_str(), "c") : kNoFile;
  if (handle > 0) {
    std::string_view s = text.view();
    written = fh_write(handle, uint32_t(s.size()), s.data()) == s.size();
    if (s.empty() || s.back() != kMemoEnd) written = fh_write(handle, 1, &kMemoEnd) == 1 && written;
    // A file the system could not finish writing is not reported as written.
    written = fh_close(handle) == 0 && written;
  }
  stk_pushlog(written);
  return 0;
}
