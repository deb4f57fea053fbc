// The listing: message heads by class and warning level, the flags they set
// on the file, the detail, and the fatal and internal endings.
#include "compiler/listing.h"

#include <gtest/gtest.h>

#include "base/fault.h"
#include "driver_support.h"
#include "support/test_support.h"

namespace {

// One call of msg_print with what it must leave behind: the text on standard output, the return
// value and two flags. A suppressed row expects empty text and both flags clear, so a hidden
// message does not fail the file.
struct HeadCase {
  uint8_t cls;
  uint32_t number;
  const char* source;
  uint32_t line;
  uint8_t level;
  const char* head;  // what is printed
  bool suppressed;
  bool error_seen;
  bool statement_error_seen;
};

// Classes '2', '3' and '4' come in pairs on either side of the level that first shows them: 1, 2
// and 3. The line part is dropped when the source is empty or the line is 0, as the two 5001 rows
// show.
const HeadCase kHeads[] = {
    {'1', 1002, "a.prg", 12, 2, "\n  line(12): syntax error ", false, true, false},
    {'1', 1002, "a.prg", 12, 0, "\n  line(12): syntax error ", false, true, false},
    {'2', 2001, "a.prg", 3, 0, "", true, false, false},
    {'2', 2001, "a.prg", 3, 1, "\n  line(3): redundant clause ", false, true, false},
    {'3', 6020, "a.prg", 4, 1, "", true, false, false},
    {'3', 6020, "a.prg", 4, 2, "\n  line(4): too many arguments ", false, true, false},
    {'4', 6150, "a.prg", 5, 2, "", true, false, false},
    {'4', 6150, "a.prg", 5, 3, "\n  line(5): function return value discarded ", false, true, false},
    {'I', 3006, "a.prg", 6, 0, "\n  line(6): unterminated string ", false, false, true},
    {'F', 1005, "a.prg", 7, 2, "\n  line(7): procedure or function too big ", false, false, false},
    {'F', 5001, "", 7, 2, "\ncould not open file ", false, false, false},
    {'F', 5001, "a.prg", 0, 2, "\ncould not open file ", false, false, false},
    {'Z', 1001, "a.prg", 8, 2, "\n  line(8): internal error: invalid command ", false, false, false},
    {'1', 6018, "a.prg", 9, 2, "\n  line(9): ", false, true, false},  // a number the table lacks
    {'1', 9001, "a.prg", 9, 2, "\n  line(9): ", false, true, false},  // detail only
};

TEST(Listing, MessageHeadsByClassAndLevel) {
  TempDir dir;
  CompileContext ctx;
  // ctx lives on this test's stack, so the former context has to be put back before the test
  // returns.
  CompileContext* previous = set_compile_context(&ctx);
  for (const HeadCase& c : kHeads) {
    SCOPED_TRACE(std::string(1, char(c.cls)) + " " + std::to_string(c.number) + " level " +
                 std::to_string(c.level));
    ctx.warning_level = c.level;
    // Cleared for each row, so that a flag set by one row cannot pass for the result of the next.
    compiler::file_flags() = compiler::FileFlags();
    bool suppressed;
    {
      // The redirection ends with this block, so out is destroyed before the file is read below.
      StdoutToFile out(dir.file("head"));
      suppressed = compiler::msg_print(c.cls, c.number, c.source, c.line);
    }
    EXPECT_EQ(read_file(dir.file("head")), c.head);
    EXPECT_EQ(suppressed, c.suppressed);
    EXPECT_EQ(compiler::file_flags().error_seen, c.error_seen);
    EXPECT_EQ(compiler::file_flags().statement_error_seen, c.statement_error_seen);
    // A fatal or internal row expects failed() to be false: those classes set neither flag,
    // although their text is printed.
    EXPECT_EQ(compiler::file_flags().failed(), c.error_seen || c.statement_error_seen);
  }
  set_compile_context(previous);
}

TEST(Listing, DetailFollowsUnlessSuppressed) {
  TempDir dir;
  CompileContext ctx;
  ctx.warning_level = 1;
  CompileContext* previous = set_compile_context(&ctx);
  {
    StdoutToFile out(dir.file("detail"));
    // At level 1 the class '3' message is hidden together with its detail, so nothing of ":
    // QOUT()" may appear. The class '2' message is shown, and its empty detail leaves just the
    // head with its trailing blank.
    compiler::ctx_message('1', 6008, "a.prg", 2, ": x");
    compiler::ctx_message('3', 6020, "a.prg", 3, ": QOUT()");
    compiler::ctx_message('2', 2012, "a.prg", 4, "");
  }
  EXPECT_EQ(read_file(dir.file("detail")),
            "\n  line(2): incomplete expression : x\n  line(4): extra characters ignored ");
  set_compile_context(previous);
}

class ListingDeath : public ::testing::Test {
 protected:
  TempDir dir;
  // Initialised from dir, so dir has to stay declared before it.
  std::string listing = dir.file("run.out");
};

TEST_F(ListingDeath, FatalMessageEndsWithStatusThree) {
  // EXPECT_EXIT runs this in a child process; the parent then reads the listing the child left.
  // The exit(0) is reached only if ctx_message returns, and status 0 then fails the test.
  auto run = [&]() {
    compiler::listing_open(listing);
    CompileContext ctx;
    set_compile_context(&ctx);
    compiler::ctx_message('F', 1010, "a.prg", 0, ": too many");
    std::exit(0);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(3), "");
  EXPECT_EQ(read_file(listing), "\ntoo many procs/funcs: Split .PRG file : too many\n\n");
}

TEST_F(ListingDeath, FatalAndInternalTexts) {
  auto fatal = [&]() {
    compiler::listing_open(listing);
    compiler::fatal_exit("cannot write to output file");
  };
  EXPECT_EXIT(fatal(), ::testing::ExitedWithCode(2), "");
  EXPECT_EQ(read_file(listing), "\ncannot write to output file \n\n");
  auto internal = [&]() {
    // The same path is opened a second time, and the text expected below holds nothing of the
    // first run, so opening has to start the listing over.
    compiler::listing_open(listing);
    compiler::internal_exit("too many modules");
  };
  EXPECT_EXIT(internal(), ::testing::ExitedWithCode(4), "");
  EXPECT_EQ(read_file(listing),
            "\n\ninternal error: too many modules \n                           please contact support.\n\n");
}

TEST_F(ListingDeath, RunTimeErrorOfBaseCodeIsAnInternalError) {
  auto run = [&]() {
    compiler::listing_open(listing);
    // With the hook set, raise_fault ends in the compiler's internal ending: number 96 and the
    // text "FMBUF" become part of the message, and the status is 4.
    set_fault_hook(compiler::compiler_fault);
    raise_fault(96, "FMBUF");
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(4), "");
  EXPECT_EQ(read_file(listing),
            "\n\ninternal error: run-time error 96 FMBUF \n                           please contact support.\n\n");
}

}  // namespace
