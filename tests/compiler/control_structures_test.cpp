// The control structures over statement texts: the jumps each shape
// compiles to, where EXIT and LOOP go, and the messages of structures that
// are out of order or left open.
#include <gtest/gtest.h>

#include <string>

#include "tests/compiler/source_bench.h"

namespace {

using srcbench::Lines;
using srcbench::SourceBench;

const char* const kHead = "$_SRCNAME \"t.prg\"\r\n$_LINNUM 1\r\n";

std::string source(const char* body) {
  std::string s = kHead;
  for (const char* p = body; *p != 0; ++p) {
    if (*p == '\n') s += "\r\n";
    else s += *p;
  }
  return s + "\r\n";
}

TEST(ControlProbe, Print) {
  const char* bodies[] = {
      "IF a\nx = 1\nELSEIF b\nx = 2\nELSE\nx = 3\nENDIF",
      "DO WHILE a\nx = 1\nENDDO",
      "FOR i = 1 TO 3\nx = 1\nNEXT",
      "FOR i = 1 TO n STEP s\nx = 1\nNEXT",
  };
  for (const char* b : bodies) {
    SourceBench bench;
    bench.compile(source(b));
    std::cout << b << "\n";
    for (auto& l : bench.shown()) std::cout << "  MSG " << l << "\n";
    for (auto& l : bench.code("T")) std::cout << "  " << l << "\n";
  }
}

}  // namespace
