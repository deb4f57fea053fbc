// PrivateDir: made through the platform layer's unique directory, removed as a tree.
#include "base/private_dir.h"

#include <string>

#include "base/os_file.h"

PrivateDir::~PrivateDir() { Remove(); }

int PrivateDir::Create(const char* parent, const char* prefix) {
  Remove();
  std::string name;
  if (!os::make_temp_directory(parent ? parent : "", prefix ? prefix : "", name, &lastError_)) return 0;
  path_.Assign(name.c_str());
  return 1;
}

void PrivateDir::Remove() {
  if (path_.IsEmpty()) return;
  os::remove_tree(path_.Text(), nullptr);
  path_.Assign("");
}
