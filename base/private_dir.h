// PrivateDir: a directory of a unique name, removed with its contents.
//
// Work that must not be seen half done is written into a private directory
// and moved out of it when it is complete; whatever is left there goes with
// the directory when its owner ends. An owner that makes such directories
// again and again in one place can keep the emptied one under a spare name
// for the next: it gets a unique name again before it is used.
#pragma once
#include <cstdint>

#include "base/path.h"

class PrivateDir {
 public:
  PrivateDir() = default;
  ~PrivateDir();
  PrivateDir(const PrivateDir&) = delete;
  PrivateDir& operator=(const PrivateDir&) = delete;

  // Makes the directory inside `parent`, its name `prefix` and six unique
  // characters. With `spare` naming a directory there of this user's, that
  // one is given such a name and emptied instead, and Remove or Keep puts it
  // under `spare` again: on a file system that discards freed blocks at
  // once, removing a directory waits for the disk. A spare that nothing
  // entered since it was put back is known to be empty and is not read.
  // 1 on success; 0 with the error code in LastError.
  int Create(const char* parent, const char* prefix, const char* spare = nullptr);
  // Removes everything in the directory, and the directory unless it becomes
  // the spare (when nothing else has that name).
  void Remove();
  // The same for a directory its owner has emptied: it is not read again.
  void Keep();

  // Whether Create took the spare directory rather than making one.
  bool TookSpare() const { return tookSpare_; }
  const char* Text() const { return path_.Text(); }
  bool IsEmpty() const { return path_.IsEmpty(); }
  uint32_t LastError() const { return lastError_; }

 private:
  void PutBack(bool clear);

  Path path_;
  Path spare_;
  uint32_t lastError_ = 0;
  bool tookSpare_ = false;
};
