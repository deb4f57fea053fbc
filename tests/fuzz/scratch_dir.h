// The scratch directory of a fuzz target: a fixed name in the working
// directory, which the test run empties before each target, so every run
// sees the same paths and leaves nothing behind elsewhere.
#pragma once
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace fuzzscratch {

// `name` in the working directory, made when missing. The path stays
// relative: the code under test then sees the same names wherever the
// build tree lives, and its path handling takes the same branches (a deeper
// tree would give longer names, other limits reached and other coverage).
inline std::string dir(const char* name) {
  if (mkdir(name, 0700) != 0 && errno != EEXIST) std::abort();
  return name;
}

}  // namespace fuzzscratch
