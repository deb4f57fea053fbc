// The text file of an import or an export is closed when a run-time error leaves the command midway, as the command's own end would close it.
#include <filesystem>
#include <string>

#include "data/transfers/append_from.h"
#include "data/transfers/copy_to.h"
#include "data_fixture.h"

namespace {

using datatest::DataTest;

// The descriptors this process has open.
int open_descriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

class CommandFiles : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // A real run ends its process at the error: nothing between the error
    // and the end of the session is unwound, so nothing but the error
    // routine can close a command's file.
    EndByJump();
    set_settings().defaultDir = dir_.path().c_str();
    set_settings_install_search();
    Create(at("T.DBF"), {{"NAME", "C", 4, 0}, {"N", "N", 2, 0}});
    ASSERT_EQ(Open(0, at("T.DBF"), "", false, 1), 1);
  }

  // APPEND FROM name DELIMITED: the words the catalogue passes, no fields listed.
  void AppendFrom(const std::string& name) {
    VmWord words[9] = {8 | 0x1800,         item_word(v_.text(name)), item_word(v_.text("D")),
                       item_word(v_.text("")), kAbsent,               kAbsent,
                       item_word(v_.text("A")), item_word(v_.text("")), item_word(v_.text(""))};
    cmd_appndfrm(words);
  }
  // COPY TO name SDF of every record.
  void CopyTo(const std::string& name) {
    VmWord words[9] = {8 | 0x1800,         kAbsent,
                       kAbsent,            item_word(v_.text("A")),
                       item_word(v_.text("")), item_word(v_.text("")),
                       item_word(v_.text(name)), item_word(v_.text("S")),
                       item_word(v_.text(""))};
    cmd_copyto(words);
  }
};

TEST_F(CommandFiles, AnImportEndedByAFieldErrorLeavesNoFileOpen) {
  // The second line's number is wider than its field of two digits.
  write_file(at("IN.TXT"), "\"ab\",12\r\n\"cd\",12345\r\n\"ef\",3\r\n");
  int before = open_descriptors();
  EXPECT_EQ(Fails([&] { AppendFrom("in.txt"); }).substr(0, 12), "ERROR R0030:");
  EXPECT_EQ(open_descriptors(), before);
  // What was appended stays: the first line, and the record the failing
  // line was appended as before its number was stored.
  EXPECT_EQ(area_at(0)->header.recordCount, 2u);
}

TEST_F(CommandFiles, AnExportEndedByAWriteErrorLeavesNoFileOpen) {
  for (int i = 0; i < 3; ++i) Append(0, {{"NAME", v_.text("abcd")}, {"N", v_.number(i)}});
  int before = open_descriptors();
  {
    datatest::FileSizeLimit limit(10);
    EXPECT_EQ(Fails([&] { CopyTo("out.txt"); }), "ERROR R0020: write error");
  }
  EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
