// Helpers for tests that work on real files and processes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// A fresh directory under /tmp for one test, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/zeptestXXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The current directory is `path` while the object lives.
class InDirectory {
 public:
  explicit InDirectory(const std::string& path) : was_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~InDirectory() { std::filesystem::current_path(was_); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path was_;
};

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The modification time in whole seconds, or -1 when the file cannot be examined.
inline int64_t file_mtime(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? int64_t(st.st_mtime) : -1;
}

// The names in a directory that start with "." (none for a missing directory).
inline std::vector<std::string> dot_entries(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename().string());
  return names;
}

// The hidden entries of a module directory that a rebuild must not leave:
// every one but a page's emptied work directory kept for its next rebuild
// (a spare with anything in it is listed).
inline std::vector<std::string> leftover_entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const std::string& name : dot_entries(dir)) {
    std::string path = dir + "/" + name;
    bool spare = name.size() > 6 && name.compare(name.size() - 6, 6, ".spare") == 0 &&
                 std::filesystem::is_directory(path) && std::filesystem::is_empty(path);
    if (!spare) names.push_back(name);
  }
  return names;
}

// Runs a shell command and returns what it printed.
inline std::string run_command(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = pclose(p);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// Sets a file's times to `seconds` since 1970 with touch -d.
inline void touch_time(const std::string& path, int64_t seconds) {
  run_command("touch -d @" + std::to_string(seconds) + " '" + path + "'");
}

inline constexpr int64_t kNanosPerSecond = 1000000000;

// The modification time at full resolution, in nanoseconds; -1 when missing.
inline int64_t file_mtime_ns(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? int64_t(st.st_mtim.tv_sec) * kNanosPerSecond + st.st_mtim.tv_nsec : -1;
}
// Sets the modification time to `ns` nanoseconds since 1970.
inline void touch_time_ns(const std::string& path, int64_t ns) {
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = time_t(ns / kNanosPerSecond);
  times[0].tv_nsec = times[1].tv_nsec = long(ns % kNanosPerSecond);
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}
// Gives `to` exactly the modification time of `from`.
inline void copy_time(const std::string& from, const std::string& to) { touch_time_ns(to, file_mtime_ns(from)); }

// Python tries the lock of `length` bytes at `offset` of `path` as another
// process would: 0 when it got it, 1 when refused.
inline int python_lock_status(const std::string& path, long long offset, long long length) {
  int status = -1;
  run_command("/usr/bin/python3 -c 'import fcntl,sys\n"
              "f=open(sys.argv[1],\"r+b\")\n"
              "try: fcntl.lockf(f, fcntl.LOCK_EX|fcntl.LOCK_NB, int(sys.argv[3]), int(sys.argv[2]))\n"
              "except OSError: sys.exit(1)' '" +
                  path + "' " + std::to_string(offset) + " " + std::to_string(length),
              &status);
  return status;
}

// A Python program holding a lock on `path` until its standard input closes.
// `how` is "lockf <offset> <length>" or "flock".
class PythonLockHolder {
 public:
  PythonLockHolder(const std::string& path, const std::string& how) {
    std::string script =
        "import fcntl,os,sys\n"
        "f=open(sys.argv[1],'r+b')\n"
        "a=sys.argv[2:]\n"
        "if a[0]=='flock': fcntl.flock(f, fcntl.LOCK_EX)\n"
        "else: fcntl.lockf(f, fcntl.LOCK_EX, int(a[2]), int(a[1]))\n"
        "print('held', flush=True)\n"
        "sys.stdin.read()\n";
    std::string cmd = "/usr/bin/python3 -c \"$PYSCRIPT\" '" + path + "' " + how;
    setenv("PYSCRIPT", script.c_str(), 1);
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to_child[0], 0);
      dup2(from_child[1], 1);
      close(to_child[1]);
      close(from_child[0]);
      execl("/bin/sh", "sh", "-c", cmd.c_str(), (char*)nullptr);
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    input_ = to_child[1];
    std::string said;
    char c;
    while (said.size() < 8 && read(from_child[0], &c, 1) == 1 && c != '\n') said += c;
    ready_ = said == "held";
    close(from_child[0]);
  }
  ~PythonLockHolder() {
    if (input_ >= 0) close(input_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool ready() const { return ready_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  bool ready_ = false;
};
