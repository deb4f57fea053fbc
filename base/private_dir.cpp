// PrivateDir: made through the platform layer's unique directory or taken from
// a spare one; put back as the spare, or removed as a tree.
#include "base/private_dir.h"

#include <string>

#include "base/os_file.h"

PrivateDir::~PrivateDir() { Remove(); }

int PrivateDir::Create(const char* parent, const char* prefix, const char* spare) {
  Remove();
  std::string name;
  const char* dir = parent ? parent : "";
  const char* start = prefix ? prefix : "";
  spare_.Assign(spare ? spare : "");
  // A spare of another user's could not be written into. One that kept the
  // mark Remove or Keep gave it holds nothing: it need not be read.
  bool marked = false;
  if (spare && os::is_own_directory(spare, &marked) && os::take_directory(spare, dir, start, name, nullptr)) {
    path_.Assign(name.c_str());
    if (marked || os::clear_directory(name, nullptr)) {
      tookSpare_ = true;
      return 1;
    }
    os::remove_tree(name, nullptr);
    path_.Assign("");
  }
  tookSpare_ = false;
  if (!os::make_temp_directory(dir, start, name, &lastError_)) return 0;
  path_.Assign(name.c_str());
  return 1;
}

void PrivateDir::Keep() { PutBack(false); }

void PrivateDir::Remove() { PutBack(true); }

void PrivateDir::PutBack(bool clear) {
  if (path_.IsEmpty()) return;
  bool kept = !spare_.IsEmpty() && (!clear || os::clear_directory(path_.Text(), nullptr)) &&
              os::mark_directory_empty(path_.Text()) && os::rename_file(path_.Text(), spare_.Text(), nullptr);
  if (!kept) os::remove_tree(path_.Text(), nullptr);
  path_.Assign("");
}
