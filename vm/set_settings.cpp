// The SET settings: start values, lookups by word and the setters' rules.
#include "vm/set_settings.h"

#include <atomic>
#include <cstring>

#include "base/language_file_search.h"
#include "base/lasting.h"
#include "base/text.h"
#include "vm/fixed_point.h"

namespace {

// Start values of the flag bytes, by index.
constexpr uint8_t kFlagStart[kSetFlagCount] = {
    0,   0, 0, 0, 0, 1, 0, 1, kDateBritish, 2, 0, 0, 'S', 1, 0, 0, 0,
    1,   0, 24, 0, 0, 0, 1, 1, 0, 1, 0, 1, 12, 0, 0, 0, 0,
};

constexpr uint8_t kColourStart[kColourCount] = {7, 0x70, 0, 0, 7};

// The first `length` bytes of a equal the whole of `word` in upper case.
bool starts_with_upper(const char* text, int length, const char* word, int wordLength) {
  if (length < wordLength) return false;
  for (int i = 0; i < wordLength; ++i)
    if (char_upper(text[i]) != word[i]) return false;
  return true;
}

bool equals_upper(const char* text, int length, const char* word) {
  int n = static_cast<int>(std::strlen(word));
  return length == n && starts_with_upper(text, length, word, n);
}

int clamp(int n, int low, int high) { return n < low ? low : n > high ? high : n; }

void append_int(String& out, uint32_t n) {
  char digits[11];
  out.Append(digits, int_digits(n, digits));
}

// What SET() answers for a keyword; the switch in set_value_text says how.
enum class SetQuery {
  kAlternateTo,
  kBellTo,
  kCurrencyTo,
  kCurrency,
  kCursorTo,
  kDate,
  kDecimals,
  kDefault,
  kDelimitersTo,
  kDelmark,
  kDevice,
  kEpoch,
  kHours,
  kMargin,
  kMark,
  kMessage,
  kPath,
  kPoint,
  kPrecedence,
  kPrinter,
  kSeparator,
  kTypeahead,
};

struct SetQueryRow {
  const char* keyword;
  int compared;  // the argument must start with this many of its characters
  SetQuery query;
};

// Compared by prefix in this order; the first match wins.
constexpr SetQueryRow kSetQueries[] = {
    {"ALTERNATE TO", 12, SetQuery::kAlternateTo}, {"BELL TO", 7, SetQuery::kBellTo},
    {"CURRENCY TO", 11, SetQuery::kCurrencyTo},   {"CURRENCY", 8, SetQuery::kCurrency},
    {"CURSOR TO", 9, SetQuery::kCursorTo},        {"DATE", 4, SetQuery::kDate},
    {"DECIMALS", 8, SetQuery::kDecimals},         {"DEFAULT", 7, SetQuery::kDefault},
    {"DELIMITERS TO", 12, SetQuery::kDelimitersTo}, {"DELMARK", 7, SetQuery::kDelmark},
    {"DEVICE", 6, SetQuery::kDevice},             {"EPOCH", 5, SetQuery::kEpoch},
    {"HOURS", 5, SetQuery::kHours},               {"MARGIN", 6, SetQuery::kMargin},
    {"MARK", 4, SetQuery::kMark},                 {"MESSAGE", 7, SetQuery::kMessage},
    {"PATH", 4, SetQuery::kPath},                 {"POINT", 5, SetQuery::kPoint},
    {"PRECEDENCE", 10, SetQuery::kPrecedence},    {"PRINTER", 7, SetQuery::kPrinter},
    {"SEPARATOR", 9, SetQuery::kSeparator},       {"TYPEAHEAD", 9, SetQuery::kTypeahead},
};

const char* search_default_dir() { return set_settings().defaultDir.Text(); }
const char* search_path() { return set_settings().path.Text(); }

}  // namespace

const DateFormatRow& date_format_row(int format) {
  if (format < 1 || format > kDateFormatCount) format = kDateBritish;
  return kDateFormats[format - 1];
}

int set_flag_find(const char* word, int length) {
  for (const SetFlagName& row : kSetFlagNames)
    if (equals_upper(word, length, row.name)) return row.flag;
  return -1;
}

namespace {

// The record once made: every read after the first takes it from here, at
// the cost of one load and a test.
std::atomic<SetSettings*> madeRecord{nullptr};

// The first read makes the record, at its start values.
[[gnu::noinline]] SetSettings& first_record() {
  static Lasting<SetSettings> record{[] {
    SetSettings s;
    set_settings_reset(s);
    return s;
  }()};
  madeRecord.store(&*record, std::memory_order_release);
  return *record;
}

}  // namespace

SetSettings& set_settings() {
  SetSettings* record = madeRecord.load(std::memory_order_acquire);
  return record != nullptr ? *record : first_record();
}

void set_settings_reset(SetSettings& s) {
  s.bellFrequency = 980;
  s.bellDuration = 20;
  s.nullCheck = 1;
  std::memcpy(s.flags, kFlagStart, sizeof s.flags);
  s.epoch = 1900;
  s.network = 1;
  s.netError = 0;
  s.defaultDir.Clear();
  s.alternateTo.Clear();
  s.path.Clear();
  s.deviceTo.Clear();
  s.printerTo = "LPT1.DOS";
  s.delmark = '*';
  std::memcpy(s.colours, kColourStart, sizeof s.colours);
  s.currentColour = kColourStart[kColourStandard];
  s.separator = ',';
  s.point = '.';
  s.mark = '-';
  s.delimiters[0] = s.delimiters[1] = ':';
  std::memcpy(s.currency, "$", 2);
  // The web host has no console: the cursor shape is a plain stored pair.
  s.cursorTop = 0;
  s.cursorBottom = 0;
  s.pointRestore = 0;
  s.separatorRestore = 0;
}

void session_defaults(SetSettings& s) { std::memcpy(s.currency, "$", 2); }

void national_defaults(SetSettings& s) {
  s.network = 1;
  s.flags[kSetDateFormat] = kDateBritish;
  s.separator = ',';
  s.point = '.';
  s.mark = '-';
  s.flags[kSetHours] = 12;
}

void set_settings_install_search() {
  FileSearchSettings search;
  search.defaultDir = search_default_dir;
  search.path = search_path;
  fh_set_search(search);
}

bool set_flag(SetSettings& s, int flag, uint8_t value) {
  if (flag < 0 || flag >= kSetFlagCount) return false;
  s.flags[flag] = value;
  return true;
}

bool set_flag_text(SetSettings& s, int flag, const char* text, int length) {
  int n = length < 3 ? length : 3;
  if (equals_upper(text, n, "ON")) return set_flag(s, flag, 1);
  if (equals_upper(text, n, "OFF")) return set_flag(s, flag, 0);
  return false;
}

int date_format_find(const char* text, int length) {
  for (int i = 0; i < kDateFormatCount; ++i) {
    const char* name = kDateFormats[i].name;
    if (starts_with_upper(text, length, name, static_cast<int>(std::strlen(name)))) return i + 1;
  }
  return 0;
}

void set_date_format(SetSettings& s, const char* text, int length, int emptyFormat) {
  int format = length > 0 ? date_format_find(text, length) : emptyFormat;
  if (format >= 1 && format <= kDateFormatCount) s.flags[kSetDateFormat] = static_cast<uint8_t>(format);
  s.mark = date_format_row(s.Format()).mark;
}

void set_decimals(SetSettings& s, int n) { s.flags[kSetDecimals] = static_cast<uint8_t>(clamp(n, 0, 38)); }

void set_epoch(SetSettings& s, uint16_t year) { s.epoch = year; }

void set_hours(SetSettings& s, int n) { s.flags[kSetHours] = n == 12 ? 12 : 24; }

void set_margin(SetSettings& s, int n) { s.flags[kSetMargin] = static_cast<uint8_t>(clamp(n, 0, 255)); }

void set_default_dir(SetSettings& s, const char* text, int length) {
  int start = 0;
  while (start < length && text[start] == ' ') ++start;
  while (length > start && text[length - 1] == ' ') --length;
  s.defaultDir = String(text + start, length - start);
}

void set_path(SetSettings& s, const char* text, int length) {
  String list;
  for (int i = 0; i < length; ++i) {
    if (text[i] == ' ') continue;
    list.Append(text[i] == ',' ? ';' : text[i]);
  }
  s.path = list;
}

void set_delmark(SetSettings& s, const char* text, int length) { s.delmark = length > 0 ? text[0] : '*'; }

void set_delimiters(SetSettings& s, const char* text, int length) {
  if (length <= 0) {
    s.delimiters[0] = s.delimiters[1] = ':';
    return;
  }
  s.delimiters[0] = text[0];
  s.delimiters[1] = length > 1 ? text[1] : text[0];
}

void set_mark(SetSettings& s, const char* text, int length) {
  s.mark = length > 0 ? text[0] : date_format_row(s.Format()).mark;
}

void set_point(SetSettings& s, const char* text, int length) {
  if (s.pointRestore == 0) s.pointRestore = s.point;
  s.point = length > 0 ? text[0] : s.pointRestore;
}

void set_separator(SetSettings& s, const char* text, int length) {
  if (s.separatorRestore == 0) s.separatorRestore = s.separator;
  s.separator = length > 0 ? text[0] : s.separatorRestore;
}

void set_currency(SetSettings& s, const char* text, int length) {
  if (length <= 0) {
    std::memcpy(s.currency, "R$ ", 4);
    return;
  }
  int n = length < kCurrencyMax ? length : kCurrencyMax;
  std::memcpy(s.currency, text, n);
  s.currency[n] = 0;
}

void set_precedence(SetSettings& s, bool fieldsFirst) { s.flags[kSetPrecedence] = fieldsFirst ? 0 : 1; }

void set_value_text(const SetSettings& s, const char* name, int length, String& out) {
  out.Clear();
  const SetQueryRow* hit = nullptr;
  for (const SetQueryRow& row : kSetQueries) {
    if (starts_with_upper(name, length, row.keyword, row.compared)) {
      hit = &row;
      break;
    }
  }
  if (!hit) {
    int flag = set_flag_find(name, length);
    if (flag >= 0) out = s.flags[flag] ? "ON" : "OFF";
    return;
  }
  switch (hit->query) {
    case SetQuery::kAlternateTo: out = s.alternateTo; break;
    case SetQuery::kBellTo:
      append_int(out, s.bellFrequency);
      out.Append(", ");
      append_int(out, s.bellDuration);
      break;
    case SetQuery::kCurrencyTo: out = s.currency; break;
    case SetQuery::kCurrency: out = s.IsOn(kSetCurrencyRight) ? "RIGHT" : "LEFT"; break;
    case SetQuery::kCursorTo:
      append_int(out, s.cursorTop);
      out.Append(", ");
      append_int(out, s.cursorBottom);
      break;
    case SetQuery::kDate: out = date_format_row(s.Format()).name; break;
    case SetQuery::kDecimals: append_int(out, s.Decimals()); break;
    case SetQuery::kDefault: out = s.defaultDir; break;
    case SetQuery::kDelimitersTo: out.Append(s.delimiters, 2); break;
    case SetQuery::kDelmark: out.Append(s.delmark); break;
    case SetQuery::kDevice:
      if (s.Device() == 'F')
        out = s.deviceTo;
      else
        out = s.Device() == 'P' ? "PRINTER" : "SCREEN";
      break;
    case SetQuery::kEpoch: append_int(out, s.epoch); break;
    case SetQuery::kHours: append_int(out, s.Flag(kSetHours)); break;
    case SetQuery::kMargin: append_int(out, s.Flag(kSetMargin)); break;
    case SetQuery::kMark: out.Append(s.mark); break;
    case SetQuery::kMessage: append_int(out, s.Flag(kSetMessage)); break;
    case SetQuery::kPath: out = s.path; break;
    case SetQuery::kPoint: out.Append(s.point); break;
    case SetQuery::kPrecedence: out = s.FieldsFirst() ? "FIELDS" : "VARIABLES"; break;
    case SetQuery::kPrinter: out = s.printerTo; break;
    case SetQuery::kSeparator: out.Append(s.separator); break;
    case SetQuery::kTypeahead: out = "16"; break;
  }
}
