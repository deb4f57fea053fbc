// The OTX index file byte by byte: the header, the expression block and the
// pages, read and written field by field in little-endian order.
//
// A file is a row of 1024-byte blocks. Block 0 holds the 13-byte header, nine
// zero bytes and the expression block (the key text and the FOR text, each
// ended by a NUL); block 1 + n holds page n. A page is an entry count, a
// dirty byte and the entries {child page, record number, key bytes}, the
// child field after the last entry leading to the keys after it. Leaves have
// every child -1.
//
// The signature byte tells what the keys are: 0x92 text and date keys, 0x93
// numbers in the order-preserving encoding of index_key.h. While an update is
// being written the signature is 0x9A or 0x9B instead, so a file whose writer
// died midway is known and refused ("Rebuild it") until it is built again;
// 0x90 is an older format, refused the same way.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "compiler/core/le_bytes.h"
#include "data/index/index_errors.h"

inline constexpr uint32_t kOtxBlock = 1024;
inline constexpr uint32_t kOtxHeaderBytes = 13;
inline constexpr uint32_t kOtxTextsAt = 22;
// The texts with their NULs must lie inside the rest of block 0 ...
inline constexpr uint32_t kOtxTextsRoom = kOtxBlock - kOtxTextsAt;
// ... and a file we write holds at most this many bytes of them.
inline constexpr uint32_t kOtxTextsWritable = 498;

inline constexpr uint8_t kOtxSignatureOld = 0x90;
inline constexpr uint8_t kOtxSignatureText = 0x92;
inline constexpr uint8_t kOtxSignatureNumber = 0x93;
inline constexpr uint8_t kOtxUpdatingText = 0x9A;
inline constexpr uint8_t kOtxUpdatingNumber = 0x9B;

inline constexpr int kOtxMinKeyLength = 2;
inline constexpr int kOtxMaxKeyLength = 200;

// Page layout.
inline constexpr uint32_t kOtxEntriesAt = 3;
inline constexpr uint32_t kOtxEntryFixed = 8;  // child and record number
inline constexpr int32_t kOtxNoChild = -1;

struct OtxHeader {
  uint8_t signature = kOtxSignatureText;
  uint8_t unique = 0;
  uint32_t pageCount = 1;
  uint16_t keysPerPage = 0;
  uint8_t keyLength = 0;
  uint32_t root = 0;
};

// Keys per page for a key length: 1013 / (length + 8) - 1.
inline uint16_t otx_keys_per_page(uint32_t keyLength) {
  return uint16_t(1013 / (keyLength + kOtxEntryFixed) - 1);
}

inline int64_t otx_page_offset(int64_t page) { return int64_t(kOtxBlock) + int64_t(kOtxBlock) * page; }

// The 13 header bytes.
void otx_header_get(const uint8_t* bytes, OtxHeader& header);
void otx_header_put(uint8_t* bytes, const OtxHeader& header);

// Block 0 of a new file: the header, nine zeros, the texts and zeros. False
// when the texts with their NULs take more than kOtxTextsWritable bytes.
bool otx_block0_put(uint8_t* block, const OtxHeader& header, const std::string& keyText,
                    const std::string& forText);

// The checks of an opened file, over its whole block 0 and its size: 0 when
// sound; 84 for the older or a half-written file (signature 0x90, 0x9A,
// 0x9B); 36 for any other fault: another signature, a key length outside
// 2-200, keys per page not matching it, no pages, a root outside them, a file
// shorter than its pages, a text without its NUL in the block, an empty key
// text. The texts come back when sound.
int otx_block0_check(const uint8_t* block, int64_t fileSize, OtxHeader& header,
                     std::string& keyText, std::string& forText);

// The signature's form while an update is being written, and back.
uint8_t otx_updating_signature(uint8_t signature);

// One page's bytes, read and changed in place. `entry` is the entry size
// (key length + 8); index `count` of the child fields is the right-most child.
class OtxPage {
 public:
  OtxPage(uint8_t* bytes, uint32_t keyLength)
      : p_(bytes), keyLength_(keyLength), entry_(keyLength + kOtxEntryFixed) {}

  uint32_t Count() const { return le_get16(p_); }
  void SetCount(uint32_t n) { le_put16(p_, uint16_t(n)); }
  bool Dirty() const { return p_[2] != 0; }
  void SetDirty(bool dirty) { p_[2] = dirty ? 1 : 0; }
  bool IsLeaf() const { return Child(0) == kOtxNoChild; }

  int32_t Child(uint32_t i) const { return Get32(At(i)); }
  void SetChild(uint32_t i, int32_t page) { Put32(At(i), page); }
  int32_t Record(uint32_t i) const { return Get32(At(i) + 4); }
  void SetRecord(uint32_t i, int32_t record) { Put32(At(i) + 4, record); }
  const uint8_t* Key(uint32_t i) const { return At(i) + kOtxEntryFixed; }
  uint8_t* Key(uint32_t i) { return At(i) + kOtxEntryFixed; }

  // Entry i moves up one place with everything after it (the right-most
  // child too), and {child, record, key} takes its place; the count grows.
  void Insert(uint32_t i, int32_t child, int32_t record, const uint8_t* key);
  // Entry i goes, everything after it moving down; the count drops. Its
  // child goes with it: the child field after it stays.
  void Remove(uint32_t i);
  // Entries first .. first + n - 1 go.
  void RemoveRange(uint32_t first, uint32_t n);
  // Appends entries first .. first + n - 1 of `from` (children with them)
  // after the last entry; the right-most child moves behind them.
  void Append(const OtxPage& from, uint32_t first, uint32_t n);
  // Appends one entry, the right-most child moving behind it.
  void AppendOne(int32_t child, int32_t record, const uint8_t* key);
  // Makes the page an empty leaf.
  void Clear();

  uint32_t EntrySize() const { return entry_; }
  uint32_t KeyLength() const { return keyLength_; }
  uint8_t* Bytes() { return p_; }
  const uint8_t* Bytes() const { return p_; }

 private:
  uint8_t* At(uint32_t i) const { return p_ + kOtxEntriesAt + i * entry_; }
  static int32_t Get32(const uint8_t* q) { return int32_t(le_get32(q)); }
  static void Put32(uint8_t* q, int32_t v) { le_put32(q, uint32_t(v)); }

  uint8_t* p_;
  uint32_t keyLength_;
  uint32_t entry_;
};

// The check of a page read from a file whose header is `header`: 0, or 59
// when it holds more than keys-per-page entries, when a leaf (first child -1)
// has another child than -1, or when an inner page has a child outside the
// header's pages.
int otx_page_check(const uint8_t* page, const OtxHeader& header);
