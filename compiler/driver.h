// The compiler's driver: the run from the command line to the exit status,
// and the context callbacks through which the stages reach it.
//
// Command line: exactly three arguments, the source file (a name or a
// pattern), one option (normally -o and the module directory; a second file
// name is accepted too) and the listing file, which replaces standard output.
// Exit status: 0 every file compiled (also after -HELP and an invalid or
// incomplete option, whose message stands in the listing), 1 a file failed
// and its module was removed, 2 a fatal error of the driver, 3 a class 'F'
// message or a failed page conversion, 4 an internal error, 99 a wrong
// argument count (nothing is written, not even the listing).
#pragma once
#include <cstdint>
#include <string>

#include "compiler/core/compile_context.h"

namespace compiler {

// Runs the compiler. Returns only in the early cases (a wrong argument count:
// 99; -HELP or an option error: 0); otherwise it ends the process itself.
int compile_main(int argc, const char* const* argv);

// The context's read callback: the next converted source text; a Ctrl-Z
// follows the last bytes.
int32_t ctx_read(char* buffer, int32_t size);
// The context's event callback: procedure begin and end, end of source.
bool ctx_event(CompileEvent& event);
// Converts a source and returns the modification time it had when it was
// opened; a failure prints its class 'F' message and ends the run with
// status 3.
int64_t conv_page(const std::string& name);

// The run's fault hook: a run-time error raised by base code is an internal
// error of the compiler.
[[noreturn]] void compiler_fault(int code, const char* operand);

// The text of a name constant (kind 4: NUL-ended; kind 5: length byte).
std::string constant_text(const uint8_t* constant);

}  // namespace compiler
