// Reading orders the Python tool wrote: SEEK, top, bottom and skipping both
// ways across leaves and levels, in every page shape, down to 25 levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "index_fixture.h"

namespace {

using namespace index_test;

// Compares what the reader returns with what was written: a test makes an order file from a list
// of keys with records, opens it, and checks seeks, walks and single steps against the sorted
// list. An open order holds one position. Seek, top, bottom and search set it, skip moves it, and
// the current key and record are read from it, so a check that needs a fixed start sets the
// position again first. Record 0 stands for no record. Loops that write one path again close the
// order before the next round.
class BtreeReadTest : public IndexTest {};

// Keys that sort before, among and after the seek cases' keys, so that the
// cases' keys stand in leaves and in inner pages alike.
std::vector<Entry> with_fillers(std::vector<Entry> keys, uint32_t length, int fillers) {
  // Filler i gets record 1000 + i, well above the records of the seek cases. The smallest key with
  // prefix 0 comes from i = 3, which gives 0003 with record 1003, the entry the seek for \x01 must
  // stop on.
  uint32_t record = 1000;
  for (int i = 0; i < fillers; ++i) {
    const char* prefixes[] = {"A", "AC", "B", "0"};
    char text[16];
    std::snprintf(text, sizeof text, "%s%03d", prefixes[i % 4], i);
    keys.emplace_back(padded(text, length), record++);
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

const char* const kShapes[] = {
    "\"shape\":\"loader\"",
    "\"shape\":\"full\"",
    "\"shape\":\"sparse\",\"fill\":1,\"inner_fill\":1",
    "\"shape\":\"sparse\",\"fill\":2,\"inner_fill\":1,\"chain_levels\":3",
};

struct SeekCase {
  const char* sought;
  int result;          // kIndexFound, kIndexGreater, kIndexEnd
  const char* atKey;   // the key at the position, padded; null at the end
  uint32_t atRecord;
};

// 4-byte keys: "AB  " twice, "ABC ", "ABD ", "AB\1X" and fillers.
const SeekCase kSeeks[] = {
    {"AB", kIndexFound, "AB  ", 5},      // padded with blanks: the lower record of two
    {"AB  ", kIndexFound, "AB  ", 5},
    {"ABC", kIndexFound, "ABC ", 2},
    {"ABC ", kIndexFound, "ABC ", 2},
    {"ABCDE", kIndexGreater, "ABD ", 3},  // cut to ABCD: not there, the next greater key
    {"ABD", kIndexFound, "ABD ", 3},
    {"ABB", kIndexGreater, "ABC ", 2},
    {"AB\x01", kIndexGreater, "AB\x01X", 4},  // a shorter key stops on the first key beginning with it
    {"ZZ", kIndexEnd, nullptr, 0},
    {"\x01", kIndexGreater, "0003", 1003},
};

TEST_F(BtreeReadTest, SeekPositionsInEveryShape) {
  // The escape \x01 ends before X because X is no hex digit; a letter from A to F there would be
  // read as part of it.
  std::vector<Entry> base = {{"ABC ", 2}, {"ABD ", 3}, {"AB\x01X", 4}, {"AB  ", 5}, {"AB  ", 9}};
  std::vector<Entry> keys = with_fillers(base, 4, 200);
  for (const char* shape : kShapes) {
    SCOPED_TRACE(shape);
    std::string path = dir_.file("seek.otx");
    write_index(path, std::string("\"key_length\":4,") + shape, keys);
    IndexOrder& order = open(path);
    for (const SeekCase& c : kSeeks) {
      SCOPED_TRACE(c.sought);
      int result = -1;
      uint32_t record = idx_seek(order, reinterpret_cast<const uint8_t*>(c.sought), uint32_t(std::strlen(c.sought)),
                                 &result);
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(record, c.atRecord);
      if (c.atKey) {
        ASSERT_NE(idx_current_key(order), nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(idx_current_key(order)), 4), c.atKey);
      }
    }
    close(order);
  }
}

TEST_F(BtreeReadTest, AShorterKeyFindsOnlyItsBlankPaddedForm) {
  // Only "ABC " holds: SEEK "AB" is not found at the index and stops on it.
  std::string path = dir_.file("partial.otx");
  write_index(path, "\"key_length\":4", {{"ABC ", 1}, {"ABD ", 2}});
  IndexOrder& order = open(path);
  int result = -1;
  // The record returned is the one stopped on, even when the key was not found, so the result is
  // needed to tell a match from a near one.
  EXPECT_EQ(idx_seek(order, reinterpret_cast<const uint8_t*>("AB"), 2, &result), 1u);
  EXPECT_EQ(result, kIndexGreater);
  // With false as the last argument the sought bytes need only begin the key, so AB fits ABC. With
  // true the rest of the key must be blank, and the C rules it out.
  EXPECT_TRUE(idx_key_equal(order, reinterpret_cast<const uint8_t*>("AB"), 2, false));
  EXPECT_FALSE(idx_key_equal(order, reinterpret_cast<const uint8_t*>("AB"), 2, true));
  EXPECT_TRUE(idx_key_equal(order, reinterpret_cast<const uint8_t*>("ABC"), 3, true));
  EXPECT_TRUE(idx_key_equal(order, reinterpret_cast<const uint8_t*>("ABC   "), 6, true));
  // The X is the sixth byte, beyond the 4-byte key. It makes the exact comparison fail, while
  // blanks in that place did not; the inexact one ignores it.
  EXPECT_FALSE(idx_key_equal(order, reinterpret_cast<const uint8_t*>("ABC  X"), 6, true));
  EXPECT_TRUE(idx_key_equal(order, reinterpret_cast<const uint8_t*>("ABC  X"), 6, false));
}

// The counts of keys that give loader-shaped trees with inner pages of 0
// entries (3 keys per page at 200 bytes) and the small edge counts.
const int kCounts[] = {0, 1, 3, 4, 7, 8, 15, 16, 31, 32, 35, 63, 100, 255};

TEST_F(BtreeReadTest, WalksBothWaysVisitEveryKeyInOrder) {
  // Collected over all shapes and counts and checked once at the end, because a single tree need
  // not have such a page.
  bool sawEmptyInner = false;
  for (const char* shape : kShapes) {
    for (int n : kCounts) {
      SCOPED_TRACE(std::string(shape) + " n=" + std::to_string(n));
      std::vector<Entry> keys;
      // The remainder is taken before the addition: i = 254 gives 1000 + 762, so K1762. With at
      // most 255 keys nothing wraps at 1000, and the keys stay distinct.
      for (int i = 0; i < n; ++i) keys.emplace_back(padded("K" + std::to_string(1000 + i * 3 % 1000), 200), i + 1);
      std::sort(keys.begin(), keys.end());
      std::string path = dir_.file("walk.otx");
      write_index(path, std::string("\"key_length\":200,") + shape, keys);
      {
        std::string data = read_file(path);
        TreeScan scan = scan_tree(path);
        ASSERT_EQ(scan.fault, "");
        for (uint32_t p = 0; p < scan.pageCount; ++p) {
          const uint8_t* at = reinterpret_cast<const uint8_t*>(data.data()) + 1024 + 1024 * p;
          // Bytes 0 and 1 hold the entry count, and a first child of -1, FF bytes from byte 3 on,
          // marks a leaf. The second test is needed because the root leaf of an empty tree has a
          // count of 0 as well.
          if ((at[0] | at[1]) == 0 && !(at[3] == 0xFF && at[4] == 0xFF)) sawEmptyInner = true;
        }
      }
      IndexOrder& order = open(path);
      EXPECT_EQ(walk_forward(order), keys);
      EXPECT_EQ(walk_backward(order), keys);
      // From every key, one step each way.
      for (size_t i = 0; i < keys.size(); i += 1 + keys.size() / 20) {
        // The stride samples the larger trees: 255 keys give 1 + 12 = 13, so 20 of them are tried,
        // while up to 19 keys are tried one by one.
        ASSERT_TRUE(idx_search_record(order, text_key(keys[i].first, 200), keys[i].second));
        EXPECT_EQ(idx_skip(order, 1), i + 1 < keys.size() ? keys[i + 1].second : 0u);
        ASSERT_TRUE(idx_search_record(order, text_key(keys[i].first, 200), keys[i].second));
        EXPECT_EQ(idx_skip(order, -1), i > 0 ? keys[i - 1].second : 0u);
      }
      close(order);
    }
  }
  EXPECT_TRUE(sawEmptyInner);
}

TEST_F(BtreeReadTest, PastEitherEndTheSkipGivesNothingAndThePositionStays) {
  std::string path = dir_.file("ends.otx");
  write_index(path, "\"key_length\":200,\"shape\":\"sparse\",\"fill\":1,\"inner_fill\":1",
              {{padded("A", 200), 1}, {padded("B", 200), 2}, {padded("C", 200), 3}});
  IndexOrder& order = open(path);
  EXPECT_EQ(idx_bottom(order), 3u);
  EXPECT_EQ(idx_skip(order, 1), 0u);
  EXPECT_EQ(idx_current_record(order), 3u);
  // Had the failed skip moved the position past C, this step back could end on C again; it must
  // give B.
  EXPECT_EQ(idx_skip(order, -1), 2u);
  EXPECT_EQ(idx_top(order), 1u);
  EXPECT_EQ(idx_skip(order, -1), 0u);
  EXPECT_EQ(idx_current_record(order), 1u);
  EXPECT_EQ(idx_skip(order, 1), 2u);
}

TEST_F(BtreeReadTest, AnEmptyOrderHasNoTopBottomOrKey) {
  std::string path = dir_.file("empty.otx");
  write_index(path, "\"key_length\":10", {});
  IndexOrder& order = open(path);
  EXPECT_EQ(idx_top(order), 0u);
  EXPECT_EQ(idx_bottom(order), 0u);
  int result = -1;
  EXPECT_EQ(idx_seek(order, reinterpret_cast<const uint8_t*>("A"), 1, &result), 0u);
  EXPECT_EQ(result, kIndexEnd);
  EXPECT_EQ(idx_skip(order, 1), 0u);
  EXPECT_EQ(idx_find_key(order, text_key("A", 10)), 0u);
}

TEST_F(BtreeReadTest, EqualKeysComeInRecordOrder) {
  std::vector<Entry> keys;
  // Odd records get SAME and even ones OTHER, 20 each. Twenty keys of 200 bytes take 4000 bytes
  // and cannot share one page of 1024, so the runs of equal keys cross pages.
  for (uint32_t r = 1; r <= 40; ++r) keys.emplace_back(padded(r % 2 ? "SAME" : "OTHER", 200), r);
  std::sort(keys.begin(), keys.end());
  std::string path = dir_.file("equal.otx");
  write_index(path, "\"key_length\":200", keys);
  IndexOrder& order = open(path);
  EXPECT_EQ(walk_forward(order), keys);
  EXPECT_EQ(idx_seek(order, reinterpret_cast<const uint8_t*>("SAME"), 4), 1u);
  EXPECT_EQ(idx_seek(order, reinterpret_cast<const uint8_t*>("OTHER"), 5), 2u);
  EXPECT_EQ(idx_find_key(order, text_key("SAME", 200)), 1u);
  EXPECT_EQ(idx_find_key(order, text_key("NONE", 200)), 0u);
  EXPECT_TRUE(idx_search_record(order, text_key("SAME", 200), 39));
  EXPECT_EQ(idx_current_record(order), 39u);
  // Record 40 exists, but under OTHER: key and record must both match.
  EXPECT_FALSE(idx_search_record(order, text_key("SAME", 200), 40));
}

TEST_F(BtreeReadTest, ATwentyFiveLevelTreeIsWalkedAndSearched) {
  // A small tree of 1-key pages under a chain of inner pages of 0 entries.
  std::vector<Entry> keys;
  for (int i = 0; i < 12; ++i) keys.emplace_back(padded("KEY" + std::to_string(10 + i), 200), i + 1);
  std::sort(keys.begin(), keys.end());
  std::string path = dir_.file("deep.otx");
  write_index(path, "\"key_length\":200,\"shape\":\"sparse\",\"fill\":1,\"inner_fill\":1,\"chain_levels\":21",
              keys);
  TreeScan scan = scan_tree(path);
  ASSERT_EQ(scan.fault, "");
  ASSERT_EQ(scan.depth, 25u);
  IndexOrder& order = open(path);
  EXPECT_EQ(walk_forward(order), keys);
  EXPECT_EQ(walk_backward(order), keys);
  for (const Entry& e : keys) {
    int result = -1;
    EXPECT_EQ(idx_seek(order, reinterpret_cast<const uint8_t*>(e.first.data()), 200, &result), e.second);
    EXPECT_EQ(result, kIndexFound);
  }
  int result = -1;
  // KEY105 sorts after KEY10 padded with blanks, since 5 is greater than a blank, and before
  // KEY11, so the seek stops on keys[1], which has record 2.
  EXPECT_EQ(idx_seek(order, reinterpret_cast<const uint8_t*>("KEY105"), 6, &result), keys[1].second);
  EXPECT_EQ(result, kIndexGreater);
}

TEST_F(BtreeReadTest, NumericKeysWalkInValueOrderAndAreFound) {
  const double values[] = {2, -2.5, 1.5, 0, -0.0, -1, 0.5, 1, 1e10, -1e-10};
  std::string entries = "[";
  for (size_t i = 0; i < std::size(values); ++i) {
    char number[40];
    // 17 significant digits bring a double back unchanged. A number written without a point or
    // exponent gets .0 appended: 2 becomes 2.0 and -0 becomes -0.0, which Python's JSON reader
    // takes as floats; as an integer, -0 would lose its sign.
    std::snprintf(number, sizeof number, "%.17g", values[i]);
    entries += (i ? ",[" : "[") + std::string(number) + (std::strchr(number, '.') || std::strchr(number, 'e') ? "" : ".0") +
               "," + std::to_string(i + 1) + "]";
  }
  entries += "]";
  std::string path = dir_.file("numbers.otx");
  write_file(path + ".spec.json", "{\"numeric\":true,\"shape\":\"sparse\",\"fill\":1,\"inner_fill\":1,\"entries\":" +
                                      entries + "}");
  int status = -1;
  run_command(otx_tool() + " write '" + path + "' '" + path + ".spec.json'", &status);
  ASSERT_EQ(status, 0);
  IndexOrder& order = open(path);
  EXPECT_EQ(order.header.signature, kOtxSignatureNumber);
  std::vector<double> walked;
  for (uint32_t r = idx_top(order); r; r = idx_skip(order, 1))
    walked.push_back(idx_key_number_value(idx_current_key(order)));
  std::vector<double> want(std::begin(values), std::end(values));
  for (double& v : want)
    if (v == 0) v = 0;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(walked, want);
  for (size_t i = 0; i < std::size(values); ++i) {
    IndexKey k;
    idx_key_number(k, values[i]);
    int result = -1;
    uint32_t r = idx_seek(order, k.bytes, 8, &result);
    EXPECT_EQ(result, kIndexFound) << values[i];
    EXPECT_EQ(idx_key_number_value(idx_current_key(order)), values[i] == 0 ? 0.0 : values[i]);
    // The record is not compared with i + 1, because the seek for -0.0 stops on record 4, that of
    // 0, and not on its own record 5.
    EXPECT_NE(r, 0u);
  }
  // 0 and -0 are one key: both records under it, in record order.
  IndexKey zero;
  idx_key_number(zero, -0.0);
  EXPECT_EQ(idx_seek(order, zero.bytes, 8), 4u);
  EXPECT_EQ(idx_skip(order, 1), 5u);
}

}  // namespace
