// The low-level file functions in-process: the argument checks that compiled
// code cannot reach, and FERROR kept apart from the file layer's own code.
#include "builtins/low_level_files.h"

#include "base/file_table.h"
#include "builtin_call.h"
#include "support/test_support.h"

namespace {

class LowLevelFiles : public BuiltinCall {};

TEST_F(LowLevelFiles, SeekWithoutAnOffsetAndHandlesOutsideTheTable) {
  EXPECT_EQ(Error([&] { Flags(fn_fseek, {v_.number(1000)}); }), "ERROR R0005:");
  NextRun();
  EXPECT_EQ(Error([&] { Flags(fn_fclose, {v_.number(999)}); }), "ERROR R0002:");
  NextRun();
  EXPECT_EQ(Error([&] { Flags(fn_fread, {v_.number(1e30), v_.nil(), v_.number(1)}); }), "ERROR R0002:");
}

TEST_F(LowLevelFiles, FerrorIsTheLastFunctionsCode) {
  TempDir dir;
  write_file(dir.file("a.txt"), "abc");
  Result h = Flags(fn_fopen, {v_.text(dir.file("missing.txt")), Immediate(0)});
  EXPECT_EQ(h.number, -1);
  EXPECT_EQ(Fixed(fn_ferror, {}).number, 2);
  // The runtime's own opens leave FERROR as the program's last call left it.
  int own = fh_open_plain(dir.file("a.txt").c_str(), "r");
  fh_close(own);
  EXPECT_EQ(Fixed(fn_ferror, {}).number, 2);
  h = Flags(fn_fopen, {v_.text(dir.file("a.txt")), Immediate(5)});
  EXPECT_GE(h.number, 1000);
  EXPECT_EQ(Fixed(fn_ferror, {}).number, 0);
  EXPECT_EQ(Flags(fn_fopen, {v_.text(dir.file("a.txt")), v_.number(6)}).number, -1);
  EXPECT_EQ(Fixed(fn_ferror, {}).number, 87);
  EXPECT_EQ(Flags(fn_freadstr, {v_.number(h.number), Immediate(2)}).text, "ab");
  EXPECT_EQ(Flags(fn_fwrite, {v_.number(h.number), v_.text("x")}).number, 1);
  EXPECT_TRUE(Flags(fn_fclose, {v_.number(h.number)}).logical);
  EXPECT_FALSE(Flags(fn_fclose, {v_.number(h.number)}).logical);
  EXPECT_EQ(Fixed(fn_ferror, {}).number, 6);
  EXPECT_EQ(read_file(dir.file("a.txt")), "abx");
}

}  // namespace
