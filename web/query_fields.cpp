// QueryFields: parsing and decoding the form fields.
#include "web/query_fields.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "base/code_page.h"
#include "base/string.h"
#include "web/url_form.h"

namespace {

constexpr int kFirstSlots = 5;
// Names and values share blocks of this size; a text longer than a quarter
// of one has a block of its own.
constexpr size_t kTextBlock = 65536;

}  // namespace

int QueryFields::SetQuery(const char* query, int length, const char* method) {
  if (!method) method = "";
  size_t n = 0;
  if (query && length > 0) {
    const void* nul = std::memchr(query, 0, size_t(length));
    n = nul ? size_t(static_cast<const char*>(nul) - query) : size_t(length);
  }
  buffer_.clear();
  buffer_.reserve(std::strlen(method) + n + 2);
  buffer_.append(method);
  buffer_.push_back(0);
  methodSize_ = buffer_.size();
  buffer_.append(query ? query : "", n);
  buffer_.push_back(0);
  String known(method);
  known.ToUpper();
  return std::strcmp(known.Text(), "POST") == 0 || std::strcmp(known.Text(), "GET") == 0;
}

int QueryFields::Parse() {
  if (buffer_.empty()) return 1;
  const char* cursor = buffer_.data() + methodSize_;
  const char* end = buffer_.data() + buffer_.size() - 1;
  while (cursor < end) {
    const char* amp = static_cast<const char*>(std::memchr(cursor, '&', size_t(end - cursor)));
    const char* pairEnd = amp ? amp : end;
    const char* equals = static_cast<const char*>(std::memchr(cursor, '=', size_t(pairEnd - cursor)));
    if (!equals) return 0;
    AddField(cursor, size_t(equals - cursor), equals + 1, size_t(pairEnd - equals - 1));
    cursor = amp ? amp + 1 : end;
  }
  return 1;
}

void QueryFields::AddField(const char* name, size_t nameLength, const char* value, size_t valueLength) {
  QueryField& field = NewSlot();
  // Browsers send UTF-8; the fields hold code page 860. Names are
  // upper-cased in ASCII only and never percent-decoded.
  std::string text;
  utf8_to_cp860(name, nameLength, text);
  char* upper = Keep(text.data(), text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (upper[i] >= 'a' && upper[i] <= 'z') upper[i] = char(upper[i] - 32);
  field.name = upper;
  std::string decoded(value, valueLength);
  decoded.resize(url_form_decode(decoded.data(), valueLength));
  text.clear();
  utf8_to_cp860(decoded.data(), decoded.size(), text);
  field.value = Keep(text.data(), text.size());
}

// The array doubles when it is full, so a body of many fields is stored in
// time linear in its size.
QueryField& QueryFields::NewSlot() {
  if (count_ == capacity_) {
    int grownCapacity = capacity_ == 0 ? kFirstSlots : capacity_ * 2;
    void* grown = std::realloc(fields_.get(), size_t(grownCapacity) * sizeof(QueryField));
    if (!grown) throw std::bad_alloc();
    fields_.release();
    fields_.reset(static_cast<QueryField*>(grown));
    capacity_ = grownCapacity;
  }
  QueryField& field = fields_.get()[count_++];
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
