// Shared libraries loaded while the program runs: extension and driver libraries, found by their names as programs give them.
//
// A name without an extension gets ".so". A name without "/" stands for the
// file beside the running program, found in any case as every file name is,
// and only when no such file lies there for the dynamic loader's own search;
// never for a file in the current directory. Libraries are loaded with every
// symbol bound at once and none offered to later libraries.
#pragma once
#include <string>
#include <string_view>

namespace os {

// The file name to load for `name` given by a program, the running program
// being `programPath`: a path (holding "/") when the file is beside the
// program or the name holds a directory, else the bare name for the loader's
// search (also when the program's path holds no directory). Empty for a
// name that holds a NUL byte or is empty.
std::string library_file(std::string_view name, std::string_view programPath);

// Loads the file (library_file's result); null on failure with the loader's
// text in `error`. Loading a file that is loaded already gives it again.
void* library_open(const std::string& file, std::string& error);
// The address of an exported symbol, or null.
void* library_symbol(void* library, const char* symbol);
// Gives back one load of the library; the last unloads it.
void library_close(void* library);

}  // namespace os
