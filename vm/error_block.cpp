// The error block and the short fatal page, written piece by piece to the page output.
#include "vm/error_block.h"

#include <cstring>

#include "base/html_markup.h"
#include "base/string.h"
#include "vm/date_time_text.h"
#include "vm/host_context.h"
#include "vm/line_info.h"
#include "vm/fixed_point.h"
#include "vm/run_state.h"

namespace {

constexpr const char* kFontOpen = "<FONT FACE=\"Arial\" SIZE=2>";
constexpr const char* kFontClose = "</FONT>";
constexpr const char* kBreak = "<br>\r\n";
constexpr const char* kIndent = "   ";

// The text goes out exactly as given, up to but without its closing zero, so this is for markup
// and fixed wording; it must not be null, since strlen reads it at once.
void put(const char* text) { host_write(text, int64_t(std::strlen(text))); }

void put_escaped(const char* text) { put(html_escape_markup(text).Text()); }

}  // namespace

void err_writeblock(int code, const char* errorText, const char* operandText) {
  if (host_table() == nullptr) return;
  put(kFontOpen);
  put("<br>\r\n<br>\r\n** ERROR R");
  // Each digit is cut out by itself, so leading zeros stay: code 27 gives "0027: " and the line
  // reads "** ERROR R0027: ". Only the last four digits of a longer code would show. The zero ends
  // the string for put.
  char number[8] = {char('0' + code / 1000 % 10), char('0' + code / 100 % 10),
                    char('0' + code / 10 % 10), char('0' + code % 10), ':', ' ', 0};
  put(number);
  put(errorText);
  if (operandText != nullptr && operandText[0] != 0) {
    put(": ");
    put_escaped(operandText);
  }
  put(kBreak);

  const LineInfo& where = linfo_current();
  bool lined = where.line != 0;
  put(kIndent);
  if (lined) {
    String source(where.source);
    source.ToUpper();
    put_escaped(source.Text());
    put(" ");
  }
  // One reading serves both the date and the time, so the two cannot fall on different sides of
  // midnight.
  ClockReading now = clock_now();
  char date[kDateTextSize], time[kTimeTextSize];
  date_dtoc(now.today.ymd, date);
  time_hms2str(now.hour, now.minute, now.second, time);
  put("interrupted [");
  put(date);
  put(", ");
  put(time);
  put("]");
  put(kBreak);

  const char* proc = vm_procname();
  // The comma needs both parts: "line(12), proc MAIN", but "line(12)" or "proc MAIN" alone.
  bool named = proc != nullptr && proc[0] != 0;
  put(kIndent);
  if (lined) {
    char line[24];
    int_digits(where.line, line);
    put("line(");
    put(line);
    put(")");
    if (named) put(", ");
  }
  if (named) {
    put("proc ");
    put_escaped(proc);
  }
  put(kBreak);
  put(kFontClose);
}

// Unlike the operand of err_writeblock, the name is not tested, so it must not be null; an empty
// one leaves " : " with nothing after it.
void err_writefatal(const char* errorText, const char* name) {
  if (host_table() == nullptr) return;
  put(kFontOpen);
  put("<br>\r\n<br>\r\n *** ERROR: ");
  put(errorText);
  put(" : ");
  put_escaped(name);
  put("<br>\r\n<br>\r\n");
  put(kFontClose);
}
