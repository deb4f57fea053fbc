// The driver adapter in process over the test driver: the slots whose commands pages cannot reach yet, and what each leaves in the driver's tables.
#include <string>

#include "data/drivers/driver_adapter.h"
#include "data/drivers/weld_driver.h"
#include "data_fixture.h"
#include "vm/code_blocks.h"
#include "vm/extension_registry.h"
#include "vm/macro_compiler.h"

namespace {

using namespace datatest;

const std::string kDriver = std::string(ZEP_TEST_LIBRARY_DIR) + "/table_driver.so";

class DriverAreas : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    areas_init();
    // A table of two records, written by the DBF engine.
    Create(at("t"), {{"ID", "N", 3, 0}, {"NAME", "C", 4, 0}});
    ASSERT_EQ(DataTest::Open(0, at("t"), "", false, 1), 1);
    Append(0, {{"ID", v_.number(1)}, {"NAME", v_.text("ann")}});
    Append(0, {{"ID", v_.number(2)}, {"NAME", v_.text("bob")}});
    dbf_close(0);
  }
  void TearDown() override {
    for (int i = 0; i < kWorkAreas; ++i)
      if (WorkArea* a = area_at(uint8_t(i)); a != nullptr && a->engine == kEngineDriver) m().Close(uint8_t(i));
    // The driver's function library was registered at its load.
    xlib_freeall();
    DataTest::TearDown();
  }
  static const AreaMethods& m() { return adapter_methods(); }

  // Structure tables open by plain names, in the test's directory.
  InDirectory in_{dir_.path()};

  // USE of the table through the test driver (share mode 0 default, 1
  // exclusive, 2 shared). The name has a directory, so it comes with an SQL
  // text of its own, which the test driver does not read.
  int Use(uint8_t area, const std::string& name, uint8_t share) {
    std::string file = at(name);
    return m().Open(kDriver.c_str(), &m(), area, file.c_str(), uint32_t(file.size()), "", "q", 1, 0, share);
  }
  // REPLACE of one field through the adapter's slots 27 and 12.
  void Replace(uint8_t area, const char* field, const uint8_t* value) { Put(area, field, value, m()); }
  std::string Text(uint8_t area, const char* field) {
    if (m().FieldGet(area, field) == 0) return "<none>";
    return std::string(value_reg().data, size_t(value_reg().length));
  }
  // The live records of a table file as dbfread reads them.
  std::string Live(const std::string& table) {
    std::string out;
    for (const std::string& line : lines(contents(at(table))))
      if (line.rfind("live|", 0) == 0) out += line.substr(5) + ";";
    return out;
  }
  std::string Structure(const std::string& table) {
    std::string out;
    for (const std::string& line : lines(python("dbf_structure_report.py", "'" + at(table) + "'")))
      if (line.rfind("field|", 0) == 0) out += line.substr(6) + ";";
    return out;
  }
};

TEST_F(DriverAreas, AChangeInASharedAreaNeedsTheLockOfItsRecordAndReachesTheFileAtOnce) {
  ASSERT_EQ(Use(0, "t", 2), 1);
  EXPECT_EQ(area_at(0)->shareMode, 'S');
  EXPECT_EQ(Fails([&] { Replace(0, "ID", v_.number(7)); }), "ERROR R0082: record locking required: T");
  // The lock of another record is not enough.
  EXPECT_EQ(m().LockRecord(0, 2), 0);
  EXPECT_EQ(area_at(0)->lockKind, 'R');
  EXPECT_EQ(Fails([&] { Replace(0, "ID", v_.number(7)); }), "ERROR R0082: record locking required: T");
  EXPECT_EQ(m().LockRecord(0, 1), 0);
  EXPECT_EQ(area_at(0)->lockedRecord, 1);
  Replace(0, "ID", v_.number(7));
  // Flushed at once: the file holds the change while the area is open.
  EXPECT_EQ(Live("T.DBF"), "ID=7|NAME=616e6e;ID=2|NAME=626f62;");
  // The file lock covers every record.
  EXPECT_EQ(m().LockFile(0), 0);
  EXPECT_EQ(area_at(0)->lockKind, 'F');
  m().GotoRec(2, 0);
  Replace(0, "NAME", v_.text("cy"));
  EXPECT_EQ(Live("T.DBF"), "ID=7|NAME=616e6e;ID=2|NAME=6379;");
}

TEST_F(DriverAreas, AnExclusiveAreaChangesWithoutLocksAndWritesAtClose) {
  ASSERT_EQ(Use(0, "t", 1), 1);
  Replace(0, "NAME", v_.text("a much longer name"));
  EXPECT_EQ(Text(0, "NAME"), "a mu");
  EXPECT_EQ(Live("T.DBF"), "ID=1|NAME=616e6e;ID=2|NAME=626f62;");
  m().Close(0);
  EXPECT_EQ(area_at(0), nullptr);
  EXPECT_EQ(Live("T.DBF"), "ID=1|NAME=61206d75;ID=2|NAME=626f62;");
}

TEST_F(DriverAreas, FieldValuesOfTheWrongTypeAreRefusedBeforeTheDriverIsAsked) {
  ASSERT_EQ(Use(0, "t", 1), 1);
  EXPECT_EQ(Fails([&] { Replace(0, "ID", v_.text("7")); }), "ERROR R0008: type conflict: 7");
  EXPECT_EQ(Fails([&] { Replace(0, "NAME", v_.logical(true)); }), "ERROR R0008: type conflict: .T.");
  EXPECT_EQ(Fails([&] { Replace(0, "NOSUCH", v_.text("x")); }), "ERROR R0027: field not found: NOSUCH");
  // A name the table lacks is no field: the driver is not asked.
  EXPECT_EQ(m().FieldGet(0, "NOSUCH"), 0);
}

// INDEX ON hands the driver the clauses' source texts; a key the test
// driver cannot take (it keys orders by a field's name) is refused, and
// the blocks registered for the call are freed again.
TEST_F(DriverAreas, AnIndexTheDriverRefusesIsErrorThirtyEightAndKeepsNoBlock) {
  ASSERT_EQ(Use(0, "t", 1), 1);
  MacroObject key = mac_compile("ID + 1", 6);
  MacroObject condition = mac_compile("ID > 1", 6);
  ASSERT_NE(key.object, nullptr);
  EXPECT_EQ(Fails([&] { m().CreateIndex(0, "other", "", key.object, condition.object, 1); }),
            "ERROR R0038: can not create index file: other");
  EXPECT_EQ(cob_inuse(), 0);
  EXPECT_EQ(m().CurrentOrder(area_at(0)), 0);
  mac_release(key);
  mac_release(condition);
}

TEST_F(DriverAreas, SetOrderTakesANumberANameOrANumberAsText) {
  ASSERT_EQ(Use(0, "t", 1), 1);
  std::string id = "id", name = "name";
  EXPECT_EQ(m().OpenIndex(0, id.c_str(), uint32_t(id.size()), nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(m().OpenIndex(0, name.c_str(), uint32_t(name.size()), nullptr, nullptr, nullptr), 1);
  m().SetOrder(0, v_.text("name"));
  EXPECT_EQ(m().CurrentOrder(area_at(0)), 2);
  m().SetOrder(0, v_.text("1"));
  EXPECT_EQ(m().CurrentOrder(area_at(0)), 1);
  m().SetOrder(0, v_.text(""));
  EXPECT_EQ(m().CurrentOrder(area_at(0)), 0);
  m().SetOrder(0, v_.byte(2));
  EXPECT_EQ(m().CurrentOrder(area_at(0)), 2);
  EXPECT_EQ(Fails([&] { m().SetOrder(0, v_.text("nosuch")); }), "ERROR R0004: invalid parameter type: nosuch");
  EXPECT_EQ(Fails([&] { m().SetOrder(0, v_.text("3x")); }), "ERROR R0004: invalid parameter type: 3x");
  EXPECT_EQ(Fails([&] { m().SetOrder(0, v_.logical(true)); }), "ERROR R0004: invalid parameter type: .T.");
}

TEST_F(DriverAreas, AStructureTableDescribesEveryFieldAndCreatesTheTableAgain) {
  ASSERT_EQ(Use(0, "t", 1), 1);
  m().CopyStructureExtended(v_.text("st"), v_.number(1));
  EXPECT_EQ(areas().currentArea, 0);
  EXPECT_EQ(area_at(1), nullptr);
  EXPECT_EQ(Structure("st.dbf"), "FIELD_NAME|C|50|0;FIELD_TYPE|C|1|0;FIELD_LEN|N|3|0;FIELD_DEC|N|3|0;");
  EXPECT_EQ(Live("st.dbf"),
            "FIELD_NAME=4944|FIELD_TYPE=4e|FIELD_LEN=3|FIELD_DEC=0;"
            "FIELD_NAME=4e414d45|FIELD_TYPE=43|FIELD_LEN=4|FIELD_DEC=0;");
  areas().currentArea = 2;
  m().CreateFrom(kDriver.c_str(), &m(), v_.text("again"), v_.text("st"));
  EXPECT_EQ(Structure("again.dbf"), "ID|N|3|0;NAME|C|4|0;");
  // The new table is open in the current area.
  ASSERT_NE(area_at(2), nullptr);
  EXPECT_STREQ(area_at(2)->fields[1].name, "NAME");
}

TEST_F(DriverAreas, CreateTakesTheStructureTableEmptyAndCreateFromRefusesAnUnknownLetter) {
  set_settings().flags[kSetExclusive] = 1;
  m().CreateStructure(kDriver.c_str(), &m(), v_.text("st"));
  ASSERT_NE(area_at(0), nullptr);
  EXPECT_EQ(area_at(0)->fieldCount, 4);
  EXPECT_EQ(m().RecCount(0), 0);
  ASSERT_EQ(m().AppendBlank(0), 0);
  Replace(0, "FIELD_NAME", v_.text("what"));
  Replace(0, "FIELD_TYPE", v_.text("x"));
  Replace(0, "FIELD_LEN", v_.number(3));
  m().Close(0);
  EXPECT_EQ(Fails([&] { m().CreateFrom(kDriver.c_str(), &m(), v_.text("bad"), v_.text("st")); }),
            "ERROR R0028: invalid parameter type: x");
  EXPECT_FALSE(file_exists(at("bad.dbf")));
}

TEST_F(DriverAreas, CopyStructureCopiesEveryFieldOfTheArea) {
  ASSERT_EQ(Use(0, "t", 1), 1);
  m().CopyStructure(0, v_.number(1), v_.text(at("copy")), nullptr);
  EXPECT_EQ(Structure("copy.dbf"), "ID|N|3|0;NAME|C|4|0;");
  EXPECT_EQ(Live("copy.dbf"), "");
}

TEST_F(DriverAreas, CloseEmptiesTheSlotAndFreesTheAreasBlocks) {
  ASSERT_EQ(Use(3, "t", 1), 1);
  MacroObject filter = mac_compile("ID > 1", 6);
  area_at(3)->filter = cob_register(filter.object);
  EXPECT_EQ(cob_inuse(), 1);
  m().Close(3);
  EXPECT_EQ(area_at(3), nullptr);
  EXPECT_EQ(cob_inuse(), 0);
  mac_release(filter);
}

}  // namespace
