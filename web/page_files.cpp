// PageFiles: the naming rules of the page cache and the currency test.
#include "web/page_files.h"

#include <cstring>
#include <string>

#include "base/file.h"
#include "base/os_file.h"
#include "base/os_path.h"

namespace {

bool is_slash(char c) { return c == '/' || c == '\\'; }

// A ".." component would put the module outside the cache directory.
bool climbs(const char* text) {
  for (const char* p = text; *p;) {
    const char* end = p;
    while (*end && !is_slash(*end)) ++end;
    if (end - p == 2 && p[0] == '.' && p[1] == '.') return true;
    p = *end ? end + 1 : end;
  }
  return false;
}

// The directory's length without the separators at its end: they would be a
// second one before the source's path.
int without_end_separators(const char* dir) {
  int n = int(std::strlen(dir));
  while (n > 1 && is_slash(dir[n - 1])) --n;
  return n;
}

}  // namespace

Path page_file_in(const char* dir, const char* source, const char* ext) {
  Path from(source);
  Path file(dir);
  file.Append(from.FileName());
  file.SetExt(ext);
  return file;
}

PageFiles::PageFiles(const char* cacheDir)
    : cacheDir_(cacheDir ? cacheDir : "", without_end_separators(cacheDir ? cacheDir : "")) {
  // Modules are named by their page's exact name: a lookup in any case would
  // let TWIN.zep and twin.zep share one module.
  os::set_exact_names_below(cacheDir_.Text());
}

int PageFiles::Locate(const char* path) {
  if (!path_ext_is(path, "zep") || climbs(path)) return 0;
  // The page by the name it has on disk, whatever case the request wrote.
  std::string onDisk;
  os::PathStatus status;
  if (!os::path_status(path, &status, &onDisk)) return 0;
  source_.Assign(onDisk.c_str());
  MakeModulePath(source_.Text());
  if (!status.exists) return 0;
  sourceTime_ = status.mtime_ns;
  return 1;
}

int PageFiles::IsCurrent() {
  // An empty module is none: its data was lost (a crash before the file
  // system wrote it) while its time was kept.
  os::PathStatus status;
  bool current = os::path_status(module_.Text(), &status) && status.exists && status.size > 0 &&
                 status.mtime_ns == sourceTime_;
  moduleId_ = current ? status.id : os::FileId();
  return current ? 1 : 0;
}

void PageFiles::MakeModulePath(const char* source) {
  module_.Assign(source);
  module_.SetExt("orbsp");
  module_.Prefix(cacheDir_.Text());
}

String PageFiles::ModuleDir() const {
  Path module(module_);
  return String(module.Directory());
}

// The module is named after the source, so its name with ".out" is the listing's.
Path PageFiles::Listing() const {
  Path listing(module_);
  listing.SetExt("out");
  return listing;
}

Path PageFiles::LockFile() const {
  Path lock(module_);
  lock.SetExt("lock");
  return lock;
}

String PageFiles::WorkPrefix() const {
  Path module(module_);
  String prefix(".");
  prefix.Append(module.FileName());
  prefix.Append(".");
  return prefix;
}

Path PageFiles::SpareWorkDir() const { return SpareWorkDir(ModuleDir(), WorkPrefix()); }

Path PageFiles::SpareWorkDir(const String& moduleDir, const String& prefix) {
  Path spare(moduleDir.Text());
  String name(prefix);
  name.Append("spare");
  spare.Append(name.Text());
  return spare;
}
