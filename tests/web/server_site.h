// A site for running the real zepserver: a directory holding a copy of the
// program, its configuration beside it, a ZEPDir tree with the fake page
// compiler as its bin/zeporb, a page source www/page.zep, and a driver that
// starts the program with a prepared environment and standard input.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

inline constexpr char kHeader[] = "Content-Type: text/html\r\n\r\n";

// The HTML fragment around the host's own error pages.
inline std::string error_fragment(const std::string& line) {
  return "<FONT FACE=\"Verdana,Arial,Helvetica,sans-serif\" SIZE=2><h2>ZEP Error</h2>" + line + "<br></FONT>";
}

using Env = std::vector<std::pair<std::string, std::string>>;

struct Response {
  std::string out;  // every byte of standard output
  int status = -1;  // the exit status; 128 + the signal when one ended it

  // The bytes after the header when the response starts with exactly one.
  std::string body() const {
    std::string h = kHeader;
    if (out.compare(0, h.size(), h) != 0) return "<no header>" + out;
    std::string rest = out.substr(h.size());
    if (rest.find("Content-Type:") != std::string::npos) return "<second header>" + rest;
    return rest;
  }
};

struct RunOptions {
  std::string input;          // standard input
  std::string argv0;          // empty: the program's full path
  bool closedOutput = false;  // standard output is a pipe nobody reads
};

class ServerSite {
 public:
  // `place` is a directory below the site for the program (may be empty);
  // `name` is the program's file name there; `binary` the program copied
  // there (by default the host with the stand-in page run).
  explicit ServerSite(const std::string& place = "", const std::string& name = "zepserver",
                      const char* binary = ZEPSERVER) {
    bin_ = place.empty() ? dir_.path() : dir_.file(place);
    std::filesystem::create_directories(bin_);
    program_ = bin_ + "/" + name;
    std::filesystem::copy_file(binary, program_);
    zep_ = dir_.file("zep");
    for (const char* sub : {"log", "data", "cache", "bin"}) std::filesystem::create_directories(zep_ + "/" + sub);
    std::filesystem::copy_file(ZEP_TEST_SOURCE_DIR "/fake_zeporb", compiler());
    config("ZEPDir=" + zep_ + "\r\nLog=On\r\n");
    write_page("page.zep", "page\n");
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
  Response run(const Env& env, const RunOptions& options = {}) const {
    std::string count = std::to_string(runs_++);
    std::string inputFile = dir_.file("stdin." + count);
    std::string outputFile = dir_.file("stdout." + count);
    write_file(inputFile, options.input);
    std::vector<std::string> envText;
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string argv0 = options.argv0.empty() ? program_ : options.argv0;
    char* argv[] = {argv0.data(), nullptr};
    int pipeFds[2] = {-1, -1};
    if (options.closedOutput && pipe(pipeFds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
      signal(SIGPIPE, SIG_DFL);
      int in = open(inputFile.c_str(), O_RDONLY);
      int out = options.closedOutput ? pipeFds[1] : open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
    int rc = 0;
    waitpid(pid, &rc, 0);
    Response r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
    if (!options.closedOutput) r.out = read_file(outputFile);
    return r;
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
};

// The value of one "key=value" line of the stand-in run's report.
inline std::string reported(const std::string& body, const std::string& key) {
  size_t at = body.find("\n" + key + "=");
  size_t start = at == std::string::npos ? (body.compare(0, key.size() + 1, key + "=") == 0 ? 0 : std::string::npos)
                                         : at + 1;
  if (start == std::string::npos) return "<not reported>";
  start += key.size() + 1;
  return body.substr(start, body.find('\n', start) - start);
}

// The form-field part of the stand-in run's report: "fields=N" and one line per field.
inline std::string reported_fields(const std::string& body) {
  size_t at = body.find("\nfields=");
  return at == std::string::npos ? "<no fields>" : body.substr(at + 1);
}
