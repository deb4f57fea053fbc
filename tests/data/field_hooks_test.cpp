// The work areas as the virtual machine meets them: alias->field references, field loads, SET PRECEDENCE, and the end of the run closing every table.
#include <string>

#include "vm/operand_access.h"
#include "vm/reference_parse.h"
#include "vm/run_session.h"
#include "data_fixture.h"

namespace {

using datatest::DataTest;

// A table CUST of one record, NAME "Ana" and AGE 42, open in area 3.
class FieldHooks : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Create(at("cust"), {{"NAME", "C", 5, 0}, {"AGE", "N", 3, 0}});
    std::string bytes = read_file(at("CUST.DBF"));
    bytes.pop_back();
    bytes += " Ana   42\x1a";
    bytes[4] = 1;
    write_file(at("CUST.DBF"), bytes);
    ASSERT_EQ(Open(2, at("cust")), 1);
  }
  // The text a reference reads, through the operand getters.
  std::string Read(const uint8_t* reference) {
    uint32_t n = 0;
    const char* chars = prm_getstr(reference, &n);
    return std::string(chars, n);
  }
};

TEST_F(FieldHooks, AliasArrowNameFindsTheFieldOfThatArea) {
  uint8_t ref[16];
  ASSERT_EQ(ref_parse("cust->name", 10, ref), 6u);
  EXPECT_EQ(ref[0], kTagField);
  EXPECT_EQ(ref[5], 2);
  EXPECT_EQ(Read(ref), "Ana  ");
  ASSERT_EQ(ref_parse("C.AGE", 5, ref), 6u);
  EXPECT_EQ(ref[5], 2);
  double age = 0;
  prm_getnum(ref, &age);
  EXPECT_EQ(age, 42);
  // An alias that names no open area is no reference.
  EXPECT_EQ(ref_parse("orders->name", 12, ref), 0u);
  EXPECT_EQ(ref_parse("b->name", 7, ref), 0u);
  EXPECT_EQ(ref_parse("M->name", 7, ref), 5u);
  EXPECT_EQ(ref[0], kTagMemvar);
}

TEST_F(FieldHooks, PlainNamesFollowSetPrecedence) {
  areas().currentArea = 2;
  uint32_t id = var_lookup("NAME");
  StoredValue* v = var_symcell(id, kTagText, 8);
  std::memcpy(sv_data(v), "variable", 8);
  uint8_t plain[5] = {kTagVariable};
  le_put32(plain + 1, id);
  set_precedence(set_settings(), true);
  EXPECT_EQ(Read(plain), "Ana  ");
  set_precedence(set_settings(), false);
  EXPECT_EQ(Read(plain), "variable");
  // A name no variable has is found among the fields whatever the precedence.
  uint8_t age[5] = {kTagVariable};
  le_put32(age + 1, var_lookup("AGE"));
  double n = 0;
  prm_getnum(age, &n);
  EXPECT_EQ(n, 42);
  // In another area the field is not there.
  areas().currentArea = 0;
  set_precedence(set_settings(), true);
  EXPECT_EQ(Read(plain), "variable");
  EXPECT_EQ(Fails([&] { prm_getnum(age, &n); }), "ERROR R0007: variable not defined: AGE");
}

TEST_F(FieldHooks, TypeLettersOfNamedFields) {
  Create(at("memo"), {{"NOTE", "M", 0, 0}, {"WHEN", "D", 0, 0}});
  ASSERT_EQ(Open(5, at("memo")), 1);
  uint8_t ref[16];
  ASSERT_EQ(ref_parse("memo->note", 10, ref), 6u);
  EXPECT_EQ(ref_field_type(ref), 'M');
  EXPECT_EQ(fld_type("WHEN", 5), 'D');
  EXPECT_EQ(fld_type("AGE", 2), 'N');
  EXPECT_EQ(fld_type("NAME", 2), 'C');
  EXPECT_EQ(fld_type("NOTE", 2), 0);
  EXPECT_EQ(fld_type("NAME", 4), 0);
  areas().currentArea = 2;
  EXPECT_EQ(fld_type("AGE", kNoArea), 'N');
}

TEST_F(FieldHooks, FieldsBeforeTheAreasAreFirstUsed) {
  dbf_close(2);
  areas_reset();
  EXPECT_FALSE(fld_fetch("NAME", kNoArea));
  EXPECT_FALSE(fld_fetch("NAME", 2));
  EXPECT_EQ(fld_type("NAME", 2), 0);
}

// The end of the run closes every area: no table is held afterwards.
TEST_F(FieldHooks, EndOfRunClosesEveryTable) {
  Create(at("second"), {{"X", "C", 1, 0}});
  ASSERT_EQ(Open(7, at("second")), 1);
  areas().currentArea = 7;
  rt_shutdown();
  for (int i = 0; i < kWorkAreas; ++i) EXPECT_EQ(area_at(uint8_t(i)), nullptr) << i;
  EXPECT_EQ(areas().currentArea, 0);
  for (const char* table : {"CUST.DBF", "SECOND.DBF"}) {
    std::string result = run_command(
        "/usr/bin/python3 -c \"import fcntl,sys\nf=open(sys.argv[1],'r+b')\n"
        "fcntl.flock(f, fcntl.LOCK_EX|fcntl.LOCK_NB)\nprint('locked')\" '" + at(table) + "'");
    EXPECT_EQ(result, "locked\n") << table;
  }
}

}  // namespace
