// Work areas: the designators over a table of open and empty areas, the temporary selection, the binding of alias->field, the DBTYPE rows and the stop-gap slots.
#include <string>
#include <vector>

#include "compiler/core/le_bytes.h"
#include "data/areas/area_routines.h"
#include "data/areas/designators.h"
#include "data/drivers/driver_adapter.h"
#include "data_fixture.h"
#include "vm/operand_access.h"
#include "vm/stack_results.h"
#include "vm/stack_support.h"
#include "vm/value_stack.h"

namespace {

using datatest::DataTest;

// The tag byte says what follows. Designators count areas from 1 and results count from 0, so a 2
// here is expected to give area 1.
const uint8_t kByte2[] = {kTagByte, 2};

// A designator and the area it gives.
struct DesignatorCase {
  const char* what;
  const uint8_t* item;
  // The zero-based area, or a marker such as kAreaInvalid, kAreaMemvars or kNoArea, depending on
  // the resolver under test.
  int area;
};
const uint8_t kWord258[] = {kTagWord, 2, 1};  // 258: only its low byte counts

// Areas 1 CUST, 2 ORDERS, 4 X, 6 B and 12 TWELVE hold one table, opened
// shared; the rest are empty.
class Designators : public DataTest {
 protected:
  // Open takes zero-based areas, so TWELVE goes into 11 and is found by the designator 12. Areas 2
  // and 4 stay empty, and the tests for free areas rely on that.
  void SetUp() override {
    DataTest::SetUp();
    Create(at("T.DBF"), {{"NAME", "C", 10, 0}});
    for (auto [area, alias] : std::vector<std::pair<int, const char*>>{
             {0, "cust"}, {1, "ORDERS"}, {3, "X"}, {5, "B"}, {11, "TWELVE"}})
      ASSERT_EQ(Open(uint8_t(area), at("T.DBF"), alias, false, 2), 1) << alias;
  }
  const uint8_t* Number(double d) { return v_.number(d); }
  const uint8_t* Text(const std::string& s) { return v_.text(s); }
};

// A number is cut to its whole part, so 2.9 means 2 and gives area 1. One letter from A names an
// area by position before aliases are tried, M stands for the memory variables, and text that
// starts with digits is read as a number, as "2abc" shows.
TEST_F(Designators, CommonResolver) {
  const DesignatorCase cases[] = {
      {"NIL", v_.nil(), 0},
      {"empty text", Text(""), 0},
      {"byte 2", kByte2, 1},
      {"word 258", kWord258, 1},
      {"2.9", Number(2.9), 1},
      {"3: an empty area", Number(3), kAreaInvalid},
      {"0: the last free area + 1", Number(0), 0},
      {"a", Text("a"), 0},
      {"B is area 2, whatever alias another area has", Text("B"), 1},
      {"c: an empty area", Text("c"), kAreaInvalid},
      {"m", Text("m"), kAreaMemvars},
      {"M", Text("M"), kAreaMemvars},
      {"X, an alias of one letter", Text("X"), 3},
      {"Z", Text("Z"), kAreaInvalid},
      {"cust", Text("cust"), 0},
      {"Orders", Text("Orders"), 1},
      {"twelve", Text("twelve"), 11},
      {"12 while a table is open there", Text("12"), 11},
      {"13", Text("13"), kAreaInvalid},
      {"0", Text("0"), kAreaInvalid},
      {"251", Text("251"), kAreaInvalid},
      {"2abc", Text("2abc"), 1},
      {"nosuch", Text("nosuch"), kAreaInvalid},
      {"a logical", v_.logical(true), kAreaInvalid},
  };
  for (const DesignatorCase& c : cases) EXPECT_EQ(area_designate(c.item), c.area) << c.what;
  // The first ten characters name the alias.
  EXPECT_EQ(area_designate(Text("ordersXXXXXXX")), kAreaInvalid);
  // Exactly ten characters long, so "customers_2024" cut to ten still matches it. "ordersXXXXXXX"
  // cut to ten is "ordersXXXX", which differs from ORDERS.
  std::string shared = "CUSTOMERS_";
  ASSERT_EQ(Open(2, at("T.DBF"), shared, false, 2), 1);
  EXPECT_EQ(area_designate(Text("customers_2024")), 2);
  // An alias two areas carry names the lower one.
  ASSERT_EQ(Open(9, at("T.DBF"), "ORDERS", false, 2), 1);
  EXPECT_EQ(area_designate(Text("orders")), 1);
  // The letter c was invalid in the table above and resolves now because area 2 has been opened.
  // For m and q this lookup gives the same kNoArea, where area_designate tells memory variables
  // from an invalid name.
  EXPECT_EQ(area_lookup(Text("c")), 2);
  EXPECT_EQ(area_lookup(Text("m")), kNoArea);
  EXPECT_EQ(area_lookup(Text("q")), kNoArea);
}

// area_resolve raises an error where area_designate returns a marker. The memory variables are
// refused too, since they are no work area.
TEST_F(Designators, CommandsRefuseWhatNamesNoArea) {
  EXPECT_EQ(area_resolve(Text("x")), 3);
  EXPECT_EQ(area_resolve(v_.nil()), 0);
  EXPECT_EQ(Fails([&] { area_resolve(Text("q")); }), "ERROR R0010: invalid ALIAS: q");
  EXPECT_EQ(Fails([&] { area_resolve(Text("m")); }), "ERROR R0010: invalid ALIAS: m");
}

// Unlike the common resolver, area_target accepts a letter or number whose area is empty, and
// reports an unknown name as kNoArea instead of raising an error. Only a wrong type raises one
// here.
TEST_F(Designators, SelectAndUseMayNameAnEmptyArea) {
  const DesignatorCase cases[] = {
      {"NIL", v_.nil(), 0},
      {"empty text", Text(""), 0},
      {"c", Text("c"), 2},
      {"J", Text("J"), 9},
      {"x", Text("x"), 3},
      {"q: no such alias", Text("q"), kNoArea},
      {"orders", Text("orders"), 1},
      {"nosuch", Text("nosuch"), kNoArea},
      {"5", Number(5), 4},
      {"251", Number(251), 250},
      {"0: the first free area", Number(0), 2},
  };
  for (const DesignatorCase& c : cases) EXPECT_EQ(area_target(c.item), c.area) << c.what;
  EXPECT_EQ(areas().lastFreeArea, 2);
  // The free area found last is what 0 stands for in the common resolver.
  ASSERT_EQ(Open(2, at("T.DBF"), "THIRD", false, 2), 1);
  // Area 2 is taken by now, and a new search would give 4, the next empty one. The expected 2
  // shows that area_designate reads the remembered area and does not search.
  EXPECT_EQ(area_designate(Number(0)), 2);
  EXPECT_EQ(Fails([&] { area_target(v_.logical(true)); }), "ERROR R0010: invalid ALIAS: .T.");
}

TEST_F(Designators, NoFreeAreaLeft) {
  // Areas already opened by SetUp are skipped, so every area ends up holding a table and the
  // search for a free one must fail.
  for (int i = 0; i < kWorkAreas; ++i)
    if (area_at(uint8_t(i)) == nullptr) {
      ASSERT_EQ(Open(uint8_t(i), at("T.DBF"), "", false, 2), 1);
    }
  EXPECT_EQ(Fails([&] { area_target(Number(0)); }), "ERROR R0022: all work areas are in use");
}

// Here an alias comes before a letter, so "b" finds alias B in area 5, while the common resolver
// gives area 1. 1.99999999999 rounds to 2 in single precision and gives area 1; cutting the double
// would give 0. Text of 20 characters counts as empty and means the current area, while 19 are
// still looked up as a name.
TEST_F(Designators, AreaArgumentOfTheQueryFunctions) {
  const DesignatorCase cases[] = {
      {"0: the current area", Number(0), 0},
      {"2", Number(2), 1},
      {"3: an empty area", Number(3), kNoArea},
      {"251", Number(251), kNoArea},
      {"255", Number(255), kNoArea},
      {"a double through single precision", Number(1.99999999999), 1},
      {"cust", Text("cust"), 0},
      {"b: the alias before the letter", Text("b"), 5},
      {"c: a letter whose area is empty", Text("c"), kNoArea},
      {"twelve", Text("twelve"), 11},
      {"empty text", Text(""), 0},
      {"19 characters", Text(std::string(19, 'q')), kNoArea},
      {"20 characters", Text(std::string(20, 'q')), 0},
  };
  for (const DesignatorCase& c : cases) {
    EXPECT_EQ(area_getareax(c.item), c.area) << c.what;
    VmWord words[] = {item_word(c.item)};
    EXPECT_EQ(kvn_getareax(words), c.area) << c.what;
  }
  // Area 2 is empty. Zero and empty text then give kNoArea, so the current area is also checked
  // for an open table.
  areas().currentArea = 2;
  EXPECT_EQ(area_getareax(Number(0)), kNoArea);
  EXPECT_EQ(area_getareax(Text("")), kNoArea);
  EXPECT_EQ(Fails([&] { area_getareax(v_.logical(false)); }), "ERROR R0004: invalid parameter type: .F.");
  EXPECT_EQ(Fails([&] { area_getareax(v_.nil()); }), "ERROR R0004: invalid parameter type: &lt;NIL&gt;");
}

TEST_F(Designators, TemporarySelectionNestsFiftyDeep) {
  areas().currentArea = 1;
  stk_pushsz("x");
  kvn_pshtmpsel(nullptr);
  EXPECT_EQ(areas().currentArea, 3);
  // The push takes its designator off the value stack, so nothing is left for the caller to drop.
  EXPECT_EQ(rpn_height(), 0);
  // The area need not hold a table.
  stk_pushsz("c");
  kvn_pshtmpsel(nullptr);
  EXPECT_EQ(areas().currentArea, 2);
  // The two pops undo the pushes in reverse order: the first returns to area 3, the second to area
  // 1.
  kvn_poptmpsel(nullptr);
  kvn_poptmpsel(nullptr);
  EXPECT_EQ(areas().currentArea, 1);
  for (int i = 0; i < kTmpSelectDepth; ++i) {
    stk_pushsz("cust");
    ASSERT_TRUE(Completes([] { kvn_pshtmpsel(nullptr); })) << i;
  }
  stk_pushsz("cust");
  EXPECT_EQ(Fails([] { kvn_pshtmpsel(nullptr); }), "ERROR R0002: [internal]: OVRFLW TMPSEL");
  // The refused push saved nothing, so exactly kTmpSelectDepth pops succeed. The last one restores
  // area 1, which the first push of the loop had saved.
  for (int i = 0; i < kTmpSelectDepth; ++i) kvn_poptmpsel(nullptr);
  EXPECT_EQ(areas().currentArea, 1);
  EXPECT_EQ(Fails([] { kvn_poptmpsel(nullptr); }), "ERROR R0002: [internal]: UNDFLW TMPSEL");
  stk_pushsz("q");
  EXPECT_EQ(Fails([] { kvn_pshtmpsel(nullptr); }), "ERROR R0010: invalid ALIAS: q");
}

TEST_F(Designators, AliasBindsTheFieldReferenceToItsArea) {
  uint32_t name = var_lookup("NAME");
  // A field reference is a tag, the name's number in four little-endian bytes, and an area byte.
  // kNoArea in that last byte means not bound yet.
  uint8_t constant[6] = {kTagField, 0, 0, 0, 0, kNoArea};
  le_put32(constant + 1, name);
  auto bound = [&](const std::string& alias) {
    // The alias must be pushed before the reference. kvn_stfield takes both and leaves one bound
    // reference, whose area is read before the pop.
    stk_pushsz(alias.c_str());
    rpn_push(constant);
    kvn_stfield(nullptr);
    EXPECT_EQ(rpn_height(), 1);
    uint8_t area = rpn_top()->ref.descriptor[5];
    rpn_pop();
    return int(area);
  };
  EXPECT_EQ(bound("orders"), 1);
  EXPECT_EQ(bound("X"), 3);
  EXPECT_EQ(bound("m"), kNoArea);  // a memory variable
  // The compiled constant is never written: each item has its own copy.
  EXPECT_EQ(constant[5], kNoArea);
  stk_pushsz("q");
  rpn_push(constant);
  EXPECT_EQ(Fails([] { kvn_stfield(nullptr); }), "ERROR R0010: invalid ALIAS: q");
  // Binding needs an open table, so the letter of an empty area is refused just like an unknown
  // alias.
  stk_pushsz("c");
  rpn_push(constant);
  EXPECT_EQ(Fails([] { kvn_stfield(nullptr); }), "ERROR R0010: invalid ALIAS: c");
  stk_pushsz("cust");
  stk_pushsz("not a reference");
  EXPECT_EQ(Fails([] { kvn_stfield(nullptr); }), "ERROR R0027: field not found: not a reference");
}

class DbTypes : public DataTest {
 protected:
  // CMD_STDBTYPE with the select name, the define name and the driver file.
  void Set(const std::string& select, const std::string& define = "", const std::string& driver = "") {
    VmWord words[] = {item_word(v_.text(select)), item_word(v_.text(define)), item_word(v_.text(driver))};
    cmd_stdbtype(words);
  }
  std::string Query(const uint8_t* what) {
    // The first word is the argument count. With 0 the second word stands for no argument, and the
    // query answers with the type name.
    VmWord words[] = {what ? 1 : 0, item_word(what)};
    dbtype(words);
    uint32_t n = 0;
    const char* chars = prm_getstr(reinterpret_cast<const uint8_t*>(rpn_top()), &n);
    // The characters are copied before the pop, because they may belong to the item on the stack.
    std::string s(chars, n);
    rpn_pop();
    return s;
  }
};

TEST_F(DbTypes, PresetRowsAndTheBuiltInEngine) {
  EXPECT_EQ(dbtypes().count, 4);
  EXPECT_STREQ(dbtypes().rows[3].typeName, "ODBC");
  EXPECT_STREQ(dbtypes().rows[3].driverFile, "zepodbcweld");
  EXPECT_EQ(Query(nullptr), "ORB");
  EXPECT_EQ(Query(v_.text("type")), "ORB");
  EXPECT_EQ(Query(v_.text("Driver")), "");
  EXPECT_EQ(Fails([&] { Query(v_.text("other")); }), "ERROR R0004: invalid parameter type: other");
  // An empty or absent name means the current type, here the built-in engine with no driver file.
  // A row with a driver uses the adapter's methods, and driverFile tells such rows apart.
  EXPECT_EQ(dbtype_engine(v_.text("")).methods, &dbf_methods());
  EXPECT_EQ(dbtype_engine(nullptr).methods, &dbf_methods());
  EngineChoice odbc = dbtype_engine(v_.text("odbc"));
  EXPECT_EQ(odbc.methods, &adapter_methods());
  EXPECT_STREQ(odbc.driverFile, "zepodbcweld");
  EXPECT_EQ(Fails([&] { dbtype_engine(v_.text("paradox")); }), "ERROR R0004: invalid parameter type: paradox");
}

TEST_F(DbTypes, DefiningRowsUpToTwenty) {
  // Redefining a row replaces its driver and adds no row.
  Set("", "odbc", "other-odbc");
  EXPECT_EQ(dbtypes().count, 4);
  EXPECT_STREQ(dbtypes().rows[3].driverFile, "other-odbc");
  // Rows 4 to 19 fill the table. Type names are stored in upper case, while driver names keep
  // their case, as the last row shows.
  for (int i = 4; i < kDbTypeRows; ++i) Set("", "type" + std::to_string(i), "Driver" + std::to_string(i));
  EXPECT_EQ(dbtypes().count, kDbTypeRows);
  EXPECT_STREQ(dbtypes().rows[19].typeName, "TYPE19");
  EXPECT_STREQ(dbtypes().rows[19].driverFile, "Driver19");
  // A full table still accepts a name it already holds, since that needs no new row.
  Set("", "type7", "again");
  EXPECT_EQ(Fails([&] { Set("", "one more", "x"); }), "ERROR R0002: [internal]: Too Many DBTYPES");
  EXPECT_EQ(dbtypes().count, kDbTypeRows);
  // Defining leaves the current type alone.
  EXPECT_EQ(Query(nullptr), "ORB");
}

TEST_F(DbTypes, SelectingARow) {
  EXPECT_EQ(Fails([&] { Set("nosuch"); }), "ERROR R0004: invalid parameter type: nosuch");
  EXPECT_EQ(dbtypes().current, kBuiltinEngine);
  // The driver is loaded at once; no library of that name lies here.
  EXPECT_EQ(Fails([&] { Set("clipper"); }), "ERROR R0200: WELD driver not loaded: ZEPTBWELD-NTX : Not Found");
  // The row stays selected although its driver failed to load. The error shows the driver name in
  // upper case; the row keeps it as defined.
  EXPECT_EQ(dbtypes().current, 2);
  EXPECT_EQ(Query(nullptr), "CLIPPER");
  EXPECT_EQ(Query(v_.text("DRIVER")), "zeptbweld-ntx");
  EngineChoice current = dbtype_engine(v_.text(""));
  EXPECT_EQ(current.methods, &adapter_methods());
  EXPECT_STREQ(current.driverFile, "zeptbweld-ntx");
  // With all three arguments empty, the command goes back to the built-in engine.
  Set("");
  EXPECT_EQ(Query(nullptr), "ORB");
}

TEST_F(DbTypes, NamesAndFilesOverTheirLimits) {
  // The longest accepted lengths are 99 characters for a name and 248 for a driver file. One more
  // of either is refused below and adds no row.
  Set("", std::string(99, 'N'), std::string(248, 'd'));
  EXPECT_EQ(dbtypes().count, 5);
  EXPECT_EQ(Fails([&] { Set("", std::string(100, 'N'), "x"); }),
            "ERROR R0004: invalid parameter type: " + std::string(100, 'N'));
  // An error shows the first 200 characters of its operand.
  EXPECT_EQ(Fails([&] { Set("", "long", std::string(249, 'd')); }),
            "ERROR R0004: invalid parameter type: " + std::string(200, 'd'));
  EXPECT_EQ(dbtypes().count, 5);
  // The row with this name exists, yet selecting it is refused: a name that can be defined may
  // still be too long to select.
  EXPECT_EQ(Fails([&] { Set(std::string(99, 'N')); }), "ERROR R0004: invalid parameter type: " + std::string(99, 'N'));
  EXPECT_EQ(Fails([&] { Query(v_.text(std::string(101, 'T'))); }),
            "ERROR R0004: invalid parameter type: " + std::string(101, 'T'));
}

// Every slot the engines have not built raises error 2 naming it.
TEST_F(DataTest, SlotsStillOnStopGaps) {
  // Slot numbers are collected instead of a count, so a failed comparison shows which slots are
  // still stop-gaps.
  auto stopgaps = [](const AreaMethods& m) {
    std::vector<int> slots;
    for (int i = 0; i < kAreaSlots; ++i)
      if (area_slot_is_stopgap(m, i)) slots.push_back(i);
    return slots;
  };
  EXPECT_EQ(stopgaps(dbf_methods()), std::vector<int>{});
  EXPECT_EQ(stopgaps(adapter_methods()), std::vector<int>{});
  // Names are looked up by slot position, so adding or moving a method must keep the name list in
  // the same order.
  EXPECT_STREQ(area_slot_name(0), "AreaMethods::Init");
  EXPECT_STREQ(area_slot_name(53), "AreaMethods::CreateFrom");
  // Both engines have built every slot; a stop-gap still names its slot.
  EXPECT_EQ(Fails([] { kStopGapMethods.LockFile(0); }), "ERROR R0002: [internal]: AreaMethods::LockFile");
}

}  // namespace
