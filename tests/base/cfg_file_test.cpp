// Tests of CfgFile on real files: the parse, the entry rules, getters and saving.
#include "base/cfg_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace {

using namespace std::string_literals;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Each case writes exact bytes to a file, drives a CfgFile over it and compares what it holds, and
// often the file's bytes afterwards, with what is expected. The fixture gives each test its own
// temporary directory plus helpers that write a file, read it back and flatten the entries into an
// ordered list. Changes pass through Set into memory and reach the disk by Save, Rename or the
// destructor, so the tests check both the entries and the moment of writing.
class CfgFileTest : public testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir_ + "/" + name;
    // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file closed before the path is returned. Binary mode keeps CR and LF exactly as given.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static Entries EntriesOf(const CfgFile& cfg) {
    // A vector of pairs, not a map, so that comparing two lists also checks the order of the
    // entries and would show a duplicate key.
    Entries out;
    for (int i = 0; i < cfg.Count(); ++i)
      out.push_back({cfg.Entry(i).key, cfg.Entry(i).value});
    return out;
  }

  TempDir temp_;
  // Initialised from temp_, and members are initialised in declaration order, so temp_ has to stay
  // above this line.
  const std::string& dir_ = temp_.path();
};

TEST_F(CfgFileTest, ParsesFiles) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;  // null: the load succeeds
    // After a failed load these are the entries read before the bad line: "A=1\r\nKEY" reports the
    // error and still leaves A=1.
    Entries entries;
  } cases[] = {
      {"empty file", "", nullptr, {}},
      {"only blanks and line ends", " \r\n\n  ", nullptr, {}},
      {"key without =", "KEY", "'=' missing", {}},
      {"key without = and a line end", "KEY\r\n", "'=' missing", {}},
      {"line without = joins the next key", "first\nA=1", nullptr, {{"FIRST\nA", "1"}}},
      {"repeated key keeps its position",
       "logDir=C:\\logs   \r\nB=2\r\nLOGDIR=D:\\x\r\n",
       nullptr,
       {{"LOGDIR", "D:\\x"}, {"B", "2"}}},
      {"empty value", "KEY=\r\nX=1", nullptr, {{"KEY", ""}, {"X", "1"}}},
      {"NUL after the last line end", "A=1\r\n\0"s, "'=' missing", {{"A", "1"}}},
      {"NUL as the last byte", "A=1\0"s, nullptr, {{"A", "1"}}},
      {"NUL in the middle", "A=1\0B=2\r\n"s, "'=' missing", {{"A", "1"}}},
      {"LF lines", "A=1\nB=2\n", nullptr, {{"A", "1"}, {"B", "2"}}},
      {"LF then CR LF", "A=1\nB=2\r\nC=3", nullptr, {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
      {"CR LF then LF", "A=1\r\nB=2\nC=3\r\n", nullptr, {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
      {"only one CR belongs to the line end", "A=1\r\r\nB=2", nullptr, {{"A", "1\r"}, {"B", "2"}}},
      {"CR at the end without LF", "A=1\r", nullptr, {{"A", "1\r"}}},
      {"value holding =", "A=b=c\r\n", nullptr, {{"A", "b=c"}}},
      {"blanks around", "\r\n  \n A = x y  \r\n\n", nullptr, {{"A", " x y"}}},
      {"tab belongs to the key", "\tA=1", nullptr, {{"\tA", "1"}}},
      {"key upper-cased, value kept", "name=Value", nullptr, {{"NAME", "Value"}}},
      {"empty key", "=x", nullptr, {{"", "x"}}},
      {"error after an entry", "A=1\r\nKEY", "'=' missing", {{"A", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = Write("case.cfg", c.bytes);
    // A fresh object for each case, so that no entry, name or error text carries over from the
    // case before.
    CfgFile cfg;
    String error;
    int ok = cfg.Load(path.c_str(), error);
    EXPECT_EQ(ok, c.error ? 0 : 1);
    EXPECT_STREQ(error.Text(), c.error ? c.error : "");
    EXPECT_EQ(EntriesOf(cfg), c.entries);
    EXPECT_FALSE(cfg.Dirty());
    EXPECT_EQ(cfg.Save(), 0);  // a load, failed or not, never rewrites the file
    // Compared byte for byte, because a rewrite would show even where the entries are equal: LF
    // ends would turn into CR LF and keys into upper case.
    EXPECT_EQ(Read(path), c.bytes);
  }
}

TEST_F(CfgFileTest, MissingFileIsAnOpenError) {
  CfgFile cfg;
  String error;
  EXPECT_EQ(cfg.Load((dir_ + "/none.cfg").c_str(), error), 0);
  EXPECT_STREQ(error.Text(), "Open Error");
}

TEST_F(CfgFileTest, Getters) {
  std::string path = Write("get.cfg",
                           "Log=ON\r\nA=on\r\nB=On  \r\nC=yes\r\nD=1\r\n"
                           "N1=12abc\r\nN2=abc\r\nN3=  -7\r\nN4=+3\r\nN5=\r\nN6=99999999999\r\n");
  CfgFile cfg;
  String error;
  ASSERT_EQ(cfg.Load(path.c_str(), error), 1);
  struct Bool {
    const char* key;
    int want;
  } bools[] = {{"LOG", 1}, {"a", 1}, {"B", 1}, {"C", 0}, {"D", 0}, {"N5", 0}, {"missing", 0}};
  // Only "on", in any case, counts as true; "yes" and "1" do not. B passes because the load drops
  // the blanks after "On".
  for (const Bool& b : bools) EXPECT_EQ(cfg.GetBool(b.key), b.want) << b.key;
  struct Int {
    const char* key;
    int want;
  } ints[] = {{"N1", 12}, {"N2", 0},       {"n3", -7},      {"N4", 3},
              {"N5", 0},  {"N6", INT_MAX}, {"missing", -1}, {"D", 1}};
  // Leading blanks and a sign are accepted and reading stops at the first other character, so
  // "12abc" gives 12. A present value without digits gives 0, a missing key gives -1, and a number
  // too large for an int is held at INT_MAX.
  for (const Int& i : ints) EXPECT_EQ(cfg.GetInt(i.key), i.want) << i.key;
  ASSERT_NE(cfg.GetText("n5"), nullptr);
  EXPECT_STREQ(cfg.GetText("n5"), "");
  // Null means that the key is absent, which callers can tell from the empty string of a key with
  // an empty value.
  EXPECT_EQ(cfg.GetText("N7"), nullptr);
  EXPECT_EQ(cfg.Find("log"), 0);
  // Find ignores case but does not trim the name it is given, so the trailing blank makes this a
  // different key.
  EXPECT_EQ(cfg.Find("LOG "), -1);
}

TEST_F(CfgFileTest, ManyKeysKeepOrderAndCase) {
  // Keys are found by name however many there are; a repeat in another case
  // replaces the value where the key first stood.
  std::string text;
  const int kKeys = 40000;
  // Key i is written as line i, so its expected index equals its number and a wrong lookup shows
  // at once.
  for (int i = 0; i < kKeys; ++i) text += "Key" + std::to_string(i) + "=v" + std::to_string(i) + "\r\n";
  text += "KEY0=again\r\nkey39999=last\r\n";
  std::string path = Write("many.cfg", text);
  CfgFile cfg;
  String error;
  ASSERT_EQ(cfg.Load(path.c_str(), error), 1);
  // The text has 40002 lines, but the two repeats replace values and add no entries.
  EXPECT_EQ(cfg.Count(), kKeys);
  EXPECT_EQ(cfg.Find("key0"), 0);
  EXPECT_STREQ(cfg.GetText("key0"), "again");
  EXPECT_EQ(cfg.Find("KEY20000"), 20000);
  EXPECT_STREQ(cfg.GetText("Key20000"), "v20000");
  EXPECT_STREQ(cfg.GetText("KEY39999"), "last");
  EXPECT_EQ(cfg.Find("KEY40000"), -1);
  EXPECT_STREQ(cfg.Entry(kKeys - 1).key, "KEY39999");
  // A new key set after the load comes last; loading again starts afresh.
  cfg.Set("extra", "1");
  // Indexes start at 0, so the entry added after 40000 others stands at 40000.
  EXPECT_EQ(cfg.Find("EXTRA"), kKeys);
  ASSERT_EQ(cfg.Load(Write("one.cfg", "A=1\n").c_str(), error), 1);
  EXPECT_EQ(cfg.Find("KEY0"), -1);
  EXPECT_EQ(cfg.Find("a"), 0);
}

TEST_F(CfgFileTest, ShortFileTakesMoreKeysThanItsLines) {
  // The entries of a short file sit in the room its load made for a few
  // lines; keys set past that room are found as the loaded ones are.
  CfgFile cfg;
  String error;
  ASSERT_EQ(cfg.Load(Write("short.cfg", "A=1\nB=2\n").c_str(), error), 1);
  // Two loaded entries and thirty new keys make 32, with key number i at index i + 2 behind A and
  // B.
  for (int i = 0; i < 30; ++i) cfg.SetInt(("K" + std::to_string(i)).c_str(), i);
  EXPECT_EQ(cfg.Count(), 32);
  EXPECT_STREQ(cfg.GetText("a"), "1");
  EXPECT_STREQ(cfg.GetText("b"), "2");
  for (int i = 0; i < 30; ++i) EXPECT_EQ(cfg.Find(("k" + std::to_string(i)).c_str()), i + 2) << i;
  EXPECT_STREQ(cfg.Entry(31).key, "K29");
}

TEST_F(CfgFileTest, SetSaveAndRename) {
  std::string first = dir_ + "/first.cfg", second = dir_ + "/second.cfg";
  CfgFile cfg;
  EXPECT_EQ(cfg.Save(), 0);  // no name
  cfg.Rename(first.c_str());
  // The value is stored as text and can be read at once, but the object is not marked as changed.
  cfg.SetInt("n", -5);
  EXPECT_STREQ(cfg.GetText("N"), "-5");
  EXPECT_EQ(cfg.Save(), 0);  // SetInt alone leaves the file unchanged
  // Set trims trailing blanks from both key and value, which is why "Key" below replaces this
  // entry and adds no second one.
  cfg.Set("key  ", "val  ");
  cfg.Set("n", "6");
  cfg.Set("Key", "other");
  EXPECT_EQ(cfg.Save(), 1);
  // N comes first because SetInt created it first; the later Set only replaced its value in place.
  // The value from SetInt is written out with the next change that Set makes.
  EXPECT_EQ(Read(first), "N=6\r\nKEY=other\r\n");
  // The successful save cleared the changed mark, so there is nothing more to write.
  EXPECT_EQ(cfg.Save(), 0);

  cfg.Set("x", "1");
  cfg.Rename(second.c_str());  // saves and empties the old file's entries
  EXPECT_EQ(Read(first), "N=6\r\nKEY=other\r\nX=1\r\n");
  EXPECT_EQ(cfg.Count(), 0);
  EXPECT_STREQ(cfg.FileName().Text(), second.c_str());

  String error;
  ASSERT_EQ(cfg.Load(first.c_str(), error), 1);
  EXPECT_EQ(EntriesOf(cfg), (Entries{{"N", "6"}, {"KEY", "other"}, {"X", "1"}}));

  // Unlike Rename, which ends with the new name in place, this drops the file name along with the
  // entries.
  cfg.Clear();
  EXPECT_EQ(cfg.Count(), 0);
  EXPECT_TRUE(cfg.FileName().IsEmpty());
}

TEST_F(CfgFileTest, DestructorSavesWhenChanged) {
  std::string path = dir_ + "/end.cfg";
  {
    // The inner block ends the object's life before the file is read; without it the destructor
    // would not have saved yet.
    CfgFile cfg;
    cfg.Rename(path.c_str());
    cfg.Set("a", "b");
  }
  EXPECT_EQ(Read(path), "A=b\r\n");
  // Lower-case key and bare LF on purpose: a needless save would write "A=b\r\n", so unchanged
  // bytes show that the destructor wrote nothing.
  std::string kept = Write("kept.cfg", "a=b\n");
  {
    CfgFile cfg;
    String error;
    ASSERT_EQ(cfg.Load(kept.c_str(), error), 1);
  }
  EXPECT_EQ(Read(kept), "a=b\n");
}

}  // namespace
