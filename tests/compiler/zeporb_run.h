// Test support: the zeporb program run in a directory of its own, as the
// runtime and a user run it, with what it wrote to standard output.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace zeporbrun {

inline const std::string M = "<<<ZEPORB>>>\r\n";

struct RunResult {
  int status = -1;
  std::string out;  // what went to standard output
};

// Runs zeporb in `dir` with standard input on /dev/null.
inline RunResult run_zeporb(const std::string& dir, const std::vector<std::string>& args) {
  std::string out_path = dir + "/.stdout";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    freopen("/dev/null", "r", stdin);
    freopen(out_path.c_str(), "w", stdout);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(ZEPORB));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ZEPORB, argv.data());
    _exit(121);
  }
  int raw = 0;
  waitpid(pid, &raw, 0);
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = read_file(out_path);
  std::filesystem::remove(out_path);
  return r;
}

inline void touch(const std::string& path, const std::string& bytes = "") {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  write_file(path, bytes);
}

}  // namespace zeporbrun
