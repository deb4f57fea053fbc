// FileLock: the platform layer's waiting whole-file lock, released by its owner.
#include "base/file_lock.h"

#include "base/os_file.h"

FileLock::~FileLock() { Release(); }

int FileLock::Acquire(const char* name, int64_t timeoutMs) {
  Release();
  handle_ = os::open_locked(name ? name : "", timeoutMs, &lastError_);
  return handle_ != -1 ? 1 : 0;
}

void FileLock::Release() {
  if (handle_ != -1) os::close_file(handle_, nullptr);
  handle_ = -1;
}
