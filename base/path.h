// Path: a file path text with the operations that take it apart and join it.
//
// Paths are taken apart at "/" and "\" alike, and at the ":" of a drive (a
// letter and ":" at the very start; a ":" anywhere else is an ordinary
// character). Joins write "/". The path text has no length limit.
#pragma once
#include <string_view>

#include "base/string.h"

class Path {
 public:
  Path() = default;
  explicit Path(const char* text) : text_(text) {}
  Path(const char* bytes, int count) : text_(bytes, count) {}

  Path& Assign(const char* text);
  Path& Assign(const Path& other);

  const char* Text() const { return text_.Text(); }
  int Length() const { return text_.Length(); }
  bool IsEmpty() const { return text_.IsEmpty(); }

  // The text before the last separator at index 1 or later; empty when none.
  // The result stays valid until the next Directory/DirNoDrive call.
  const char* Directory();
  // Directory() without a leading drive.
  const char* DirNoDrive();
  // The text after the last separator at index 1 or later; the whole text
  // when none. Valid until the next FileName call.
  const char* FileName();

  // The last component has a ".".
  bool HasExt() const;
  // The last component's extension equals `ext` (a leading "." skipped),
  // letters compared without regard to case.
  bool ExtIs(const char* ext) const;
  // Replaces the last component's extension from its last "." on, or appends
  // one; a "." is put in front when `ext` has none.
  void SetExt(const char* ext);

  // Appends a component, with "/" between when neither side has a separator.
  void Append(const char* component);
  // Puts a directory in front, dropping the text's drive.
  void Prefix(const char* directory);

  // A file or directory of this name exists.
  bool Exists() const;
  // Creates every missing directory along the path, the whole text included.
  // 1 when all of them are directories afterwards, 0 when one cannot be made.
  int MakeDirs() const;

 private:
  String text_;
  String dirScratch_;
  String nameScratch_;
};

// The text after the last separator at index 1 or later; the whole text when
// none (what Path::FileName gives, without a copy).
std::string_view path_filename(std::string_view text);
// The last component's extension equals `ext`, as Path::ExtIs.
bool path_ext_is(std::string_view text, const char* ext);
// Scanning from the end, a "." comes before any separator.
bool path_hasext(const char* text);
// The path's last component without its extension: C:\web\shop\list.orbsp
// gives list.
void path_basename(const char* path, String& out);
