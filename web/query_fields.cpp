// QueryFields: parsing and decoding the form fields.
#include "web/query_fields.h"

#include <cstring>
#include <utility>

#include "base/code_page.h"
#include "base/string.h"
#include "web/url_form.h"

namespace {

constexpr int kGrowStep = 5;

std::unique_ptr<char[]> copy_text(const char* bytes, size_t n) {
  std::unique_ptr<char[]> text(new char[n + 1]);
  std::memcpy(text.get(), bytes, n);
  text[n] = 0;
  return text;
}

}  // namespace

int QueryFields::SetQuery(const char* query, int length, const char* method) {
  if (!method) method = "";
  size_t n = 0;
  if (query && length > 0) {
    const void* nul = std::memchr(query, 0, size_t(length));
    n = nul ? size_t(static_cast<const char*>(nul) - query) : size_t(length);
  }
  buffer_.assign(method);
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
  String upper(text.data(), int(text.size()));
  upper.ToUpper();
  field.name = Keep(copy_text(upper.Text(), text.size()));
  std::unique_ptr<char[]> decoded = copy_text(value, valueLength);
  size_t n = url_form_decode(decoded.get(), valueLength);
  text.clear();
  utf8_to_cp860(decoded.get(), n, text);
  field.value = Keep(copy_text(text.data(), text.size()));
}

QueryField& QueryFields::NewSlot() {
  if (count_ == capacity_) {
    std::unique_ptr<QueryField[]> grown(new QueryField[size_t(capacity_ + kGrowStep)]);
    for (int i = 0; i < count_; ++i) grown[size_t(i)] = fields_[size_t(i)];
    fields_ = std::move(grown);
    capacity_ += kGrowStep;
  }
  QueryField& field = fields_[size_t(count_++)];
  field = QueryField{"", ""};
  return field;
}

const char* QueryFields::Keep(std::unique_ptr<char[]> text) {
  texts_.push_back(std::move(text));
  return texts_.back().get();
}
