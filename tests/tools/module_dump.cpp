// module_dump: prints a module file's structure, or says what is damaged.
#include <cstdio>
#include <string>

#include "tests/tools/module_reader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: module_dump <module file>\n");
    return 2;
  }
  testtools::ModuleImage module;
  std::string error;
  if (!testtools::read_module_file(argv[1], &module, &error)) {
    std::printf("damaged module: %s\n", error.c_str());
    return 1;
  }
  std::fputs(testtools::describe_module(module).c_str(), stdout);
  return 0;
}
