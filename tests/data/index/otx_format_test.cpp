// The OTX header and page checks, and the key bytes of texts, dates and numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "index_fixture.h"

namespace {

using namespace index_test;

// Tests on this fixture go through real files: the Python tool writes or damages one, and the
// engine must read it or raise the listed error. The plain TEST cases further down need no file
// and check header bytes, key bytes and page edits in memory.
class OtxFileTest : public IndexTest {};

// Each damage the Python tool can do, and the error opening or walking the
// file must give: never a crash, an overrun or a hang.
struct DamageCase {
  // Serves as the tool's damage argument, the file's name and the trace label, so it must be a
  // word the tool knows.
  const char* kind;
  int code;
};

// These are found by idx_read_header before any page is walked. The old and the updating signature
// give 84, the rest 36.
const DamageCase kHeaderDamages[] = {
    {"truncated-header", 36},  {"short-of-pages", 36},     {"texts-without-nul", 36},
    {"for-without-nul", 36},   {"empty-key-text", 36},     {"signature-unknown", 36},
    {"signature-old", 84},     {"signature-updating", 84}, {"key-length-1", 36},
    {"key-length-201", 36},    {"keys-per-page-wrong", 36}, {"root-past-end", 36},
    {"truncated-page", 36},
};

// The header stays acceptable here, so opening succeeds and the error comes only from the walk.
const DamageCase kPageDamages[] = {
    {"count-above-k", 59},
    {"child-out-of-range", 59},
    {"child-loop", 59},
    {"leaf-child", 59},
};

// Zero padding makes byte order equal number order up to 99999; i = 12 gives K00012 and record 13.
// A length below 6 would cut digits off and produce equal keys.
std::vector<Entry> numbered_keys(int n, uint32_t length) {
  std::vector<Entry> out;
  for (int i = 0; i < n; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "K%05d", i);
    out.emplace_back(padded(text, length), uint32_t(i + 1));
  }
  return out;
}

TEST_F(OtxFileTest, DamagedHeadersAreRefusedAtOpen) {
  for (const DamageCase& c : kHeaderDamages) {
    SCOPED_TRACE(c.kind);
    std::string path = dir_.file(std::string(c.kind) + ".otx");
    // Keys of 10 bytes allow 1013 / 18 - 1 = 55 entries a page, so 400 entries need a tree with
    // inner pages.
    write_index(path, "\"key_length\":10,\"shape\":\"full\"", numbered_keys(400, 10));
    damage_index(path, c.kind);
    // Built by hand rather than through open(), where the fault would leave the helper before it
    // could be examined. The order never enters `orders_`, so its handle is closed here too.
    IndexOrder order;
    order.orderName = "DAMAGED";
    order.handle = fh_open_plain(path.c_str(), "rw");
    ASSERT_GT(order.handle, 0);
    RaisedFault f = fault_of([&] { idx_read_header(order); });
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(f.operand, "DAMAGED");
    fh_close(order.handle);
  }
}

TEST_F(OtxFileTest, DamagedPagesAreRefusedWhenReached) {
  for (const DamageCase& c : kPageDamages) {
    SCOPED_TRACE(c.kind);
    std::string path = dir_.file(std::string(c.kind) + ".otx");
    write_index(path, "\"key_length\":10,\"shape\":\"full\"", numbered_keys(400, 10));
    damage_index(path, c.kind);
    IndexOrder& order = open(path);
    // The loop has no body because each skip does the work. A walk that reached the end without a
    // fault would yield 0 and fail the comparison.
    EXPECT_EQ(fault_code([&] {
                idx_top(order);
                while (idx_skip(order, 1)) {
                }
              }),
              c.code);
    close(order);
  }
}

TEST_F(OtxFileTest, TextsUpToTheBlockEndAreRead) {
  // Key and FOR texts of 1000 bytes with their NULs: past the 498 a file we
  // write may hold, within the block a file may carry.
  std::string path = dir_.file("long_texts.otx");
  // Different fill letters make a split at the wrong place between the two texts visible.
  std::string key(600, 'K'), cond(398, 'F');
  write_index(path, "\"key_length\":4,\"key\":\"" + key + "\",\"for\":\"" + cond + "\"", {{"AAAA", 1}});
  IndexOrder& order = open(path);
  EXPECT_EQ(order.keyText, key);
  EXPECT_EQ(order.forText, cond);
}

TEST_F(OtxFileTest, TextsTooLongForANewFileAreRefused) {
  IndexOrder order;
  order.orderName = "LONG";
  order.handle = fh_open_plain(dir_.file("long.otx").c_str(), "c");
  // No header is read for a new file, so the key length and the matching page capacity must be set
  // before writing.
  order.header.keyLength = 10;
  order.header.keysPerPage = otx_keys_per_page(10);
  order.keyText = std::string(300, 'K');
  // 300 + 197 characters and two NULs make 499, one over the 498 allowed; dropping one F reaches
  // the limit exactly.
  order.forText = std::string(197, 'F');
  EXPECT_EQ(fault_code([&] { idx_write_new_file(order); }), 36);
  order.forText.pop_back();
  // The same order and handle are used again, so the refusal must not have spoiled either.
  EXPECT_EQ(fault_code([&] { idx_write_new_file(order); }), 0);
  fh_close(order.handle);
  IndexOrder& reread = open(dir_.file("long.otx"));
  EXPECT_EQ(reread.keyText.size(), 300u);
  EXPECT_EQ(reread.forText.size(), 196u);
  // Even an index without entries has one page, its empty root.
  EXPECT_EQ(reread.header.pageCount, 1u);
  Verdict v = verify_index(dir_.file("long.otx"), {});
  EXPECT_TRUE(v.ok) << v.report;
}

// An entry takes the key plus 8 bytes for child and record, and one slot is set aside because the
// last child sits after the last entry. For length 20: 1013 / 28 = 36, less 1 is 35.
TEST(OtxHeader, KeysPerPageFollowTheKeyLength) {
  EXPECT_EQ(otx_keys_per_page(2), 100);
  EXPECT_EQ(otx_keys_per_page(20), 35);
  EXPECT_EQ(otx_keys_per_page(200), 3);
  EXPECT_EQ(otx_keys_per_page(8), 62);
}

TEST(OtxHeader, FieldsRoundTripLittleEndian) {
  OtxHeader h;
  h.signature = kOtxSignatureNumber;
  h.unique = 1;
  // Every byte of the wide fields differs, so a swapped or misplaced byte cannot go unnoticed.
  h.pageCount = 0x01020304;
  h.keysPerPage = 0x0506;
  h.keyLength = 8;
  h.root = 0x0A0B0C0D;
  uint8_t b[kOtxHeaderBytes];
  otx_header_put(b, h);
  const uint8_t want[kOtxHeaderBytes] = {0x93, 1, 4, 3, 2, 1, 6, 5, 8, 0x0D, 0x0C, 0x0B, 0x0A};
  EXPECT_EQ(0, std::memcmp(b, want, sizeof want));
  OtxHeader back;
  otx_header_get(b, back);
  EXPECT_EQ(back.pageCount, h.pageCount);
  EXPECT_EQ(back.root, h.root);
  EXPECT_EQ(back.keysPerPage, h.keysPerPage);
}

TEST(IndexKeys, NumbersOrderAsTheirValues) {
  // Listed in ascending order, which the sorted check below relies on; the infinities and tiny
  // values of both signs cover the ends and the surroundings of zero.
  const double values[] = {-std::numeric_limits<double>::infinity(), -1e300, -2.5, -1, -0.5, -1e-300, 0, 1e-300,
                           0.5, 1, 1.5, 2, 1e300, std::numeric_limits<double>::infinity()};
  std::vector<std::string> keys;
  for (double v : values) {
    IndexKey k;
    idx_key_number(k, v);
    EXPECT_EQ(k.length, 8u);
    EXPECT_EQ(idx_key_number_value(k.bytes), v);
    keys.push_back(key_string(k));
  }
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  // is_sorted accepts equal neighbours, so this separately shows that no two values share a key.
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

// The two zeros compare equal as numbers but differ in their sign bit; without a common key a
// search for one would miss the other.
TEST(IndexKeys, MinusZeroIsZero) {
  IndexKey zero, minus;
  idx_key_number(zero, 0.0);
  idx_key_number(minus, -0.0);
  EXPECT_EQ(key_string(zero), key_string(minus));
  // The bytes of 0: the sign bit set over zero bits, most significant first.
  EXPECT_EQ(key_string(zero), std::string("\x80\0\0\0\0\0\0\0", 8));
  IndexKey one;
  idx_key_number(one, 1.0);
  // 1.0 is 3F F0 followed by zeros, and setting the sign bit gives BF F0. The length 8 is passed
  // because the literal contains NULs.
  EXPECT_EQ(key_string(one), std::string("\xBF\xF0\0\0\0\0\0\0", 8));
  IndexKey minusOne;
  idx_key_number(minusOne, -1.0);
  // Negative values have all bits inverted: BF F0 00 ... becomes 40 0F FF ..., so larger
  // magnitudes sort lower and all negatives stay below zero's 80.
  EXPECT_EQ(key_string(minusOne), std::string("\x40\x0F\xFF\xFF\xFF\xFF\xFF\xFF", 8));
}

TEST(IndexKeys, TextsArePaddedOrCutAndDatesKeepTheirDigits) {
  EXPECT_EQ(key_string(text_key("AB", 5)), "AB   ");
  EXPECT_EQ(key_string(text_key("ABCDEFG", 5)), "ABCDE");
  EXPECT_EQ(key_string(text_key("", 3)), "   ");
  IndexKey date;
  idx_key_date(date, reinterpret_cast<const uint8_t*>("20240229"));
  EXPECT_EQ(key_string(date), "20240229");
  EXPECT_EQ(date.kind, IndexKeyKind::kDate);
  IndexKey empty;
  // An empty date is eight blanks, and a blank (0x20) is below any digit, so empty dates come
  // first.
  idx_key_date(empty, reinterpret_cast<const uint8_t*>("        "));
  EXPECT_LT(key_string(empty), key_string(date));
}

TEST(IndexKeys, EachKindBelongsUnderItsSignature) {
  // Dates share the text signature because their keys are plain digit characters that order as
  // text.
  EXPECT_TRUE(idx_signature_fits(kOtxSignatureText, IndexKeyKind::kText));
  EXPECT_TRUE(idx_signature_fits(kOtxSignatureText, IndexKeyKind::kDate));
  EXPECT_TRUE(idx_signature_fits(kOtxSignatureNumber, IndexKeyKind::kNumber));
  // A file of the older number keys: its order is not the values' order.
  EXPECT_FALSE(idx_signature_fits(kOtxSignatureText, IndexKeyKind::kNumber));
  EXPECT_FALSE(idx_signature_fits(kOtxSignatureNumber, IndexKeyKind::kText));
}

TEST(OtxPageFields, InsertAndRemoveKeepTheRightMostChild) {
  uint8_t bytes[kOtxBlock] = {};
  OtxPage p(bytes, 2);
  p.Clear();
  p.SetChild(0, 7);  // an inner page of 0 entries
  EXPECT_FALSE(p.IsLeaf());
  // The new entry brings its own left child, and the old child 7 moves up behind it: children are
  // 3, 7 now and 2, 3, 7 after the next insert.
  p.Insert(0, 3, 30, reinterpret_cast<const uint8_t*>("BB"));
  p.Insert(0, 2, 20, reinterpret_cast<const uint8_t*>("AA"));
  EXPECT_EQ(p.Count(), 2u);
  EXPECT_EQ(p.Child(0), 2);
  EXPECT_EQ(p.Child(1), 3);
  EXPECT_EQ(p.Child(2), 7);
  EXPECT_EQ(p.Record(1), 30);
  // Removing an entry takes its left child along, so 2 goes with AA while 3 and the right-most 7
  // move down.
  p.Remove(0);
  EXPECT_EQ(p.Count(), 1u);
  EXPECT_EQ(p.Child(0), 3);
  EXPECT_EQ(p.Child(1), 7);
  EXPECT_EQ(0, std::memcmp(p.Key(0), "BB", 2));
}

}  // namespace
