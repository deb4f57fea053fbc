// Test program: appends `count` lines "tag line n" to the log at `path`.
#include <cstdio>
#include <cstdlib>

#include "base/log.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  log_set_path(argv[1]);
  int count = std::atoi(argv[3]);
  char text[128];
  for (int i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, "%s line %d", argv[2], i);
    log_write(text);
  }
  return 0;
}
