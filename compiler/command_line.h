// The compiler's command line: the option table, the list of files to compile
// and the names of the files each one produces.
//
// Arguments 1 and 2 are options or file names (argument 3 is the listing).
// An argument that does not begin with "-" is a file name, or a pattern with
// "*" and "?", whose matches join the list in byte order. Option words are
// compared without regard to case; -D, -O and -W go by their first letter.
//   -Dname            accepted, ignored
//   -Odir             the output directory of the module (and object and
//                     main paths)
//   -PAUSA -PAUSE -PPO -ZEP   accepted, nothing changes
//   -EXTENDED -EXT    built-ins are called by their plain routine names
//   -NOLINE -NOLI     no line-number instructions
//   -LINK name        every file into one module, name with extension "orb"
//   -MAIN name        the main module's name, extension "orb"
//   -M                make mode
//   -HELP -H -?       nothing is compiled
//   -Wn               warning level n, 0-3 (no digits: 0)
// Paths keep their case; a name without an extension gets ".prg".
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "compiler/core/compile_context.h"

namespace compiler {

inline constexpr size_t kMaxFiles = 500;

struct FileList {
  std::vector<std::string> names;
  size_t next = 0;
};
FileList& file_list();

enum class OptResult {
  kCompile,  // go on and compile the listed files
  kStop,     // -HELP, or an invalid or incomplete option (its message printed)
};

// Sets the option defaults, then takes arguments 1 and 2 of argv in order;
// file names join the list as they come. A fatal option error ends the run.
OptResult opt_parse(CompileContext& ctx, int argc, const char* const* argv);

// Adds the matches of a file argument to the list; none, or a 501st name,
// ends the run with its fatal message.
void file_add(std::string_view argument);

// Takes the next listed file into the context: source path, object path,
// module path and main path, the output directory applied. False at the end
// of the list.
bool next_file(CompileContext& ctx);

// The output-directory rule: the directory, a "/" unless it ends in one, and
// the path's file name; the path as it is when no directory is set.
std::string in_output_directory(std::string_view directory, std::string_view path);

}  // namespace compiler
