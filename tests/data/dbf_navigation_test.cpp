// Moving through DBF tables: the phantom record, BOF and EOF at both ends, moves past the count and below 1, SET DELETED and filters, relations, the seek without an order, and the read-ahead buffer its sharers split.
#include <cstring>
#include <string>
#include <vector>

#include "data/areas/relations.h"
#include "data/dbf/read_ahead.h"
#include "data_fixture.h"
#include "vm/code_blocks.h"

namespace {

using datatest::ExpressionDataTest;

class Moves : public ExpressionDataTest {
 protected:
  void Filter(uint8_t area, const char* text) { area_at(area)->filter = cob_register(Object(text)); }

  // A table of `count` records: NUM 1, 2, ... and NAME "r1", "r2", ...,
  // with `width` more bytes in a text field when asked; open exclusive in
  // the area under the alias, reopened so nothing of the appends remains.
  void Table(uint8_t area, const std::string& alias, int count, int width = 0) {
    std::vector<FieldSpec> fields = {{"NUM", "N", 5, 0}, {"NAME", "C", 5, 0}};
    for (int w = width, i = 0; w > 0; w -= 250, ++i) fields.push_back({"PAD" + std::to_string(i), "C", double(w > 250 ? 250 : w), 0});
    Create(at(alias), fields);
    ASSERT_EQ(Open(area, at(alias), alias, false, 1), 1);
    for (int i = 1; i <= count; ++i)
      Append(area, {{"NUM", v_.number(i)}, {"NAME", v_.text("r" + std::to_string(i))}});
    dbf_methods().Close(area);
    ASSERT_EQ(Open(area, at(alias), alias, false, 1), 1);
  }
  int64_t Recno(uint8_t area) { return dbf_methods().RecNo(area_at(area)); }
  // Where the area stands: the record number, then B and E for the flags,
  // then NUM as FieldGet reads it.
  std::string At(uint8_t area) {
    const WorkArea* a = area_at(area);
    std::string at = std::to_string(Recno(area));
    if (a->bof) at += " B";
    if (a->eof) at += " E";
    return at + " " + Field(area, "NUM");
  }
  int Skip(uint8_t area, int direction) {
    const AreaMethods& m = dbf_methods();
    int end = direction > 0 ? m.SkipNext(area) : m.SkipPrev(area);
    return end != 0 ? end : m.SkipFiltered(area, direction);
  }
};

TEST_F(Moves, ThePhantomRecordAndBothEnds) {
  const AreaMethods& m = dbf_methods();
  Table(0, "T", 5);
  EXPECT_EQ(At(0), "1 1");
  m.GotoRec(5, 0);
  EXPECT_EQ(m.SkipNext(0), 1);
  EXPECT_EQ(At(0), "6 E 0");
  EXPECT_EQ(Raw(0, "NAME"), "     ");
  EXPECT_EQ(m.SkipNext(0), 1);
  EXPECT_EQ(At(0), "6 E 0");
  // Back from the phantom record: the last record.
  EXPECT_EQ(m.SkipPrev(0), 0);
  EXPECT_EQ(At(0), "5 5");
  m.GotoRec(1, 0);
  EXPECT_EQ(m.SkipPrev(0), 1);
  EXPECT_EQ(At(0), "1 B 1");
  EXPECT_EQ(m.SkipPrev(0), 1);
  EXPECT_EQ(At(0), "1 B 1");
  EXPECT_EQ(m.SkipNext(0), 0);
  EXPECT_EQ(At(0), "2 2");
  // Past the count and below 1 there is no record: the phantom record.
  for (int64_t n : {6, 99, 0, -1, -1000000}) {
    m.GotoRec(n, 0);
    EXPECT_EQ(At(0), "6 E 0") << n;
  }
  m.GoBottom(0);
  EXPECT_EQ(At(0), "5 5");
  m.GoTop(0);
  EXPECT_EQ(At(0), "1 1");
  // A random move lands inside a window around the record.
  m.GotoRec(3, 0);
  EXPECT_EQ(At(0), "3 3");

  // An empty table stands at its beginning and its end at once.
  Table(1, "EMPTY", 0);
  m.GoTop(1);
  EXPECT_EQ(At(1), "1 B E 0");
  m.GoBottom(1);
  EXPECT_EQ(At(1), "1 B E 0");
  EXPECT_EQ(m.SkipNext(1), 1);
  EXPECT_EQ(At(1), "1 E 0");
}

TEST_F(Moves, DeletedRecordsAndFiltersHide) {
  const AreaMethods& m = dbf_methods();
  Table(0, "T", 5);
  set_settings().flags[kSetDeleted] = 1;
  for (int64_t n = 1; n <= 5; ++n) {
    m.GotoRec(n, 0);
    m.Delete(0);
  }
  m.GoTop(0);
  EXPECT_EQ(At(0), "6 E 0");
  // From the bottom nothing shows back to the first record either.
  m.GoBottom(0);
  EXPECT_EQ(At(0), "6 B E 0");
  for (int64_t n : {1, 4}) {
    m.GotoRec(n, 0);
    m.Recall(0);
  }
  m.GoTop(0);
  EXPECT_EQ(At(0), "1 1");
  EXPECT_EQ(Skip(0, 1), 0);
  EXPECT_EQ(At(0), "4 4");
  EXPECT_EQ(Skip(0, 1), 1);
  EXPECT_EQ(At(0), "6 E 0");
  set_settings().flags[kSetDeleted] = 0;

  // The filter's block runs with its area current, whichever is selected.
  Table(1, "FILT", 6);
  areas().currentArea = 0;
  Filter(1, "NUM > 2 .AND. NUM < 5");
  m.GoTop(1);
  EXPECT_EQ(At(1), "3 3");
  EXPECT_EQ(Skip(1, 1), 0);
  EXPECT_EQ(At(1), "4 4");
  EXPECT_EQ(Skip(1, 1), 1);
  EXPECT_EQ(At(1), "7 E 0");
  m.GoBottom(1);
  EXPECT_EQ(At(1), "4 4");
  // Nothing shows before record 3: back to it, BOF set.
  m.GotoRec(3, 1);
  EXPECT_EQ(Skip(1, -1), 1);
  EXPECT_EQ(At(1), "3 B 3");
  EXPECT_EQ(areas().currentArea, 0);
  // No record passes: the phantom record.
  Filter(1, "NUM > 10");
  m.GoTop(1);
  EXPECT_EQ(At(1), "7 E 0");
}

TEST_F(Moves, RelationsByRecordNumber) {
  const AreaMethods& m = dbf_methods();
  Table(0, "PAR", 4);
  Table(1, "KID", 10);
  Table(2, "GRAN", 30);
  // Each parent record names its child record by NUM * 2; the child's own
  // relation names the grandchild's record by NUM + 20.
  rel_add(0, Object("NUM * 2"), v_.text("KID"));
  rel_add(1, Object("NUM + 20"), v_.text("GRAN"));
  m.GotoRec(3, 0);
  m.SkipFiltered(0, 1);
  EXPECT_EQ(At(1), "6 6");
  EXPECT_EQ(At(2), "26 26");
  EXPECT_EQ(Skip(0, 1), 0);
  EXPECT_EQ(At(1), "8 8");
  EXPECT_EQ(At(2), "28 28");
  // A parent at its phantom record takes its children there.
  EXPECT_EQ(Skip(0, 1), 1);
  EXPECT_EQ(At(1), "11 E 0");
  // A child record past the count: the child at its phantom record, its
  // own children left where they were.
  Table(3, "QQ", 2);
  rel_add(3, Object("NUM * 6"), v_.text("KID"));
  m.GoBottom(3);
  EXPECT_EQ(At(1), "11 E 0");
  m.GoTop(3);
  EXPECT_EQ(At(1), "6 6");
  EXPECT_EQ(At(2), "26 26");

  // No relation may close a cycle, nor relate an area to itself.
  EXPECT_EQ(Fails([&] { rel_add(2, Object("NUM"), v_.text("PAR")); }), "ERROR R0010: invalid ALIAS: PAR");
  EXPECT_EQ(Fails([&] { rel_add(2, Object("NUM"), v_.text("GRAN")); }), "ERROR R0010: invalid ALIAS: GRAN");
  m.GoTop(0);
  EXPECT_EQ(At(2), "22 22");

  // Without an order the child takes only a record number; other types are
  // refused outright.
  rel_clear(0);
  rel_add(0, Object("NAME"), v_.text("KID"));
  EXPECT_EQ(Fails([&] { m.GoTop(0); }).substr(0, 12), "ERROR R0040:");
  rel_clear(0);
  rel_add(0, Object(".T."), v_.text("KID"));
  EXPECT_EQ(Fails([&] { m.GoTop(0); }).substr(0, 12), "ERROR R0028:");
  rel_clear(0);
  m.GoTop(0);
  EXPECT_EQ(At(0), "1 1");
}

TEST_F(Moves, SeekNeedsAnOrder) {
  Table(0, "T", 2);
  EXPECT_EQ(Fails([] { dbf_methods().Seek(0, "1", 1); }), "ERROR R0063: no active index: T");
  EXPECT_EQ(Fails([] { dbf_methods().Seek(5, "1", 1); }), "ERROR R0042: no database table in use");
}

// Reads of a whole scan in natural order.
uint64_t scan_reads(uint8_t area) {
  const AreaMethods& m = dbf_methods();
  uint64_t before = fh_read_count();
  m.GoTop(area);
  while (m.SkipNext(area) == 0) {
  }
  return fh_read_count() - before;
}

TEST_F(Moves, FiveExclusiveTablesShareTheReadAheadBuffer) {
  for (uint8_t i = 0; i < 6; ++i) Table(i, "T" + std::to_string(i), 300);
  // Each joins at its first step; the sixth finds five sharers.
  for (uint8_t i = 0; i < 6; ++i) dbf_methods().SkipNext(i);
  EXPECT_EQ(readahead().count, 5);
  for (uint8_t i = 0; i < 5; ++i) EXPECT_EQ(area_at(i)->windowCapacity, 30720 / 5 / 11) << int(i);
  EXPECT_EQ(area_at(5)->windowCapacity, 1);
  // 300 records of 11 bytes: a sharer reads 558 records at a time, the
  // sixth one at a time.
  EXPECT_LE(scan_reads(0), 2u);
  EXPECT_GE(scan_reads(5), 300u);
  // Every value read through the shares is its record's.
  const AreaMethods& m = dbf_methods();
  for (uint8_t i : {0, 4}) {
    m.GoTop(i);
    for (int n = 1; n <= 300; ++n, m.SkipNext(i)) ASSERT_EQ(At(i), std::to_string(n) + " " + std::to_string(n));
  }
  // A sharer that closes leaves room for the sixth.
  m.Close(2);
  EXPECT_EQ(readahead().count, 4);
  m.GoTop(5);
  m.SkipNext(5);
  EXPECT_EQ(readahead().count, 5);
  EXPECT_GT(area_at(5)->windowCapacity, 1);
  EXPECT_EQ(At(5), "2 2");
}

TEST_F(Moves, SmallTablesPushOutSharersWithBigRecords) {
  const AreaMethods& m = dbf_methods();
  // Records of 6011 bytes: two take 12022, within half the buffer but over
  // a third of it. Both leave for a third sharer with small records.
  Table(0, "B0", 20, 6000);
  Table(1, "B1", 20, 6000);
  m.GotoRec(7, 0);
  m.SkipNext(0);
  m.SkipNext(1);
  EXPECT_EQ(readahead().count, 2);
  EXPECT_EQ(area_at(0)->windowCapacity, 2);
  // A changed record waits in its window across the refills.
  Put(0, "NAME", v_.text("kept"));
  Table(2, "S", 40);
  m.SkipNext(2);
  EXPECT_EQ(readahead().count, 1);
  EXPECT_EQ(area_at(2)->windowCapacity, 30720 / 11);
  EXPECT_EQ(area_at(0)->windowCapacity, 1);
  EXPECT_EQ(area_at(1)->windowCapacity, 1);
  EXPECT_EQ(At(0), "8 8");
  EXPECT_EQ(Raw(0, "NAME"), "kept ");
  EXPECT_EQ(At(1), "2 2");
  EXPECT_EQ(At(2), "2 2");
  // Out of the buffer they read record by record, still right.
  EXPECT_EQ(m.SkipNext(0), 0);
  EXPECT_EQ(At(0), "9 9");
  m.Close(0);
  ASSERT_EQ(Open(0, at("B0"), "B0", false, 1), 1);
  m.GotoRec(8, 0);
  EXPECT_EQ(Raw(0, "NAME"), "kept ");
  // A table whose two records exceed the share it would get stays out.
  Table(3, "S2", 5);
  m.SkipNext(3);
  EXPECT_EQ(readahead().count, 2);
  m.SkipNext(0);
  EXPECT_EQ(readahead().count, 2);
  EXPECT_EQ(area_at(0)->windowCapacity, 1);
  EXPECT_EQ(At(0), "9 9");
}

TEST_F(Moves, ChangesSurviveTheSplitsOfTheBuffer) {
  const AreaMethods& m = dbf_methods();
  Table(0, "AA", 50);
  m.GotoRec(10, 0);
  m.SkipNext(0);
  Put(0, "NAME", v_.text("x11"));
  // Each newcomer splits the buffer anew: the change is written before the
  // window is read again.
  for (uint8_t i = 1; i < 5; ++i) {
    Table(i, "AA" + std::to_string(i), 10);
    m.SkipNext(i);
    EXPECT_EQ(At(0), "11 11");
    EXPECT_EQ(Raw(0, "NAME"), "x11  ");
  }
  EXPECT_EQ(readahead().count, 5);
  m.SkipNext(0);
  Put(0, "NAME", v_.text("x12"));
  for (uint8_t i = 1; i < 5; ++i) m.Close(i);
  EXPECT_EQ(readahead().count, 1);
  EXPECT_EQ(At(0), "12 12");
  EXPECT_EQ(Raw(0, "NAME"), "x12  ");
  m.Close(0);
  EXPECT_EQ(readahead().count, 0);
  EXPECT_EQ(readahead().buffer, nullptr);
  ASSERT_EQ(Open(0, at("AA"), "AA", false, 1), 1);
  m.GotoRec(11, 0);
  EXPECT_EQ(Raw(0, "NAME"), "x11  ");
  m.SkipNext(0);
  EXPECT_EQ(Raw(0, "NAME"), "x12  ");
}

}  // namespace
