// QueryFields: parsing and decoding the form fields.
#include "web/query_fields.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "base/code_page.h"
#include "base/string.h"
#include "base/text.h"
#include "web/url_form.h"

namespace {

constexpr int kFirstSlots = 5;
// Names and values share blocks of this size; a text longer than a quarter
// of one has a block of its own.
constexpr size_t kTextBlock = 65536;

}  // namespace

int QueryFields::SetQuery(const char* query, int length, const char* method) {
  size_t n = query && length > 0 ? size_t(length) : 0;
  MemoryBlock copy(n + 1);
  if (n > 0) std::memcpy(copy.Data(), query, n);
  return SetQuery(std::move(copy), int(n), method);
}

int QueryFields::SetQuery(MemoryBlock query, int length, const char* method) {
  size_t n = 0;
  if (query.Data() && length > 0) {
    const void* nul = std::memchr(query.Data(), 0, size_t(length));
    n = nul ? size_t(static_cast<const char*>(nul) - query.Data()) : size_t(length);
  }
  // Fields kept from an earlier query still point into its text.
  if (count_ > 0 && buffer_.Data()) queries_.push_back(std::move(buffer_));
  buffer_ = query.Data() ? std::move(query) : MemoryBlock(1);
  buffer_.Data()[n] = 0;
  queryLength_ = n;
  const char* known = method ? method : "";
  return ascii_iequal(known, "POST") || ascii_iequal(known, "GET");
}

int QueryFields::Parse() {
  if (!buffer_.Data()) return 1;
  char* cursor = buffer_.Data();
  char* end = cursor + queryLength_;
  if (cursor == end) return 1;
  // Room at once for a field per pair, as the doubling would give it.
  size_t pairs = size_t(std::count(static_cast<const char*>(cursor), static_cast<const char*>(end), '&')) +
                 (end[-1] == '&' ? 0 : 1);
  size_t capacity = capacity_ == 0 ? size_t(kFirstSlots) : size_t(capacity_);
  while (capacity < size_t(count_) + pairs && capacity <= size_t(INT_MAX) / 2) capacity *= 2;
  while (cursor < end) {
    char* pairEnd = cursor;
    char* equals = nullptr;
    for (; pairEnd < end && *pairEnd != '&'; ++pairEnd)
      if (*pairEnd == '=' && !equals) equals = pairEnd;
    if (!equals) return 0;
    if (count_ == capacity_) Grow(int(capacity));
    AddField(cursor, equals, pairEnd);
    cursor = pairEnd < end ? pairEnd + 1 : end;
  }
  return 1;
}

void QueryFields::AddField(char* name, char* equals, char* pairEnd) {
  QueryField& field = NewSlot();
  // Browsers send UTF-8; the fields hold code page 860. Names are
  // upper-cased in ASCII only and never percent-decoded.
  size_t nameLength = size_t(equals - name);
  char* upper = InCodePage(name, nameLength);
  for (char* c = upper; *c; ++c)
    if (*c >= 'a' && *c <= 'z') *c = char(*c - 32);
  field.name = upper;
  char* value = equals + 1;
  field.value = InCodePage(value, url_form_decode(value, size_t(pairEnd - value)));
}

char* QueryFields::InCodePage(char* text, size_t n) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  while (i < n && bytes[i] < 0x80) ++i;
  if (i < n) {
    converted_.clear();
    utf8_to_cp860(text, n, converted_);
    if (converted_.size() > n) return Keep(converted_.data(), converted_.size());
    n = converted_.size();
    std::memcpy(text, converted_.data(), n);
  }
  text[n] = 0;
  return text;
}

void QueryFields::Grow(int capacity) {
  if (capacity <= capacity_) return;
  MemoryBlock grown(size_t(capacity) * sizeof(QueryField));
  if (count_ > 0) std::memcpy(grown.Data(), fields_.Data(), size_t(count_) * sizeof(QueryField));
  fields_ = std::move(grown);
  capacity_ = capacity;
}

// The array doubles when it is full, so a body of many fields is stored in
// time linear in its size.
QueryField& QueryFields::NewSlot() {
  if (count_ == capacity_) Grow(capacity_ == 0 ? kFirstSlots : capacity_ * 2);
  QueryField& field = reinterpret_cast<QueryField*>(fields_.Data())[count_++];
  field = QueryField{"", ""};
  return field;
}

char* QueryFields::Keep(const char* bytes, size_t n) {
  // Every empty text is one NUL.
  static char empty[1];
  if (n == 0) return empty;
  char* text;
  if (n + 1 > kTextBlock / 4) {
    texts_.emplace_back(new char[n + 1]);
    text = texts_.back().get();
  } else {
    if (blockLeft_ < n + 1) {
      texts_.emplace_back(new char[kTextBlock]);
      block_ = texts_.back().get();
      blockLeft_ = kTextBlock;
    }
    text = block_;
    block_ += n + 1;
    blockLeft_ -= n + 1;
  }
  std::memcpy(text, bytes, n);
  text[n] = 0;
  return text;
}
