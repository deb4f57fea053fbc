// Display lines of memo texts: the shared line scan, the line copy and the wrap cursor.
#include "builtins/memo_wrap.h"

namespace {

constexpr char kTab = 9;
// A line end is CR or 0x8D and the LF after it.
constexpr size_t kLineEndBytes = 2;

constexpr uint32_t kMinWidth = 4;

bool line_stop(char c) { return c == kMemoCr || c == kMemoSoftCr || c == kMemoEnd; }
bool break_char(char c) { return c == ' ' || c == '-'; }

}  // namespace

WrapRules wrap_rules(int64_t width, int64_t tab, bool wrap) {
  WrapRules r;
  r.width = uint8_t(width);
  if (r.width < kMinWidth) r.width = kMinWidth;
  r.tab = uint8_t(tab);
  if (r.tab >= r.width) r.tab = r.width - 1;
  r.wrap = wrap;
  return r;
}

size_t wrap_next(std::string_view t, size_t start, const WrapRules& r) {
  size_t n = t.size();
  size_t i = start;
  uint32_t column = 0;
  size_t breakAt = std::string_view::npos;
  while (column < r.width && i < n && !line_stop(t[i])) {
    char c = t[i++];
    column += c == kTab ? r.tab : 1;
    if (r.wrap && break_char(c)) breakAt = i;
  }
  if (i >= n || t[i] == kMemoEnd) return std::string_view::npos;
  if (t[i] == kMemoCr || t[i] == kMemoSoftCr) {
    // Only the line-end bytes the text holds: a lone CR at its end is all.
    i += n - i < kLineEndBytes ? n - i : kLineEndBytes;
    return i < n ? i : std::string_view::npos;
  }
  // The width was reached inside the line.
  if (r.wrap && breakAt != std::string_view::npos && !break_char(t[i])) return breakAt;
  if (t[i] == ' ') ++i;
  return i < n ? i : std::string_view::npos;
}

uint32_t wrap_count(std::string_view text, const WrapRules& r) {
  if (text.empty()) return 0;
  uint32_t lines = 1;
  for (size_t at = wrap_next(text, 0, r); at != std::string_view::npos; at = wrap_next(text, at, r)) ++lines;
  return lines;
}

std::string wrap_line(std::string_view t, size_t start, const WrapRules& r) {
  std::string line;
  line.reserve(r.width);
  size_t n = t.size();
  size_t i = start;
  uint32_t column = 0;
  size_t lastBreak = std::string::npos;
  while (column < r.width && i < n && !line_stop(t[i])) {
    char c = t[i++];
    if (c == kTab) {
      uint32_t blanks = r.tab < r.width - column ? r.tab : r.width - column;
      line.append(blanks, ' ');
      column += blanks;
      continue;
    }
    line += c;
    ++column;
    if (break_char(c)) lastBreak = line.size();
  }
  // A word cut at the width goes to the next line whole, as the scan does.
  if (r.wrap && column == r.width && i < n && !line_stop(t[i]) && !break_char(t[i]) && lastBreak != std::string::npos)
    line.resize(lastBreak);
  line.resize(r.width, ' ');
  return line;
}

void WrapCursor::Restart(std::string_view text) {
  text_.assign(text.data(), text.size());
  started_ = true;
  foundLine_ = 1;
  foundStart_ = 0;
}

uint32_t WrapCursor::Count(std::string_view text, const WrapRules& r, bool restart) {
  if (!restart) return counted_;
  Restart(text);
  counted_ = wrap_count(text_, r);
  stopLine_ = counted_;
  return counted_;
}

bool WrapCursor::Find(std::string_view text, uint32_t line, const WrapRules& r, bool restart, size_t* start) {
  if (restart || !started_ || line < stopLine_) Restart(text);
  if (text_.empty()) {
    stopLine_ = 0;
    return false;
  }
  // The remembered line lies at or before the one asked for: a line below
  // the one the last scan stopped at restarts from line 1.
  uint32_t at = foundLine_;
  size_t offset = foundStart_;
  while (at < line) {
    size_t next = wrap_next(text_, offset, r);
    if (next == std::string_view::npos) {
      stopLine_ = at;
      return false;
    }
    offset = next;
    ++at;
  }
  foundLine_ = at;
  foundStart_ = offset;
  stopLine_ = at;
  *start = offset;
  return true;
}

WrapCursor& wrap_cursor() {
  static WrapCursor cursor;
  return cursor;
}
