// The ODBC driver library driven in-process as the runtime drives it: the
// real zepodbcweld.so loaded by file name, given a WeldHost and a ParamApi
// of the test's own, its driver operations called as the work-area adapter
// calls them and its SQL functions as compiled code calls them.
//
// The host's Error and the ParamApi's error write their text to standard
// error and end the process at once, so nothing unwinds through the library;
// tests check them with EXPECT_EXIT.
#pragma once
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/drivers/weld_driver.h"
#include "data/drivers/weld_host.h"
#include "support/test_support.h"
#include "vm/param_api.h"
#include "vm/xlib_object.h"

// How the stand-ins end the process, for EXPECT_EXIT.
inline constexpr int kDriverErrorExit = 201;    // WeldHost::Error
inline constexpr int kUsageErrorExit = 221;     // ParamApi::error
inline constexpr int kArgumentErrorExit = 4;    // a getter reading the wrong type

inline ::testing::ExitedWithCode driver_error() { return ::testing::ExitedWithCode(kDriverErrorExit); }
inline ::testing::ExitedWithCode usage_error() { return ::testing::ExitedWithCode(kUsageErrorExit); }

[[noreturn]] inline void end_with(int code, const char* what, const char* text) {
  std::fprintf(stderr, "%s: %s\n", what, text);
  std::fflush(stderr);
  _exit(code);
}

// One argument of an SQL function call.
struct Arg {
  int bits = 0;
  std::string text;    // a text, or a date's eight characters
  double number = 0;
  uint8_t logical = 0;
  uint8_t datetime[8] = {};
};

inline Arg Text(std::string text) {
  Arg a;
  a.bits = kParamText;
  a.text = std::move(text);
  return a;
}
inline Arg Number(double n) {
  Arg a;
  a.bits = kParamNumber;
  a.number = n;
  return a;
}
inline Arg Logical(bool b) {
  Arg a;
  a.bits = kParamLogical;
  a.logical = b ? 1 : 0;
  return a;
}
inline Arg Date(std::string yyyymmdd) {
  Arg a;
  a.bits = kParamDate;
  a.text = std::move(yyyymmdd);
  return a;
}
inline Arg DateTime(int32_t day, int32_t seconds) {
  Arg a;
  a.bits = kParamDateTime;
  std::memcpy(a.datetime, &day, 4);
  std::memcpy(a.datetime + 4, &seconds, 4);
  return a;
}
// A NULL value of a type (its type bits and 128).
inline Arg Null(int typeBits = kParamText) {
  Arg a;
  a.bits = typeBits | kParamNull;
  return a;
}
inline Arg Array() {
  Arg a;
  a.bits = kParamArray;
  return a;
}
inline Arg Nil() { return Arg{}; }

// What an SQL function left.
struct Result {
  enum Kind { kNothing, kLogical, kText, kNumber, kOther } kind = kNothing;
  std::string text;
  double number = 0;
  bool logical = false;
  int pushed = 0;
};

// The arguments of the current call, read as the runtime's ParamApi reads
// them: an argument of another type than the getter's is run-time error 4.
class TestParamApi final : public ParamApi {
 public:
  std::vector<Arg> args;
  Result result;

  const char* text(int i, int e) noexcept override { return Typed(i, e, kParamText | kParamMemo).text.c_str(); }
  int textLength(int i, int e) noexcept override {
    return static_cast<int>(Typed(i, e, kParamText | kParamMemo).text.size());
  }
  int textLength2(int i, int e) noexcept override { return textLength(i, e); }
  const char* date(int i, int e) noexcept override { return Typed(i, e, kParamDate).text.c_str(); }
  const uint8_t* datetime(int i, int e) noexcept override { return Typed(i, e, kParamDateTime).datetime; }
  const uint8_t* binary(int i, int e) noexcept override {
    return reinterpret_cast<const uint8_t*>(Typed(i, e, kParamBinary).text.data());
  }
  int binaryLength(int i, int e) noexcept override {
    return static_cast<int>(Typed(i, e, kParamBinary).text.size());
  }
  int elementInfo(int i, int) noexcept override { return typeBits(i); }
  int typeBits(int i) noexcept override {
    if (i == 0) return count();
    return At(i).bits;
  }
  uint8_t logical(int i, int e) noexcept override { return Typed(i, e, kParamLogical).logical; }
  double number(int i, int e) noexcept override { return Typed(i, e, kParamNumber).number; }
  int32_t integer(int i, int e) noexcept override {
    return static_cast<int32_t>(static_cast<float>(number(i, e)));
  }
  int32_t longInteger(int i, int e) noexcept override { return integer(i, e); }
  const uint8_t* pointer(int i, int e) noexcept override {
    return reinterpret_cast<const uint8_t*>(Typed(i, e, kParamPointer).text.data());
  }
  int count() noexcept override { return static_cast<int>(args.size()); }
  void returnFalse() noexcept override { Logical(false); }
  void returnText(const char* text) noexcept override { Text(text, std::strlen(text)); }
  void returnTextN(const char* text, int length) noexcept override { Text(text, static_cast<size_t>(length)); }
  void returnDate(const char*) noexcept override { Other(); }
  void returnLogical(uint8_t value) noexcept override { Logical(value != 0); }
  void returnDouble(double value) noexcept override { Number(value); }
  void returnInt(int32_t value) noexcept override { Number(value); }
  void returnLong(int32_t value) noexcept override { Number(value); }
  void returnPointer(ParamRoutine) noexcept override { Other(); }
  void returnDatetime(const uint8_t*) noexcept override { Other(); }
  void returnBinary(const uint8_t*, int) noexcept override { Other(); }
  void storeInt(int32_t, int, int) noexcept override {}
  void storeDouble(double, int, int) noexcept override {}
  void storeText(const char*, int, int) noexcept override {}
  [[noreturn]] void error(const char* text) noexcept override { end_with(kUsageErrorExit, "R0221 OEDLL", text); }

 private:
  const Arg& At(int i) {
    if (i < 1 || i > count()) end_with(kArgumentErrorExit, "R0004", "argument number out of range");
    return args[static_cast<size_t>(i - 1)];
  }
  const Arg& Typed(int i, int e, int kinds) {
    const Arg& a = At(i);
    if (e != 0 || !(a.bits & kinds) || (a.bits & kParamNull)) {
      // The runtime's error shows the argument's value.
      end_with(kArgumentErrorExit, "R0004 argument of another type", a.text.c_str());
    }
    return a;
  }
  void Pushed() { ++result.pushed; }
  void Logical(bool b) {
    Pushed();
    result.kind = Result::kLogical;
    result.logical = b;
  }
  void Text(const char* text, size_t length) {
    Pushed();
    result.kind = Result::kText;
    result.text.assign(text, length);
  }
  void Number(double n) {
    Pushed();
    result.kind = Result::kNumber;
    result.number = n;
  }
  void Other() {
    Pushed();
    result.kind = Result::kOther;
  }
};

class TestWeldHost final : public WeldHost {
 public:
  uint8_t area = 0;
  [[noreturn]] void Error(const char* text) noexcept override { end_with(kDriverErrorExit, "R0201 WELD driver", text); }
  uint8_t CurrentArea() noexcept override { return area; }
  int32_t Echo(int32_t value) noexcept override { return value; }
};

// The data sources of this process (tests/odbc/odbc_sources.py): private ini
// files found through ODBCSYSINI, an SQLite file, and PostgreSQL databases
// made at their first use and dropped when the process ends.
enum class Source { kSqlite, kPostgres };

inline const char* source_name(Source s) { return s == Source::kSqlite ? "SQLite" : "PostgreSQL"; }

// The source by name in the test's listing.
inline void PrintTo(Source s, std::ostream* os) { *os << source_name(s); }

class Sources {
 public:
  static Sources& get() {
    static Sources sources;
    return sources;
  }
  // Only the process that made them removes them: a death test's child
  // that exits normally leaves them to its parent.
  ~Sources() {
    if (getpid() == owner_) delete &dir_;
  }
  // Drops the databases when the tests are done, before the exit: by then
  // the TLS library under the PostgreSQL client has cleaned up.
  void DropDatabases() {
    std::vector<std::string> drops;
    for (Database& d : databases_) {
      if (d.made) drops.push_back(d.drop);
      d.made = false;
    }
    if (!drops.empty()) Admin(drops);
  }
  static bool Made() { return made_; }

  // The data source name of a source, its database made.
  std::string Dsn(Source s, const char* variant = "") {
    if (s == Source::kPostgres) Make("utf8");
    return std::string(s == Source::kSqlite ? "zep_sqlite" : "zep_pg") + variant;
  }
  // The data source of the database that takes every byte.
  std::string BytesDsn() {
    Make("bytes");
    return "zep_pg_bytes";
  }
  // A connection string that names the driver file, without a DSN.
  std::string ConnectionString(Source s, const std::string& password = "zep-test-pw") {
    if (s == Source::kSqlite) return read_file(dir_.file("connection.sqlite"));
    Dsn(s);
    return read_file(dir_.file("connection.pg")) + "Password=" + password;
  }
  // What sqlite3 or psql -At print for a query on a source ("sqlite", "pg", "pg_bytes").
  std::string Rows(const char* source, const std::string& query) {
    return Python("rows " + dir_.path() + " " + source + " " + Quoted(query));
  }
  // The rows pyodbc reads, in the forms of reference_rows.py.
  std::string Reference(const std::string& dsn, const std::string& query) {
    return run_command("/usr/bin/python3 " ZEP_TEST_SOURCE_DIR "/reference_rows.py " + dir_.path() + " " + dsn + " " +
                       Quoted(query));
  }
  const std::string& Dir() const { return dir_.path(); }

 private:
  struct Database {
    std::string kind, make, drop;
    bool made = false;
  };

  Sources() : owner_(getpid()) {
    made_ = true;
    Python("create " + dir_.path() + " " + dir_.file("data"));
    setenv("ODBCSYSINI", dir_.path().c_str(), 1);
    std::istringstream lines(read_file(dir_.file("databases.sql")));
    for (std::string line; std::getline(lines, line);) {
      size_t a = line.find('\t'), b = line.find('\t', a + 1);
      databases_.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
  }
  void Make(const std::string& kind) {
    for (Database& d : databases_) {
      if (d.kind == kind && !d.made) {
        Admin({d.make});
        d.made = true;
      }
    }
  }
  // Runs statements on the server's own database, through the driver
  // manager directly (no process to start).
  void Admin(const std::vector<std::string>& statements) {
    std::string text = read_file(dir_.file("connection.admin")) + "Password=zep-test-pw";
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(uintptr_t{SQL_OV_ODBC3}), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    SQLRETURN code = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                      nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(code)) ADD_FAILURE() << "no connection to the PostgreSQL server of the test run";
    for (const std::string& statement : statements) {
      SQLHSTMT st = nullptr;
      SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
      code = SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(statement.c_str())), SQL_NTS);
      if (!SQL_SUCCEEDED(code) && code != SQL_NO_DATA) ADD_FAILURE() << "failed: " << statement;
      SQLFreeHandle(SQL_HANDLE_STMT, st);
    }
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
  static std::string Quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  }
  std::string Python(const std::string& args) {
    int status = 0;
    std::string out = run_command("/usr/bin/python3 " ZEP_TEST_SOURCE_DIR "/odbc_sources.py " + args, &status);
    if (status != 0) ADD_FAILURE() << "odbc_sources.py " << args << " failed";
    return out;
  }

  TempDir& dir_ = *new TempDir;
  pid_t owner_;
  std::vector<Database> databases_;
  static inline bool made_ = false;
};

class DropDatabasesAtTheEnd : public ::testing::Environment {
 public:
  void TearDown() override {
    if (Sources::Made()) Sources::get().DropDatabases();
  }
};

inline ::testing::Environment* const kDropDatabasesAtTheEnd =
    ::testing::AddGlobalTestEnvironment(new DropDatabasesAtTheEnd);

// The library, loaded once per process and announced as the runtime does.
struct LoadedDriver {
  void* handle = nullptr;
  WeldDriver* weld = nullptr;
  XlibObject* library = nullptr;
  TestWeldHost host;
  TestParamApi api;
};

inline LoadedDriver& driver() {
  static LoadedDriver* loaded = [] {
    // The driver manager reads where the sources are when the library loads.
    Sources::get();
    auto* d = new LoadedDriver;
    d->handle = dlopen(ZEPODBCWELD, RTLD_NOW | RTLD_LOCAL);
    if (!d->handle) end_with(1, "cannot load " ZEPODBCWELD, dlerror());
    d->weld = static_cast<WeldDriver*>(dlsym(d->handle, kWeldEntry));
    if (!d->weld) end_with(1, "no Weld in " ZEPODBCWELD, dlerror());
    d->weld->host = &d->host;
    d->weld->Notify(100);
    d->weld->CheckHost("ZEP");
    d->library = d->weld->funcLibrary;
    if (!d->library) end_with(1, "no function library", ZEPODBCWELD);
    d->library->paramApi = &d->api;
    d->library->init();
    return d;
  }();
  return *loaded;
}

inline WeldDriver& weld() { return *driver().weld; }

// Calls an SQL function by name with the arguments; what it left.
inline Result sql(const char* name, std::vector<Arg> args = {}) {
  LoadedDriver& d = driver();
  int id = d.library->lookup(name);
  if (id < 0) ADD_FAILURE() << "no SQL function " << name;
  d.api.args = std::move(args);
  d.api.result = Result{};
  d.library->call(id);
  Result r = d.api.result;
  if (r.pushed != 1) ADD_FAILURE() << name << " left " << r.pushed << " results";
  return r;
}

inline bool sql_true(const char* name, std::vector<Arg> args = {}) {
  Result r = sql(name, std::move(args));
  EXPECT_EQ(r.kind, Result::kLogical) << name;
  return r.kind == Result::kLogical && r.logical;
}

inline std::string sql_text(const char* name, std::vector<Arg> args = {}) {
  Result r = sql(name, std::move(args));
  EXPECT_EQ(r.kind, Result::kText) << name;
  return r.text;
}

inline double sql_number(const char* name, std::vector<Arg> args = {}) {
  Result r = sql(name, std::move(args));
  EXPECT_EQ(r.kind, Result::kNumber) << name;
  return r.number;
}

// The result sets, through the driver operations as the work-area adapter
// calls them.

// USE ... QUERY: true when the area opened.
inline bool open_query(uint8_t area, const std::string& query) {
  weld().Open(area, "", query.c_str(), static_cast<int>(query.size()), 9);
  return weld().errorFlag == 0;
}

// A field value as the runtime receives it.
struct Field {
  int letter = 0;
  int length = 0;
  std::string bytes;
  double number = 0;
  bool found = false;
  bool terminated = false;  // a NUL after a text's or binary's bytes
};

inline Field field(uint8_t area, const char* name) {
  Field f;
  const void* number = nullptr;
  const char* value = weld().FieldGet(area, name, &f.letter, &f.length, &number);
  if (!value) return f;
  f.found = true;
  if (f.letter == 'B') {
    std::memcpy(&f.number, number, 8);
  } else if (f.length > 0) {
    f.bytes.assign(value, static_cast<size_t>(f.length));
  }
  if ((f.letter == 'C' || f.letter == 'b') && f.length >= 0) f.terminated = value[f.length] == '\0'; else if (f.letter == 'D' || f.letter == 't') {
    f.bytes.assign(value, 8);
  }
  return f;
}

inline std::string hex_of(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// The value in the forms of reference_rows.py, to compare with pyodbc's.
inline std::string form_of(const Field& f) {
  if (!f.found) return "(no value)";
  if (f.length == -1) return "NULL";
  char text[64];
  switch (f.letter) {
    case 'B':
      std::snprintf(text, sizeof text, "B:%.17g", f.number);
      return text;
    case 'L':
      return f.bytes == "\x01" || f.bytes == "T" ? "L:1" : "L:0";
    case 'D':
      return "D:" + f.bytes;
    case 't': {
      int32_t day = 0, seconds = 0;
      std::memcpy(&day, f.bytes.data(), 4);
      std::memcpy(&seconds, f.bytes.data() + 4, 4);
      std::snprintf(text, sizeof text, "t:%d:%d", day, seconds);
      return text;
    }
    case 'b':
      return "b:" + hex_of(f.bytes);
    default:
      return std::string(1, static_cast<char>(f.letter)) + ":" + hex_of(f.bytes);
  }
}

// Field 0's number on the current row: the rows' own numbering.
inline double first_number(uint8_t area) {
  const char* name = nullptr;
  int type = 0, length = 0, decimals = 0;
  if (!weld().FieldInfo(area, 0, &name, &type, &length, &decimals)) return -1;
  return field(area, name).number;
}

// In a death test's child: a connection of its own in `area`, made current,
// so that what the child sends never reaches the parent's connections.
inline void connect_in_child(uint8_t area, const std::string& dsn) {
  driver().host.area = area;
  Result r = sql("SQLCONNECT", {Text(dsn)});
  if (!r.logical) end_with(1, "no connection in the child", dsn.c_str());
}

// A test on each source, with the current area 0 and no connection left
// behind.
class OnEachSource : public ::testing::TestWithParam<Source> {
 protected:
  void SetUp() override {
    driver();
    Sources::get();
    driver().host.area = 0;
  }
  void TearDown() override {
    if (!tables_.empty()) {
      driver().host.area = 0;
      sql("SQLCONNECT", {Text(Sources::get().Dsn(GetParam()))});
      for (const std::string& table : tables_) sql("SQLEXEC", {Text("drop table " + table)});
      used_.push_back(0);
    }
    for (uint8_t area : used_) {
      driver().host.area = area;
      weld().Close(area);
      sql("SQLDISCONNECT");
    }
    driver().host.area = 0;
  }
  // Connects area `area` (made current) to the source's data source.
  void Connect(uint8_t area = 0, const char* variant = "") {
    driver().host.area = area;
    used_.push_back(area);
    ASSERT_TRUE(sql_true("SQLCONNECT", {Text(Sources::get().Dsn(GetParam(), variant))}))
        << sql_text("SQLERRORMESSAGE");
  }
  void Exec(const std::string& statement) {
    ASSERT_TRUE(sql_true("SQLEXEC", {Text(statement)})) << statement << ": " << sql_text("SQLERRORMESSAGE");
  }
  // A table of this test, made anew on the current connection and dropped
  // when the test ends, so tests run one after the other in one process too.
  void CreateTable(const std::string& name, const std::string& columns) {
    sql("SQLEXEC", {Text("drop table " + name)});
    Exec("create table " + name + " (" + columns + ")");
    tables_.push_back(name);
  }
  bool postgres() const { return GetParam() == Source::kPostgres; }
  const char* rows_source() const { return postgres() ? "pg" : "sqlite"; }

  std::vector<uint8_t> used_;
  std::vector<std::string> tables_;
};

inline std::string source_test_name(const ::testing::TestParamInfo<Source>& info) {
  return source_name(info.param);
}

// A suite of what only one source has.
#define ON_SOURCE(suite, source) \
  INSTANTIATE_TEST_SUITE_P(Sources, suite, ::testing::Values(source), source_test_name)

#define ON_EACH_SOURCE(suite) \
  INSTANTIATE_TEST_SUITE_P(Sources, suite, ::testing::Values(Source::kSqlite, Source::kPostgres), source_test_name)
