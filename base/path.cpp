// Path: taking file paths apart and joining them.
#include "base/path.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "base/os_file.h"
#include "base/text.h"

namespace {

constexpr char kJoin = '/';

bool is_slash(char c) { return c == '/' || c == '\\'; }

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Length of the drive ("X:") the text starts with, else 0.
int drive_length(const char* text, int n) {
  return n >= 2 && is_letter(text[0]) && text[1] == ':' ? 2 : 0;
}

// The character at i ends a component: a slash, or the ":" of a drive.
bool is_separator(const char* text, int n, int i) {
  // The colon counts only at index 1 after a letter, so the one in "ab:c" or "1:c" separates
  // nothing.
  return is_slash(text[i]) || (i == 1 && drive_length(text, n));
}

// Index of the last separator at index 1 or later, or -1.
int last_separator(const char* text, int n) {
  // Stopping at 1 keeps a leading slash out: "/etc" gives -1, so its Directory is empty and its
  // FileName is the whole "/etc".
  for (int i = n - 1; i >= 1; --i)
    if (is_separator(text, n, i)) return i;
  return -1;
}

// Index of the last component's last ".", or -1 when it has none.
int extension_dot(const char* text, int n) {
  // This scan does reach index 0, so ".profile" has its dot there and counts as having an
  // extension.
  for (int i = n - 1; i >= 0; --i) {
    if (text[i] == '.') return i;
    if (is_separator(text, n, i)) return -1;
  }
  return -1;
}

}  // namespace

Path& Path::Assign(const char* text) {
  text_.Assign(text);
  return *this;
}

Path& Path::Assign(const Path& other) {
  text_.Assign(other.text_);
  return *this;
}

const char* Path::Directory() {
  int at = last_separator(Text(), Length());
  if (at < 0)
    dirScratch_.Clear();
  else
    dirScratch_ = text_.Left(at);
  return dirScratch_.Text();
}

const char* Path::DirNoDrive() {
  // Fills the scratch that Directory shares, so a pointer kept from an earlier Directory call does
  // not survive this one.
  Directory();
  int drive = drive_length(dirScratch_.Text(), dirScratch_.Length());
  if (drive) dirScratch_ = dirScratch_.Mid(drive, dirScratch_.Length());
  return dirScratch_.Text();
}

const char* Path::FileName() {
  int at = last_separator(Text(), Length());
  nameScratch_ = at < 0 ? text_ : text_.Mid(at + 1, Length());
  return nameScratch_.Text();
}

std::string_view path_filename(std::string_view text) {
  int at = last_separator(text.data(), int(text.size()));
  return at < 0 ? text : text.substr(size_t(at) + 1);
}

bool Path::HasExt() const { return extension_dot(Text(), Length()) >= 0; }

bool Path::ExtIs(const char* ext) const { return path_ext_is({Text(), size_t(Length())}, ext); }

bool path_ext_is(std::string_view text, const char* ext) {
  int dot = extension_dot(text.data(), int(text.size()));
  if (dot < 0 || !ext) return false;
  if (*ext == '.') ++ext;
  return ascii_iequal(text.data() + dot + 1, ext);
}

void Path::SetExt(const char* ext) {
  if (!ext) ext = "";
  int dot = extension_dot(Text(), Length());
  if (dot >= 0) text_.SetLength(dot);
  // The cut above took the old dot too: "list.orbsp" with "txt" goes through "list" and "list." to
  // "list.txt". An empty or null extension leaves "list.".
  if (*ext != '.') text_.Append('.');
  text_.Append(ext);
}

void Path::Append(const char* component) {
  if (!component) return;
  // The empty check comes first because it guards the index Length() - 1. Slashes on both sides
  // are both kept: "a/" and "/b" give "a//b".
  if (!IsEmpty() && !is_slash(Text()[Length() - 1]) && !is_slash(*component)) text_.Append(kJoin);
  text_.Append(component);
}

void Path::Prefix(const char* directory) {
  if (IsEmpty() || !directory || !*directory) return;
  int drive = drive_length(Text(), Length());
  int dirLength = int(std::strlen(directory));
  // Built apart from text_, which is still read until the final move. "D:/root" before
  // "C:list.txt" reserves 7 + 1 + 10 - 2 = 16 characters, for "D:/root/list.txt".
  String joined;
  joined.Reserve(dirLength + 1 + Length() - drive);
  joined.Append(directory, dirLength);
  if (!is_slash(directory[dirLength - 1]) && !is_slash(Text()[drive])) joined.Append(kJoin);
  joined.Append(Text() + drive, Length() - drive);
  text_ = std::move(joined);
}

bool Path::Exists() const { return os::path_exists(std::string_view(Text(), Length())); }

int Path::MakeDirs() const {
  const char* text = Text();
  int n = Length();
  // Tries ever longer prefixes, parents first: "C:\web\shop" stops at 2, 6 and 11, the last being
  // the whole text. An empty path makes nothing and returns 1.
  for (int end = 1; end <= n; ++end) {
    if (end < n && !is_slash(text[end])) continue;
    std::string_view prefix(text, static_cast<size_t>(end));
    // A drive alone names no directory to make. Without a drive the length is 0, which end never
    // equals.
    if (end == drive_length(text, n)) continue;
    if (os::is_directory(prefix)) continue;
    // Another process may make the same directory at the same moment.
    if (!os::make_directory(prefix, nullptr) && !os::is_directory(prefix)) return 0;
  }
  return 1;
}

bool path_hasext(const char* text) {
  return text && extension_dot(text, static_cast<int>(std::strlen(text))) >= 0;
}

void path_basename(const char* path, String& out) {
  Path p(path);
  // The dot lies in the last component, so cutting there leaves every separator for FileName:
  // "C:\web\shop\list.orbsp" is cut at 16. Only the last extension goes, so "a.b.c" gives "a.b".
  if (p.HasExt()) p = Path(path, extension_dot(p.Text(), p.Length()));
  out.Assign(p.FileName());
}
