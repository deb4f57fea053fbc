// FOPEN, FCREATE, FCLOSE, FCOMMIT, FREAD, FREADSTR, FWRITE, FSEEK and FERROR over the file layer.
#include "builtins/low_level_files.h"

#include <climits>
#include <string>
#include <string_view>

#include "base/file_name_rules.h"
#include "base/file_table.h"
#include "base/os_error.h"
#include "builtins/routine_args.h"
#include "vm/reference_store.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"

namespace {

// The open modes of FOPEN by number: read, write, both; then the same shared.
constexpr const char* kOpenModes[] = {"r", "w", "rw", "sr", "sw", "srw"};

// FERROR's code: that of the last of these functions, kept apart from the
// file layer's own, which every file the runtime reads for itself (the
// modules a call loads, printer files) sets as well.
uint32_t lastCode = 0;

// Keeps the code of the file-layer operation just done.
void keep_code() { lastCode = fh_error(); }

VmWord push_number(double n) {
  stk_pushnum(n);
  return 0;
}

// A handle argument; a number outside the integers goes to the file layer as
// a handle outside its table.
int handle_of(const RoutineArgs& args, uint32_t i) {
  int64_t h = args.whole(i, kNoFile);
  return h < INT_MIN || h > INT_MAX ? INT_MIN : int(h);
}

// A count of bytes: negative counts transfer nothing.
int64_t count_of(const RoutineArgs& args, uint32_t i, int64_t absent) {
  int64_t n = args.whole(i, absent);
  return n < 0 ? 0 : n;
}

// Opens a name the rules accept with the file layer's search: the handle or -1.
double open_named(std::string_view name, uint32_t most, const char* mode) {
  if (!name_fits(name, most)) {
    lastCode = os::kInvalidName;
    return -1;
  }
  int handle = fh_open(std::string(name).c_str(), mode);
  keep_code();
  return handle > 0 ? handle : -1;
}

}  // namespace

VmWord fn_fopen(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  TextArg name = args.text(1);
  int64_t mode = args.whole(2, 0);
  if (mode < 0 || mode >= int64_t(sizeof kOpenModes / sizeof kOpenModes[0])) {
    lastCode = os::kInvalidParameter;
    return push_number(-1);
  }
  return push_number(open_named(name.view(), kOpenNameMax, kOpenModes[mode]));
}

VmWord fn_fcreate(const VmWord* words) {
  TextArg name = RoutineArgs::with_flags(words).text(1);
  return push_number(open_named(name.view(), kCreateNameMax, "c"));
}

VmWord fn_fclose(const VmWord* words) {
  bool closed = fh_close(handle_of(RoutineArgs::with_flags(words), 1)) == 0;
  keep_code();
  stk_pushlog(closed);
  return 0;
}

VmWord fn_fcommit(const VmWord* words) {
  bool flushed = fh_commit(handle_of(RoutineArgs::with_flags(words), 1));
  keep_code();
  stk_pushlog(flushed);
  return 0;
}

VmWord fn_fread(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  int handle = handle_of(args, 1);
  int64_t wanted = count_of(args, 3, 0);
  int64_t at = fh_seek(handle, 1, 0);
  if (at < 0) {
    keep_code();
    return push_number(-1);
  }
  int64_t end = fh_seek(handle, 2, 0);
  fh_seek(handle, 0, at);
  int64_t left = end > at ? end - at : 0;
  int64_t n = wanted < left ? wanted : left;
  if (n > kReadMax) n = kReadMax;
  std::string buffer(size_t(n), '\0');
  uint32_t got = fh_read(handle, uint32_t(n), buffer.data());
  keep_code();
  bool failed = got == 0 && lastCode != 0;
  stk_pushstrn(buffer.data(), failed ? 0 : got);
  store_into_argument(args.given(2) ? words[2] : kAbsent);
  return push_number(failed ? -1 : double(got));
}

VmWord fn_freadstr(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  int handle = handle_of(args, 1);
  int64_t n = count_of(args, 2, 0);
  TextArg stop = args.text(3);
  if (n > kReadMax) n = kReadMax;
  std::string buffer(size_t(n), '\0');
  buffer.resize(fh_read(handle, uint32_t(n), buffer.data()));
  keep_code();
  size_t end = buffer.find(stop.length() > 0 ? stop.chars()[0] : '\0');
  stk_pushstrn(buffer.data(), uint32_t(end == std::string::npos ? buffer.size() : end));
  return 0;
}

VmWord fn_fwrite(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  int handle = handle_of(args, 1);
  TextArg c = args.text(2);
  int64_t n = count_of(args, 3, c.length());
  if (n > int64_t(c.length())) n = c.length();
  uint32_t written = fh_write(handle, uint32_t(n), c.chars());
  keep_code();
  return push_number(written);
}

VmWord fn_fseek(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  if (args.count() < 2) rt_error(kErrParamCount);
  int handle = handle_of(args, 1);
  int64_t offset = args.whole(2, 0);
  int64_t origin = args.whole(3, 0);
  if (origin != 1 && origin != 2) origin = 0;
  int64_t at = fh_seek(handle, int(origin), offset);
  keep_code();
  return push_number(double(at));
}

VmWord fn_ferror(const VmWord*) { return push_number(lastCode); }
