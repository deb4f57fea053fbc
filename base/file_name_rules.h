// The language's rules for file names: where a name's place ends, how a
// directory and a name join, the default extension, and a name beside another.
//
// Programs write "/" or "\" between directories, and a name may start with a
// drive: a letter and ":" at the very start, which counts as naming a place
// ("c:x.dbf" stays as it is). A ":" anywhere else is an ordinary character of
// the name. These rules shape texts only; the operating system's view of a
// name (separators, the dropped drive, the case-insensitive lookup) is
// os::resolve_name's.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The longest name that fname_defext takes; a longer one is refused, never cut.
inline constexpr size_t kDefaultExtNameMax = 67;

// True when the text starts with a drive: a letter and ":".
bool name_has_drive(std::string_view name);
// True when the name names its own place: it holds "\" or "/", or starts
// with a drive.
bool name_has_directory(std::string_view name);
// Where the last component starts: after the last "/" or "\", else after a
// leading drive, else 0.
size_t name_last_component(std::string_view name);
// The directory, "/" unless it already ends in "/" or "\" or is a drive
// alone ("C:" names the drive's current directory), and the name. An empty
// directory gives the name alone.
std::string name_join(std::string_view dir, std::string_view name);
// True for a name the file rules accept: no NUL byte and at most `max`
// characters.
bool name_fits(std::string_view name, size_t max);

// The default-extension rule of every command that opens a file: when the
// last component holds no ".", "." and `ext` are appended; then the whole
// name is upper-cased (ASCII letters: the bytes above 127 of a file name are
// kept, so the case-insensitive lookup still finds them). `base` (when given)
// receives the last component without its extension (from its first "."),
// the base name from which an alias is made. False, with both outputs empty,
// for a name the rules refuse (see name_fits with kDefaultExtNameMax).
bool fname_defext(std::string_view name, std::string_view ext, std::string& out, std::string* base = nullptr);

// A name beside another file: `second` unchanged when it names its own
// place, else the directory part of `first` (up to and with its last
// separator, or its drive; empty when it has neither) followed by `second`.
std::string fpath_samedir(std::string_view first, std::string_view second);
