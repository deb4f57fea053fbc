// The page cache: the compiled module of a page source, kept current.
//
// A request names a page source; the runtime runs the page's compiled module,
// which the cache keeps below CacheDir and rebuilds with the compiler when it
// is missing or older or newer than the source.
//
// Many requests may find one page stale at the same moment. The one that
// rebuilds it holds the page's lock file; the others wait for the lock and
// then find the module current. The compiler writes into a private directory
// beside the module, and the finished module is renamed into place, so a
// request never sees half a module, and one that has the old module open
// keeps reading the old file.
#pragma once
#include "base/os_file.h"
#include "base/path.h"
#include "base/string.h"
#include "web/page_files.h"

class WebPageCache {
 public:
  enum ErrorKinds { kNoError = 0, kSourceNotFound = 1, kCompileFailed = 2 };

  WebPageCache(const char* compiler, const char* cacheDir);
  virtual ~WebPageCache();
  WebPageCache(const WebPageCache&) = delete;
  WebPageCache& operator=(const WebPageCache&) = delete;

  // 1 when a current module of the page source exists (built now if needed).
  // `pathInfo` is kept for the caller's messages. Waiting for another
  // request's rebuild and the compiler's run are bounded by the session's
  // time-out.
  int Prepare(const char* sourcePath, const char* pathInfo);

  const char* ModulePath() const { return files_.Module().Text(); }
  // The loader refused the module at `modulePath` as damaged: when it is this
  // page's module, and still the file that Prepare found, it is removed
  // under the page's lock, so the next request compiles the page afresh.
  void DropDamaged(const char* modulePath);
  // The request's PATH_INFO as Prepare was given it.
  const char* PathInfo() const { return pathInfo_.Text(); }
  int ErrorKind() const { return errorKind_; }
  // The error text, or an empty text when there is none.
  const char* ErrorText() const { return errorText_.Text(); }

 private:
  int Rebuild();
  // Makes the module's directories below the cache directory, which must exist.
  int MakeDirs();
  // With the page's lock held: compiles the page and puts its module in place.
  int CompileLocked();
  // Failure of kind `kind`: appends the texts, result 0.
  int Fail(int kind, const char* text, const char* more = "");

  String compiler_;
  String pathInfo_;
  PageFiles files_;
  String errorText_;
  int errorKind_ = kNoError;
  // The module that Prepare found current.
  os::FileId moduleId_;
};
