// PrivateDir: made through the platform layer's unique directory or taken from
// a spare one; emptied and kept as the spare, or removed as a tree.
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
  // A spare of another user's could not be written into.
  if (spare && os::is_own_directory(spare) && os::take_directory(spare, dir, start, name, nullptr)) {
    path_.Assign(name.c_str());
    if (os::clear_directory(name, nullptr)) return 1;
    os::remove_tree(name, nullptr);
    path_.Assign("");
  }
  if (!os::make_temp_directory(dir, start, name, &lastError_)) return 0;
  path_.Assign(name.c_str());
  return 1;
}

void PrivateDir::Remove() {
  if (path_.IsEmpty()) return;
  bool kept = !spare_.IsEmpty() && os::clear_directory(path_.Text(), nullptr) &&
              os::rename_file(path_.Text(), spare_.Text(), nullptr);
  if (!kept) os::remove_tree(path_.Text(), nullptr);
  path_.Assign("");
}
