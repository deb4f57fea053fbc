// Operating-system error codes as the rest of the system sees them.
//
// The system reports file and process failures with the classic Windows error
// numbers (programs read them through FERROR() and log texts show them), so the
// platform layer translates errno into these once, here.
#pragma once
#include <cstdint>
#include <string>

namespace os {

enum ErrorCode : uint32_t {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kNotEnoughMemory = 8,
  kSharingViolation = 32,
  kLockViolation = 33,
  kFileExists = 80,
  kInvalidParameter = 87,
  kDiskFull = 112,
  kInvalidName = 123,
  kDirNotEmpty = 145,
};

// The code for an errno value; `name` (when given) lets ENOENT tell a missing
// file (2) from a missing directory (3).
uint32_t error_from_errno(int err, const char* name = nullptr);

// The C library's text (strerror) for the failure a code stands for:
// "No such file or directory" for 2; the text of an unknown error for a code
// that stands for none.
std::string error_text(uint32_t code);

}  // namespace os
