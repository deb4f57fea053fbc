// CfgFile: the configuration file of KEY=VALUE lines, held in memory.
//
// Keys are stored upper-cased (ASCII) with trailing blanks removed, and are
// unique without regard to case; entries keep the order in which their keys
// were first set. Failures are reported by result and error text, never raised.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/memory_block.h"
#include "base/string.h"

// An entry's key and value, each ending at its NUL; valid until the entry is
// set again or the file is loaded, cleared or renamed.
struct CfgEntry {
  const char* key;
  const char* value;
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

  int Count() const { return count_; }
  CfgEntry Entry(int index) const { return {TextOf(entries_[index].key), TextOf(entries_[index].value)}; }
  const String& FileName() const { return fileName_; }
  bool Dirty() const { return dirty_ != 0; }

 private:
  // An entry's two texts. A reference at or above 0 is an offset into the
  // loaded text, which holds every loaded key and value in place; below 0 it
  // is the owned text -1 - ref, for texts given to the setters.
  struct Slot {
    int key;
    int value;
  };
  const char* TextOf(int ref) const { return ref >= 0 ? text_ + ref : owned_[size_t(-1 - ref)].get(); }
  // A reference to an owned copy of the n bytes, in place of `old` when that
  // is owned already.
  int Own(const char* bytes, size_t n, int old);
  // The KEY=VALUE lines of the loaded text, which ends at `end` (its first
  // NUL) of `size` bytes.
  int LoadEntries(int64_t size, int end, String& errorText);
  // The index slot holding the key's entry, or the empty one where it would go;
  // the n bytes of the key are compared without regard to case.
  size_t Probe(const char* key, size_t n) const;
  // Sets the value of the key (upper-cased, trimmed, n bytes at `key`), adding
  // an entry that makes `keyRef` when the key is new.
  void SetEntry(const char* key, size_t n, int keyRef, int valueRef);
  void SetOwned(const char* key, const char* value, size_t valueLength);
  // An index of room for `keys` keys, holding the entries.
  void ResetIndex(size_t keys);

  int dirty_ = 0;
  String fileName_;
  // The loaded text, then room for the entries and the index of a few
  // lines: one block for a short file.
  MemoryBlock loaded_;
  // The entries and the index of a file of more lines, or once they
  // outgrow their room.
  MemoryBlock entryStore_;
  MemoryBlock indexStore_;
  char* text_ = nullptr;
  std::vector<std::unique_ptr<char[]>> owned_;
  Slot* entries_ = nullptr;
  int count_ = 0;
  int entryRoom_ = 0;
  // Open addressing by the upper-cased key: entry index + 1, 0 when empty;
  // a power of two in size and at most three quarters full.
  int* index_ = nullptr;
  size_t indexSize_ = 0;
};
