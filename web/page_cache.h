// The page cache: the compiled module of a page source, kept current.
//
// A request names a page source; the runtime runs the page's compiled module,
// which the cache keeps below CacheDir and rebuilds with the compiler when it
// is missing or older or newer than the source.
#pragma once
#include "base/path.h"
#include "base/string.h"

class WebPageCache {
 public:
  enum ErrorKinds { kNoError = 0, kSourceNotFound = 1, kCompileFailed = 2 };

  WebPageCache(const char* compiler, const char* cacheDir);
  virtual ~WebPageCache();
  WebPageCache(const WebPageCache&) = delete;
  WebPageCache& operator=(const WebPageCache&) = delete;

  // 1 when a current module of the page source exists (built now if needed).
  // `pathInfo` is kept for the caller's messages.
  int Prepare(const char* sourcePath, const char* pathInfo);

  const char* ModulePath() const;
  int ErrorKind() const { return errorKind_; }
  // The error text, or an empty text when there is none.
  const char* ErrorText() const { return errorText_.Text(); }

 private:
  String compiler_;
  String pathInfo_;
  Path cacheDir_;
  Path module_;
  String errorText_;
  int errorKind_ = kNoError;
};
