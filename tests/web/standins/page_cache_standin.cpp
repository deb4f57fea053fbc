// A page cache for tests: the page source is taken as its own module.
//
// A source whose name does not end in ".zep" is not found, as in the real
// cache. STANDIN_CACHE_FAILURE makes Prepare fail: its first character is the
// error kind, the rest the error text.
#include <cstdlib>

#include "base/os_env.h"
#include "standin_record.h"
#include "web/page_cache.h"
#include "web/trace.h"

StandinRecord& standin_record() {
  static StandinRecord record;
  return record;
}

WebPageCache::WebPageCache(const char* compiler, const char* cacheDir) : compiler_(compiler) {
  cacheDir_.Assign(cacheDir);
  standin_record().compiler = compiler;
  standin_record().cacheDir = cacheDir;
}

WebPageCache::~WebPageCache() = default;

int WebPageCache::Prepare(const char* sourcePath, const char* pathInfo) {
  pathInfo_ = pathInfo;
  standin_record().pathInfo = pathInfo;
  log_trace2("Loading Page...", sourcePath);
  if (const char* failure = os::get_env("STANDIN_CACHE_FAILURE")) {
    errorKind_ = failure[0] - '0';
    errorText_ = failure[0] ? failure + 1 : "";
    return 0;
  }
  module_.Assign(sourcePath);
  if (!module_.ExtIs("zep")) {
    errorKind_ = kSourceNotFound;
    errorText_ = "Could not locate file";
    return 0;
  }
  return 1;
}

const char* WebPageCache::ModulePath() const { return module_.Text(); }
