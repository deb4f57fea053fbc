// PageFiles: the files of one page in the cache, found from the page source.
//
// Every page source has one compiled module below the cache directory, at the
// source's own path without its drive and with the extension ".orbsp"; the
// module carries the source's modification time to the nanosecond, so a
// module with exactly that time was compiled from this version of the source,
// also when the page was saved twice within one second. Beside the module
// lie the page's lock file (".lock"), taken by the request that rebuilds the
// module, a listing kept from a compile that went wrong (".out") and the
// emptied work directory of the last rebuild.
//
// The page is taken by the name it has on disk, and every name below the
// cache directory is taken exactly as written (never matched in another
// case), so pages whose names differ only in case keep modules of their own.
#pragma once
#include <cstdint>

#include "base/os_file.h"
#include "base/path.h"
#include "base/string.h"

// The file named after `source` that a compile writes into `dir`: the
// source's file name with the extension `ext`, in `dir`.
Path page_file_in(const char* dir, const char* source, const char* ext);

class PageFiles {
 public:
  // A separator at the end of `cacheDir` is dropped; names below it are
  // exact from now on.
  explicit PageFiles(const char* cacheDir);

  // Takes `path` as the page source: 1 when it is a page (the extension "zep"
  // in any case, looked at before anything else) that exists; the name it
  // has on disk becomes the source, its module path is made and its
  // modification time kept. 0 otherwise.
  int Locate(const char* path);
  // The module exists, is not empty and carries exactly the source's
  // modification time (nanoseconds since 1970); one look at the module,
  // which also keeps its identity (ModuleId).
  int IsCurrent();
  // The module path of `source`: its path without the drive below the cache
  // directory, one separator between them, the extension ".orbsp".
  void MakeModulePath(const char* source);

  const Path& CacheDir() const { return cacheDir_; }
  const Path& Source() const { return source_; }
  const Path& Module() const { return module_; }
  int64_t SourceTime() const { return sourceTime_; }
  // The identity of the module that IsCurrent last found current.
  const os::FileId& ModuleId() const { return moduleId_; }

  // The directory that holds the module.
  String ModuleDir() const;
  // The listing kept beside the module: the source's file name with ".out".
  Path Listing() const;
  // The lock file of the page beside the module.
  Path LockFile() const;
  // The name start of the page's private work directories beside the module.
  String WorkPrefix() const;
  // The page's emptied work directory, kept beside the module for its next
  // rebuild: the name start and "spare", which no work directory has.
  Path SpareWorkDir() const;
  // The same from the module's directory and the name start, made already.
  static Path SpareWorkDir(const String& moduleDir, const String& prefix);

 private:
  Path cacheDir_;
  Path source_;
  Path module_;
  int64_t sourceTime_ = 0;
  os::FileId moduleId_;
};
