// File: a file held by an operating-system handle, opened by a mode word.
//
// The mode word chooses access (bits 0x0003), sharing (0x0070), inheritance
// (0x0080) and creation (0x1000, 0x3000). Operations never raise errors: they
// return 1/0, -1 or a count, and keep the operating system's code in lastError.
#pragma once
#include <cstdint>
#include "base/string.h"

class File {
 public:
  enum Origin { kStart = 0, kCurrent = 1, kEnd = 2 };

  File();
  explicit File(int handle);  // wraps a handle; the destructor leaves it open
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // With `size` given, it receives the file's size at the open (-1 when it
  // cannot be learnt), as Size would tell it then.
  int Open(const char* name, unsigned mode, int64_t* size = nullptr);
  int64_t Read(void* buffer, int64_t n);
  int64_t Write(const void* buffer, int64_t n);
  int64_t Seek(int64_t distance, Origin origin);
  int64_t SeekEnd();
  void Rewind();
  int64_t Position();
  int64_t Size();
  bool AtEnd();
  void Flush();
  void Close();
  void Abort();
  int Lock(uint32_t offset, uint32_t count);
  int Unlock(uint32_t offset, uint32_t count);
  void SetSize(int64_t n);

  void Rename(const char* oldName, const char* newName);
  void Remove(const char* name);
  // Removes the file this object opened for itself alone (no sharing) and
  // closes it.
  void RemoveOpen();
  static int64_t ModTime(const char* name);
  static int SetModTime(const char* name, int64_t time);

  int Handle() const { return handle_; }
  bool IsOpen() const { return handle_ != -1; }
  uint32_t LastError() const { return lastError_; }
  const String& Name() const { return name_; }

 private:
  int handle_ = -1;
  int openedHere_ = 0;
  String name_;
  uint32_t lastError_ = 0;
};
