// The scratch directory of a fuzz target: a fixed name in the working
// directory, which the test run empties before each target, so every run
// sees the same paths and leaves nothing behind elsewhere.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace fuzzscratch {

// `name` in the working directory, made when missing.
inline std::string dir(const char* name) {
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) std::abort();
  std::string path = std::string(cwd) + "/" + name;
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) std::abort();
  return path;
}

}  // namespace fuzzscratch
