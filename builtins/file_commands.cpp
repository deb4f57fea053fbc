// FILE, FPATH, COPY FILE, DELETE FILE, ERASE, RENAME and ATTRIB over the file-name rules and the file layer.
#include "builtins/file_commands.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/directory_search.h"
#include "base/file_attributes.h"
#include "base/file_name_rules.h"
#include "base/file_table.h"
#include "base/language_file_search.h"
#include "base/os_file.h"
#include "builtins/routine_args.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"

namespace {

// Closes both files of a copy, then raises the error with the argument.
[[noreturn]] void copy_failed(int in, int out, int code, const uint8_t* argument) {
  // rt_error does not return, so the handles must be closed before it. A caller that has not
  // opened the target yet passes kNoFile for out.
  fh_close(in);
  fh_close(out);
  rt_error(code, argument);
}

std::string upper_without_blanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c >= 'a' && c <= 'z' ? char(c - 32) : c;
  return out;
}

}  // namespace

VmWord fn_file(const VmWord* words) {
  TextArg name = RoutineArgs::fixed(words, 1).text(1);
  std::string placed;
  // The search along the path is switched on here, and any placement other than kFound answers .F.
  stk_pushlog(fpath_resolve(name.view(), true, placed) == Placement::kFound);
  return 0;
}

VmWord fn_fpath(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  TextArg name = args.text(1);
  std::string placed;
  // The placement outcome is not looked at, so the caller gets whatever text was placed and must
  // use FILE to learn whether the file exists.
  fpath_resolve(name.view(), args.logical(2, false), placed);
  stk_pushstrn(placed.data(), uint32_t(placed.size()));
  return 0;
}

VmWord cmd_copyfile(const VmWord* words) {
  RoutineArgs args = RoutineArgs::fixed(words, 2);
  TextArg from = args.text(1);
  TextArg to = args.text(2);
  std::string source = fpath_search(from.view());
  std::string target = fpath_default(to.view());
  if (source.empty()) rt_error(kErrOpenFile, args.item(1));
  if (target.empty()) rt_error(kErrOpenFile, args.item(2));
  // The source is opened before the target is created, so a source that cannot be opened leaves an
  // existing target untouched.
  int in = fh_open_plain(source.c_str(), "rs");
  if (in <= 0) rt_error(kErrOpenFile, args.item(1));
  // A copy onto itself would empty the file before reading it.
  if (os::same_file(source, target)) copy_failed(in, kNoFile, kErrOpenFile, args.item(2));
  int out = fh_open_plain(target.c_str(), "c");
  if (out <= 0) copy_failed(in, kNoFile, kErrOpenFile, args.item(2));
  std::vector<char> block(kCopyBlock);
  for (;;) {
    uint32_t n = fh_read(in, kCopyBlock, block.data());
    if (n == 0) {
      // A read of 0 bytes means either the end or a failure, and only fh_error tells them apart. A
      // short block is not taken as the end, and an empty source leaves an empty target.
      if (fh_error() != 0) copy_failed(in, out, kErrReadFile, args.item(1));
      break;
    }
    // Writing fewer bytes than asked counts as failure. The part already written stays in the
    // target, which is closed but not deleted.
    if (fh_write(out, n, block.data()) != n) copy_failed(in, out, kErrWrite, args.item(2));
  }
  fh_close(in);
  // The close of the target is checked too, since a write error may only show there. Both handles
  // are already given up, so the error is raised directly and not through copy_failed.
  if (fh_close(out) != 0) rt_error(kErrWrite, args.item(2));
  return 0;
}

VmWord cmd_delefile(const VmWord* words) {
  TextArg name = RoutineArgs::fixed(words, 1).text(1);
  // The view is copied into a string because the delete call needs a NUL-terminated name. The
  // outcome is dropped, so a program cannot tell a missing file from a deleted one.
  if (name_fits(name.view(), kDeleteNameMax)) fh_delete(std::string(name.view()).c_str());
  return 0;
}

VmWord cmd_erase(const VmWord* words) {
  TextArg mask = RoutineArgs::fixed(words, 1).text(1);
  // The mask's own length is passed as the limit, so length never refuses it here.
  if (!name_fits(mask.view(), mask.length())) return 0;
  std::vector<std::string> files;
  // All matches are collected before the first delete, so removing files does not disturb the
  // running search. The search keeps its position between the calls, and an empty name ends it.
  for (std::string name = dir_first_name(mask.view()); !name.empty(); name = dir_next_name())
    files.push_back(fpath_samedir(mask.view(), name));
  for (const std::string& file : files) fh_delete(file.c_str());
  return 0;
}

VmWord cmd_rename(const VmWord* words) {
  RoutineArgs args = RoutineArgs::fixed(words, 2);
  TextArg from = args.text(1);
  TextArg to = args.text(2);
  // Both names must pass before anything is renamed; as in cmd_erase, each is measured against its
  // own length.
  if (name_fits(from.view(), from.length()) && name_fits(to.view(), to.length()))
    fh_rename(std::string(from.view()).c_str(), std::string(to.view()).c_str());
  return 0;
}

VmWord fn_attrib(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  TextArg name = args.text(1);
  TextArg change = args.text(2);
  std::string letters;
  // The change text is cleaned before it is passed on, so "+r" and " + R" ask for the same thing.
  // The letters are returned whatever the call reports.
  file_attributes(name.view(), upper_without_blanks(change.view()), letters);
  stk_pushstrn(letters.data(), uint32_t(letters.size()));
  return 0;
}
