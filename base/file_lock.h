// FileLock: an exclusive lock on a whole file, held by one owner at a time.
//
// Processes that must not do the same work at once each take the lock on an
// agreed file; a second taker waits until the first lets go, within a bound.
// The lock belongs to this object's descriptor alone: child programs do not
// inherit it, and it ends with the object or with the process.
#pragma once
#include <cstdint>

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock on `name`, creating the file when it is missing; waits at
  // most `timeoutMs` (-1: as long as it takes). 1 when held; 0 with the error
  // code in LastError (33 when the wait ran out).
  int Acquire(const char* name, int64_t timeoutMs);
  void Release();

  bool IsHeld() const { return handle_ != -1; }
  uint32_t LastError() const { return lastError_; }

 private:
  int handle_ = -1;
  uint32_t lastError_ = 0;
};
