// Tests of the SET settings record: start values, the ON/OFF words, SET() texts and the setters.
#include "vm/set_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/language_file_search.h"
#include "base/os_file.h"
#include "support/settings_support.h"
#include "support/test_support.h"

namespace {

// Passes name and length separately, so the lookup sees just the given bytes. A name that SET()
// does not know comes back as an empty text, which the cases compare like any other answer.
std::string query(const SetSettings& s, const std::string& name) {
  String out;
  set_value_text(s, name.data(), static_cast<int>(name.size()), out);
  return text_of(out);
}

// Returns whether the text was accepted as a word. The callers read the flag as well, because a
// refused text must leave it as it was.
bool flag_text(SetSettings& s, int flag, const std::string& text) {
  return set_flag_text(s, flag, text.data(), static_cast<int>(text.size()));
}

TEST(SetSettings, RunStartsWithTheStartValues) {
  SetSettings s = run_start_settings();
  // The position in this table is the flag number, so the order must follow the flag constants. If
  // kSetFlagCount grows, the missing last entries count as 0; a new flag that starts with another
  // value has to be added here.
  const uint8_t want[kSetFlagCount] = {0, 0, 0, 0, 0, 1, 0, 1,  4, 2, 0, 0, 'S', 1, 0, 0, 0,
                                       1, 0, 24, 0, 0, 0, 1, 1, 0, 1, 0, 1, 12, 0, 0, 0, 0};
  for (int i = 0; i < kSetFlagCount; ++i) EXPECT_EQ(s.flags[i], want[i]) << "flag " << i;
  EXPECT_EQ(s.bellFrequency, 980);
  EXPECT_EQ(s.bellDuration, 20);
  EXPECT_EQ(s.nullCheck, 1);
  EXPECT_EQ(s.epoch, 1900);
  EXPECT_EQ(s.network, 1);
  EXPECT_EQ(s.netError, 0);
  EXPECT_STREQ(s.defaultDir.Text(), "");
  EXPECT_STREQ(s.alternateTo.Text(), "");
  EXPECT_STREQ(s.path.Text(), "");
  EXPECT_STREQ(s.deviceTo.Text(), "");
  EXPECT_STREQ(s.printerTo.Text(), "LPT1.DOS");
  EXPECT_EQ(s.delmark, '*');
  const uint8_t colours[kColourCount] = {7, 0x70, 0, 0, 7};
  EXPECT_EQ(std::memcmp(s.colours, colours, kColourCount), 0);
  EXPECT_EQ(s.separator, ',');
  EXPECT_EQ(s.point, '.');
  // The run start sets '-' although BRITISH itself brings '/'.
  EXPECT_EQ(s.mark, '-');
  // The field is read as exactly two bytes, so the comparison does not depend on a terminator
  // behind them.
  EXPECT_EQ(std::string(s.delimiters, 2), "::");
  EXPECT_STREQ(s.currency, "$");
}

TEST(SetSettings, NationalDefaultsUndoWhatARunChanged) {
  SetSettings s = run_start_settings();
  // The last argument matters for an empty text only; here GERMAN sets the format and the mark
  // '.'. Each change below also moves a field away from its default, otherwise the checks after
  // national_defaults() would prove nothing.
  set_date_format(s, "GERMAN", 6, kDateBritish);
  set_hours(s, 24);
  set_point(s, ",", 1);
  set_separator(s, ".", 1);
  s.network = 0;
  national_defaults(s);
  EXPECT_EQ(s.Format(), kDateBritish);
  EXPECT_EQ(s.mark, '-');
  EXPECT_EQ(s.Flag(kSetHours), 12);
  EXPECT_EQ(s.point, '.');
  EXPECT_EQ(s.separator, ',');
  EXPECT_EQ(s.network, 1);
}

TEST(SetSettings, FlagWordsAreWholeWordsInAnyCase) {
  EXPECT_EQ(kSetFlagNameCount, 23);
  for (const SetFlagName& row : kSetFlagNames) {
    std::string lower(row.name);
    // The shift works for A to Z only, so the names in the table must consist of capital letters.
    // A blank or digit in a new name would turn into another character and the search would miss
    // it.
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    EXPECT_EQ(set_flag_find(lower.data(), static_cast<int>(lower.size())), row.flag) << row.name;
  }
  // NEAR and SOFTSEEK lead to the same flag, so switching one switches the other.
  EXPECT_EQ(set_flag_find("NEAR", 4), kSetSoftseek);
  EXPECT_EQ(set_flag_find("SOFTSEEK", 8), kSetSoftseek);
  EXPECT_EQ(set_flag_find("CENTRE", 6), kSetCenter);
  // One letter too few or too many gives -1: there is no matching by abbreviation here, unlike the
  // ON/OFF words, which are cut to three characters.
  EXPECT_EQ(set_flag_find("PRIN", 4), -1);
  EXPECT_EQ(set_flag_find("PRINTS", 6), -1);
  EXPECT_EQ(set_flag_find("", 0), -1);
  // A length shorter than the text: only that many bytes are the word.
  EXPECT_EQ(set_flag_find("WRAPPED", 4), kSetWrap);
}

TEST(SetSettings, FlagFromTextTakesOnAndOffOnly) {
  SetSettings s = run_start_settings();
  EXPECT_TRUE(flag_text(s, kSetExact, "on"));
  EXPECT_EQ(s.Flag(kSetExact), 1);
  EXPECT_TRUE(flag_text(s, kSetConsole, "OFF"));
  EXPECT_EQ(s.Flag(kSetConsole), 0);
  EXPECT_TRUE(flag_text(s, kSetConsole, "On"));
  EXPECT_EQ(s.Flag(kSetConsole), 1);
  // Cut to three characters first: "OFFICE" counts as OFF, "ONE" is no word.
  EXPECT_TRUE(flag_text(s, kSetConsole, "office"));
  EXPECT_EQ(s.Flag(kSetConsole), 0);
  // The flag is OFF at this point, so a text wrongly taken as ON would show in the value, and one
  // wrongly taken as OFF in the returned result. " ON" is refused because leading blanks are not
  // skipped.
  for (const char* other : {"yes", "ONE", "O", "", " ON"}) {
    EXPECT_FALSE(flag_text(s, kSetConsole, other)) << other;
    EXPECT_EQ(s.Flag(kSetConsole), 0) << other;
  }
  // These are the nearest indexes on either side of the record; a valid word does not help when
  // the flag number is out of range.
  EXPECT_FALSE(flag_text(s, kSetFlagCount, "ON"));
  EXPECT_FALSE(flag_text(s, -1, "ON"));
}

// The index comes from compiled code: one past the record writes nothing.
TEST(SetSettings, FlagIndexOutsideTheRecordIsRefused) {
  SetSettings s = run_start_settings();
  // A full copy from before the refused calls, to compare with afterwards.
  SetSettings before = s;
  EXPECT_FALSE(set_flag(s, kSetFlagCount, 1));
  EXPECT_FALSE(set_flag(s, 255, 1));
  EXPECT_FALSE(set_flag(s, -1, 1));
  EXPECT_EQ(std::memcmp(s.flags, before.flags, kSetFlagCount), 0);
  // A write behind the flags would escape the comparison of the flags themselves, so a field
  // outside them is checked too.
  EXPECT_EQ(s.epoch, before.epoch);
  // A flag byte is not limited to 0 and 1: for MESSAGE it holds a number.
  EXPECT_TRUE(set_flag(s, kSetMessage, 10));
  EXPECT_EQ(s.Flag(kSetMessage), 10);
}

TEST(SetSettings, DateFormatBringsItsMark) {
  struct Case {
    const char* text;
    // The format taken when the text is empty: the same "" gives BRITISH with 4 and AMERICAN with
    // 1.
    int emptyFormat;
    int format;
    char mark;
  };
  // Each case starts from a run's start (BRITISH, mark '-').
  const Case cases[] = {
      {"AMERICAN", 4, kDateAmerican, '/'}, {"german", 4, kDateGerman, '.'},
      {"ANSI", 4, kDateAnsi, '.'},         {"Italian", 4, kDateItalian, '-'},
      {"JAPAN", 4, kDateJapan, '-'},       {"USA", 4, kDateUsa, '-'},
      {"YMD", 4, kDateYmd, '/'},           {"MDY", 4, kDateMdy, '/'},
      {"DMY", 4, kDateDmy, '/'},           {"FRENCH", 4, kDateFrench, '/'},
      {"BRITISH", 4, kDateBritish, '/'},
      // Compared by the name's length: a longer text matches, a shorter not.
      {"AMERICANA", 4, kDateAmerican, '/'}, {"AMER", 4, kDateBritish, '/'},
      {"XYZ", 4, kDateBritish, '/'},
      {"", 4, kDateBritish, '/'},          {"", 1, kDateAmerican, '/'},
  };
  for (const Case& c : cases) {
    // A new record for each case, so a format or mark left by the case before cannot make the next
    // one pass.
    SetSettings s = run_start_settings();
    set_date_format(s, c.text, static_cast<int>(std::strlen(c.text)), c.emptyFormat);
    EXPECT_EQ(s.Format(), c.format) << c.text;
    // An unknown name also resets the mark to the one of the format in force: "XYZ" leaves BRITISH
    // in place, but '-' becomes '/'.
    EXPECT_EQ(s.mark, c.mark) << c.text;
  }
  SetSettings s = run_start_settings();
  set_date_format(s, "GERMAN", 6, kDateBritish);
  // In the table the format in force and the format for an empty text are both BRITISH, so it
  // cannot tell which one an unknown name leaves. Here they differ, and GERMAN with its '.' stays.
  set_date_format(s, "XYZ", 3, kDateBritish);
  EXPECT_EQ(s.Format(), kDateGerman);
  EXPECT_EQ(s.mark, '.');
}

TEST(SetSettings, NumbersAreLimited) {
  SetSettings s = run_start_settings();
  // Decimals are held between 0 and 38: 50 becomes 38 and -3 becomes 0, while 5 passes unchanged.
  set_decimals(s, 50);
  EXPECT_EQ(s.Decimals(), 38);
  set_decimals(s, -3);
  EXPECT_EQ(s.Decimals(), 0);
  set_decimals(s, 5);
  EXPECT_EQ(s.Decimals(), 5);
  // 12 selects the twelve-hour clock; the other numbers tried, 13 and 0, both give 24 and are not
  // refused.
  set_hours(s, 13);
  EXPECT_EQ(s.Flag(kSetHours), 24);
  set_hours(s, 12);
  EXPECT_EQ(s.Flag(kSetHours), 12);
  set_hours(s, 0);
  EXPECT_EQ(s.Flag(kSetHours), 24);
  // The margin is kept in one byte, so it must be limited before it is stored: 300 cut to a byte
  // would be 44 instead of 255.
  set_margin(s, 300);
  EXPECT_EQ(s.Flag(kSetMargin), 255);
  set_margin(s, 8);
  EXPECT_EQ(s.Flag(kSetMargin), 8);
  set_epoch(s, 1950);
  EXPECT_EQ(s.epoch, 1950);
}

TEST(SetSettings, TextSetters) {
  SetSettings s = run_start_settings();
  // The comma becomes the separator ';' and the blank after it goes, so "a, b" is stored as "a;b".
  set_path(s, "a, b", 4);
  EXPECT_STREQ(s.path.Text(), "a;b");
  set_path(s, "", 0);
  EXPECT_STREQ(s.path.Text(), "");

  // The 11 bytes are two blanks, the seven of the path and two blanks; blanks at both ends are
  // dropped.
  set_default_dir(s, "  /data/x  ", 11);
  EXPECT_STREQ(s.defaultDir.Text(), "/data/x");
  // Paths are never cut at a fixed length.
  std::string longDir = "/" + std::string(300, 'd');
  set_default_dir(s, longDir.data(), static_cast<int>(longDir.size()));
  EXPECT_EQ(std::string(s.defaultDir.Text()), longDir);
  // A text of blanks only is empty after trimming and so clears the directory.
  set_default_dir(s, "   ", 3);
  EXPECT_STREQ(s.defaultDir.Text(), "");

  // Only the first character counts; an empty text brings back the start value '*'.
  set_delmark(s, "#x", 2);
  EXPECT_EQ(s.delmark, '#');
  set_delmark(s, "", 0);
  EXPECT_EQ(s.delmark, '*');

  // The setter always leaves two characters: a third is ignored, a single one serves as both the
  // left and the right delimiter, and an empty text restores "::".
  set_delimiters(s, "<>x", 3);
  EXPECT_EQ(std::string(s.delimiters, 2), "<>");
  set_delimiters(s, "[", 1);
  EXPECT_EQ(std::string(s.delimiters, 2), "[[");
  set_delimiters(s, "", 0);
  EXPECT_EQ(std::string(s.delimiters, 2), "::");

  // An empty mark restores the one of the current format. GERMAN is set first because its '.'
  // differs from the '/' set next; with BRITISH the two would be equal and the restore would not
  // show.
  set_date_format(s, "GERMAN", 6, kDateBritish);
  set_mark(s, "/x", 2);
  EXPECT_EQ(s.mark, '/');
  set_mark(s, "", 0);
  EXPECT_EQ(s.mark, '.');

  set_currency(s, "EUR", 3);
  EXPECT_STREQ(s.currency, "EUR");
  // At most nine characters are kept, so the twelve given end at 'I'. An empty text below gives
  // "R$ ", which is not the "$" a run starts with.
  set_currency(s, "ABCDEFGHIJKL", 12);
  EXPECT_STREQ(s.currency, "ABCDEFGHI");
  set_currency(s, "", 0);
  EXPECT_STREQ(s.currency, "R$ ");

  // The flag is stored the other way round from the argument: false, variables first, is 1, and
  // true, fields first, is 0. FieldsFirst() hides this from its callers.
  set_precedence(s, false);
  EXPECT_EQ(s.Flag(kSetPrecedence), 1);
  EXPECT_FALSE(s.FieldsFirst());
  set_precedence(s, true);
  EXPECT_EQ(s.Flag(kSetPrecedence), 0);
}

// An empty SET POINT / SET SEPARATOR brings back the value in force at the
// command's first use in the run, not the last one.
TEST(SetSettings, PointAndSeparatorRestoreTheirFirstValue) {
  SetSettings s = run_start_settings();
  set_point(s, ",", 1);
  // The first call has remembered '.', the value before it. This second call must not replace that
  // with ',', or the empty text below would restore the wrong one.
  set_point(s, ";", 1);
  EXPECT_EQ(s.point, ';');
  set_point(s, "", 0);
  EXPECT_EQ(s.point, '.');
  set_separator(s, ".", 1);
  set_separator(s, "", 0);
  EXPECT_EQ(s.separator, ',');
  // Each routine remembers its own first value.
  SetSettings t = run_start_settings();
  // Written directly, so set_point() has not been used yet. Its call with an empty text is then
  // its first use: it remembers 'x' and gives the same 'x' back.
  t.point = 'x';
  set_separator(t, " ", 1);
  set_point(t, "", 0);
  EXPECT_EQ(t.point, 'x');
  // A new run forgets them.
  set_settings_reset(t);
  // After the reset the next set_point() is a first use again, so 'y' is remembered and neither
  // '.' nor 'x' returns.
  t.point = 'y';
  set_point(t, ",", 1);
  set_point(t, "", 0);
  EXPECT_EQ(t.point, 'y');
}

TEST(SetSettings, SetFunctionTexts) {
  SetSettings s = run_start_settings();
  struct Case {
    const char* name;
    const char* text;
  };
  // A name with TO asks for the value and the one without it for the switch: "BELL TO" gives "980,
  // 20", "BELL" gives OFF. "DELIMITERS T" is enough for the value, while "DAT" is no abbreviation
  // of DATE.
  const Case atStart[] = {
      {"EXACT", "OFF"},         {"exact", "OFF"},        {"CONSOLE", "ON"},
      {"DATE", "BRITISH"},      {"DATEFORMAT", "BRITISH"}, {"DAT", ""},
      {"DELIMITERS TO", "::"},  {"DELIMITERS T", "::"},  {"DELIMITERS", "OFF"},
      {"ALTERNATE", "OFF"},     {"ALTERNATE TO", ""},    {"PRINT", "OFF"},
      {"PRINTER", "LPT1.DOS"},  {"CURRENCY", "LEFT"},    {"CURRENCY TO", "$"},
      {"BELL TO", "980, 20"},   {"BELL", "OFF"},         {"CURSOR TO", "0, 0"},
      {"DECIMALS", "2"},        {"DEFAULT", ""},         {"DELMARK", "*"},
      {"DEVICE", "SCREEN"},     {"EPOCH", "1900"},       {"HOURS", "12"},
      {"MARGIN", "0"},          {"MARK", "-"},           {"MESSAGE", "24"},
      {"PATH", ""},             {"POINT", "."},          {"PRECEDENCE", "FIELDS"},
      {"SEPARATOR", ","},       {"TYPEAHEAD", "16"},     {"NOSUCH", ""},
      {"", ""},                 {"NEAR", "OFF"},         {"WRAP", "ON"},
  };
  for (const Case& c : atStart) EXPECT_EQ(query(s, c.name), c.text) << c.name;

  flag_text(s, kSetExact, "ON");
  // Written straight into the flags, as is the device below, so the check covers only how SET()
  // turns the byte into a word.
  s.flags[kSetCurrencyRight] = 1;
  set_date_format(s, "AMERICAN", 8, kDateBritish);
  set_precedence(s, false);
  set_path(s, "a, b", 4);
  // The device byte selects the answer: 'S' gives SCREEN, 'P' gives PRINTER, and 'F' gives the
  // name held in deviceTo.
  s.flags[kSetDevice] = 'P';
  EXPECT_EQ(query(s, "EXACT"), "ON");
  EXPECT_EQ(query(s, "CURRENCY"), "RIGHT");
  EXPECT_EQ(query(s, "DATE"), "AMERICAN");
  EXPECT_EQ(query(s, "MARK"), "/");
  EXPECT_EQ(query(s, "PRECEDENCE"), "VARIABLES");
  EXPECT_EQ(query(s, "PATH"), "a;b");
  EXPECT_EQ(query(s, "DEVICE"), "PRINTER");
  s.flags[kSetDevice] = 'F';
  s.deviceTo = "/tmp/out.txt";
  EXPECT_EQ(query(s, "DEVICE"), "/tmp/out.txt");
}

// The file search reads SET DEFAULT from the process-wide record at every open.
TEST(SetSettings, FileSearchReadsTheRecord) {
  TempDir dir;
  write_file(dir.file("found.txt"), "x");
  // It must be a reference: the file search reads the process-wide record, and a directory set in
  // a copy would have no effect on it.
  SetSettings& s = set_settings();
  set_settings_reset(s);
  set_settings_install_search();
  os::OpenMode mode;
  uint32_t err = 0;
  // With an empty default directory the file is not found, which shows that the later success
  // comes from the setting.
  EXPECT_LT(open_searched("found.txt", mode, &err), 0);
  // Only the record changes here and the search is not installed again, so the second open
  // succeeds only if it reads the directory anew.
  set_default_dir(s, dir.path().data(), static_cast<int>(dir.path().size()));
  int fd = open_searched("found.txt", mode, &err);
  EXPECT_GE(fd, 0);
  if (fd >= 0) os::close_file(fd, nullptr);
  // Both the record and the installed search outlive this test, so they are put back for the tests
  // that follow. The checks above are EXPECT and not ASSERT, so a failure still reaches this
  // point.
  set_settings_reset(s);
  fh_set_search(FileSearchSettings{});
}

}  // namespace
