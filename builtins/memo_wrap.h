// The line scan of memo texts: display lines of a width, with word wrap, and the wrap cursor that lets a scan go on where the last one stopped.
//
// Lines end at CR LF (hard) and 0x8D LF (soft) and at the width; 0x1A ends
// the text. With word wrap a line that reaches the width inside a word
// ends after the last blank or "-" it holds. Line numbers count from 1.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The bytes of line ends and of the end of a text.
inline constexpr char kMemoCr = 13;
inline constexpr char kMemoLf = 10;
inline constexpr char kMemoSoftCr = char(0x8D);
inline constexpr char kMemoEnd = 0x1A;

struct WrapRules {
  uint32_t width;  // 4 to 255
  uint32_t tab;    // columns a TAB takes, below the width
  bool wrap;
};

// The rules from the arguments as the routines read them: width and tab
// are single bytes (their low byte), the width at least 4, a tab size not
// below the width taken as width - 1.
WrapRules wrap_rules(int64_t width, int64_t tab, bool wrap);

// Where the line that starts at `start` is followed by the next one, or
// npos when it is the last: the text ends with it or at 0x1A.
size_t wrap_next(std::string_view text, size_t start, const WrapRules& r);
// The number of display lines; 0 for an empty text.
uint32_t wrap_count(std::string_view text, const WrapRules& r);
// The display line that starts at `start`, padded with blanks to the width.
std::string wrap_line(std::string_view text, size_t start, const WrapRules& r);

// The process-wide wrap cursor. A scan that restarts takes its own copy of
// the text and begins at line 1; one that does not resumes at the last line
// found, over that copy, so it never reads a text the caller has released.
class WrapCursor {
 public:
  // MLCOUNT: with `restart` the lines of the text (and the copy taken),
  // else the count of the last MLCOUNT that restarted, without scanning.
  uint32_t Count(std::string_view text, const WrapRules& r, bool restart);
  // MEMOLINE and MLPOS: the start of line `line` in Text(). A scan restarts
  // when asked or when the line lies below the one the last scan stopped
  // at. False when the text has fewer lines.
  bool Find(std::string_view text, uint32_t line, const WrapRules& r, bool restart, size_t* start);
  // The text the scans run over: the copy taken at the last restart.
  std::string_view Text() const { return text_; }

 private:
  void Restart(std::string_view text);

  std::string text_;
  bool started_ = false;
  uint32_t foundLine_ = 1;   // the last requested line a scan found
  size_t foundStart_ = 0;    // and its start
  uint32_t stopLine_ = UINT32_MAX;
  uint32_t counted_ = 0;
};

WrapCursor& wrap_cursor();
