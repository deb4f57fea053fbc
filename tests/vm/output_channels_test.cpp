// ? and ?? into the page with their HTML clauses, the ALTERNATE copy, the printer channel with TRANSLATE, LPRINT and EJECT, and the console layer's logged calls.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "support/test_support.h"
#include "support/value_items.h"
#include "vm/console_layer.h"
#include "vm/output_channels.h"
#include "vm/print_command.h"
#include "vm/run_services.h"
#include "vm_fixture.h"

namespace {

using vmtest::page;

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
    run_settings().start();
    out_channels_reset();
    run_settings().set_text(RunText::kDefault, dir_.path().c_str());
  }
  void TearDown() override {
    out_channels_reset();
    VmTest::TearDown();
  }

  void prin(const Prin& p) {
    const uint8_t* empty = v_.text("");
    uint32_t flags = (9 + uint32_t(p.items.size())) | 1u << 8 | 1u << 14 | 1u << 15 | 1u << 16;
    std::vector<VmWord> words = {VmWord(flags), p.html,
                                 item_word(p.picture ? p.picture : empty), item_word(p.font ? p.font : empty),
                                 item_word(p.size ? p.size : empty), item_word(p.heading ? p.heading : empty),
                                 item_word(p.link ? p.link : empty), p.bold, p.center, p.noLineFeed};
    for (const uint8_t* item : p.items) words.push_back(item_word(item));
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
    call(kvn_prn_flushall, {0});
    return read_file(run_text(RunText::kPrinterTo));
  }

  TempDir dir_;
  Values v_;
};

TEST_F(Output, ValuesAreWrittenAsTheirTextEscapedForThePage) {
  EXPECT_TRUE(Completes([&] { print({v_.text("a"), v_.byte(1)}); }));
  std::string blanks = " ";
  for (int i = 0; i < 8; ++i) blanks += "&nbsp;";
  // Two decimals under SET DECIMALS 2, the integer part padded to ten.
  EXPECT_EQ(page(), "a " + blanks + "1.00<br>\n");

  Prin p;
  p.items = {v_.text("<b>")};
  EXPECT_EQ(prin_page(p), "&lt;b&gt;<br>\n");
  p.html = true;
  EXPECT_EQ(prin_page(p), "<b><br>\n");
  p = Prin();
  p.items = {v_.text("")};
  EXPECT_EQ(prin_page(p), "<br>\n");
  p.items = {v_.text("x")};
  p.noLineFeed = true;
  EXPECT_EQ(prin_page(p), "x");
  p.items = {v_.logical(true), v_.number(-2.5)};
  p.noLineFeed = false;
  EXPECT_EQ(prin_page(p), ".T.  &nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;-2.50<br>\n");
}

TEST_F(Output, ClauseTagsSurroundEachItemAndTheirTextsAreEscaped) {
  Prin p;
  p.items = {v_.text("x")};
  p.heading = v_.byte(2);
  p.bold = true;
  EXPECT_EQ(prin_page(p), "<B><H2>x</H2></B><br>\n");
  p.bold = false;
  p.heading = v_.text("3");
  EXPECT_EQ(prin_page(p), "<H3>x</H3><br>\n");
  p.heading = v_.text("");
  EXPECT_EQ(prin_page(p), "x<br>\n");

  p = Prin();
  p.items = {v_.text("a"), v_.text("b")};
  p.center = true;
  p.font = v_.text("Ar\"ial");
  p.size = v_.byte(3);
  p.link = v_.text("x.zep?a=1&b=<2>");
  EXPECT_EQ(prin_page(p),
            "<CENTER><FONT FACE=\"Ar&quot;ial\" SIZE=3><A HREF=\"x.zep?a=1&amp;b=&lt;2&gt;\">a</A></FONT></CENTER>"
            "<CENTER><FONT FACE=\"Ar&quot;ial\" SIZE=3><A HREF=\"x.zep?a=1&amp;b=&lt;2&gt;\"> b</A></FONT></CENTER><br>\n");
  p = Prin();
  p.items = {v_.text("x")};
  p.size = v_.text("+1");
  EXPECT_EQ(prin_page(p), "<FONT SIZE=+1>x</FONT><br>\n");
}

TEST_F(Output, ClausesOfTheWrongTypeOrLengthAreErrors) {
  Prin p;
  p.items = {v_.text("x")};
  p.heading = v_.logical(true);
  EXPECT_EQ(Ends([&] { prin(p); }), "ERROR R0028: invalid parameter type: .T.");
  NextRun();
  p.heading = v_.text(std::string(50, 'h'));
  EXPECT_EQ(Ends([&] { prin(p); }).substr(0, 12), "ERROR R0004:");
  NextRun();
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
  EXPECT_EQ(read_file(dir_.file("COPY.TXT")), "y z");
  EXPECT_STREQ(run_text(RunText::kAlternateTo), dir_.file("COPY.TXT").c_str());
}

TEST_F(Output, AlternateToTruncatesAndAdditiveAppends) {
  write_file(dir_.file("LOG.TXT"), "old ");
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
  EXPECT_STREQ(run_text(RunText::kPrinterTo), "LPT1");
  set_printer("report");
  EXPECT_EQ(std::string(run_text(RunText::kPrinterTo)), dir_.file("REPORT.PRN"));
  set_printer("");
  EXPECT_STREQ(run_text(RunText::kPrinterTo), "LPT1");
  EXPECT_FALSE(prn_is_file("LPT1"));
  EXPECT_FALSE(prn_is_file("NUL"));
  EXPECT_TRUE(prn_is_file("LPT5"));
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
  EXPECT_EQ(translate_entries(&count)[0].length, 2);
  // An empty replacement removes the rule, an empty character clears them all.
  call(cmd_tran, {item_word(v_.text("a")), item_word(v_.text(""))});
  translate_entries(&count);
  EXPECT_EQ(count, 0);
  call(cmd_tran, {item_word(v_.byte('b')), item_word(v_.text("0123456789ABC"))});
  EXPECT_EQ(translate_entries(&count)[0].length, 10);
  call(cmd_tran, {item_word(v_.text("")), item_word(v_.text("zz"))});
  translate_entries(&count);
  EXPECT_EQ(count, 0);
}

TEST_F(Output, SeventyTranslateRulesAndNoMore) {
  for (int c = 1; c <= 70; ++c) call(cmd_tran, {item_word(v_.byte(uint8_t(c))), item_word(v_.text("r"))});
  EXPECT_EQ(Ends([&] {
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
  EXPECT_EQ(prn_column(), 1);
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
  call(setprc, {2 | 1u << 8 | 1u << 9, 5, 7});
  call(cmd_ejec, {1 | 1u << 8, 3});
  EXPECT_EQ(prn_row(), 0);
  EXPECT_EQ(prn_column(), 0);
  call(setprc, {2 | 1u << 8 | 1u << 9, 5, 7});
  call(cmd_ejec, {1, item_word(v_.byte(0))});
  EXPECT_EQ(prn_row(), 0);
  EXPECT_EQ(prn_column(), 0);
  call(cmd_ejec, {1, item_word(v_.number(2))});
  EXPECT_EQ(printer_file(), "a\fb\f\f\f\f\f");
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
  prn_close();
  set_printer("other");
  prn_write("x", 1);
  set_printer("log");
  prn_write("two", 3);
  prn_close();
  // The same file named through another directory.
  set_printer(dir_.path() + "/./log.prn");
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
  set_printer("v1:report");
  EXPECT_EQ(std::string(run_text(RunText::kPrinterTo)), dir_.path() + "/V1:REPORT.PRN");
  set_printer("sub\\report");
  EXPECT_STREQ(run_text(RunText::kPrinterTo), "SUB\\REPORT.PRN");
}

TEST_F(Output, APrinterThatCannotBeOpenedOrPositioned) {
  set_printer(dir_.file("no/such/dir/out"));
  EXPECT_EQ(Ends([&] { prn_open(); }), "ERROR R0051: can not access the printer device");
  NextRun();
  EXPECT_EQ(Ends([&] { prn_goto(1, 0); }), "ERROR R0053: printer not available");
}

TEST_F(Output, TheConsoleLayerWritesThePageAndLogsWhatAPageCannotUse) {
  std::string log = dir_.file("zepserver.log");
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
