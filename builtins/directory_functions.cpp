// MD, CD, RD, CURDIR and DISKSPACE over the platform's directory calls.
#include "builtins/directory_functions.h"

#include <string>
#include <string_view>

#include "base/file_name_rules.h"
#include "base/file_table.h"
#include "base/os_file.h"
#include "builtins/routine_args.h"
#include "vm/stack_results.h"

namespace {

std::string_view trimmed(std::string_view s) {
  // Only blanks are stripped, not tabs. The result is a view into the caller's text, and a text of
  // nothing but blanks gives an empty view.
  size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The directory argument, or false for a name the rules refuse.
bool directory_name(const VmWord* words, bool trim, std::string& out) {
  TextArg name = RoutineArgs::fixed(words, 1).text(1);
  // The length is tested before trimming, so blanks at the ends count towards the 250. On refusal
  // out is left untouched.
  if (!name_fits(name.view(), kDirectoryNameMax)) return false;
  out.assign(trim ? trimmed(name.view()) : name.view());
  return true;
}

VmWord push_logical(bool on) {
  stk_pushlog(on);
  return 0;
}

}  // namespace

VmWord fn_md(const VmWord* words) {
  std::string name;
  // The && keeps a refused name from reaching the system call; the answer is then .F. like that of
  // a failed call.
  return push_logical(directory_name(words, true, name) && os::make_directory(name, nullptr));
}

VmWord fn_cd(const VmWord* words) {
  std::string name;
  // Unlike MD and RD, the name is passed untrimmed, so blanks at its ends remain part of it.
  return push_logical(directory_name(words, false, name) && os::change_directory(name, nullptr));
}

VmWord fn_rd(const VmWord* words) {
  std::string name;
  return push_logical(directory_name(words, true, name) && os::remove_directory(name, nullptr));
}

VmWord fn_curdir(const VmWord*) {
  std::string dir = os::current_directory();
  stk_pushstrn(dir.data(), uint32_t(dir.size()));
  return 0;
}

VmWord fn_diskspace(const VmWord*) {
  stk_pushnum(disk_free(""));
  return 0;
}
