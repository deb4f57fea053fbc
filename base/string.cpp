// String: counted single-byte text on the heap.
#include "base/string.h"

#include <climits>
#include <cstring>
#include <new>
#include <string_view>

namespace {

char empty_nul = 0;

// Characters a block is made to hold for a text of n characters.
int capacity_for(int n) {
  // A length equal to a step goes to the next one: 63 gives 64, but 64 gives 128. From 512 up the
  // fit is exact, so each further append past the capacity allocates and copies again.
  if (n < 64) return 64;
  if (n < 128) return 128;
  if (n < 256) return 256;
  if (n < 512) return 512;
  return n;
}

// Null counts as length 0. The limit of INT_MAX - 1 keeps the length plus its NUL within an int.
int text_length(const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  if (n > static_cast<size_t>(INT_MAX - 1)) throw std::bad_alloc();
  return static_cast<int>(n);
}

}  // namespace

// Not const only because blocks are reached through a non-const pointer;
// every writer checks Shared() first.
String::Block String::empty_ = {0, 0, &empty_nul};

// Header and characters are one allocation, so a single delete frees both. The length is already n
// and the NUL is set, but the n characters are uninitialised until the caller fills them.
String::Block* String::Alloc(int n) {
  int cap = capacity_for(n);
  void* raw = ::operator new(sizeof(Block) + static_cast<size_t>(cap) + 1);
  Block* b = static_cast<Block*>(raw);
  b->length = n;
  b->capacity = cap;
  b->characters = reinterpret_cast<char*>(b + 1);
  b->characters[n] = 0;
  return b;
}

// The test is by address, not by length: a String can be empty and still own a block. The shared
// block's capacity of 0 sends every write of one or more characters to Alloc first.
bool String::Shared() const { return block_ == &empty_; }

// Leaves the String valid and empty, so an Alloc that throws afterwards does no harm.
void String::Release() {
  if (!Shared()) ::operator delete(block_);
  block_ = &empty_;
}

String::String() : block_(&empty_) {}

String::String(const String& other) : block_(Alloc(other.Length())) {
  std::memcpy(block_->characters, other.Text(), static_cast<size_t>(other.Length()));
}

String::String(String&& other) noexcept : block_(other.block_) { other.block_ = &empty_; }

// A count of zero or less never reads bytes, and still gives the String a block of its own with
// length 0.
String::String(const char* bytes, int count) : block_(Alloc(count < 0 ? 0 : count)) {
  if (count > 0) std::memcpy(block_->characters, bytes, static_cast<size_t>(count));
}

String::String(const char* text) : block_(&empty_) {
  if (!text) return;
  int n = text_length(text);
  block_ = Alloc(n);
  std::memcpy(block_->characters, text, static_cast<size_t>(n));
}

String::~String() { Release(); }

String& String::operator=(String&& other) noexcept {
  // Without this test a self-move would free the text and leave the String empty.
  if (this != &other) {
    Release();
    block_ = other.block_;
    other.block_ = &empty_;
  }
  return *this;
}

char String::CharAt(int index) const {
  return index >= 0 && index < Length() ? block_->characters[index] : 0;
}

void String::SetCharAt(int index, char c) {
  if (index >= 0 && index < Length()) block_->characters[index] = c;
}

void String::Clear() { Release(); }

String& String::Assign(const char* text) {
  int n = text_length(text);
  if (n == 0) {
    Release();
    return *this;
  }
  // The shared block has capacity 0, so it takes this branch too and is never written.
  if (Capacity() < n) {
    // The text may lie inside the old block: copy before releasing it.
    Block* b = Alloc(n);
    std::memcpy(b->characters, text, static_cast<size_t>(n));
    Release();
    block_ = b;
    return *this;
  }
  // memmove, because the text may be a tail of this same block.
  std::memmove(block_->characters, text, static_cast<size_t>(n));
  block_->length = n;
  block_->characters[n] = 0;
  return *this;
}

String& String::Assign(const String& other) {
  if (this == &other) return *this;
  int n = other.Length();
  if (n == 0) {
    Release();
    return *this;
  }
  if (Capacity() < n) {
    // Another String never shares an owned block, so the old one can go before the copy is made.
    Release();
    block_ = Alloc(n);
  }
  std::memcpy(block_->characters, other.Text(), static_cast<size_t>(n));
  block_->length = n;
  block_->characters[n] = 0;
  return *this;
}

String& String::Append(const char* bytes, int count) {
  if (count <= 0) return *this;
  int len = Length();
  // Subtracting from the limit avoids the overflow that len + count could produce.
  if (count > INT_MAX - 1 - len) throw std::bad_alloc();
  if (len + count > Capacity()) {
    // The old block is released only after the copy: the bytes may lie in it.
    Block* b = Alloc(len + count);
    std::memcpy(b->characters, Text(), static_cast<size_t>(len));
    std::memcpy(b->characters + len, bytes, static_cast<size_t>(count));
    Release();
    block_ = b;
    return *this;
  }
  // Appending a String to itself works: the bytes are copied to the end before the NUL and length
  // change.
  std::memmove(block_->characters + len, bytes, static_cast<size_t>(count));
  block_->length = len + count;
  block_->characters[len + count] = 0;
  return *this;
}

String& String::Append(const char* text) { return Append(text, text_length(text)); }

String& String::Append(char c) { return Append(&c, 1); }

String& String::Append(const String& other) { return Append(other.Text(), other.Length()); }

char* String::Reserve(int n) {
  // Reserve(0) on a String without a block returns the shared characters, which must not be
  // written.
  if (Capacity() >= n) return block_->characters;
  if (Shared()) {
    block_ = Alloc(n);
    block_->length = 0;
    block_->characters[0] = 0;
    return block_->characters;
  }
  int len = Length();
  Block* b = Alloc(n > len ? n : len);
  // The NUL is copied along because Alloc put its own at n, not at the kept length.
  std::memcpy(b->characters, Text(), static_cast<size_t>(len) + 1);
  b->length = len;
  Release();
  block_ = b;
  return block_->characters;
}

int String::Commit(int n) {
  // Nothing was reserved, so there is nothing to commit and the shared block stays untouched.
  if (Shared()) return 0;
  int cap = Capacity();
  if (n < 0) {
    // The search covers the whole capacity, which may exceed what was reserved: Reserve(100) gives
    // 128. Without a NUL the length becomes the capacity, and the block's extra byte takes the
    // terminator.
    const void* nul = std::memchr(block_->characters, 0, static_cast<size_t>(cap));
    n = nul ? static_cast<int>(static_cast<const char*>(nul) - block_->characters) : cap;
  }
  if (n > cap) n = cap;
  block_->length = n;
  block_->characters[n] = 0;
  return n;
}

char* String::SetLength(int n) {
  if (n < 0) n = 0;
  char* p = Reserve(n);
  // Still shared only when n is 0, where the length and NUL are already right.
  if (!Shared()) {
    block_->length = n;
    block_->characters[n] = 0;
  }
  return p;
}

void String::Shrink() {
  // Also returns for the shared block, where both are 0. A text of 100 characters in a block of
  // 600 moves to one of 128.
  if (Length() == Capacity()) return;
  int len = Length();
  Block* b = Alloc(len);
  std::memcpy(b->characters, Text(), static_cast<size_t>(len));
  Release();
  block_ = b;
}

String String::Mid(int start, int count) const {
  if (start < 0) start = 0;
  if (count < 0) count = 0;
  int len = Length();
  if (start > len) {
    start = len;
    count = 0;
  }
  // Start is within the text by now, so the subtraction cannot go negative: with length 5, start 3
  // and count 10, 2 characters remain.
  if (count > len - start) count = len - start;
  return String(Text() + start, count);
}

String String::Left(int count) const {
  if (count < 0) count = 0;
  if (count >= Length()) return String(*this);
  return String(Text(), count);
}

String String::Right(int count) const {
  if (count < 0) count = 0;
  if (count >= Length()) return String(*this);
  return String(Text() + Length() - count, count);
}

void String::TrimRight() {
  int n = Length();
  while (n > 0 && block_->characters[n - 1] == ' ') --n;
  // The shared block always leaves here, before the writes below.
  if (n == Length()) return;
  block_->length = n;
  block_->characters[n] = 0;
}

void String::ToUpper() {
  for (int i = 0; i < Length(); ++i) {
    char& c = block_->characters[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
}

void String::ToLower() {
  for (int i = 0; i < Length(); ++i) {
    char& c = block_->characters[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
}

int String::Find(char c, int start) const {
  if (start < 0) start = 0;
  // A start equal to the length is allowed and searches zero bytes.
  if (start > Length()) return -1;
  const void* hit = std::memchr(Text() + start, c, static_cast<size_t>(Length() - start));
  return hit ? static_cast<int>(static_cast<const char*>(hit) - Text()) : -1;
}

int String::Find(const char* text, int start) const {
  if (!text) return -1;
  if (start < 0) start = 0;
  if (start > Length()) return -1;
  std::string_view hay(Text(), static_cast<size_t>(Length()));
  // An empty text is found at start itself, even at the very end. The view carries the length, so
  // the search goes on past NULs inside this String.
  size_t at = hay.find(text, static_cast<size_t>(start));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

namespace {

String concat(const char* a, int na, const char* b, int nb) {
  String r;
  // Same limit as Append, tested before the sum is formed.
  if (nb > INT_MAX - 1 - na) throw std::bad_alloc();
  // One allocation for both parts. When both are empty this is the shared block, and the zero
  // counts below keep it unwritten.
  char* p = r.SetLength(na + nb);
  if (na) std::memcpy(p, a, static_cast<size_t>(na));
  if (nb) std::memcpy(p + na, b, static_cast<size_t>(nb));
  return r;
}

}  // namespace

String operator+(const String& a, const String& b) {
  return concat(a.Text(), a.Length(), b.Text(), b.Length());
}

String operator+(const String& a, const char* b) {
  // A null text joins as an empty one.
  return concat(a.Text(), a.Length(), b ? b : "", b ? text_length(b) : 0);
}

String operator+(const char* a, const String& b) {
  return concat(a ? a : "", a ? text_length(a) : 0, b.Text(), b.Length());
}
