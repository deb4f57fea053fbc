// The page cache: the page located, its module tested and rebuilt under the page's lock.
#include "web/page_cache.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/file_lock.h"
#include "base/os_error.h"
#include "base/os_file.h"
#include "base/private_dir.h"
#include "vm/timeout.h"
#include "web/page_compiler.h"
#include "web/trace.h"

namespace {

constexpr char kNotFound[] = "Could not locate file";
constexpr char kNoDirectory[] = "Cannot Create Directory: ";
// The unique part that a private directory adds to its prefix.
constexpr size_t kUniqueChars = 6;

bool is_slash(char c) { return c == '/' || c == '\\'; }

// Work directories of the page that a process ended in the middle of a
// rebuild left behind, all but this rebuild's own; the page's lock is held,
// so no one else uses them.
void remove_leftovers(const String& moduleDir, const String& prefix, const char* own) {
  std::string start(prefix.Text());
  // Only names of their shape are looked at: the modules and locks of the
  // other pages in the directory are never examined, however many they are.
  Path shaped(moduleDir.Text());
  shaped.Append((start + std::string(kUniqueChars, '?')).c_str());
  for (const os::DirEntry& entry : os::list_directory(shaped.Text())) {
    if (!entry.directory || entry.name.size() != start.size() + kUniqueChars) continue;
    if (entry.name.compare(0, start.size(), start) != 0) continue;
    Path dir(moduleDir.Text());
    dir.Append(entry.name.c_str());
    if (std::strcmp(dir.Text(), own) != 0) os::remove_tree(dir.Text(), nullptr);
  }
}

// A listing that could not be judged is kept beside the module for a look
// at what went wrong; any older one is out of date after this run.
void place_listing(const Path& kept, const Path& place) {
  if (kept.IsEmpty() || !os::replace_file(kept.Text(), place.Text(), nullptr))
    os::remove_file(place.Text(), nullptr);
}

}  // namespace

WebPageCache::WebPageCache(const char* compiler, const char* cacheDir) : compiler_(compiler), files_(cacheDir) {}

WebPageCache::~WebPageCache() = default;

int WebPageCache::Prepare(const char* sourcePath, const char* pathInfo) {
  pathInfo_ = pathInfo;
  log_trace2("Loading Page...", sourcePath);
  if (!files_.Locate(sourcePath ? sourcePath : "")) return Fail(kSourceNotFound, kNotFound);
  if (files_.IsCurrent()) {
    moduleId_ = files_.ModuleId();
  } else {
    log_trace("Updating Cache...");
    if (!Rebuild()) return 0;
    if (!os::name_id(files_.Module().Text(), &moduleId_)) moduleId_ = {};
  }
  errorKind_ = kNoError;
  return 1;
}

void WebPageCache::DropDamaged(const char* modulePath) {
  if (!modulePath || std::strcmp(modulePath, ModulePath()) != 0) return;
  FileLock lock;
  if (!lock.Acquire(files_.LockFile().Text(), tmo_remaining_ms())) return;
  // Another request may have put a new module in place since.
  os::FileId now;
  if (os::name_id(files_.Module().Text(), &now) && now == moduleId_) os::remove_file(files_.Module().Text(), nullptr);
}

int WebPageCache::Rebuild() {
  if (!MakeDirs()) return 0;
  FileLock lock;
  if (!lock.Acquire(files_.LockFile().Text(), tmo_remaining_ms())) {
    // The wait ran out: another request's compile outlasted this session.
    if (lock.LastError() == os::kLockViolation) return Fail(kCompileFailed, kCompilerBadRun);
    return Fail(kCompileFailed, kCompilerNoListing, os::error_text(lock.LastError()).c_str());
  }
  // The request that held the lock before may have built the module, and the
  // source may have changed while this one waited.
  if (!files_.Locate(files_.Source().Text())) return Fail(kSourceNotFound, kNotFound);
  if (files_.IsCurrent()) return 1;
  return CompileLocked();
}

int WebPageCache::MakeDirs() {
  // The module's directory there means every directory above it is too.
  if (os::is_directory(files_.ModuleDir().Text())) return 1;
  Path source(files_.Source());
  String dir(source.DirNoDrive());
  for (int end = 1; end <= dir.Length(); ++end) {
    if (end < dir.Length() && !is_slash(dir.CharAt(end))) continue;
    Path below(dir.Text(), end);
    below.Prefix(files_.CacheDir().Text());
    if (os::is_directory(below.Text())) continue;
    // Another request may make the same directory at the same moment.
    if (!os::make_directory(below.Text(), nullptr) && !os::is_directory(below.Text()))
      return Fail(kNoError, kNoDirectory, below.Text());
  }
  return 1;
}

int WebPageCache::CompileLocked() {
  String moduleDir = files_.ModuleDir();
  String prefix = files_.WorkPrefix();
  Path spare = PageFiles::SpareWorkDir(moduleDir, prefix);
  PrivateDir work;
  if (!work.Create(moduleDir.Text(), prefix.Text(), spare.Text()))
    return Fail(kCompileFailed, kCompilerNoListing, os::error_text(work.LastError()).c_str());
  // A rebuild that ended in the middle took the spare or found none, and
  // only a rebuild that ends puts one back: with the spare there, no work
  // directory is left over, and the module's directory need not be read.
  if (!work.TookSpare()) remove_leftovers(moduleDir, prefix, work.Text());

  PageCompiler compiler(compiler_.Text());
  compiler.SetTimeout(tmo_remaining_ms());
  int compiled = compiler.Compile(files_.Source().Text(), work.Text());
  place_listing(compiler.KeptListing(), files_.Listing());
  Path built = page_file_in(work.Text(), files_.Source().Text(), "orbsp");
  uint32_t err = 0;
  if (compiled && built.Exists() && os::replace_remade_file(built.Text(), files_.Module().Text(), &err)) {
    // The listing went with its judging and the old module with the
    // exchange: the directory is empty for the next rebuild.
    work.Keep();
    return 1;
  }
  // The module in place came from another version of the source: after a
  // rebuild, none but the module it built may be run.
  os::remove_file(files_.Module().Text(), nullptr);
  if (err) return Fail(kCompileFailed, kCompilerNoListing, os::error_text(err).c_str());
  if (!compiled) return Fail(kCompileFailed, compiler.ErrorText());
  return 1;
}

int WebPageCache::Fail(int kind, const char* text, const char* more) {
  errorKind_ = kind;
  errorText_.Append(text);
  errorText_.Append(more);
  return 0;
}
