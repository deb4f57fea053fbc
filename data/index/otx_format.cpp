// The OTX header, expression block and page fields.
#include "data/index/otx_format.h"

#include <cstring>
#include "data/index/index_errors.h"

// Translates between raw index file bytes and the fields the other code works with, all in memory
// the caller supplies. Block 0 is built by otx_block0_put and vetted by otx_block0_check, both
// through the same header pair, so the offsets agree. OtxPage edits a page in place, and
// otx_page_check vets one just read. The editing methods do not test for room, so a caller must
// know that the new count fits before it inserts or appends.
void otx_header_get(const uint8_t* b, OtxHeader& h) {
  h.signature = b[0];
  h.unique = b[1];
  h.pageCount = le_get32(b + 2);
  h.keysPerPage = le_get16(b + 6);
  h.keyLength = b[8];
  h.root = le_get32(b + 9);
}

void otx_header_put(uint8_t* b, const OtxHeader& h) {
  b[0] = h.signature;
  b[1] = h.unique;
  le_put32(b + 2, h.pageCount);
  le_put16(b + 6, h.keysPerPage);
  b[8] = h.keyLength;
  le_put32(b + 9, h.root);
}

bool otx_block0_put(uint8_t* block, const OtxHeader& header, const std::string& keyText,
                    const std::string& forText) {
  // Both NULs count, so the two texts may have 496 characters together. The refusal comes before
  // the block is touched.
  if (keyText.size() + 1 + forText.size() + 1 > kOtxTextsWritable) return false;
  // The zeros also supply both NULs, so the copies below move only the characters.
  std::memset(block, 0, kOtxBlock);
  otx_header_put(block, header);
  std::memcpy(block + kOtxTextsAt, keyText.data(), keyText.size());
  std::memcpy(block + kOtxTextsAt + keyText.size() + 1, forText.data(), forText.size());
  return true;
}

// Each pair maps both ways, so a second call undoes the first: 0x92 gives 0x9A, which gives 0x92.
uint8_t otx_updating_signature(uint8_t signature) {
  switch (signature) {
    case kOtxSignatureText: return kOtxUpdatingText;
    case kOtxSignatureNumber: return kOtxUpdatingNumber;
    case kOtxUpdatingText: return kOtxSignatureText;
    case kOtxUpdatingNumber: return kOtxSignatureNumber;
    default: return signature;
  }
}

int otx_block0_check(const uint8_t* block, int64_t fileSize, OtxHeader& h, std::string& keyText,
                     std::string& forText) {
  // The header is filled in even when the file is then refused; the texts are assigned only after
  // every check has passed.
  otx_header_get(block, h);
  switch (h.signature) {
    case kOtxSignatureText:
    case kOtxSignatureNumber: break;
    case kOtxSignatureOld:
    case kOtxUpdatingText:
    case kOtxUpdatingNumber: return kIdxErrOldFormat;
    default: return kIdxErrCorruptHeader;
  }
  if (h.keyLength < kOtxMinKeyLength || h.keyLength > kOtxMaxKeyLength) return kIdxErrCorruptHeader;
  // Key length 10 gives 1013 / 18 - 1 = 55.
  if (h.keysPerPage != otx_keys_per_page(h.keyLength)) return kIdxErrCorruptHeader;
  // Page numbers are 32-bit signed in the pages; the count must leave -1 free.
  if (h.pageCount == 0 || h.pageCount > 0x7FFFFFFFu || h.root >= h.pageCount) return kIdxErrCorruptHeader;
  if (fileSize < otx_page_offset(h.pageCount)) return kIdxErrCorruptHeader;
  const uint8_t* texts = block + kOtxTextsAt;
  const void* keyEnd = std::memchr(texts, 0, kOtxTextsRoom);
  if (!keyEnd) return kIdxErrCorruptHeader;
  size_t keyLen = static_cast<const uint8_t*>(keyEnd) - texts;
  if (keyLen == 0) return kIdxErrCorruptHeader;
  const uint8_t* forStart = texts + keyLen + 1;
  // A key NUL in the block's last byte leaves no room (1002 - 1001 - 1 = 0), and the search is
  // skipped.
  size_t forRoom = kOtxTextsRoom - keyLen - 1;
  const void* forEnd = forRoom ? std::memchr(forStart, 0, forRoom) : nullptr;
  if (!forEnd) return kIdxErrCorruptHeader;
  size_t forLen = static_cast<const uint8_t*>(forEnd) - forStart;
  keyText.assign(reinterpret_cast<const char*>(texts), keyLen);
  forText.assign(reinterpret_cast<const char*>(forStart), forLen);
  return 0;
}

// With 5 entries and i = 2, three entries and the last child field move up. The key is read after
// that move, so it must not point into the moved part.
void OtxPage::Insert(uint32_t i, int32_t child, int32_t record, const uint8_t* key) {
  uint32_t n = Count();
  uint8_t* at = At(i);
  // The entries from i on and the right-most child field.
  std::memmove(at + entry_, at, (n - i) * entry_ + 4);
  Put32(at, child);
  Put32(at + 4, record);
  std::memcpy(at + kOtxEntryFixed, key, keyLength_);
  SetCount(n + 1);
}

void OtxPage::Remove(uint32_t i) { RemoveRange(i, 1); }

// first + k must not exceed the count, or the unsigned length wraps.
void OtxPage::RemoveRange(uint32_t first, uint32_t k) {
  uint32_t n = Count();
  uint8_t* at = At(first);
  std::memmove(at, at + k * entry_, (n - first - k) * entry_ + 4);
  SetCount(n - k);
}

void OtxPage::Append(const OtxPage& from, uint32_t first, uint32_t k) {
  uint32_t n = Count();
  // Saved first, because the first copied entry overwrites this field.
  int32_t right = Child(n);
  std::memmove(At(n), from.At(first), k * entry_);
  SetCount(n + k);
  SetChild(n + k, right);
}

void OtxPage::AppendOne(int32_t child, int32_t record, const uint8_t* key) { Insert(Count(), child, record, key); }

void OtxPage::Clear() {
  std::memset(p_, 0, kOtxBlock);
  // A zero here would name page 0 and make the page an inner one.
  SetChild(0, kOtxNoChild);
}

int otx_page_check(const uint8_t* bytes, const OtxHeader& h) {
  OtxPage page(const_cast<uint8_t*>(bytes), h.keyLength);
  uint32_t n = page.Count();
  // Checked first, since the count bounds the loop below.
  if (n > h.keysPerPage) return kIdxErrRead;
  bool leaf = page.IsLeaf();
  for (uint32_t i = 0; i <= n; ++i) {
    int32_t c = page.Child(i);
    if (leaf ? c != kOtxNoChild : (c < 0 || uint32_t(c) >= h.pageCount)) return kIdxErrRead;
  }
  return 0;
}
