// EXECUTE: the command line split into words, the response flushed, the process replaced.
#include "vm/program_exec.h"

#include "base/os_process.h"
#include "vm/argument_load.h"
#include "vm/console_layer.h"
#include "vm/timeout.h"

std::vector<std::string> exec_words(const char* line, size_t length) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < length && words.size() < kExecMaxWords) {
    while (i < length && line[i] == ' ') ++i;
    size_t start = i;
    while (i < length && line[i] != ' ') ++i;
    if (i > start) words.emplace_back(line + start, i - start);
  }
  return words;
}

VmWord cmd_exec(const VmWord* words) {
  String line = arg_text(words[0]);
  std::vector<std::string> argv = exec_words(line.Text(), line.Length());
  out_flush();
  if (argv.empty()) {
    exec_after();
    return -1;
  }
  // The program is bounded by what is left of the session's time-out.
  os::exec_program(argv[0], argv, tmo_remaining_ms());
  exec_after();
  return -1;
}
