// CfgFile: parse, entry rules, getters and saving of the configuration file.
#include "base/cfg_file.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "base/file.h"
#include "base/text.h"

namespace {

// File mode words: read, shared for reading and writing, must exist; and
// write, no sharing, create or truncate.
constexpr unsigned kModeLoad = 64;
constexpr unsigned kModeSave = 4097;

bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// atoi's reading, without the C library's locale: white space, an optional
// sign, digits up to the first non-digit. Out-of-range values stop at the
// int limits.
int parse_int(const char* s) {
  while (is_white(*s)) ++s;
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  long long v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (*s - '0');
  }
  if (negative) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// The lines of a text: its line feeds and one.
int line_count(const char* text, int n) {
  int lines = 1;
  for (const char* end = text + n; (text = static_cast<const char*>(std::memchr(text, '\n', size_t(end - text))));
       ++text)
    ++lines;
  return lines;
}

}  // namespace

CfgFile::~CfgFile() { Save(); }

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// FNV-1a of the upper-cased bytes.
uint32_t key_hash(const char* key, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(upper(key[i]))) * 16777619u;
  return h;
}

// n upper-cased bytes with the blanks at their end removed, in place; the
// new length.
size_t upper_trimmed(char* key, size_t n) {
  for (size_t i = 0; i < n; ++i) key[i] = upper(key[i]);
  while (n > 0 && key[n - 1] == ' ') --n;
  return n;
}

// The size of an index for `keys` keys: a power of two, at most three
// quarters full.
size_t index_size(size_t keys) {
  size_t size = 8;
  while (size * 3 < keys * 4) size *= 2;
  return size;
}

// The lines whose entries and index the loaded text's block has room for.
constexpr size_t kLinesInPlace = 8;

size_t trimmed(const char* text, size_t n) {
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

}  // namespace

int CfgFile::Load(const char* fileName, String& errorText) {
  Clear();
  fileName_.Assign(fileName);

  File file;
  int64_t size = -1;
  if (!file.Open(fileName, kModeLoad, &size)) {
    errorText.Assign("Open Error");
    return 0;
  }
  if (size < 0 || size > INT_MAX - 1) {
    errorText.Assign("Read Error");
    return 0;
  }
  // One block for the text, then room for the entries and the index of a
  // file of a few lines; a file of more lines has its entries and its index
  // in blocks of their own, each sized for its lines.
  size_t textRoom = (size_t(size) + 8) & ~size_t(7);
  loaded_ = MemoryBlock(textRoom + kLinesInPlace * sizeof(Slot) + index_size(kLinesInPlace) * sizeof(int));
  text_ = loaded_.Data();
  if (size > 0 && file.Read(text_, size) != size) {
    errorText.Assign("Read Error");
    return 0;
  }
  file.Close();
  text_[size_t(size)] = 0;

  // The characters end at the first NUL; the loop still runs to the file's size,
  // so bytes after a NUL that are not the end are a line without "=".
  const void* nul = std::memchr(text_, 0, size_t(size));
  int end = nul ? static_cast<int>(static_cast<const char*>(nul) - text_) : static_cast<int>(size);
  int lines = line_count(text_, end);
  indexSize_ = index_size(size_t(lines));
  if (size_t(lines) <= kLinesInPlace) {
    entryRoom_ = int(kLinesInPlace);
    entries_ = reinterpret_cast<Slot*>(text_ + textRoom);
    index_ = reinterpret_cast<int*>(text_ + textRoom + kLinesInPlace * sizeof(Slot));
  } else {
    entryRoom_ = lines;
    entryStore_ = MemoryBlock(size_t(lines) * sizeof(Slot));
    entries_ = reinterpret_cast<Slot*>(entryStore_.Data());
    indexStore_ = MemoryBlock(indexSize_ * sizeof(int));
    index_ = reinterpret_cast<int*>(indexStore_.Data());
  }
  std::memset(index_, 0, indexSize_ * sizeof(int));
  return LoadEntries(size, end, errorText);
}

// Every key and value stays where it stands in the loaded text: the key
// upper-cased and both ended by a NUL in place of what follows them.
int CfgFile::LoadEntries(int64_t size, int end, String& errorText) {
  char* text = text_;
  int p = 0;
  while (p < size) {
    while (p < end && (text[p] == ' ' || text[p] == '\r' || text[p] == '\n')) ++p;
    if (p >= size) break;
    const char* equals = p < end ? static_cast<const char*>(std::memchr(text + p, '=', size_t(end - p))) : nullptr;
    if (!equals) {
      errorText.Assign("'=' missing");
      return 0;
    }
    // A value ends at the first LF, whatever ends the other lines; one CR
    // before that LF belongs to the line end.
    int eq = static_cast<int>(equals - text);
    int valueStart = eq + 1;
    const char* lf = static_cast<const char*>(std::memchr(text + valueStart, '\n', size_t(end - valueStart)));
    int valueEnd = lf ? static_cast<int>(lf - text) : end;
    if (lf && valueEnd > valueStart && text[valueEnd - 1] == '\r') --valueEnd;
    size_t keyLength = upper_trimmed(text + p, size_t(eq - p));
    text[size_t(p) + keyLength] = 0;
    valueEnd = valueStart + static_cast<int>(trimmed(text + valueStart, size_t(valueEnd - valueStart)));
    text[valueEnd] = 0;
    SetEntry(text + p, keyLength, p, valueStart);
    p = lf ? static_cast<int>(lf - text) + 1 : end + 2;
  }
  return 1;
}

size_t CfgFile::Probe(const char* key, size_t n) const {
  size_t mask = indexSize_ - 1;
  for (size_t slot = key_hash(key, n) & mask;; slot = (slot + 1) & mask) {
    int entry = index_[slot];
    if (entry == 0) return slot;
    const char* stored = TextOf(entries_[entry - 1].key);
    size_t i = 0;
    while (i < n && stored[i] == upper(key[i])) ++i;
    if (i == n && stored[n] == 0) return slot;
  }
}

void CfgFile::ResetIndex(size_t keys) {
  indexSize_ = index_size(keys);
  indexStore_ = MemoryBlock(indexSize_ * sizeof(int));
  index_ = reinterpret_cast<int*>(indexStore_.Data());
  std::memset(index_, 0, indexSize_ * sizeof(int));
  for (int i = 0; i < count_; ++i) {
    const char* key = TextOf(entries_[i].key);
    index_[Probe(key, std::strlen(key))] = i + 1;
  }
}

// The entry rules shared by the load and the setters; the changed mark is the
// caller's business, so a load leaves the file unchanged. A key seen before
// keeps its place and takes the new value.
void CfgFile::SetEntry(const char* key, size_t n, int keyRef, int valueRef) {
  size_t slot = Probe(key, n);
  if (index_[slot] != 0) {
    entries_[index_[slot] - 1].value = valueRef;
    return;
  }
  if (count_ == entryRoom_) {
    int room = count_ < 4 ? 8 : count_ * 2;
    MemoryBlock grown(size_t(room) * sizeof(Slot));
    if (count_ > 0) std::memcpy(grown.Data(), entries_, size_t(count_) * sizeof(Slot));
    entryStore_ = std::move(grown);
    entries_ = reinterpret_cast<Slot*>(entryStore_.Data());
    entryRoom_ = room;
  }
  entries_[count_++] = {keyRef, valueRef};
  if (size_t(count_) * 4 > indexSize_ * 3)
    ResetIndex(size_t(count_) * 2);
  else
    index_[slot] = count_;
}

int CfgFile::Own(const char* bytes, size_t n, int old) {
  std::unique_ptr<char[]> text(new char[n + 1]);
  std::memcpy(text.get(), bytes, n);
  text[n] = 0;
  if (old < 0) {
    owned_[size_t(-1 - old)] = std::move(text);
    return old;
  }
  owned_.push_back(std::move(text));
  return -static_cast<int>(owned_.size());
}

void CfgFile::SetOwned(const char* key, const char* value, size_t valueLength) {
  std::string upperKey(key ? key : "");
  upperKey.resize(upper_trimmed(upperKey.data(), upperKey.size()));
  valueLength = trimmed(value, valueLength);
  if (!index_) ResetIndex(1);
  size_t slot = Probe(upperKey.data(), upperKey.size());
  if (index_[slot] != 0) {
    Slot& entry = entries_[index_[slot] - 1];
    entry.value = Own(value, valueLength, entry.value);
    return;
  }
  int keyRef = Own(upperKey.data(), upperKey.size(), 0);
  SetEntry(upperKey.data(), upperKey.size(), keyRef, Own(value, valueLength, 0));
}

void CfgFile::Set(const char* key, const char* value) {
  if (!value) value = "";
  SetOwned(key, value, std::strlen(value));
  dirty_ = 1;
}

void CfgFile::SetInt(const char* key, int n) {
  char digits[16];
  auto r = std::to_chars(digits, digits + sizeof digits, n);
  SetOwned(key, digits, size_t(r.ptr - digits));
}

int CfgFile::Find(const char* key) const {
  if (!key || !index_) return -1;
  return index_[Probe(key, std::strlen(key))] - 1;
}

const char* CfgFile::GetText(const char* key) const {
  int index = Find(key);
  return index < 0 ? nullptr : TextOf(entries_[index].value);
}

int CfgFile::GetInt(const char* key) const {
  const char* value = GetText(key);
  return value ? parse_int(value) : -1;
}

int CfgFile::GetBool(const char* key) const {
  const char* value = GetText(key);
  return value && ascii_iequal(value, "On") ? 1 : 0;
}

int CfgFile::Save() {
  if (!dirty_ || fileName_.IsEmpty()) return 0;
  dirty_ = 0;
  String out;
  for (int i = 0; i < count_; ++i)
    out.Append(TextOf(entries_[i].key)).Append('=').Append(TextOf(entries_[i].value)).Append("\r\n");
  File file;
  if (!file.Open(fileName_.Text(), kModeSave)) return 0;
  file.Write(out.Text(), out.Length());
  file.Close();
  return 1;
}

void CfgFile::Clear() {
  fileName_.Clear();
  entries_ = nullptr;
  count_ = entryRoom_ = 0;
  index_ = nullptr;
  indexSize_ = 0;
  text_ = nullptr;
  entryStore_.Release();
  indexStore_.Release();
  loaded_.Release();
  owned_.clear();
  dirty_ = 0;
}

void CfgFile::Rename(const char* fileName) {
  if (!fileName_.IsEmpty()) {
    Save();
    Clear();
  }
  fileName_.Assign(fileName);
}
