// ? and ?? into the page with their HTML clauses, the ALTERNATE copy, the printer channel with TRANSLATE, LPRINT and EJECT, and the console layer's logged calls.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include "base/html_text.h"
#include "support/settings_support.h"
#include "support/test_support.h"
#include "support/value_items.h"
#include "vm/argument_load.h"
#include "vm/console_layer.h"
#include "vm/display_text.h"
#include "vm/fixed_point.h"
#include "vm/output_channels.h"
#include "vm/print_command.h"
#include "vm/run_services.h"
#include "vm/set_settings.h"
#include "vm/stack_results.h"
#include "vm/value_stack.h"
#include "vm_fixture.h"

namespace {

using vmtest::page;

// A value to print, made anew for every use: a handed value is taken by
// the print that loads it.
using MakeValue = std::function<const uint8_t*()>;

// What ? (escaped) and ?? write of a value by the general rule: the loaded
// value's text through print_text into a String, escaped for the page by ?.
std::string general_text(const uint8_t* value, bool html, const std::string& picture = "") {
  String text;
  // The text is built in a String and never reaches the page, so a test can compute what it
  // expects before it prints. The pop takes the loaded value off the value stack again;
  // expect_general checks that the stack is empty after the print.
  print_text(arg_load(value), picture.data(), uint32_t(picture.size()), text);
  rpn_pop();
  if (html) return text_of(text);
  String escaped;
  html_escape(text.Text(), size_t(text.Length()), escaped);
  return text_of(escaped);
}

// The padded number text as val_text wrote it char by char before it wrote
// into a buffer: int_digits or fixed_text, SET DECIMALS zeros after an
// integer, blanks up to ten places before the decimals, asterisks for a
// number fixed_text cannot write.
std::string padded_number(const StackItem& v) {
  const SetSettings& s = set_settings();
  int decimals = s.Decimals();
  // The tail is the point and the decimals, and nothing at all under SET DECIMALS 0, where no
  // point is written.
  int tail = decimals > 0 ? decimals + 1 : 0;
  char text[kFixedTextSize];
  int n;
  if (v.number.form == kFormInteger) {
    n = int_digits(v.number.integer, text);
    if (decimals > 0) {
      text[n++] = s.point;
      for (int i = 0; i < decimals; ++i) text[n++] = '0';
    }
  } else {
    n = fixed_text(v.number.real, decimals, s.point, text);
  }
  if (n < 0) return std::string(size_t(10 + tail), '*');
  std::string out;
  // Padding counts the places before the point. 1 under SET DECIMALS 2 is "1.00", so n is 4, tail
  // is 3 and the loop runs from 1 to 9: nine blanks. With ten or more places before the point it
  // adds none, and the number is not cut.
  for (int i = n - tail; i < 10; ++i) out += ' ';
  return out + std::string(text, size_t(n));
}

StackItem number_item(double x) {
  StackItem v;
  // The item is cleared first so that the fields not set below hold zeros instead of stack
  // garbage.
  std::memset(&v, 0, sizeof v);
  v.tag = kTagStackItem;
  v.kind = kItemNumber;
  v.number.form = kFormDouble;
  v.number.real = x;
  return v;
}

StackItem integer_item(uint16_t n) {
  StackItem v = number_item(0);
  v.number.form = kFormInteger;
  v.number.integer = n;
  return v;
}

// Numbers of every kind the writing treats apart.
std::vector<double> sample_numbers() {
  // The fixed part mixes signed zeros, decimal halves that binary cannot hold exactly (1.005,
  // 1.115), numbers on both sides of the ten-place width and of 65535, and the extremes of double
  // with the infinities and NaN.
  std::vector<double> xs = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.5,
                            -2.5,
                            0.005,
                            1.005,
                            1.115,
                            -0.001,
                            12.345,
                            65535.0,
                            65536.0,
                            9999999999.0,
                            9999999999.995,
                            -999999999.0,
                            -9999999999.0,
                            12345678901.0,
                            123456789012.0,
                            1e15,
                            -1e15,
                            1e17,
                            12345678901234567890.0,
                            1e300,
                            -1e300,
                            1e-300,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  // A fixed seed starts the same generator sequence in every run, so a failure can be repeated.
  // The products reach from tiny fractions up to a magnitude of 1e15.
  std::mt19937_64 random(860);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-12, 14);
  for (int i = 0; i < 300; ++i) xs.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
  return xs;
}

struct Prin {
  bool html = false, bold = false, center = false, noLineFeed = false;
  const uint8_t* picture = nullptr;
  const uint8_t* font = nullptr;
  const uint8_t* size = nullptr;
  const uint8_t* heading = nullptr;
  const uint8_t* link = nullptr;
  std::vector<const uint8_t*> items;
};

class Output : public vmtest::VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    // The channels are reset before a test so that no open file or TRANSLATE rule of an earlier
    // one carries over. The default directory is the fixture's own temporary one, so a bare name
    // such as "report" ends up there.
    run_settings().start();
    out_channels_reset();
    run_settings().set_text(RunText::kDefault, dir_.path().c_str());
  }
  void TearDown() override {
    // This comes while dir_ still exists: the fixture's members are destroyed after TearDown.
    out_channels_reset();
    VmTest::TearDown();
  }

  void prin(const Prin& p) {
    const uint8_t* empty = v_.text("");
    // The low byte counts the argument words that follow: nine fixed ones and the items. From bit
    // 8 on, one bit per argument marks a word that holds its value directly instead of pointing to
    // an item. Bits 8, 14, 15 and 16 thus stand for html, bold, center and noLineFeed, arguments
    // 0, 6, 7 and 8. The other tests build their first word the same way.
    uint32_t flags = (9 + uint32_t(p.items.size())) | 1u << 8 | 1u << 14 | 1u << 15 | 1u << 16;
    std::vector<VmWord> words = {VmWord(flags), p.html,
                                 item_word(p.picture ? p.picture : empty), item_word(p.font ? p.font : empty),
                                 item_word(p.size ? p.size : empty), item_word(p.heading ? p.heading : empty),
                                 item_word(p.link ? p.link : empty), p.bold, p.center, p.noLineFeed};
    for (const uint8_t* item : p.items) words.push_back(item_word(item));
    // Absent words behind the arguments give a routine that looks past the count something defined
    // to read.
    words.resize(words.size() + 10, kAbsent);
    cmd_prin(words.data());
  }
  // ? with the items and nothing else.
  void print(std::vector<const uint8_t*> items) {
    Prin p;
    p.items = std::move(items);
    prin(p);
  }
  std::string prin_page(const Prin& p) {
    // Clearing first makes the result the output of this one statement. A statement that ends in
    // an error fails the test through Completes.
    page().clear();
    EXPECT_TRUE(Completes([&] { prin(p); }));
    return page();
  }
  void call(VmRoutine routine, std::vector<VmWord> words) {
    words.resize(words.size() + 10, kAbsent);
    ASSERT_TRUE(Completes([&] { routine(words.data()); }));
  }
  void set_printer(const std::string& name) { call(cmd_stprn, {1, item_word(v_.text(name))}); }
  std::string printer_file() {
    // Printer output may still be buffered, so it is flushed before the file is read by the name
    // the setting holds.
    call(kvn_prn_flushall, {0});
    return read_file(run_text(RunText::kPrinterTo));
  }
  // A text counted by its length byte, as compiled code holds short texts.
  const uint8_t* counted(const std::string& text) {
    // The length has to fit one byte, so callers pass texts shorter than 256 characters.
    counted_.push_back({kTagCounted, uint8_t(text.size())});
    counted_.back().insert(counted_.back().end(), text.begin(), text.end());
    return counted_.back().data();
  }
  // A value handed over on the value stack, as an expression's result
  // arrives: pushed, then moved to the temporary-item list.
  static const uint8_t* handed(const std::function<void()>& push) {
    // Order matters: the value must be on the value stack before it can be popped, and the
    // temporary-item list then holds the entry while the print uses it. Callers drop these entries
    // with tmpitem_pop, in place of the end of a statement.
    push();
    StackItem* item = rpn_popitem();
    tmpitem_push(item);
    return reinterpret_cast<const uint8_t*>(item);
  }
  // Values of every type, as constants, handed values and counted texts.
  std::vector<MakeValue> sample_values() {
    // The text joins what escaping treats specially with what it might disturb: runs of blanks,
    // markup characters, quotes, bytes above 127, a line end, a tab and trailing blanks.
    std::string markup = "a  b<c>&\"d\" \x87\xa0\x80 \r\n e\tf   ";
    std::string longText;
    while (longText.size() < 5000) longText += markup;
    std::vector<MakeValue> values;
    // The cut lengths lie just around 512 and 4096, and the whole text is longer than both, so
    // that any change of method at such sizes shows up.
    for (const std::string& t : {std::string(), std::string("x"), std::string(" "), markup, longText.substr(0, 511),
                                 longText.substr(0, 513), longText.substr(0, 4096), longText.substr(0, 4097), longText}) {
      const uint8_t* constant = v_.text(t);
      values.push_back([constant] { return constant; });
      // The text is captured by value because the closure runs long after the loop variable is
      // gone. A constant can be returned again and again, but a handed value has to be pushed
      // afresh at each call.
      values.push_back([t] { return handed([t] { stk_pushstrn(t.data(), uint32_t(t.size())); }); });
      if (t.size() < 256) {
        const uint8_t* c = counted(t);
        values.push_back([c] { return c; });
      }
    }
    for (double x : sample_numbers()) {
      const uint8_t* constant = v_.number(x);
      values.push_back([constant] { return constant; });
      values.push_back([x] { return handed([x] { stk_pushnum(x); }); });
    }
    // The integers sit at the steps in digit count and at the limits of a byte and a 16-bit word;
    // those below 256 are tried as byte constants too.
    for (uint16_t n : {0, 1, 9, 10, 99, 255, 256, 9999, 10000, 65535}) {
      const uint8_t* word = v_.word(n);
      values.push_back([word] { return word; });
      values.push_back([n] { return handed([n] { stk_pushint(n); }); });
      if (n < 256) {
        const uint8_t* byte = v_.byte(uint8_t(n));
        values.push_back([byte] { return byte; });
      }
    }
    // The blank date, the all-zero date and the zero datetime are included because they have no
    // ordinary calendar text.
    for (const uint8_t* v : {v_.logical(true), v_.logical(false), v_.date("20241231"), v_.date("        "),
                             v_.date("00000000"), v_.date("19991231"), v_.datetime(0, 0), v_.datetime(739000, 3661),
                             v_.datetime(739000, 50000), v_.nil(), v_.null()})
      values.push_back([v] { return v; });
    return values;
  }
  // Each value printed by ? and by ??: the page holds what the general rule
  // writes of it, and its line break.
  void expect_general(const std::vector<MakeValue>& values, const std::string& label) {
    for (bool html : {false, true})
      for (size_t i = 0; i < values.size(); ++i) {
        page().clear();
        std::string expected;
        // The value is made once for the expected text and once more for the print, since the
        // first use takes a handed value. A failed ASSERT leaves this helper but not the test that
        // called it, so settings changed there are still restored.
        ASSERT_TRUE(Completes([&] { expected = general_text(values[i](), html); })) << label << ", value " << i << ": " << page();
        Prin p;
        p.html = html;
        p.items = {values[i]()};
        EXPECT_EQ(prin_page(p), expected + "<br>\n") << label << ", value " << i << (html ? ", ??" : ", ?");
        EXPECT_EQ(rpn_height(), 0);
        // The entries the handed values left, as the statement's end drops them.
        tmpitem_pop(tmpitem_count());
      }
  }

  // Items point into these buffers while later ones are added. Growth of the outer vector moves
  // the inner vectors, and a moved vector keeps its buffer, so the pointers from counted() stay
  // valid.
  std::vector<std::vector<uint8_t>> counted_;

  TempDir dir_;
  Values v_;
};

TEST_F(Output, ValuesAreWrittenAsTheirTextEscapedForThePage) {
  EXPECT_TRUE(Completes([&] { print({v_.text("a"), v_.byte(1)}); }));
  std::string blanks = " ";
  // "1.00" is padded with nine blanks. Escaping keeps the first as a plain blank and turns the
  // other eight into &nbsp;, so the browser does not collapse them. The blank after "a" is the
  // separator between items and is escaped apart from the number.
  for (int i = 0; i < 8; ++i) blanks += "&nbsp;";
  // Two decimals under SET DECIMALS 2, the integer part padded to ten.
  EXPECT_EQ(page(), "a " + blanks + "1.00<br>\n");

  Prin p;
  p.items = {v_.text("<b>")};
  EXPECT_EQ(prin_page(p), "&lt;b&gt;<br>\n");
  p.html = true;
  EXPECT_EQ(prin_page(p), "<b><br>\n");
  p = Prin();
  // An empty item writes nothing, yet the line break still follows.
  p.items = {v_.text("")};
  EXPECT_EQ(prin_page(p), "<br>\n");
  p.items = {v_.text("x")};
  p.noLineFeed = true;
  EXPECT_EQ(prin_page(p), "x");
  p.items = {v_.logical(true), v_.number(-2.5)};
  p.noLineFeed = false;
  // "-2.50" has two places before the point, so eight blanks lead: one plain and seven &nbsp;. The
  // plain blank before them separates the items.
  EXPECT_EQ(prin_page(p), ".T.  &nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;-2.50<br>\n");
}

TEST_F(Output, AValueIsWrittenAsTheGeneralRuleWritesItUnderEverySetting) {
  SetSettings saved = set_settings();
  std::vector<MakeValue> values = sample_values();
  // 0 drops the point, and 255 is the largest count the one-byte setting holds.
  for (int decimals : {0, 2, 5, 17, 38, 255})
    for (char point : {'.', ','}) {
      set_settings().flags[kSetDecimals] = uint8_t(decimals);
      set_settings().point = point;
      expect_general(values, "DECIMALS " + std::to_string(decimals) + ", POINT " + point);
    }
  SetSettings& s = set_settings();
  // Starting again from the saved settings keeps the last DECIMALS and POINT of the loop out of
  // the date and time cases.
  s = saved;
  set_date_format(s, "ANSI", 4, kDateBritish);
  s.flags[kSetCentury] = 1;
  s.flags[kSetFixed] = 1;
  s.flags[kSetHours] = 24;
  set_mark(s, "/", 1);
  expect_general(values, "ANSI, CENTURY, FIXED, HOURS 24, MARK /");
  set_settings() = saved;
}

TEST_F(Output, AValueIsWrittenAsTheGeneralRuleWritesItThroughADisplayHook) {
  // A hook that writes texts its own way and leaves the rest: with and
  // without telling which kinds it leaves.
  display_set_hooks({[](const StackItem* item, String& out) {
    // Returning false leaves the value to the ordinary writing, so numbers and dates must come out
    // as they do without a hook.
    if (item->kind != kItemText) return false;
    out.Append("[");
    out.Append(item->text.chars, int(item->text.length));
    out.Append("]");
    return true;
  }});
  std::vector<MakeValue> values = sample_values();
  expect_general(values, "hook");
  display_set_hooks({[](const StackItem* item, String& out) {
                      if (item->kind != kItemText) return false;
                      out.Append("<text>");
                      return true;
                    }},
                    [](uint8_t kind) { return kind != kItemText; });
  // The second function answers true for the kinds the hook does not touch. It has to agree with
  // the hook: were it true for texts, the hook could be passed over for them.
  expect_general(values, "hook that leaves all but texts");
  // The hooks are not tied to the fixture, so they are taken out here; the last pass shows that
  // the ordinary texts are back.
  display_set_hooks({});
  expect_general(values, "no hook");
}

TEST_F(Output, EveryRouteTakesTheBytesTheGeneralRuleWrites) {
  std::vector<MakeValue> values = sample_values();
  set_printer("route");
  call(cmd_stalt, {VmWord(2 | 1u << 9), item_word(v_.text("route")), 0});
  run_settings().set_flag(RunFlag::kAlternate, 1);
  run_settings().set_flag(RunFlag::kPrint, 1);
  std::string expected;
  // The console is on in the first pass and off in the second. The page and the alternate file
  // take the first pass alone, while the printer takes both.
  for (int console : {1, 0}) {
    run_settings().set_flag(RunFlag::kConsole, console);
    for (bool html : {false, true})
      for (const MakeValue& value : values) {
        std::string text;
        ASSERT_TRUE(Completes([&] { text = general_text(value(), html); }));
        Prin p;
        p.html = html;
        // The line break of ? goes to the page but not to the files, so it is left out to let one
        // expected text serve all three.
        p.noLineFeed = true;
        p.items = {value()};
        EXPECT_EQ(prin_page(p), console ? text : "");
        expected += text;
        tmpitem_pop(tmpitem_count());
      }
  }
  run_settings().set_flag(RunFlag::kConsole, 1);
  EXPECT_EQ(printer_file(), expected);
  call(cmd_stalt, {VmWord(2 | 1u << 9), item_word(v_.text("")), 0});
  // Both passes append the same texts, so the first half of the expected string is exactly what
  // was written with the console on.
  EXPECT_EQ(read_file(dir_.file("ROUTE.TXT")), expected.substr(0, expected.size() / 2));

  // LPRINT and ? ... TO PRINTER write the unescaped text.
  set_printer("lprint");
  run_settings().set_flag(RunFlag::kPrint, 0);
  expected.clear();
  for (const MakeValue& value : values) {
    std::string text;
    ASSERT_TRUE(Completes([&] { text = general_text(value(), true); }));
    // A first argument of 1 keeps LPRINT from ending the line, so the texts join up directly.
    // cmdo_lpri is given the value twice and sets a blank between the two, hence text, then text,
    // blank, text.
    call(cmd_lpri, {4 | 1u << 8, 1, item_word(value()), item_word(v_.text("")), kAbsent});
    call(cmdo_lpri, {3 | 1u << 8, 1, item_word(value()), item_word(value())});
    expected += text + text + " " + text;
    tmpitem_pop(tmpitem_count());
  }
  EXPECT_EQ(printer_file(), expected);
  EXPECT_EQ(page(), "");
}

TEST_F(Output, NumbersAreTheirFixedPointTextPaddedToTenPlaces) {
  SetSettings saved = set_settings();
  std::vector<double> xs = sample_numbers();
  for (int decimals : {0, 1, 2, 3, 10, 16, 17, 38, 255}) {
    set_settings().flags[kSetDecimals] = uint8_t(decimals);
    set_settings().point = decimals == 3 ? ',' : '.';
    String out;
    // All 65536 values of the 16-bit integer form are tried. The same String is reused throughout,
    // which works because val_text replaces its content and does not append.
    for (uint32_t n = 0; n <= 65535; ++n) {
      StackItem v = integer_item(uint16_t(n));
      val_text(&v, out);
      ASSERT_EQ(text_of(out), padded_number(v)) << n << ", DECIMALS " << decimals;
    }
    for (double x : xs) {
      StackItem v = number_item(x);
      val_text(&v, out);
      ASSERT_EQ(text_of(out), padded_number(v)) << x << ", DECIMALS " << decimals;
    }
  }
  set_settings() = saved;
}

TEST_F(Output, ClauseTagsSurroundEachItemAndTheirTextsAreEscaped) {
  Prin p;
  p.items = {v_.text("x")};
  p.heading = v_.byte(2);
  p.bold = true;
  // Bold encloses the heading, and the line break stays outside both tags. The level may be a
  // number, as here, or a text of digits, as below.
  EXPECT_EQ(prin_page(p), "<B><H2>x</H2></B><br>\n");
  p.bold = false;
  p.heading = v_.text("3");
  EXPECT_EQ(prin_page(p), "<H3>x</H3><br>\n");
  // An empty heading text counts as no heading, so no tag is written.
  p.heading = v_.text("");
  EXPECT_EQ(prin_page(p), "x<br>\n");

  p = Prin();
  p.items = {v_.text("a"), v_.text("b")};
  p.center = true;
  p.font = v_.text("Ar\"ial");
  p.size = v_.byte(3);
  p.link = v_.text("x.zep?a=1&b=<2>");
  // The clauses are opened and closed again for each item, and the blank before "b" falls inside
  // its link. Quotes, ampersands and angle brackets in the clause texts become entities, so they
  // cannot end the attribute early.
  EXPECT_EQ(prin_page(p),
            "<CENTER><FONT FACE=\"Ar&quot;ial\" SIZE=3><A HREF=\"x.zep?a=1&amp;b=&lt;2&gt;\">a</A></FONT></CENTER>"
            "<CENTER><FONT FACE=\"Ar&quot;ial\" SIZE=3><A HREF=\"x.zep?a=1&amp;b=&lt;2&gt;\"> b</A></FONT></CENTER><br>\n");
  p = Prin();
  p.items = {v_.text("x")};
  // The size text is passed on as written, so a relative size keeps its sign.
  p.size = v_.text("+1");
  EXPECT_EQ(prin_page(p), "<FONT SIZE=+1>x</FONT><br>\n");
}

TEST_F(Output, ClausesOfTheWrongTypeOrLengthAreErrors) {
  Prin p;
  p.items = {v_.text("x")};
  p.heading = v_.logical(true);
  EXPECT_EQ(Ends([&] { prin(p); }), "ERROR R0028: invalid parameter type: .T.");
  // An error ends the run, so a new one is begun before the next statement is tried.
  NextRun();
  p.heading = v_.text(std::string(50, 'h'));
  // Twelve characters cover "ERROR R0004:", so the error number is checked and the message after
  // it left open.
  EXPECT_EQ(Ends([&] { prin(p); }).substr(0, 12), "ERROR R0004:");
  NextRun();
  // Each faulty clause is cleared before the next is set, so that the error can come from one
  // clause alone.
  p.heading = nullptr;
  p.size = v_.logical(false);
  EXPECT_EQ(Ends([&] { prin(p); }), "ERROR R0028: invalid parameter type: .F.");
  NextRun();
  p.size = nullptr;
  p.link = v_.text(std::string(250, 'l'));
  EXPECT_EQ(Ends([&] { prin(p); }).substr(0, 12), "ERROR R0004:");
}

TEST_F(Output, ConsoleOffLeavesOnlyTheLineBreakAndNothingForTheAlternateFile) {
  call(cmd_stalt, {VmWord(2 | 1u << 9), item_word(v_.text("copy")), 0});
  run_settings().set_flag(RunFlag::kAlternate, 1);
  run_settings().set_flag(RunFlag::kConsole, 0);
  ASSERT_TRUE(Completes([&] { print({v_.text("x")}); }));
  EXPECT_EQ(page(), "<br>\n");
  run_settings().set_flag(RunFlag::kConsole, 1);
  ASSERT_TRUE(Completes([&] { print({v_.text("y"), v_.text("z")}); }));
  // The "x" printed with the console off is missing from the copy, and so are the line breaks; the
  // separator between the items is there.
  EXPECT_EQ(read_file(dir_.file("COPY.TXT")), "y z");
  // The setting holds the full path, with the name in capitals and .TXT added because none was
  // given.
  EXPECT_STREQ(run_text(RunText::kAlternateTo), dir_.file("COPY.TXT").c_str());
}

TEST_F(Output, AlternateToTruncatesAndAdditiveAppends) {
  write_file(dir_.file("LOG.TXT"), "old ");
  // The last argument is ADDITIVE, passed directly as bit 9 says: 1 keeps the old content, 0
  // empties the file.
  call(cmd_stalt, {VmWord(2 | 1u << 9), item_word(v_.text("log")), 1});
  EXPECT_EQ(run_flag(RunFlag::kAlternateAdditive), 1);
  run_settings().set_flag(RunFlag::kAlternate, 1);
  ASSERT_TRUE(Completes([&] { print({v_.text("new")}); }));
  EXPECT_EQ(read_file(dir_.file("LOG.TXT")), "old new");
  call(cmd_stalt, {VmWord(2 | 1u << 9), item_word(v_.text("log")), 0});
  ASSERT_TRUE(Completes([&] { print({v_.text("only")}); }));
  EXPECT_EQ(read_file(dir_.file("LOG.TXT")), "only");
  // ADDITIVE on a file that is not there creates it and clears the flag.
  call(cmd_stalt, {VmWord(2 | 1u << 9), item_word(v_.text("fresh.log")), 1});
  EXPECT_EQ(run_flag(RunFlag::kAlternateAdditive), 0);
  EXPECT_TRUE(file_exists(dir_.file("FRESH.LOG")));
  // An empty name closes the file.
  call(cmd_stalt, {VmWord(2 | 1u << 9), item_word(v_.text("")), 0});
  ASSERT_TRUE(Completes([&] { print({v_.text("gone")}); }));
  EXPECT_EQ(read_file(dir_.file("FRESH.LOG")), "");
}

TEST_F(Output, ThePrinterNamesAndItsFile) {
  set_printer("lpt1:");
  // The colon is dropped and the name put in capitals, which leaves the device name.
  EXPECT_STREQ(run_text(RunText::kPrinterTo), "LPT1");
  set_printer("report");
  EXPECT_EQ(std::string(run_text(RunText::kPrinterTo)), dir_.file("REPORT.PRN"));
  set_printer("");
  EXPECT_STREQ(run_text(RunText::kPrinterTo), "LPT1");
  EXPECT_FALSE(prn_is_file("LPT1"));
  EXPECT_FALSE(prn_is_file("NUL"));
  EXPECT_TRUE(prn_is_file("LPT5"));
  // The comparison is case-sensitive. That suits names that went through SET PRINTER, which stores
  // them in capitals.
  EXPECT_TRUE(prn_is_file("lpt1"));
}

TEST_F(Output, PrintOnSendsTranslatedBytesToThePrinterAndPlainOnesToThePage) {
  set_printer("out");
  call(cmd_tran, {item_word(v_.text("a")), item_word(v_.text("xy"))});
  run_settings().set_flag(RunFlag::kPrint, 1);
  Prin p;
  p.items = {v_.text("ab")};
  p.noLineFeed = true;
  EXPECT_EQ(prin_page(p), "ab");
  EXPECT_EQ(printer_file(), "xyb");
  int count = 0;
  // The length belongs to the replacement "xy", not to the character it replaces.
  EXPECT_EQ(translate_entries(&count)[0].length, 2);
  // An empty replacement removes the rule, an empty character clears them all.
  call(cmd_tran, {item_word(v_.text("a")), item_word(v_.text(""))});
  translate_entries(&count);
  EXPECT_EQ(count, 0);
  call(cmd_tran, {item_word(v_.byte('b')), item_word(v_.text("0123456789ABC"))});
  // A replacement is cut to ten characters: of the thirteen given, "0123456789" remains.
  EXPECT_EQ(translate_entries(&count)[0].length, 10);
  call(cmd_tran, {item_word(v_.text("")), item_word(v_.text("zz"))});
  translate_entries(&count);
  EXPECT_EQ(count, 0);
}

TEST_F(Output, SeventyTranslateRulesAndNoMore) {
  // Each pass names a different character, so each adds a rule instead of replacing one.
  for (int c = 1; c <= 70; ++c) call(cmd_tran, {item_word(v_.byte(uint8_t(c))), item_word(v_.text("r"))});
  EXPECT_EQ(Ends([&] {
              // cmd_tran is called directly because call() expects the routine to complete, while
              // Ends wants the error that stops it.
              VmWord words[10] = {item_word(v_.byte(200)), item_word(v_.text("r"))};
              cmd_tran(words);
            }),
            "ERROR R0052: too many TRANSLATEs");
  NextRun();
  EXPECT_EQ(Ends([&] {
              VmWord words[10] = {item_word(v_.logical(true)), item_word(v_.text("r"))};
              cmd_tran(words);
            }),
            "ERROR R0004: invalid parameter type: .T.");
}

TEST_F(Output, LprintWritesItsItemsAndANewLine) {
  set_printer("list");
  call(cmdo_lpri, {4 | 1u << 8, 0, item_word(v_.text("a")), item_word(v_.text("b")), item_word(v_.text("c"))});
  // Bit 11 marks the fourth argument, column 3, as a direct value. Three blanks lead up to that
  // column and "d" takes it, which leaves the printer at column 4. The 0 in the call before ended
  // its line with CR LF; the 1 here leaves the line open.
  call(cmd_lpri, {4 | 1u << 8 | 1u << 11, 1, item_word(v_.text("d")), item_word(v_.text("")), 3});
  EXPECT_EQ(printer_file(), "a b c\r\n   d");
  EXPECT_EQ(prn_row(), 1);
  EXPECT_EQ(prn_column(), 4);
  // A row of 255 goes on at row 1.
  call(setprc, {2 | 1u << 8 | 1u << 9, 255, 0});
  call(cmd_lpri, {4 | 1u << 8, 0, item_word(v_.text("e")), item_word(v_.text("")), kAbsent});
  EXPECT_EQ(prn_row(), 1);
  EXPECT_EQ(page(), "");
}

TEST_F(Output, EjectFeedsAPageAndTheNextOutputStartsAtTheTopLeft) {
  // ? "a", EJECT, ? "b" with PRINT ON: the printer holds "a", a form feed
  // and "b"; the line breaks of ? go to the page only.
  set_printer("eject");
  run_settings().set_flag(RunFlag::kPrint, 1);
  print({v_.text("a")});
  // The column counts the "a" alone: the line break of ? does not reach the printer and so does
  // not return it to column 0.
  EXPECT_EQ(prn_column(), 1);
  // A nil count stands for one form feed.
  call(cmd_ejec, {1, item_word(v_.nil())});
  EXPECT_EQ(prn_row(), 0);
  EXPECT_EQ(prn_column(), 0);
  print({v_.text("b")});
  EXPECT_EQ(printer_file(), "a\fb");
  EXPECT_EQ(page(), "a<br>\nb<br>\n");
  // A count gives that many form feeds, immediate or a number; none for 0,
  // and each time the row and column are 0 afterwards. TRANSLATE leaves the
  // form feed alone.
  call(cmd_tran, {item_word(v_.byte(12)), item_word(v_.text("x"))});
  // The position is moved away from the top left first, as otherwise the zeros checked after EJECT
  // would prove nothing.
  call(setprc, {2 | 1u << 8 | 1u << 9, 5, 7});
  call(cmd_ejec, {1 | 1u << 8, 3});
  EXPECT_EQ(prn_row(), 0);
  EXPECT_EQ(prn_column(), 0);
  call(setprc, {2 | 1u << 8 | 1u << 9, 5, 7});
  call(cmd_ejec, {1, item_word(v_.byte(0))});
  EXPECT_EQ(prn_row(), 0);
  EXPECT_EQ(prn_column(), 0);
  call(cmd_ejec, {1, item_word(v_.number(2))});
  // Five form feeds follow the "b": three from the direct count, none from the 0 and two from the
  // number. None of them became "x", although a rule for character 12 is set.
  EXPECT_EQ(printer_file(), "a\fb\f\f\f\f\f");
  // A text is refused as a count even when it holds digits.
  EXPECT_EQ(Ends([&] {
              VmWord words[10] = {1, item_word(v_.text("2"))};
              cmd_ejec(words);
            }),
            "ERROR R0004: invalid parameter type: 2");
}

TEST_F(Output, EjectOpensThePrinterAsPrinterOutputDoes) {
  // Without SET PRINT ON and before any printer output, the printer file is
  // created; one that cannot be is error 51.
  set_printer("first");
  call(cmd_ejec, {1, item_word(v_.nil())});
  EXPECT_EQ(printer_file(), "\f");
  set_printer(dir_.file("no/such/dir/out"));
  EXPECT_EQ(Ends([&] {
              VmWord words[10] = {1, item_word(v_.nil())};
              cmd_ejec(words);
            }),
            "ERROR R0051: can not access the printer device");
}

TEST_F(Output, APrinterFileOpenedAgainInTheRunAppendsAndANewRunStartsItAfresh) {
  set_printer("log");
  std::string file = run_text(RunText::kPrinterTo);
  prn_write("one", 3);
  // Closing the file and moving to another printer must not make the run forget that this file was
  // already started.
  prn_close();
  set_printer("other");
  prn_write("x", 1);
  set_printer("log");
  prn_write("two", 3);
  prn_close();
  // The same file named through another directory.
  set_printer(dir_.path() + "/./log.prn");
  // The file is recognised by where the path leads and not by its spelling; otherwise this open
  // would start it afresh and lose "onetwo".
  prn_write("three", 5);
  prn_close();
  EXPECT_EQ(read_file(file), "onetwothree");
  // The next run creates the file again at its first printer output.
  out_channels_reset();
  set_printer("log");
  prn_write("new", 3);
  EXPECT_EQ(printer_file(), "new");
}

TEST_F(Output, OnlyALeadingDriveKeepsAPrinterNameOutOfTheDefaultDirectory) {
  set_printer("c:report");
  EXPECT_STREQ(run_text(RunText::kPrinterTo), "C:REPORT.PRN");
  // A colon after two characters is not a drive, so the name stays below the default directory.
  // The name is put in capitals and the directory is left as it is.
  set_printer("v1:report");
  EXPECT_EQ(std::string(run_text(RunText::kPrinterTo)), dir_.path() + "/V1:REPORT.PRN");
  // A backslash also keeps the default directory from being put in front.
  set_printer("sub\\report");
  EXPECT_STREQ(run_text(RunText::kPrinterTo), "SUB\\REPORT.PRN");
}

TEST_F(Output, APrinterThatCannotBeOpenedOrPositioned) {
  set_printer(dir_.file("no/such/dir/out"));
  EXPECT_EQ(Ends([&] { prn_open(); }), "ERROR R0051: can not access the printer device");
  NextRun();
  // Positioning needs a printer that can be opened, and its failure has an error number of its
  // own, 53 instead of 51.
  EXPECT_EQ(Ends([&] { prn_goto(1, 0); }), "ERROR R0053: printer not available");
}

TEST_F(Output, TheConsoleLayerWritesThePageAndLogsWhatAPageCannotUse) {
  std::string log = dir_.file("zepserver.log");
  // The log file is named here so that the calls below can be read back from it.
  host_init(&vmtest::kPageHost, 2000, log.c_str());
  out_br();
  out_text("t");
  out_char('c');
  EXPECT_EQ(page(), "<br>\ntc");
  fill();
  clearscr();
  sound();
  EXPECT_EQ(savescr(), 0);
  VmWord none[5] = {};
  kvn_clrkeyb(none);
  std::string lines = read_file(log);
  size_t at = 0;
  // Each search begins where the last found line ended, so the lines must stand in the order of
  // the calls. The log gives the bare name "clrkeyb" for kvn_clrkeyb.
  for (const char* name : {"fill", "clearscr", "sound", "savescr", "clrkeyb"}) {
    std::string line = std::string("] : unhandled call to ") + name + "\r\n";
    size_t found = lines.find(line, at);
    ASSERT_NE(found, std::string::npos) << name << " in " << lines;
    at = found + line.size();
  }
  EXPECT_EQ(lines.find("[", 0), 0u);
  EXPECT_FALSE(mouse_detect());
}

}  // namespace
