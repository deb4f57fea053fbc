// zeporb: the compiler of program and page sources into modules.
#include "compiler/driver.h"

int main(int argc, char** argv) { return compiler::compile_main(argc, argv); }
