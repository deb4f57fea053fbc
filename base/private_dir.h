// PrivateDir: a new directory of a unique name, removed with its contents.
//
// Work that must not be seen half done is written into a private directory
// and moved out of it when it is complete; whatever is left there goes with
// the directory when its owner ends.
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
  // characters. 1 on success; 0 with the error code in LastError.
  int Create(const char* parent, const char* prefix);
  // Removes the directory and everything in it.
  void Remove();

  const char* Text() const { return path_.Text(); }
  bool IsEmpty() const { return path_.IsEmpty(); }
  uint32_t LastError() const { return lastError_; }

 private:
  Path path_;
  uint32_t lastError_ = 0;
};
