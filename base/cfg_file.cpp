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

int CfgFile::Load(const char* fileName, String& errorText) {
  fileName_.Assign(fileName);
  dirty_ = 0;
  entries_.Clear();
  index_.clear();

  File file;
  if (!file.Open(fileName, kModeLoad)) {
    errorText.Assign("Open Error");
    return 0;
  }
  int64_t size = file.Size();
  if (size < 0 || size > INT_MAX - 1) {
    errorText.Assign("Read Error");
    return 0;
  }
  String content;
  char* buffer = content.SetLength(static_cast<int>(size));
  if (size > 0 && file.Read(buffer, size) != size) {
    errorText.Assign("Read Error");
    return 0;
  }
  file.Close();

  // The characters end at the first NUL; the loop still runs to the file's size,
  // so bytes after a NUL that are not the end are a line without "=".
  int end = content.Commit(-1);
  const char* text = content.Text();
  // Room for a key on every line from the start, so a long file is stored
  // in time linear in its size; later keys grow the table by the usual rule.
  int lines = line_count(text, end);
  entries_.Resize(0, lines);
  index_.reserve(size_t(lines));
  int loaded = LoadEntries(content, size, end, errorText);
  entries_.Resize(entries_.Count(), 0);
  return loaded;
}

int CfgFile::LoadEntries(const String& content, int64_t size, int end, String& errorText) {
  const char* text = content.Text();
  int p = 0;
  while (p < size) {
    while (p < end && (text[p] == ' ' || text[p] == '\r' || text[p] == '\n')) ++p;
    if (p >= size) break;
    int eq = content.Find('=', p);
    if (eq < 0) {
      errorText.Assign("'=' missing");
      return 0;
    }
    // A value ends at the first LF, whatever ends the other lines; one CR
    // before that LF belongs to the line end.
    int valueStart = eq + 1;
    int lf = content.Find('\n', valueStart);
    int valueEnd = lf < 0 ? end : lf;
    if (lf >= 0 && valueEnd > valueStart && text[valueEnd - 1] == '\r') --valueEnd;
    SetEntry(String(text + p, eq - p), String(text + valueStart, valueEnd - valueStart));
    p = lf < 0 ? end + 2 : lf + 1;
  }
  return 1;
}

// The entry rules shared by the load and the setters; the changed mark is the
// caller's business, so a load leaves the file unchanged.
void CfgFile::SetEntry(String key, String value) {
  key.ToUpper();
  key.TrimRight();
  value.TrimRight();
  int index = Find(key.Text());
  if (index >= 0) {
    entries_.At(index).value = std::move(value);
    return;
  }
  index = entries_.Count();
  index_.emplace(key.Text(), index);
  entries_.Resize(index + 1);
  entries_.At(index).key = std::move(key);
  entries_.At(index).value = std::move(value);
}

void CfgFile::Set(const char* key, const char* value) {
  SetEntry(String(key ? key : ""), String(value ? value : ""));
  dirty_ = 1;
}

void CfgFile::SetInt(const char* key, int n) {
  char digits[16];
  auto r = std::to_chars(digits, digits + sizeof digits, n);
  SetEntry(String(key ? key : ""), String(digits, static_cast<int>(r.ptr - digits)));
}

int CfgFile::Find(const char* key) const {
  if (!key) return -1;
  std::string upper(key);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  auto found = index_.find(upper);
  return found == index_.end() ? -1 : found->second;
}

const char* CfgFile::GetText(const char* key) const {
  int index = Find(key);
  return index < 0 ? nullptr : entries_.At(index).value.Text();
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
  for (int i = 0; i < entries_.Count(); ++i) {
    const CfgEntry& e = entries_.At(i);
    out.Append(e.key).Append('=').Append(e.value).Append("\r\n");
  }
  File file;
  if (!file.Open(fileName_.Text(), kModeSave)) return 0;
  file.Write(out.Text(), out.Length());
  file.Close();
  return 1;
}

void CfgFile::Clear() {
  fileName_.Clear();
  entries_.Clear();
  index_.clear();
  dirty_ = 0;
}

void CfgFile::Rename(const char* fileName) {
  if (!fileName_.IsEmpty()) {
    Save();
    Clear();
  }
  fileName_.Assign(fileName);
}
