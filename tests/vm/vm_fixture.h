// A virtual machine for one test: its stores in a fresh arena, a host table that keeps the page, and an end of run that comes back to the test.
//
// A run-time error ends the run; here the end of the session unwinds back
// into the test (`Ends`), which then reads the page that the error wrote. The
// unwinding gives back what the frames in between hold (a real run ends its
// process there, with all of it still in reach), so a leak the test reports
// is a real one. A run that ends inside a library's callback, behind an
// interface that may not be unwound (a driver's, an extension's), jumps back
// instead: the test says so with `EndByJump`.
#pragma once
#include <gtest/gtest.h>

#include <csetjmp>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/os_env.h"
#include "vm/arg_stack.h"
#include "vm/host_context.h"
#include "vm/interpreter.h"
#include "vm/line_info.h"
#include "vm/routine_table.h"
#include "vm/run_error.h"
#include "vm/run_services.h"
#include "vm/run_state.h"
#include "vm/store_access.h"
#include "vm/string_handles.h"
#include "vm/timeout.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"

namespace vmtest {

inline std::string& page() {
  static std::string text;
  return text;
}

inline int page_write(const char* bytes, int64_t n) {
  page().append(bytes, size_t(n));
  return 1;
}
inline void host_none() {}
inline const QueryField* host_fields() { return nullptr; }
inline int host_count() { return 0; }
inline const char* host_text() { return ""; }
inline int host_page(const char*) { return 1; }

inline const HostTable kPageHost = {host_none, host_none, page_write, host_fields, host_count,
                                    host_text, host_text, host_none, host_page};

// What the end of a run throws back to the test.
struct RunEnded {};
// Set: the end of a run jumps back to the test instead.
inline bool& end_by_jump() {
  static bool jump = false;
  return jump;
}
inline std::jmp_buf& end_of_run() {
  static std::jmp_buf buffer;
  return buffer;
}
[[noreturn]] inline void back_to_test() {
  if (end_by_jump()) std::longjmp(end_of_run(), 1);
  throw RunEnded{};
}
// How the last run ended: 1 through the end after an error (USEREXIT's way),
// 2 through the session's end at once.
inline int& ending() {
  static int how = 0;
  return how;
}
[[noreturn]] inline void quit_to_test() {
  ending() = 1;
  back_to_test();
}
[[noreturn]] inline void end_to_test() {
  ending() = 2;
  back_to_test();
}

// A routine that keeps the first five words it was called with, the fewest
// that any call hands on (the list of a foreign call in list form).
inline std::vector<VmWord>& recorded() {
  static std::vector<VmWord> words;
  return words;
}
inline VmWord record(const VmWord* words) {
  recorded().assign(words, words + 5);
  return 0;
}

class VmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    end_by_jump() = false;
    arena_open(2000);
    host_init(&kPageHost, 2000, "");
    page().clear();
    ending() = 0;
    var_init(kVariables);
    rpn_open();
    vstk_open();
    linfo_reset();
    tmo_reset();
    rt_install();
    rt_set_hooks({nullptr, nullptr, quit_to_test, end_to_test});
    vm_set_runmode(0);
    vm_set_running(false);
    vm_set_procname(nullptr);
    vm_set_link_hooks({});
    vm_setcondition(0);
  }
  void TearDown() override {
    os::set_alarm(0, nullptr);
    // The stand-ins back behind the run's services, which a test may have
    // wired to their owners, so the next test in the process starts as this one did.
    run_set_levels({});
    run_set_symbols(nullptr);
    run_set_settings({});
    store_set_access({});
    rpn_close();
    vstk_close();
    var_done();
    host_init(nullptr, 0, "");
    arena_close();
  }

  // A fresh start after a run that ended: empty page and stacks, error state 0.
  void NextRun() {
    page().clear();
    ending() = 0;
    rpn_reset();
    vstk_reset();
    rt_install();
  }

  // Runs end by a jump past the frames between (see the top of the file).
  static void EndByJump() { end_by_jump() = true; }
  // Runs the body until it returns (true) or the run ends (false).
  template <typename Body>
  bool Completes(Body body) {
    if (end_by_jump()) {
      if (setjmp(end_of_run()) == 0) {
        body();
        return true;
      }
      return false;
    }
    try {
      body();
      return true;
    } catch (const RunEnded&) {
      return false;
    }
  }
  // The body must end the run; the first line of the error block it wrote
  // ("ERROR R0002: [internal]: VStack Overflow"), or "" when none.
  template <typename Body>
  std::string Ends(Body body) {
    EXPECT_FALSE(Completes(body)) << "the run did not end";
    return error_line();
  }
  static std::string error_line() {
    const std::string& p = page();
    size_t at = p.find("** ");
    if (at == std::string::npos) return "";
    size_t end = p.find("<br>", at);
    return p.substr(at + 3, end - at - 3);
  }
  bool Runs(uint8_t* object) {
    EXPECT_NE(object, nullptr) << "the code object was refused";
    return Completes([&] { vm_runcode(object); });
  }
  std::string RunEnds(uint8_t* object) {
    EXPECT_NE(object, nullptr) << "the code object was refused";
    return Ends([&] { vm_runcode(object); });
  }
};

}  // namespace vmtest
