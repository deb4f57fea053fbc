// Run-time errors: the error block byte for byte, the operand texts, the
// offer to the program's USERERROR routine, errors raised while an error is
// handled, the fatal page, and the real end of the process.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "base/fault.h"
#include "base/os_env.h"
#include "tests/vm/vm_fixture.h"
#include "vm/error_texts.h"
#include "vm/operand_text.h"
#include "vm/set_settings.h"
#include "vm/stack_results.h"

namespace {

using namespace vmtest;

// Drives the run-time error path and compares what reaches the page. A test sets a source line and
// procedure name, raises an error inside Ends, which returns the error's text, and then reads
// page(), ending() and rt_state(); NextRun comes before a further error in the same test. The
// Offered tests install an error routine that records its arguments in the global offer and
// replies as the global answer says, so answer must be set before the error is raised. The last
// two tests clear the hooks and let a child process really end.
class RunError : public VmTest {};

// The page with the date and time of the block replaced by DATE and TIME.
std::string masked(const std::string& page) {
  // Matches only the start form, two-digit fields with dashes and an am or pm time. A block
  // written under other date or hour settings stays unmasked.
  static const std::regex stamp(R"(interrupted \[[0-9 ]{2}-[0-9 ]{2}-[0-9 ]{2}, [0-9]{2}:[0-9]{2}:[0-9]{2} [ap]m\])");
  return std::regex_replace(page, stamp, "interrupted [DATE, TIME]");
}

TEST_F(RunError, BlockHasItsExactBytes) {
  // The source name is given in lower case and appears in the block in upper case.
  linfo_set(12, "main.prg", 0);
  vm_set_procname("MAIN");
  EXPECT_EQ(Ends([] { rt_error_text(7, "X"); }), "ERROR R0007: variable not defined: X");
  EXPECT_EQ(masked(page()),
            "<FONT FACE=\"Arial\" SIZE=2>"
            "<br>\r\n<br>\r\n** ERROR R0007: variable not defined: X<br>\r\n"
            "   MAIN.PRG interrupted [DATE, TIME]<br>\r\n"
            "   line(12), proc MAIN<br>\r\n"
            "</FONT>");
  // Ending 1 is how an ordinary error ends; the fatal page and an error raised while the block is
  // written give 2.
  EXPECT_EQ(ending(), 1);
  EXPECT_EQ(rt_state(), 3);
}

TEST_F(RunError, BlockShowsTodaysDateAndTimeInTheStartForm) {
  std::time_t before = std::time(nullptr);
  Ends([] { rt_error(9); });
  std::time_t after = std::time(nullptr);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(page(), m, std::regex(R"(interrupted \[(.{8}), (.{11})\])")));
  bool matched = false;
  // Under load the error may be raised seconds after `before`: any second
  // between the two readings will do.
  for (std::time_t t = before; t <= after; ++t) {
    struct tm local;
    localtime_r(&t, &local);
    char date[16], time[48];
    std::strftime(date, sizeof date, "%d-%m-%y", &local);
    // Only hours above 12 are reduced: 13 becomes 01 pm and 12 stays 12 pm, but midnight is shown
    // as 00 with am, not as 12.
    int hour = local.tm_hour > 12 ? local.tm_hour - 12 : local.tm_hour;
    std::snprintf(time, sizeof time, "%02d:%02d:%02d %s", hour, local.tm_min, local.tm_sec,
                  local.tm_hour >= 12 ? "pm" : "am");
    matched = matched || (m[1] == date && m[2] == time);
  }
  EXPECT_TRUE(matched) << m[0];
}

TEST_F(RunError, RequestTextsInTheBlockAreEscaped) {
  // The name is put in upper case before it is escaped: <b> becomes &lt;B&gt;, where the other
  // order would spoil the entity as &LT;. Single quotes stay as they are.
  linfo_set(3, "pages/<b>&co.zep", 0);
  vm_set_procname("A\"B");
  Ends([] { rt_error_text(4, "<script>alert('x')</script>&\""); });
  EXPECT_EQ(masked(page()),
            "<FONT FACE=\"Arial\" SIZE=2>"
            "<br>\r\n<br>\r\n** ERROR R0004: invalid parameter type: "
            "&lt;script&gt;alert('x')&lt;/script&gt;&amp;&quot;<br>\r\n"
            "   PAGES/&lt;B&gt;&amp;CO.ZEP interrupted [DATE, TIME]<br>\r\n"
            "   line(3), proc A&quot;B<br>\r\n"
            "</FONT>");
}

TEST_F(RunError, BlockLeavesOutWhatIsNotKnown) {
  struct Case {
    uint32_t line;
    const char* proc;
    const char* second, *third;
  } cases[] = {
      {0, nullptr, "   interrupted [DATE, TIME]", "   "},
      {0, "MAIN", "   interrupted [DATE, TIME]", "   proc MAIN"},
      {40, nullptr, "   LIB.PRG interrupted [DATE, TIME]", "   line(40)"},
      {70000, "", "   LIB.PRG interrupted [DATE, TIME]", "   line(70000)"},
  };
  for (const Case& c : cases) {
    NextRun();
    linfo_set(c.line, "lib.prg", 0);
    vm_set_procname(c.proc);
    Ends([] { rt_error(2); });
    std::string want = std::string("<FONT FACE=\"Arial\" SIZE=2><br>\r\n<br>\r\n** ERROR R0002: [internal]<br>\r\n") +
                       c.second + "<br>\r\n" + c.third + "<br>\r\n</FONT>";
    EXPECT_EQ(masked(page()), want) << c.line;
  }
}

TEST_F(RunError, CodesSelectTheirTextByTheLowByte) {
  EXPECT_STREQ(rt_errtext(250), "[internal]");
  EXPECT_STREQ(rt_errtext(84), "old index file format: Rebuild it.");
  EXPECT_STREQ(rt_errtext(62), "insufficent memory to execute");
  // A code without a text of its own borrows [internal] but keeps its own number in the message.
  EXPECT_EQ(Ends([] { rt_error(250); }), "ERROR R0250: [internal]");
  NextRun();
  // 256 + 22 is 278, whose low byte is 22; both the number shown and the text come from that byte.
  EXPECT_EQ(Ends([] { rt_error(256 + 22); }), "ERROR R0022: all work areas are in use");
  int rows = 0;
  while (rt_errrow(rows).text != nullptr) ++rows;
  // A row with a null text ends the table, so the loop above counts the rows before it. A negative
  // row also gives a null text.
  EXPECT_EQ(rows, 125);
  EXPECT_EQ(rt_errrow(0).code, 2);
  EXPECT_STREQ(rt_errrow(0).text, "[internal]");
  EXPECT_EQ(rt_errrow(-1).text, nullptr);
}

TEST_F(RunError, InternalErrorsAreNeverOffered) {
  for (int code : {2, 85, 86, 87, 88, 89, 94, 96, 97, 98, 103, 104, 105, 106, 107, 108, 109, 110})
    EXPECT_FALSE(rt_offered(code)) << code;
  for (int code : {4, 7, 49, 95, 100, 190, 201, 221, 99, 255}) EXPECT_TRUE(rt_offered(code)) << code;
}

TEST_F(RunError, OperandTexts) {
  auto text = [](std::vector<uint8_t> item) {
    char out[kOperandTextSize];
    rt_optext(item.data(), out);
    return std::string(out);
  };
  auto dbl = [](double d) {
    // Builds a double item: the tag, then the eight bytes of the value, lowest byte first.
    std::vector<uint8_t> v(9, kTagDouble);
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i) v[size_t(1 + i)] = uint8_t(bits >> (8 * i));
    return v;
  };
  EXPECT_EQ(text({kTagByte, 200}), "200");
  EXPECT_EQ(text({kTagWord, 0xFF, 0xFF}), "65535");
  EXPECT_EQ(text(dbl(3.14159)), "3.14");
  EXPECT_EQ(text(dbl(-2.5)), "-2.50");
  // The double nearest to 1.115 lies slightly below it, so rounding its exact binary value would
  // give 1.11. The expected text rounds the number as it is written in decimal.
  EXPECT_EQ(text(dbl(1.115)), "1.12");
  EXPECT_EQ(text(dbl(0.004)), "0.00");
  // A negative value that rounds to zero loses its sign.
  EXPECT_EQ(text(dbl(-0.001)), "0.00");
  EXPECT_EQ(text(dbl(999.996)), "1000.00");
  EXPECT_EQ(text(dbl(123456789012.0)), "123456789012.00");
  EXPECT_EQ(text({kTagText, 'a', 'b', 0}), "ab");
  // The length of 2 ends the text, so the z after it is not shown.
  EXPECT_EQ(text({kTagCounted, 2, 'x', 'y', 'z'}), "xy");
  EXPECT_EQ(text({kTagLogical, 1}), ".T.");
  EXPECT_EQ(text({kTagLogical, 0}), ".F.");
  EXPECT_EQ(text({kTagDate, '2', '0', '2', '5', '1', '2', '1', '6'}), "16-12-25");
  // A date of zeros keeps its separators and has blanks for its digits.
  EXPECT_EQ(text({kTagDate, '0', '0', '0', '0', '0', '0', '0', '0'}), "  -  -  ");
  EXPECT_EQ(text({kTagPointer, 'D', 0, 0, 0, 0}), "<PTR>");
  EXPECT_EQ(text({kTagNil}), "<NIL>");
  EXPECT_EQ(text({kTagNull}), "<NULL>");
  // 2 January 2000, 01:01:01.
  uint32_t day = 1999 * 372 + 1;
  // The day number counts 31 days to each month and 372 to each year, from zero: 1999 * 372 is 1
  // January 2000 and the 1 added makes it the 2nd. The seconds are 0x0E4D, low byte first, which
  // is 3661: one hour, one minute and one second.
  EXPECT_EQ(text({kTagDateTime, uint8_t(day), uint8_t(day >> 8), uint8_t(day >> 16), 0, 0x4D, 0x0E, 0, 0}),
            "02-01-00 01:01:01 am");
  // Without a day number the date is left out, but the blank before the time stays. With no
  // seconds either, the text is empty.
  EXPECT_EQ(text({kTagDateTime, 0, 0, 0, 0, 0x4D, 0x0E, 0, 0}), " 01:01:01 am");
  EXPECT_EQ(text({kTagDateTime, 0, 0, 0, 0, 0, 0, 0, 0}), "");
  EXPECT_EQ(text({kTagBinary}), "<BIN>");
  EXPECT_EQ(text({kTagArrayName, 'A', 0}), "");
  char out[kOperandTextSize];
  EXPECT_EQ(rt_optext(nullptr, out), 0u);
  // kAbsent is a marker, not the address of an item, so like a null pointer it must give length 0
  // without being read.
  EXPECT_EQ(rt_optext(reinterpret_cast<const uint8_t*>(kAbsent), out), 0u);

  std::vector<uint8_t> longText(1, kTagText);
  longText.insert(longText.end(), 300, 'q');
  longText.push_back(0);
  EXPECT_EQ(text(longText), std::string(200, 'q'));

  stk_pushnum(12.345);
  EXPECT_EQ(rt_optext(reinterpret_cast<uint8_t*>(rpn_top()), out), 5u);
  EXPECT_STREQ(out, "12.35");
  stk_pushsz("on the stack");
  rt_optext(reinterpret_cast<uint8_t*>(rpn_top()), out);
  EXPECT_STREQ(out, "on the stack");
}

// The settings of a test, put back as they were when it ends.
class SettingsKept {
 public:
  SettingsKept() : kept_(set_settings()) {}
  ~SettingsKept() { set_settings() = kept_; }

 private:
  // A full copy, so the destructor also restores the settings when a failed assertion leaves the
  // test early.
  SetSettings kept_;
};

// Dates and datetimes of operands follow SET DATE, CENTURY, MARK and HOURS;
// numbers SET DECIMALS and SET POINT.
TEST_F(RunError, OperandTextsFollowTheSettings) {
  SettingsKept kept;
  auto text = [](std::vector<uint8_t> item) {
    char out[kOperandTextSize];
    rt_optext(item.data(), out);
    return std::string(out);
  };
  SetSettings& s = set_settings();
  set_date_format(s, "AMERICAN", 8, kDateBritish);
  s.flags[kSetCentury] = 1;
  set_hours(s, 24);
  const std::vector<uint8_t> date = {kTagDate, '1', '9', '9', '9', '1', '2', '3', '1'};
  EXPECT_EQ(text(date), "12/31/1999");
  // The 31st of December 1999 counted from zero: 1998 full years of 372 days, 11 months of 31 and
  // 30 days.
  uint32_t day = 1998 * 372 + 11 * 31 + 30;
  const std::vector<uint8_t> datetime = {kTagDateTime, uint8_t(day), uint8_t(day >> 8), uint8_t(day >> 16), 0,
                                         0xFC, 0xBC, 0, 0};  // 48380 seconds: 13:26:20
  EXPECT_EQ(text(datetime), "12/31/1999 13:26:20");
  // The mark replaces the separator that belongs to the date format, so the slashes of AMERICAN
  // become asterisks.
  set_mark(s, "*", 1);
  s.flags[kSetCentury] = 0;
  set_hours(s, 12);
  EXPECT_EQ(text(date), "12*31*99");
  EXPECT_EQ(text(datetime), "12*31*99 01:26:20 pm");
  stk_pushdate("19991231");
  char out[kOperandTextSize];
  rt_optext(reinterpret_cast<uint8_t*>(rpn_top()), out);
  EXPECT_STREQ(out, "12*31*99");
  rpn_pop();

  set_decimals(s, 4);
  stk_pushnum(12.345);
  rt_optext(reinterpret_cast<uint8_t*>(rpn_top()), out);
  EXPECT_STREQ(out, "12.3450");
  rpn_pop();
  set_decimals(s, 0);
  set_point(s, ",", 1);
  stk_pushnum(12.5);
  rt_optext(reinterpret_cast<uint8_t*>(rpn_top()), out);
  // 12.5 goes up to 13, where rounding half to even would give 12. With no decimals the point is
  // left out, even though one has just been set.
  EXPECT_STREQ(out, "13");
  rpn_pop();
  set_decimals(s, 1);
  stk_pushnum(2.25);
  rt_optext(reinterpret_cast<uint8_t*>(rpn_top()), out);
  // 2.25 is exact in binary, a true half, and it also goes up, to 2,3 and not to the even 2,2.
  EXPECT_STREQ(out, "2,3");
  rpn_pop();
  // Integers stay whole numbers.
  EXPECT_EQ(text({kTagByte, 7}), "7");
}

// The block's date and time follow the settings too.
TEST_F(RunError, BlockDateAndTimeFollowTheSettings) {
  SettingsKept kept;
  SetSettings& s = set_settings();
  // ANSI puts the year first and separates with dots; with the century on the year has four
  // digits, and 24 hours drop the am or pm.
  set_date_format(s, "ANSI", 4, kDateBritish);
  s.flags[kSetCentury] = 1;
  set_hours(s, 24);
  Ends([] { rt_error(9); });
  EXPECT_TRUE(std::regex_search(page(), std::regex(R"(interrupted \[[0-9]{4}\.[0-9]{2}\.[0-9]{2}, [0-9]{2}:[0-9]{2}:[0-9]{2}\])")))
      << page();
}

// What the program's error routine received, and what it answers.
struct Offer {
  int calls = 0;
  VmWord flags = 0;
  int code = 0;
  std::string text, operand, source, proc;
  uint32_t line = 0;
};
Offer offer;
int answer;  // 0 .F., 1 .T., 2 a number
// Counts the calls of the second hook, which a test expects once for each run that was marked as
// running.
int shutdowns;

std::string item_text(VmWord w) {
  // A null item or one of another kind gives "?", so a wrong argument fails the comparison instead
  // of being read as text.
  const uint8_t* p = word_item(w);
  return p && p[0] == kTagText ? std::string(reinterpret_cast<const char*>(p + 1)) : "?";
}

void usererror(const VmWord* words) {
  ++offer.calls;
  offer.flags = words[0];
  // The first word is a plain value, while the others lead to tagged items. Byte 0 of an item is
  // its tag, so the code is read from byte 1 and the line from the two bytes after its tag.
  offer.code = word_item(words[1])[1];
  offer.text = item_text(words[2]);
  offer.operand = item_text(words[3]);
  offer.source = item_text(words[4]);
  offer.line = le_get16(word_item(words[5]) + 1);
  offer.proc = item_text(words[6]);
  // Moves the current position away from the failing statement. If the block took its line after
  // this call, it would show 999 and CHANGED.PRG.
  linfo_set(999, "changed.prg", 0);  // the error routine's own lines
  // The answer is left on the value stack. The number 0 is not the logical .F., so it does not
  // suppress the block.
  if (answer == 2)
    stk_pushint(0);
  else
    stk_pushlog(answer);
}

class Offered : public VmTest {
 protected:
  void SetUp() override {
    // The base set-up goes first so that the hooks and the position set below are the ones in
    // force.
    VmTest::SetUp();
    offer = Offer();
    shutdowns = 0;
    rt_set_hooks({usererror, [] { ++shutdowns; }, quit_to_test, end_to_test});
    // An error is offered only while the program is marked as running.
    vm_set_running(true);
    vm_set_procname("ORDERS");
    linfo_set(12, "orders.prg", 0);
  }
};

TEST_F(Offered, FalseFromUserErrorEndsTheRunQuietly) {
  answer = 0;
  EXPECT_EQ(Ends([] { rt_error_text(7, "X"); }), "");
  // Nothing at all is written, yet the shutdown hook runs and the run ends as after an ordinary
  // error.
  EXPECT_EQ(page(), "");
  EXPECT_EQ(offer.calls, 1);
  EXPECT_EQ(offer.flags, 6);
  EXPECT_EQ(offer.code, 7);
  EXPECT_EQ(offer.text, "variable not defined");
  EXPECT_EQ(offer.operand, "X");
  EXPECT_EQ(offer.source, "orders.prg");
  EXPECT_EQ(offer.line, 12u);
  EXPECT_EQ(offer.proc, "ORDERS");
  EXPECT_EQ(shutdowns, 1);
  EXPECT_EQ(ending(), 1);
  // The routine's answer must not remain on the stack.
  EXPECT_EQ(rpn_height(), 0);
}

TEST_F(Offered, TrueOrANumberLetsTheBlockBeWritten) {
  for (int a : {1, 2}) {
    answer = a;
    NextRun();
    shutdowns = 0;
    EXPECT_EQ(Ends([] { rt_error_text(7, "X"); }), "ERROR R0007: variable not defined: X") << a;
    EXPECT_EQ(shutdowns, 1);
    // The line of the failing statement, not the error routine's.
    EXPECT_NE(page().find("ORDERS.PRG interrupted"), std::string::npos);
    EXPECT_NE(page().find("line(12), proc ORDERS"), std::string::npos);
    EXPECT_EQ(rpn_height(), 0);
  }
}

TEST_F(Offered, InternalErrorsAndRunsBeforeTheLibraryLoadedAreNotOffered) {
  answer = 0;
  // Code 104 is one of the internal ones, so the block appears although the routine would have
  // answered .F.
  EXPECT_EQ(Ends([] { rt_error(104); }), "ERROR R0104: underflow exp evaluation");
  EXPECT_EQ(offer.calls, 0);
  NextRun();
  vm_set_running(false);
  EXPECT_EQ(Ends([] { rt_error(7); }), "ERROR R0007: variable not defined");
  EXPECT_EQ(offer.calls, 0);
  EXPECT_EQ(shutdowns, 1);  // only the first run was running
}

TEST_F(Offered, OperandIsCutTo150ForTheOfferAnd200ForTheBlock) {
  answer = 1;
  std::string longText(260, 'w');
  EXPECT_EQ(Ends([&] { rt_error_text(4, longText.c_str()); }),
            "ERROR R0004: invalid parameter type: " + std::string(200, 'w'));
  EXPECT_EQ(offer.operand, std::string(150, 'w'));
}

TEST_F(Offered, AnErrorInsideUserErrorShowsTheLaterError) {
  // This routine fails itself. The later error must not be offered to it again, or each call would
  // raise the next without end; the block then names R0049 and not the R0007 that began it.
  rt_set_hooks({[](const VmWord*) { rt_error_text(49, "HELPER"); }, [] { ++shutdowns; }, quit_to_test,
                end_to_test});
  EXPECT_EQ(Ends([] { rt_error_text(7, "X"); }), "ERROR R0049: procedure/function not found: HELPER");
  EXPECT_EQ(shutdowns, 1);
}

TEST_F(Offered, AnErrorWhileTheBlockIsWrittenEndsTheSessionAtOnce) {
  // Static, because the write function in the table below is a plain function pointer and its
  // lambda cannot capture a local. It is set to zero separately, as the initial value would be
  // given only once.
  static int writes;
  writes = 0;
  static const HostTable failing = {host_none, host_none,
                                    [](const char*, int64_t) -> int {
                                      // The third write fails, when part of the block has already
                                      // been passed to the host.
                                      if (++writes == 3) rt_error(20);
                                      return 1;
                                    },
                                    host_fields, host_count, host_text, host_text, host_none, host_page};
  host_init(&failing, 2000, "");
  answer = 1;
  Ends([] { rt_error(7); });
  EXPECT_EQ(ending(), 2);
  EXPECT_EQ(rt_state(), 3);
  // Only the first error was offered; the one raised while writing went straight to the end.
  EXPECT_EQ(offer.calls, 1);
}

TEST_F(RunError, FaultsOfBaseCodeBecomeRunTimeErrors) {
  // A fault raised in base code keeps its number, and its optional text becomes the operand.
  EXPECT_EQ(Ends([] { raise_fault(80); }), "ERROR R0080: too many files");
  NextRun();
  EXPECT_EQ(Ends([] { raise_fault(96, "FMBUF"); }), "ERROR R0096: memory allocation error: FMBUF");
}

TEST_F(RunError, FatalPageOfAMissingLibraryRoutine) {
  vm_set_running(true);
  Ends([] { rt_fatal(49, "USEREXIT"); });
  // Unlike the block, this page shows neither an error number nor a line, source or procedure.
  EXPECT_EQ(page(),
            "<FONT FACE=\"Arial\" SIZE=2><br>\r\n<br>\r\n *** ERROR: procedure/function not found : "
            "USEREXIT<br>\r\n<br>\r\n</FONT>");
  EXPECT_EQ(ending(), 2);
}

// A host that writes the page to standard error, where a death test sees it.
int to_stderr(const char* bytes, int64_t n) {
  // EXPECT_EXIT compares its pattern with the standard error of the child process, so the page has
  // to go there.
  fwrite(bytes, 1, size_t(n), stderr);
  return 1;
}
const HostTable kStderrHost = {host_none, host_none, to_stderr, host_fields, host_count,
                               host_text, host_text, [] { fflush(stderr); }, host_page};

TEST_F(RunError, WithoutHooksTheErrorEndsTheProcessWithStatusZero) {
  // In this style the child starts the test program afresh and runs this test alone up to the
  // death statement, instead of going on from a fork of the current process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Clearing the hooks is what makes the process end; with those of the fixture, control would
  // come back to the test. The exit status is 0 even after an error, so the message is the only
  // sign of it.
  EXPECT_EXIT(
      {
        host_init(&kStderrHost, 2000, "");
        rt_set_hooks({});
        rt_error_text(2, "no exception");
      },
      ::testing::ExitedWithCode(0), "ERROR R0002: \\[internal\\]: no exception");
}

TEST_F(RunError, WatchdogEndsARunawayProcessWithTheTimeoutBlock) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The loop never ends by itself, so only the watchdog can finish the child. The volatile counter
  // keeps the compiler from removing the loop.
  EXPECT_EXIT(
      {
        host_init(&kStderrHost, 2000, "");
        rt_set_hooks({});
        tmo_watchdog(1);
        volatile unsigned spin = 0;
        for (;;) spin = spin + 1u;
      },
      ::testing::ExitedWithCode(0), "ERROR R0095: interrupted: Session Timed Out");
}

}  // namespace
