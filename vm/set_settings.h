// The SET settings: the one record of every SET value, its start values and the ON/OFF words.
//
// The SET commands write the record, SET() reads it back as text, and every
// part of the runtime reads the fields it depends on directly. The flag bytes
// are addressed by index; the indexes are shared with the compiler's SET
// forms, so they never change. Everything here is plain data and functions
// over it: the command routines only fetch their arguments and call a setter.
#pragma once
#include <cstdint>

#include "base/string.h"

// Indexes of the flag bytes. ON/OFF switches hold 1 or 0; the others hold a
// small number or a letter.
enum SetFlag : int {
  kSetAlternate = 0,
  kSetAlternateAdditive = 1,
  kSetBell = 2,
  kSetCentury = 3,
  kSetConfirm = 4,
  kSetConsole = 5,
  kSetCurrencyRight = 6,  // 1: the currency symbol follows the number
  kSetCursor = 7,
  kSetDateFormat = 8,     // DateFormat number, 1-11
  kSetDecimals = 9,
  kSetDeleted = 10,
  kSetDelimiters = 11,
  kSetDevice = 12,        // 'S' screen, 'P' printer, 'F' file
  kSetEscape = 13,
  kSetExact = 14,
  kSetExclusive = 15,
  kSetFixed = 16,
  kSetIntensity = 17,
  kSetMargin = 18,        // column
  kSetMessage = 19,       // row
  kSetCenter = 20,        // message centred
  kSetSoftseek = 21,      // also NEAR
  kSetPrint = 22,
  kSetWrap = 24,
  kSetReadexit = 25,
  kSetNosnow = 27,
  kSetMouse = 28,
  kSetHours = 29,         // 12 or 24
  kSetScoreboard = 30,
  kSetUnique = 31,
  kSetPrecedence = 32,    // 1: variables before fields
};
inline constexpr int kSetFlagCount = 34;

// The date formats of SET DATE, numbered 1-11 as stored in kSetDateFormat.
enum DateFormat : int {
  kDateAmerican = 1,
  kDateMdy = 2,
  kDateAnsi = 3,
  kDateBritish = 4,
  kDateFrench = 5,
  kDateDmy = 6,
  kDateGerman = 7,
  kDateItalian = 8,
  kDateJapan = 9,
  kDateUsa = 10,
  kDateYmd = 11,
};

// The order of a date's three fields in its text.
enum class DateOrder { kYearMonthDay, kMonthDayYear, kDayMonthYear };

struct DateFormatRow {
  const char* name;  // also the prefix SET DATE compares in full
  DateOrder order;
  char mark;         // the separator the format brings with it
};

// Rows for format numbers 1-11 (row n - 1 is format n).
inline constexpr DateFormatRow kDateFormats[] = {
    {"AMERICAN", DateOrder::kMonthDayYear, '/'},
    {"MDY", DateOrder::kMonthDayYear, '/'},
    {"ANSI", DateOrder::kYearMonthDay, '.'},
    {"BRITISH", DateOrder::kDayMonthYear, '/'},
    {"FRENCH", DateOrder::kDayMonthYear, '/'},
    {"DMY", DateOrder::kDayMonthYear, '/'},
    {"GERMAN", DateOrder::kDayMonthYear, '.'},
    {"ITALIAN", DateOrder::kDayMonthYear, '-'},
    {"JAPAN", DateOrder::kYearMonthDay, '-'},
    {"USA", DateOrder::kMonthDayYear, '-'},
    {"YMD", DateOrder::kYearMonthDay, '/'},
};
inline constexpr int kDateFormatCount = sizeof kDateFormats / sizeof kDateFormats[0];

// The row of a format number; numbers outside 1-11 are taken as BRITISH.
const DateFormatRow& date_format_row(int format);

// One word of SET <word> ON/OFF and SET("<word>").
struct SetFlagName {
  const char* name;
  int flag;
};

inline constexpr SetFlagName kSetFlagNames[] = {
    {"ALTERNATE", kSetAlternate},   {"BELL", kSetBell},           {"CENTER", kSetCenter},
    {"CENTRE", kSetCenter},         {"CENTURY", kSetCentury},     {"CONFIRM", kSetConfirm},
    {"CONSOLE", kSetConsole},       {"CURSOR", kSetCursor},       {"DELETED", kSetDeleted},
    {"DELIMITERS", kSetDelimiters}, {"ESCAPE", kSetEscape},       {"EXACT", kSetExact},
    {"EXCLUSIVE", kSetExclusive},   {"FIXED", kSetFixed},         {"INTENSITY", kSetIntensity},
    {"MOUSE", kSetMouse},           {"NEAR", kSetSoftseek},       {"NOSNOW", kSetNosnow},
    {"PRINT", kSetPrint},           {"SCOREBOARD", kSetScoreboard}, {"SOFTSEEK", kSetSoftseek},
    {"UNIQUE", kSetUnique},         {"WRAP", kSetWrap},
};
inline constexpr int kSetFlagNameCount = sizeof kSetFlagNames / sizeof kSetFlagNames[0];

// The flag index of the word (the whole word, compared in upper case with the
// code-page maps), or -1 when no row has that name.
int set_flag_find(const char* word, int length);

inline constexpr int kCurrencyMax = 9;
// The longest SET DEFAULT directory and SET PATH list a program may set; the
// commands refuse longer ones instead of cutting them.
inline constexpr int kDefaultDirMax = 67;
inline constexpr int kPathMax = 132;
inline constexpr int kColourCount = 5;
// The slots of the colour record, by index.
enum ColourSlot : int {
  kColourStandard = 0,
  kColourEnhanced = 1,
  kColourBorder = 2,
  kColourScoreboard = 3,
  kColourUnselected = 4,
};

struct SetSettings {
  uint16_t bellFrequency;
  uint16_t bellDuration;
  // While 1 the typed argument getters refuse a NULL argument.
  uint8_t nullCheck;
  uint8_t flags[kSetFlagCount];
  uint16_t epoch;    // first year of the two-digit-year window
  uint8_t network;   // tables open shared and are locked
  uint8_t netError;  // set by failed locks, read by NETERR()
  // Paths are kept whole: none of them is cut at a fixed length.
  String defaultDir;
  String alternateTo;
  String path;  // entries separated by ';'
  String deviceTo;
  String printerTo;
  char delmark;
  // Standard, enhanced, border, scoreboard, unselected.
  uint8_t colours[kColourCount];
  // The colour that output is drawn in, made current by DIR and CLEAR;
  // the standard colour as a run starts.
  uint8_t currentColour;
  char separator;  // thousands separator of pictures
  char point;      // decimal point of pictures, STR(), VAL()
  char mark;       // date separator
  char delimiters[2];
  char currency[kCurrencyMax + 1];  // NUL-terminated
  uint8_t cursorTop;
  uint8_t cursorBottom;
  // The point and separator in force when SET POINT / SET SEPARATOR first
  // ran in this run, which an empty text restores; NUL until then.
  char pointRestore;
  char separatorRestore;

  uint8_t Flag(SetFlag f) const { return flags[f]; }
  bool IsOn(SetFlag f) const { return flags[f] != 0; }
  int Decimals() const { return flags[kSetDecimals]; }
  int Format() const { return flags[kSetDateFormat]; }
  bool Century() const { return flags[kSetCentury] != 0; }
  char Device() const { return static_cast<char>(flags[kSetDevice]); }
  bool FieldsFirst() const { return flags[kSetPrecedence] == 0; }
};

// The process-wide record.
SetSettings& set_settings();

// The record's initial contents: every field at its start value.
void set_settings_reset(SetSettings& s);
// What the run start-up applies over the initial contents: the currency
// symbol, then the national values (network on, DATE BRITISH, separator ',',
// point '.', mark '-', HOURS 12).
void session_defaults(SetSettings& s);
void national_defaults(SetSettings& s);

// Makes the language's file search read SET DEFAULT and SET PATH from the
// process-wide record.
void set_settings_install_search();

// Setters: each takes the command's argument already fetched and applies the
// command's rule. Texts are byte runs of the given length.

// SET <flag> ON/OFF or a stored byte: the flag index comes from compiled
// code, so one outside the record is refused (false, nothing stored).
bool set_flag(SetSettings& s, int flag, uint8_t value);
// SET <flag> (text): the text cut to 3 characters and upper-cased; "ON"
// stores 1, "OFF" 0. Returns false (nothing stored) for any other text.
bool set_flag_text(SetSettings& s, int flag, const char* text, int length);
// SET DATE (text): a text that starts with a format name selects it; an
// empty text selects `emptyFormat`; no match keeps the format. In every case
// the date separator is then reset from the format.
void set_date_format(SetSettings& s, const char* text, int length, int emptyFormat);
// The format number whose name the text starts with (upper-cased), or 0.
int date_format_find(const char* text, int length);
// Numbers arrive as the integers the command's getter made of them.
void set_decimals(SetSettings& s, int n);  // limited to 0..38
void set_epoch(SetSettings& s, uint16_t year);
void set_hours(SetSettings& s, int n);     // 12 stays 12, anything else is 24
void set_margin(SetSettings& s, int n);    // limited to 0..255
// SET DEFAULT: leading and trailing blanks removed; empty clears it.
void set_default_dir(SetSettings& s, const char* text, int length);
// SET PATH: blanks dropped, ',' becomes ';'; empty clears it.
void set_path(SetSettings& s, const char* text, int length);
// SET DELMARK: the first character, '*' for an empty text.
void set_delmark(SetSettings& s, const char* text, int length);
// SET DELIMITERS TO: the first two characters (one character twice); "::"
// for an empty text.
void set_delimiters(SetSettings& s, const char* text, int length);
// SET MARK: the first character; empty restores the format's separator.
void set_mark(SetSettings& s, const char* text, int length);
// SET POINT / SET SEPARATOR: the first character; empty restores the value
// that was in force when the command first ran in this run.
void set_point(SetSettings& s, const char* text, int length);
void set_separator(SetSettings& s, const char* text, int length);
// SET CURRENCY TO: cut to 9 characters; an empty text sets "R$ ".
void set_currency(SetSettings& s, const char* text, int length);
// SET PRECEDENCE TO FIELDS (true) or VARIABLES (false).
void set_precedence(SetSettings& s, bool fieldsFirst);

// SET(cName): the setting named by the text as text, into out. Unknown names
// give the empty text.
void set_value_text(const SetSettings& s, const char* name, int length, String& out);
