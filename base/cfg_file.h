// CfgFile: the configuration file of KEY=VALUE lines, held in memory.
//
// Keys are stored upper-cased (ASCII) with trailing blanks removed, and are
// unique without regard to case; entries keep the order in which their keys
// were first set. Failures are reported by result and error text, never raised.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/grow_array.h"
#include "base/string.h"

struct CfgEntry {
  String key;
  String value;
};

class CfgFile {
 public:
  CfgFile() = default;
  CfgFile(const CfgFile&) = delete;
  CfgFile& operator=(const CfgFile&) = delete;
  // Saves when dirty.
  virtual ~CfgFile();

  // Reads the named file, replacing every entry. 1 on success; 0 with
  // "Open Error", "Read Error" or "'=' missing" in errorText.
  int Load(const char* fileName, String& errorText);

  // Sets an entry and marks the file changed.
  void Set(const char* key, const char* value);
  // Sets an entry to the decimal text of n; leaves the changed mark alone.
  void SetInt(const char* key, int n);

  // Index of the entry whose key equals `key` without regard to case, or -1.
  int Find(const char* key) const;
  // The value, or null when the key is missing.
  const char* GetText(const char* key) const;
  // The value's leading integer, as atoi reads it; -1 when the key is missing.
  int GetInt(const char* key) const;
  // 1 when the value is "On" in any case, else 0.
  int GetBool(const char* key) const;

  // Rewrites the file when it has a name and was changed; 1 when written.
  int Save();
  void Clear();
  // Saves and clears the current file (when named), then takes the new name.
  void Rename(const char* fileName);

  int Count() const { return entries_.Count(); }
  const CfgEntry& Entry(int index) const { return entries_.At(index); }
  const String& FileName() const { return fileName_; }
  bool Dirty() const { return dirty_ != 0; }

 private:
  // The KEY=VALUE lines of the loaded text, which ends at `end` (its first
  // NUL) of `size` bytes.
  int LoadEntries(const String& content, int64_t size, int end, String& errorText);
  void SetEntry(String key, String value);

  int dirty_ = 0;
  String fileName_;
  GrowArray<CfgEntry> entries_;
  // The entries by their upper-cased keys, so a file of many keys is read
  // in time linear in its size.
  std::unordered_map<std::string, int> index_;
};
