// How a compiler run ends: every way out leaves no half-made module behind.
#pragma once

namespace compiler {

// Between these two calls a file is being compiled: should the run end in
// between, the file has failed, and its own module (not the shared one of
// link mode) is removed as a failed file's module is.
void run_file_started();
void run_file_done();

// Removes the unfinished module's temporary file and, in the middle of a
// file, that file's module; then ends the process with `status`.
[[noreturn]] void run_exit(int status);

}  // namespace compiler
