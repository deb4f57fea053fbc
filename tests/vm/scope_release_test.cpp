// Releasing variables: RELEASE of a list, ALL, ALL LIKE and ALL EXCEPT at one level, RELEASE(), CLEAR MEMORY, and name texts parsed into references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vm/variables_support.h"
#include "vm/reference_parse.h"
#include "vm/variable_scopes.h"

namespace {

using namespace vmtest;

class Release : public VarTest {
 protected:
  // The field hooks are global and would outlast the test that installed them, so they are emptied
  // here before the base class cleans up.
  void TearDown() override {
    field_set_hooks({});
    VarTest::TearDown();
  }
};

void call(Assembler& a, const std::string& proc) { call_proc(a, proc, 0, [](Assembler&) {}); }

// RELEASE [ALL [LIKE|EXCEPT mask]] or RELEASE names.
void release(Assembler& a, const std::string& letter, const std::string& mask, std::vector<std::string> names = {}) {
  // The letter picks the form: A for ALL, L for LIKE, E for EXCEPT, and empty for a list of names.
  // The count covers letter and mask plus the names, so releasing X and NOVALUE passes 4.
  call_cf(a, "CMD_RELEASE", uint32_t(2 + names.size()), [&](Assembler& b) {
    // Names are pushed last to first, then the mask, then the letter, which leaves the letter on
    // top and the names in their written order below. The loop form also copes with an empty list
    // without wrapping the unsigned index.
    for (size_t i = names.size(); i-- > 0;) pushref(b, names[i]);
    b.text(Op::PUSHDA, mask);
    b.text(Op::PUSHDA, letter);
  });
}

// The caller has AM and TA; P makes its own variables and a LOCAL, and
// releases by the form given.
class ReleaseForms : public Release {
 protected:
  std::vector<std::string> Run(const std::string& letter, const std::string& mask) {
    // One test calls Run several times, so the values of the previous form must go first. Each
    // call returns ten values: eight seen in P, then two in MAIN.
    seen_values().clear();
    define_proc("P", [&](Assembler& a) {
      for (const char* n : {"AX", "AY", "B", "TA", "TB", "TAB"}) {
        // PRIVATE hides the caller's TA, which holds 2, behind P's own, which gets 1. AM is never
        // declared here, so P sees the caller's.
        declare(a, "CMD_PRIVATE", {n});
        let(a, n, 1);
      }
      declare(a, "CMD_LOCAL", {"AL"});
      let(a, "@P:AL", 1);
      release(a, letter, mask);
      see(a, {"AX", "AY", "B", "TA", "TB", "TAB", "AM", "@P:AL"});
    });
    EXPECT_TRUE(RunMain([](Assembler& a) {
      let(a, "AM", 2);
      let(a, "TA", 2);
      call(a, "P");
      see(a, {"AM", "TA"});
    }));
    return seen_values();
  }
};

TEST_F(ReleaseForms, AllLikeAndExceptReleaseOnlyTheLevelsOwnVariables) {
  using V = std::vector<std::string>;
  // Seen inside P: AX AY B TA TB TAB AM @P:AL; then in MAIN: AM TA.
  EXPECT_EQ(Run("A", ""), (V{"U", "U", "U", "U", "U", "U", "2", "1", "2", "2"}));
  // The lower-case mask matches AX and AY. It fits AM and AL as well, but AM belongs to MAIN and
  // AL is a LOCAL, so they keep 2 and 1.
  EXPECT_EQ(Run("L", "a*"), (V{"U", "U", "1", "1", "1", "1", "2", "1", "2", "2"}));
  // The question mark stands for exactly one character: TA and TB are kept, while TAB is released
  // along with AX, AY and B. MAIN's TA is 2 again after the return, even in the forms that release
  // P's TA.
  EXPECT_EQ(Run("E", "T?"), (V{"U", "U", "U", "1", "1", "U", "2", "1", "2", "2"}));
  EXPECT_EQ(Run("L", "*"), (V{"U", "U", "U", "U", "U", "U", "2", "1", "2", "2"}));
}

TEST_F(Release, AListReleasesTheNamesAndSkipsThoseWithoutValue) {
  ASSERT_TRUE(RunMain([](Assembler& a) {
    let(a, "X", 1);
    let(a, "Y", 2);
    // NOVALUE has never been assigned; it is passed over without an error.
    release(a, "", "", {"X", "NOVALUE"});
    see(a, {"X", "Y"});
    let(a, "X", 3);  // the name is still there
    see(a, {"X"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"U", "2", "3"}));
}

TEST_F(Release, ReleasingAParameterByReferenceReleasesTheCallersVariable) {
  define_proc("P", [](Assembler& a) {
    call_cf(a, "CMD_PARAM", 1, [](Assembler& b) { pushref(b, "X"); });
    // X is an alias of the caller's Y here, so the release empties Y itself and both names then
    // read as U.
    release(a, "", "", {"X"});
    see(a, {"X", "Y"});
    let(a, "Z", "a new variable of the level");
  });
  ASSERT_TRUE(RunMain([](Assembler& a) {
    let(a, "Y", 1);
    call_proc(a, "P", 1, by_ref("Y"));
    // Z was created in P and ended with it. Y is still without value but can be assigned again, as
    // the 5 below shows.
    see(a, {"X", "Y", "Z"});
    let(a, "Y", 5);
    see(a, {"Y"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"U", "U", "U", "U", "U", "5"}));
  EXPECT_EQ(scope_renvars(), 0);
}

TEST_F(Release, TheReleaseBuiltIn) {
  ASSERT_TRUE(RunMain([](Assembler& a) {
    let(a, "X", 1);
    let(a, "Y", 2);
    // The name is given in lower case and still releases X.
    a.text(Op::PUSHDA, "x");
    a.call("_RELEASE");
    a.u8(Op::DROP, 4);
    a.call("POP_KXRPN");
    see(a, {"X", "Y"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"U", "2"}));
  NextRun();
  // A name of 201 characters is refused, and the message quotes only its first 200.
  std::string tooLong(201, 'N');
  EXPECT_EQ(MainEnds([&](Assembler& a) {
              a.text(Op::PUSHDA, tooLong);
              a.call("_RELEASE");
            }),
            "ERROR R0004: invalid parameter type: " + std::string(200, 'N'));
}

// The hook that counts in this has no capture, so the counter has to live outside the test.
int closed = 0;
TEST_F(Release, ClearMemoryFreesEveryVariableAndKeepsTheNames) {
  field_set_hooks({nullptr, nullptr, nullptr, [] { ++closed; }, nullptr});
  closed = 0;
  define_proc("P", [](Assembler& a) {
    declare(a, "CMD_PRIVATE", {"X"});
    let(a, "X", "p's");
    // At this point P's X hides MAIN's X. Both values are freed, so the return to MAIN has nothing
    // to restore and X reads U there too.
    call_cf(a, "CMD_CLEMEM", 0, [](Assembler&) {});
    see(a, {"X", "G"});
  });
  uint32_t names = 0;
  // The probe runs twice and the later count stays: it is taken after X and G are assigned again,
  // so 2 means that their old entries were reused.
  probe_check() = [&] { names = var_entries(); };
  ASSERT_TRUE(RunMain([](Assembler& a) {
    let(a, "X", "main's");
    declare(a, "CMD_PUBLIC", {"G"});
    call(a, "P");
    see(a, {"X", "G"});
    a.call("PROBE");
    let(a, "X", 1);
    let(a, "G", 1);
    a.call("PROBE");
    see(a, {"X", "G"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"U", "U", "U", "U", "1", "1"}));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(names, 2u);  // X and G again, no new entries
  EXPECT_EQ(scope_saves(), 0);
}

TEST_F(Release, NameTextsParseIntoReferences) {
  // Only CUST is an open alias, in area 3; every other alias gives -1, which is why "other->name"
  // is refused while "cust->name" is accepted.
  field_set_hooks({nullptr, nullptr, [](const char* alias) { return std::string(alias) == "CUST" ? 3 : -1; },
                   nullptr, nullptr});
  struct Case {
    std::string text;
    std::vector<uint8_t> want;  // tag, then the name of the symbol, then the area
    std::string name;
  } cases[] = {
      {"total", {kTagVariable}, "TOTAL"},
      {" m -> total ", {kTagMemvar}, "TOTAL"},
      {"M.count", {kTagMemvar}, "COUNT"},
      {"cust->name", {kTagField, 3}, "NAME"},
      {"Cust.Name", {kTagField, 3}, "NAME"},
      {"_x1", {kTagVariable}, "_X1"},
      {"9lives", {kTagVariable}, "9LIVES"},
      {"other->name", {}, ""},
      {"a->b->c", {}, ""},
      {"a-b", {}, ""},
      {"a+b", {}, ""},
      {"m->", {}, ""},
      {"", {}, ""},
      {"$x", {}, ""},
  };
  for (const Case& c : cases) {
    uint8_t out[kParsedReferenceSize];
    uint32_t n = ref_parse(c.text.data(), uint32_t(c.text.size()), out);
    // An empty want marks a text that must be refused, which ref_parse reports by the length 0.
    if (c.want.empty()) {
      EXPECT_EQ(n, 0u) << c.text;
      continue;
    }
    // A reference is a tag byte and a 4-byte symbol number, 5 bytes in all; a field adds its area
    // as a sixth byte, at offset 5.
    ASSERT_EQ(n, c.want[0] == kTagField ? 6u : 5u) << c.text;
    EXPECT_EQ(out[0], c.want[0]) << c.text;
    EXPECT_STREQ(var_symname(vi_u32(out)), c.name.c_str()) << c.text;
    if (c.want[0] == kTagField) {
      EXPECT_EQ(out[5], c.want[1]) << c.text;
    }
  }
}

}  // namespace
