// Parsing the options, building the file list and naming each file's outputs.
#include "compiler/command_line.h"

#include <cstdlib>
#include <iterator>

#include "base/os_file.h"
#include "compiler/listing.h"
#include "compiler/path_names.h"

namespace compiler {
namespace {

enum class Opt { kIgnored, kExtendedOff, kLineOff, kWeb, kLink, kMain, kMake, kHelp };

struct OptionRow {
  const char* word;
  Opt what;
};

// Words must be in upper case, because same_word raises only the argument. A word beginning with
// D, O or W would never be reached: opt_parse takes those letters before it searches here.
constexpr OptionRow kOptions[] = {
    {"PAUSA", Opt::kIgnored},    {"PAUSE", Opt::kIgnored},      {"PPO", Opt::kIgnored},
    {"EXTENDED", Opt::kExtendedOff}, {"EXT", Opt::kExtendedOff}, {"NOLINE", Opt::kLineOff},
    {"NOLI", Opt::kLineOff},     {"ZEP", Opt::kWeb},            {"LINK", Opt::kLink},
    {"MAIN", Opt::kMain},        {"M", Opt::kMake},             {"HELP", Opt::kHelp},
    {"H", Opt::kHelp},           {"?", Opt::kHelp},
};

// The one list of the run: file_add appends to it while the options are parsed, and next_file
// walks it through its next index. Parsing again does not empty it.
FileList g_files;

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// Both texts must end together, so "ext" matches "EXT" but not "EXTENDED".
bool same_word(std::string_view a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i)
    if (ascii_upper(a[i]) != b[i]) return false;
  return i == a.size() && b[i] == 0;
}

const OptionRow* find_option(std::string_view word) {
  for (const OptionRow& row : kOptions)
    if (same_word(word, row.word)) return &row;
  return nullptr;
}

void option_error(const char* what, const char* argument) {
  listing_printf("\n** Error F2308: %s option \"%s\"\n", what, argument);
}

// The decimal number after "-W", read as far as it goes (no digits: 0).
bool warning_level(std::string_view text, uint8_t* level) {
  size_t i = 0;
  bool negative = false;
  // A sign is accepted only in front of the digits; a minus is remembered and judged once the
  // number is known.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Checking after each digit keeps the value from overflowing on a long number: "12" gives 1,
    // then 12, and is refused there. "2x" stops at the letter and gives 2.
    if (value > 3) return false;
  }
  // "-0" passes as level 0, while "-1" is refused. The caller's level is left untouched on either
  // refusal.
  if (negative && value != 0) return false;
  *level = uint8_t(value);
  return true;
}

bool has_wildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// The argument's directory part, its last separator included ("" when none).
std::string_view directory_part(std::string_view argument) {
  size_t slash = argument.find_last_of("/\\");
  if (slash != std::string_view::npos) return argument.substr(0, slash + 1);
  // A drive without a separator still counts as a directory: "c:a.prg" gives "c:".
  if (argument.size() >= 2 && argument[1] == ':') return argument.substr(0, 2);
  return {};
}

// The text after the last separator at index 1 or later ("/", "\\", or the
// ":" of a drive), the whole text when there is none. A name ends at a NUL.
std::string_view file_name_part(std::string_view path) {
  // When there is no NUL, find returns npos and substr keeps the whole path.
  path = path.substr(0, path.find('\0'));
  // The index runs from the last character down to 1, so a separator in first place is not seen
  // and "/a" comes back whole. An empty path skips the loop.
  for (size_t i = path.size(); i-- > 1;) {
    char c = path[i];
    bool drive = i == 1 && c == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (c == '/' || c == '\\' || drive) return path.substr(i + 1);
  }
  return path;
}

// Names are compared byte for byte, and the first position of a repeated name is kept. The
// duplicate test comes before the limit, so repeating a name in a full list is harmless.
void add_name(const std::string& name) {
  for (const std::string& listed : g_files.names)
    if (listed == name) return;
  if (g_files.names.size() >= kMaxFiles) fatal_exit("too many files to compile");
  g_files.names.push_back(name);
}

}  // namespace

FileList& file_list() { return g_files; }

// With directory "out", "src/a.o" becomes "out/a.o". Applying the rule again to that result gives
// the same path, which next_file relies on for names kept across files.
std::string in_output_directory(std::string_view directory, std::string_view path) {
  if (directory.empty()) return std::string(path);
  std::string out(directory);
  if (out.back() != '/' && out.back() != '\\') out += '/';
  out += file_name_part(path);
  return out;
}

// The default extension is added before anything is looked up, so both the direct check and the
// directory search see the completed name.
void file_add(std::string_view argument) {
  std::string pattern(argument);
  if (!path_hasext(pattern)) pattern += ".prg";
  // A plain name that is a file as written is the file it names; only
  // another needs its directory read.
  os::PathStatus status;
  if (!has_wildcard(pattern) && os::path_status(pattern, &status) && status.as_written && !status.directory) {
    add_name(pattern);
    return;
  }
  // The part is a view into pattern, so pattern must stay unchanged while the matches are built
  // from it.
  std::string_view directory = directory_part(pattern);
  std::vector<os::DirEntry> found = os::list_directory(pattern);
  std::vector<std::string> matches;
  // Directory entries carry no path, so the argument's own directory part is put back in front.
  // That also makes the comparison with pattern below meaningful.
  for (const os::DirEntry& e : found)
    if (!e.directory) matches.push_back(std::string(directory) + e.name);
  if (matches.empty())
    fatal_exit((has_wildcard(pattern) ? "no matching files " : "file not found: ") + pattern);
  if (!has_wildcard(pattern)) {
    // A plain name is the one file it opens: the exact name when it exists,
    // else the first that matches without regard to case.
    std::string chosen = matches.front();
    for (const std::string& m : matches)
      if (m == pattern) chosen = m;
    matches.assign(1, chosen);
  }
  for (const std::string& m : matches) add_name(m);
}

// The defaults are set before any argument is read, so an option can only move away from them.
// Options and names are taken strictly left to right, and a stop leaves in place what earlier
// arguments already set or listed.
OptResult opt_parse(CompileContext& ctx, int argc, const char* const* argv) {
  ctx.warning_level = 2;
  ctx.output_directory.clear();
  ctx.line_information = true;
  ctx.extended_names = true;
  ctx.make_mode = false;
  ctx.link = false;
  ctx.module_named = false;
  ctx.main_named = false;
  // With argc 4 this is 2, so arguments 1 and 2 are parsed and argument 3 is left alone.
  int last = argc - 2;  // the listing is not parsed
  for (int i = 1; i <= last; ++i) {
    std::string_view arg = argv[i];
    if (arg.empty() || arg[0] != '-') {
      file_add(arg);
      continue;
    }
    std::string_view word = arg.substr(1);
    // A lone "-" has no first letter; it gets 0 here, matches no row and is reported as invalid.
    char first = word.empty() ? 0 : ascii_upper(word[0]);
    if (first == 'D') continue;
    if (first == 'O') {
      // The text is taken from the argument itself, so the directory keeps its case. A bare "-O"
      // sets it to empty, which means no output directory.
      ctx.output_directory.assign(word.substr(1));
      continue;
    }
    if (first == 'W') {
      if (!warning_level(word.substr(1), &ctx.warning_level))
        fatal_exit("value out of range in option -W [0-3]");
      continue;
    }
    const OptionRow* row = find_option(word);
    if (row == nullptr) {
      option_error("invalid", argv[i]);
      return OptResult::kStop;
    }
    switch (row->what) {
      case Opt::kIgnored:
      case Opt::kWeb: break;
      case Opt::kExtendedOff: ctx.extended_names = false; break;
      case Opt::kLineOff: ctx.line_information = false; break;
      case Opt::kMake: ctx.make_mode = true; break;
      case Opt::kHelp: return OptResult::kStop;
      case Opt::kLink:
      case Opt::kMain:
        // The name must also lie within the parsed arguments: with argc 4, "-LINK" as argument 2
        // is incomplete, and the listing is not mistaken for its name.
        if (i + 1 > last) {
          option_error("incomplete", argv[i]);
          return OptResult::kStop;
        }
        // Steps over the name, so the loop does not add it to the files to compile.
        ++i;
        if (row->what == Opt::kLink) {
          ctx.module_path = path_setext(argv[i], "orb");
          // module_named stops next_file from deriving a module name from each source, so all
          // files share this one.
          ctx.module_named = ctx.module_output = ctx.link = true;
        } else {
          ctx.main_path = path_setext(argv[i], "orb");
          ctx.main_named = true;
        }
        break;
    }
  }
  return OptResult::kCompile;
}

// Call it once per file after opt_parse. Names fixed by an option or by the first file persist in
// the context between calls; the others are derived anew from each source. The output directory is
// applied last, after main_path has had its chance to copy the module path.
bool next_file(CompileContext& ctx) {
  // The whole list is counted, not what remains, so the check already fires on the first call.
  if (ctx.make_mode && g_files.names.size() > 1) fatal_exit("-m option: Specify only one file.");
  if (g_files.next >= g_files.names.size()) return false;
  ctx.source_path = g_files.names[g_files.next++];
  if (!path_hasext(ctx.source_path)) ctx.source_path += ".prg";
  ctx.object_path = path_setext(ctx.source_path, "o");
  if (ctx.link && !ctx.module_named) {
    // Link mode from a pragma without a name: the first file names the module.
    ctx.module_path = path_setext(ctx.source_path, "orbsp");
    // From now on the name counts as given, and later files keep the first file's module path.
    ctx.module_named = true;
  } else if (!ctx.module_named) {
    ctx.module_path = path_setext(ctx.source_path, "orbsp");
  }
  // Without -MAIN the first file's module becomes the main one; the flag keeps later files from
  // replacing it.
  if (!ctx.main_named) {
    ctx.main_path = ctx.module_path;
    ctx.main_named = true;
  }
  ctx.object_path = in_output_directory(ctx.output_directory, ctx.object_path);
  ctx.module_path = in_output_directory(ctx.output_directory, ctx.module_path);
  ctx.main_path = in_output_directory(ctx.output_directory, ctx.main_path);
  return true;
}

}  // namespace compiler
