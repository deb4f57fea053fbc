// A site for running the real zepserver: a directory holding a copy of the
// program, its configuration and library module beside it, a ZEPDir tree
// with the fake page compiler (or the real one) as its bin/zeporb, a page
// source www/page.zep, page modules written by the compiler's module writer,
// and a driver that starts the program with a prepared environment and
// standard input.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/module_builder.h"
#include "support/test_support.h"

inline constexpr char kHeader[] = "Content-Type: text/html; charset=UTF-8\r\n\r\n";

// The header of a run that answers with an HTTP status other than 200.
inline std::string status_header(int status) {
  const char* reason = status == 400 ? "Bad Request" : status == 404 ? "Not Found" : "Internal Server Error";
  return "Status: " + std::to_string(status) + " " + reason + "\r\n" + kHeader;
}

// The HTML fragment around the host's own error pages.
inline std::string error_fragment(const std::string& line) {
  return "<FONT FACE=\"Verdana,Arial,Helvetica,sans-serif\" SIZE=2><h2>ZEP Error</h2>" + line + "<br></FONT>";
}

using Env = std::vector<std::pair<std::string, std::string>>;

struct Response {
  std::string out;  // every byte of standard output
  int status = -1;  // the exit status; 128 + the signal when one ended it

  // The bytes after the header when the response starts with exactly one
  // (a "Status:" line, then the Content-Type).
  std::string body() const {
    std::string h = kHeader;
    size_t start = out.compare(0, 8, "Status: ") == 0 ? out.find("\r\n") + 2 : 0;
    if (out.compare(start, h.size(), h) != 0) return "<no header>" + out;
    std::string rest = out.substr(start + h.size());
    if (rest.find("Content-Type:") != std::string::npos) return "<second header>" + rest;
    return rest;
  }
  // The HTTP status the header gives: 200 without a "Status:" line.
  int http_status() const { return out.compare(0, 8, "Status: ") == 0 ? std::atoi(out.c_str() + 8) : 200; }
};

struct RunOptions {
  std::string input;          // standard input
  std::string argv0;          // empty: the program's full path
  std::string directory;      // not empty: the directory the program starts in
  bool closedOutput = false;  // standard output is a pipe nobody reads
  size_t addressSpace = 0;    // not 0: the program's limit of address space in bytes
};

// A started program; finish() waits for it.
struct Running {
  pid_t pid = -1;
  std::string outputFile;
  bool closedOutput = false;
};

class ServerSite {
 public:
  // `place` is a directory below the site for the program (may be empty);
  // `name` is the program's file name there. The library module beside it
  // has a USEREXIT that does nothing.
  explicit ServerSite(const std::string& place = "", const std::string& name = "zepserver") {
    bin_ = place.empty() ? dir_.path() : dir_.file(place);
    std::filesystem::create_directories(bin_);
    program_ = bin_ + "/" + name;
    std::filesystem::copy_file(ZEPSERVER, program_);
    zep_ = dir_.file("zep");
    for (const char* sub : {"log", "data", "cache", "bin"}) std::filesystem::create_directories(zep_ + "/" + sub);
    std::filesystem::copy_file(ZEP_TEST_SOURCE_DIR "/fake_zeporb", compiler());
    config("ZEPDir=" + zep_ + "\r\nLog=On\r\n");
    write_page("page.zep", "page\n");
    library({testmod::printing_proc("USEREXIT", "")});
  }

  // Writes the configuration beside the program under `name`.
  void config(const std::string& text, const std::string& name = "zepserver.cfg") {
    write_file(bin_ + "/" + name, text);
  }
  void remove_config(const std::string& name = "zepserver.cfg") { std::filesystem::remove(bin_ + "/" + name); }

  // A page source below the site's www directory, its directories made.
  std::string write_page(const std::string& name, const std::string& text) const {
    std::string path = page(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    write_file(path, text);
    return path;
  }
  std::string page(const std::string& name = "page.zep") const { return dir_.file("www/" + name); }
  // The module of the page source at `path` in the default cache directory.
  std::string module(const std::string& path) const {
    return zep_ + "/cache" + path.substr(0, path.rfind('.')) + ".orbsp";
  }
  std::string compiler() const { return zep_ + "/bin/zeporb"; }
  // Pages are compiled by the real compiler from here on.
  void use_real_compiler() const {
    std::filesystem::remove(compiler());
    std::filesystem::create_symlink(ZEPORB, compiler());
  }

  // The library module: beside the program, a final ".exe" (any case)
  // replaced by ".orb", else ".orb" appended.
  std::string library_path() const {
    std::string p = program_;
    if (p.size() > 4 && strcasecmp(p.c_str() + p.size() - 4, ".exe") == 0) p.resize(p.size() - 4);
    return p + ".orb";
  }
  void library(std::vector<testmod::Proc> procs) const {
    ASSERT_TRUE(testmod::write_module(library_path(), std::move(procs)));
  }
  // The module of the page source at `source`, written into the cache with
  // the source's time, so the cache takes it as current.
  void page_module(std::vector<testmod::Proc> procs, const std::string& source = "") const {
    std::string path = source.empty() ? page() : source;
    std::string target = module(path);
    std::filesystem::create_directories(std::filesystem::path(target).parent_path());
    ASSERT_TRUE(testmod::write_module(target, std::move(procs)));
    copy_time(path, target);
  }
  // A module kept outside the cache, and the page source text that has the
  // fake compiler copy it into place as the page's module (`extra`: further
  // words for the fake compiler).
  std::string prepared_module(const std::string& name, std::vector<testmod::Proc> procs) const {
    std::string path = dir_.file("prepared/" + name + ".orbsp");
    std::filesystem::create_directories(dir_.file("prepared"));
    EXPECT_TRUE(testmod::write_module(path, std::move(procs)));
    return path;
  }
  std::string copying(const std::string& prepared, const std::string& extra = "") const {
    return "fake:copy=" + prepared + " " + extra + "\n";
  }
  // The page source at `path` becomes one that the fake compiler turns into
  // a module whose entry `entry` writes `text`.
  void printing_page(const std::string& text, const std::string& entry = "PAGE", const std::string& path = "",
                     const std::string& extra = "") const {
    std::string prepared = prepared_module(entry + std::to_string(prepared_++), {testmod::printing_proc(entry, text)});
    write_file(path.empty() ? page() : path, copying(prepared, extra));
  }
  // The fake compiler's runs, one line of "[argument]"s each.
  std::vector<std::string> compiler_runs() const {
    std::vector<std::string> runs;
    std::istringstream in(read_file(compiler() + ".runs"));
    for (std::string line; std::getline(in, line);) runs.push_back(line);
    return runs;
  }

  // A GET request for the site's page www/page.zep.
  Env get_request(const std::string& query) const {
    return {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query}, {"PATH_TRANSLATED", page()}, {"PATH_INFO", "/page.zep"}};
  }

  const std::string& zep() const { return zep_; }
  const std::string& program() const { return program_; }
  std::string file(const std::string& name) const { return dir_.file(name); }
  std::string log_file() const { return zep_ + "/log/zepserver.log"; }

  // Runs may go on at the same time from several threads.
  Response run(const Env& env, const RunOptions& options = {}) const { return finish(start(env, options)); }

  // Starts the program without waiting for it.
  Running start(const Env& env, const RunOptions& options = {}) const {
    std::string count = std::to_string(runs_++);
    std::string inputFile = dir_.file("stdin." + count);
    Running r;
    r.outputFile = dir_.file("stdout." + count);
    r.closedOutput = options.closedOutput;
    write_file(inputFile, options.input);
    std::vector<std::string> envText;
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string argv0 = options.argv0.empty() ? program_ : options.argv0;
    char* argv[] = {argv0.data(), nullptr};
    int pipeFds[2] = {-1, -1};
    if (options.closedOutput && pipe(pipeFds) != 0) return r;
    r.pid = fork();
    if (r.pid == 0) {
      signal(SIGPIPE, SIG_DFL);
      if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
      if (options.addressSpace != 0) {
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = rlim_t(options.addressSpace);
        setrlimit(RLIMIT_AS, &limit);
      }
      int in = open(inputFile.c_str(), O_RDONLY);
      int out = options.closedOutput ? pipeFds[1] : open(r.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, 0);
      dup2(out, 1);
      if (options.closedOutput) close(pipeFds[0]);
      execve(program_.c_str(), argv, envp.data());
      _exit(127);
    }
    if (options.closedOutput) {
      close(pipeFds[0]);
      close(pipeFds[1]);
    }
    return r;
  }

  // Waits for a started program to end.
  Response finish(const Running& running) const {
    Response r;
    if (running.pid <= 0) return r;
    int rc = 0;
    waitpid(running.pid, &rc, 0);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
    if (!running.closedOutput) r.out = read_file(running.outputFile);
    return r;
  }

  // Waits (at most `limit`) until `ready` holds; false when it never did.
  static bool wait_for(const std::function<bool()>& ready,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      if (ready()) return true;
      usleep(5000);
    }
    return false;
  }
  // Waits until the started program's current directory is `dir`: the
  // request cycle moves there just before the page runs.
  static bool wait_for_cwd(const Running& running, const std::string& dir) {
    std::string link = "/proc/" + std::to_string(running.pid) + "/cwd";
    return wait_for([&] {
      std::error_code ec;
      return std::filesystem::read_symlink(link, ec) == dir;
    });
  }
  static bool wait_for_file(const std::string& path) {
    return wait_for([&] { return file_exists(path); });
  }

  // The address space a started program has now, in bytes.
  static size_t address_space(const Running& running) {
    std::istringstream statm(read_file("/proc/" + std::to_string(running.pid) + "/statm"));
    size_t pages = 0;
    statm >> pages;
    return pages * size_t(sysconf(_SC_PAGESIZE));
  }

  // The texts of the log's lines, each checked for the line format.
  std::vector<std::string> log_lines() const {
    static const std::regex line(R"(\[\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\.\d{3}\] : (.*))");
    std::vector<std::string> texts;
    std::string log = read_file(log_file());
    size_t pos = 0;
    while (pos < log.size()) {
      size_t end = log.find("\r\n", pos);
      std::string one = log.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      std::smatch m;
      texts.push_back(end != std::string::npos && std::regex_match(one, m, line) ? m[1].str() : "<bad line>" + one);
      if (end == std::string::npos) break;
      pos = end + 2;
    }
    return texts;
  }
  void clear_log() const { std::filesystem::remove(log_file()); }

 private:
  TempDir dir_;
  std::string bin_;
  std::string program_;
  std::string zep_;
  mutable std::atomic<int> runs_{0};
  mutable std::atomic<int> prepared_{0};
};
