// Shared tables: the record and file locks of the lock slots, the rule that a change needs a lock, APPEND BLANK's lock of the new record, the engine's nested locks and their waits, and the header and end mark written under the update lock, against other areas of this process and locks held by Python.
#include <string>

#include "base/file_table.h"
#include "data/areas/area_locks.h"
#include "data/dbf/table_locks.h"
#include "data_fixture.h"
#include "vm/timeout.h"

namespace {

using datatest::contents;
using datatest::DataTest;

constexpr long long kRecordLock = 1000000000;  // + the record number
constexpr long long kUpdateLock = 1000000000;
constexpr long long kFileLock = 1000000001;
constexpr long long kFileLockLength = 1000000000;

class SharedTables : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    set_settings().network = 1;
    Create(at("t"), {{"NAME", "C", 5, 0}, {"NOTE", "M", 10, 0}});
    name_ = at("T.DBF");
    ASSERT_EQ(Open(0, name_, "", false, 2), 1);
    for (const char* n : {"ann", "bob", "cy"}) {
      ASSERT_EQ(m().LockFile(0), 0);
      Append(0, {{"NAME", v_.text(n)}});
    }
    m().Unlock(0);
    lock_reset(area_at(0));
    m().GotoRec(1, 0);
  }
  const AreaMethods& m() { return dbf_methods(); }
  // REPLACE of the NAME field as it stands: no lock is taken first.
  void PutAsItStands(uint8_t area, const uint8_t* value) {
    struct Assignment {
      uint8_t area;
      const uint8_t* value;
    } assignment{area, value};
    m().Replace(
        area,
        [](void* context) {
          auto* a = static_cast<Assignment*>(context);
          dbf_methods().FieldPut(a->area, "NAME", a->value);
        },
        &assignment);
  }
  // Whether another process can take the bytes.
  bool FreeOutside(long long offset, long long length = 1) { return python_lock_status(name_, offset, length) == 0; }

  std::string name_;
};

TEST_F(SharedTables, AChangeNeedsTheLockOfItsRecordOrTheFile) {
  WorkArea* a = area_at(0);
  struct Case {
    const char* lock;  // "" none, "R1", "R2", "F"
    bool needed;
  };
  const Case cases[] = {{"", true}, {"R1", false}, {"R2", true}, {"F", false}};
  for (const Case& c : cases) {
    m().Unlock(0);
    lock_reset(a);
    m().GotoRec(1, 0);
    std::string lock = c.lock;
    if (lock == "F") {
      ASSERT_EQ(m().LockFile(0), 0);
    } else if (!lock.empty()) {
      ASSERT_EQ(m().LockRecord(0, lock[1] - '0'), 0);
    }
    EXPECT_EQ(lock_needed(a), c.needed) << lock;
  }
  m().Unlock(0);
  lock_reset(a);
  EXPECT_EQ(Fails([&] { PutAsItStands(0, v_.text("x")); }), "ERROR R0082: record locking required: T");
  ASSERT_EQ(m().LockRecord(0, 1), 0);
  PutAsItStands(0, v_.text("amy"));
  // In shared use the change is in the file when REPLACE ends.
  EXPECT_NE(contents(name_).find("live|NAME=616d79"), std::string::npos) << contents(name_);
  // Exclusive use needs no lock at all.
  m().Close(0);
  ASSERT_EQ(Open(0, name_, "", false, 1), 1);
  EXPECT_FALSE(lock_needed(area_at(0)));
  PutAsItStands(0, v_.text("abe"));
}

TEST_F(SharedTables, ANewLockReleasesTheOldOne) {
  WorkArea* a = area_at(0);
  ASSERT_EQ(m().LockRecord(0, 1), 0);
  EXPECT_EQ(a->lockKind, 'R');
  EXPECT_FALSE(FreeOutside(kRecordLock + 1));
  ASSERT_EQ(m().LockRecord(0, 2), 0);
  EXPECT_EQ(a->lockedRecord, 2);
  EXPECT_TRUE(FreeOutside(kRecordLock + 1));
  EXPECT_FALSE(FreeOutside(kRecordLock + 2));
  ASSERT_EQ(m().LockFile(0), 0);
  EXPECT_EQ(a->lockKind, 'F');
  EXPECT_EQ(a->lockOffset, kFileLock);
  EXPECT_EQ(a->lockLength, kFileLockLength);
  EXPECT_FALSE(FreeOutside(kFileLock + 500000000));
  EXPECT_FALSE(FreeOutside(2000000000));  // the last byte of the file lock
  EXPECT_TRUE(FreeOutside(kRecordLock));  // the update lock lies outside it
  m().Unlock(0);
  lock_reset(a);
  EXPECT_TRUE(FreeOutside(kFileLock, kFileLockLength));
}

TEST_F(SharedTables, ALockHeldElsewhereIsRefused) {
  // Another process: refused, and tried again it still is.
  {
    PythonLockHolder holder(name_, "lockf 1000000002 1");
    ASSERT_TRUE(holder.ready());
    EXPECT_EQ(m().LockRecord(0, 2), kLockRefused);
    EXPECT_EQ(area_at(0)->lockKind, 'N');
    EXPECT_EQ(m().LockFile(0), kLockRefused);
    EXPECT_EQ(m().LockRecord(0, 3), 0);
  }
  m().Unlock(0);
  lock_reset(area_at(0));
  // Another area of this process on the same table: refused as held here,
  // for the record and for a file lock over it, both ways.
  ASSERT_EQ(Open(1, name_, "T2", false, 2), 1);
  ASSERT_EQ(m().LockRecord(0, 2), 0);
  EXPECT_EQ(m().LockRecord(1, 2), kLockHeldHere);
  EXPECT_EQ(m().LockFile(1), kLockHeldHere);
  EXPECT_EQ(m().LockRecord(1, 3), 0);
  // Closing the second area keeps the first one's lock.
  m().Close(1);
  EXPECT_FALSE(FreeOutside(kRecordLock + 2));
  ASSERT_EQ(Open(1, name_, "T2", false, 2), 1);
  ASSERT_EQ(m().LockFile(1), kLockHeldHere);
  m().Unlock(0);
  lock_reset(area_at(0));
  ASSERT_EQ(m().LockFile(1), 0);
  EXPECT_EQ(m().LockRecord(0, 1), kLockHeldHere);
}

TEST_F(SharedTables, ReadOnlyAreasShareARecordLockAndKeepWritersOut) {
  m().Close(0);
  ASSERT_EQ(Open(0, name_, "R1", true, 2), 1);
  ASSERT_EQ(Open(1, name_, "R2", true, 2), 1);
  ASSERT_EQ(Open(2, name_, "W", false, 2), 1);
  EXPECT_EQ(m().LockRecord(0, 2), 0);
  EXPECT_EQ(m().LockRecord(1, 2), 0);
  EXPECT_EQ(m().LockRecord(2, 2), kLockHeldHere);
  EXPECT_FALSE(FreeOutside(kRecordLock + 2));
}

TEST_F(SharedTables, AppendBlankLocksTheNewRecordBeforeItWrites) {
  WorkArea* a = area_at(0);
  const std::string before = contents(name_);
  // Another process holds the byte of the record to come: nothing is
  // appended, NETERR says so.
  {
    PythonLockHolder holder(name_, "lockf 1000000004 1");
    ASSERT_TRUE(holder.ready());
    EXPECT_NE(m().AppendBlank(0), 0);
    EXPECT_EQ(set_settings().netError, 1);
    EXPECT_EQ(m().RecCount(0), 3);
  }
  // The same under another process's file lock.
  {
    PythonLockHolder holder(name_, "lockf 1000000001 1000000000");
    ASSERT_TRUE(holder.ready());
    EXPECT_NE(m().AppendBlank(0), 0);
    EXPECT_EQ(set_settings().netError, 1);
  }
  EXPECT_EQ(contents(name_), before);
  // Appended, the new record is the area's locked record and in the file.
  ASSERT_EQ(m().AppendBlank(0), 0);
  EXPECT_EQ(set_settings().netError, 0);
  EXPECT_EQ(a->lockKind, 'R');
  EXPECT_EQ(a->lockedRecord, 4);
  EXPECT_FALSE(FreeOutside(kRecordLock + 4));
  EXPECT_NE(contents(name_).find("count|4\nend|mark"), std::string::npos) << contents(name_);
  Put(0, "NAME", v_.text("dee"));
  // Under the file lock of another area of this process: refused at once.
  ASSERT_EQ(Open(1, name_, "T2", false, 2), 1);
  m().Unlock(0);
  lock_reset(a);
  ASSERT_EQ(m().LockFile(1), 0);
  EXPECT_NE(m().AppendBlank(0), 0);
  EXPECT_EQ(set_settings().netError, 1);
  // The holder of the file lock appends without a lock of its own.
  ASSERT_EQ(m().AppendBlank(1), 0);
  EXPECT_EQ(area_at(1)->lockKind, 'F');
  EXPECT_EQ(m().RecCount(0), 5);
}

// A stale count never writes its end mark or header over records another
// area appended meanwhile.
TEST_F(SharedTables, TheCloseWritesAtTheCountTheFileHolds) {
  ASSERT_EQ(Open(1, name_, "T2", false, 2), 1);
  ASSERT_EQ(m().AppendBlank(0), 0);
  Put(0, "NAME", v_.text("dee"));
  m().Unlock(0);
  for (const char* n : {"eve", "fay", "gus"}) {
    ASSERT_EQ(m().AppendBlank(1), 0);
    Put(1, "NAME", v_.text(n));
  }
  m().Close(0);
  m().Close(1);
  EXPECT_EQ(contents(name_),
            "version|83\ncount|7\nend|mark\nlive|NAME=616e6e|NOTE=\nlive|NAME=626f62|NOTE=\nlive|NAME=6379|NOTE=\n"
            "live|NAME=646565|NOTE=\nlive|NAME=657665|NOTE=\nlive|NAME=666179|NOTE=\nlive|NAME=677573|NOTE=\n");
}

TEST_F(SharedTables, SharedReadsSeeAnotherAreasChanges) {
  ASSERT_EQ(Open(1, name_, "T2", false, 2), 1);
  m().GotoRec(1, 1);
  EXPECT_EQ(Raw(1, "NAME"), "ann  ");
  ASSERT_EQ(m().LockRecord(0, 1), 0);
  Put(0, "NAME", v_.text("amy"));
  ASSERT_EQ(m().AppendBlank(0), 0);
  Put(0, "NAME", v_.text("dee"));
  // The count is read again, record n again inside the window.
  EXPECT_EQ(m().RecCount(1), 4);
  m().GotoRec(1, 1);
  EXPECT_EQ(Raw(1, "NAME"), "amy  ");
  m().GotoRec(4, 1);
  EXPECT_EQ(area_at(1)->eof, 0);
  EXPECT_EQ(Raw(1, "NAME"), "dee  ");
}

TEST_F(SharedTables, TheEngineLocksNestAndEndWhereTheyBegan) {
  WorkArea* a = area_at(0);
  ASSERT_TRUE(update_lock_begin(a));
  ASSERT_TRUE(update_lock_begin(a));
  EXPECT_FALSE(FreeOutside(kUpdateLock));
  update_lock_end(a);
  EXPECT_FALSE(FreeOutside(kUpdateLock));
  update_lock_end(a);
  EXPECT_TRUE(FreeOutside(kUpdateLock));
  EXPECT_EQ(Fails([&] { update_lock_end(a); }), "ERROR R0002: [internal]");
  EXPECT_EQ(Fails([&] { memo_lock_end(a); }), "ERROR R0002: [internal]");
  // Without orders the index-consistency lock guards nothing.
  EXPECT_FALSE(index_lock_begin(a));
  EXPECT_TRUE(FreeOutside(2000000000));
  // Exclusive areas take no engine lock.
  m().Close(0);
  ASSERT_EQ(Open(0, name_, "", false, 1), 1);
  EXPECT_FALSE(update_lock_begin(area_at(0)));
  EXPECT_FALSE(memo_lock_begin(area_at(0)));
}

// The engine waits for its locks until the session's time runs out: error
// 95, never a wait without end.
TEST_F(SharedTables, EngineLockWaitsEndAtTheSessionTimeOut) {
  ASSERT_EQ(m().LockRecord(0, 1), 0);
  {
    PythonLockHolder holder(name_, "lockf 1000000000 1");
    ASSERT_TRUE(holder.ready());
    tmo_start(1);
    EXPECT_EQ(Fails([&] { m().AppendBlank(0); }), "ERROR R0095: interrupted: Session Timed Out");
  }
  EXPECT_EQ(m().RecCount(0), 3);
  // The memo lock: an append of a memo waits for it too.
  {
    PythonLockHolder holder(at("T.DBT"), "lockf 1000000000 1");
    ASSERT_TRUE(holder.ready());
    tmo_start(1);
    EXPECT_EQ(Fails([&] { Put(0, "NOTE", v_.text("a memo")); }), "ERROR R0095: interrupted: Session Timed Out");
  }
  tmo_start(20);
  Put(0, "NOTE", v_.text("a memo"));
  EXPECT_EQ(Raw(0, "NOTE"), "a memo");
}

}  // namespace
