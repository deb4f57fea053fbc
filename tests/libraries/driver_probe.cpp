// A test driver: every operation the runtime calls is logged with its arguments, and a small function library
// reaches the runtime's host services.
//
// Built three times: as it should be (driver_probe), with the interface
// version before the current one (driver_old_version), and refusing the
// host word (driver_refusing_host). The log is <library>.calls.
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "call_log.h"
#include "data/drivers/weld_driver.h"
#include "data/drivers/weld_host.h"
#include "vm/param_api.h"
#include "vm/xlib_object.h"

#ifndef DRIVER_NAME
#error "DRIVER_NAME names the library"
#endif
#ifndef DRIVER_VERSION
// A build that defines DRIVER_VERSION on its own announces that number instead; otherwise the
// driver reports the version of the header it was compiled with.
#define DRIVER_VERSION kWeldVersion
#endif
#ifndef DRIVER_REFUSES_HOST
#define DRIVER_REFUSES_HOST 0
#endif

namespace {

// DRIVER_NAME must be a quoted string, since it is joined here to the literal beside it. The path
// is relative, so each line goes to the directory current at the time of that call.
constexpr const char* kLog = DRIVER_NAME ".calls";

void log(const std::string& line) { call_log(kLog, line.c_str()); }

// Ends the recursion of the template below. It must be declared first: a call with no arguments
// has no argument types through which a later declaration could be found.
std::string args() { return ""; }
// Joins the arguments with commas, one per recursion: args(0, "t", 5) gives 0,"t",5. A double
// takes the six decimals of to_string, so 2.5 is logged as 2.500000.
template <typename T, typename... More>
std::string args(T first, More... more) {
  std::string one;
  // The branch must be chosen at compile time, because to_string does not compile for a pointer.
  // Pointers are read as text up to a zero byte; a null one is logged as null without quotes,
  // which keeps it apart from an empty text.
  if constexpr (std::is_pointer_v<T>) {
    one = first != nullptr ? std::string("\"") + reinterpret_cast<const char*>(first) + "\"" : "null";
  } else {
    one = std::to_string(first);
  }
  std::string rest = args(more...);
  // Each argument gives at least one character, so an empty rest means that this was the last one
  // and no comma follows.
  return rest.empty() ? one : one + "," + rest;
}

// Logs the operation and its arguments, as "Open(0,\"t\",...)".
#define LOGGED(...) log(std::string(__func__) + "(" + args(__VA_ARGS__) + ")")

// The position of a name is the id that lookup returns and call switches on, so a change of order
// here must be made in the switch too.
constexpr const char* kFunctions[] = {"DRVHELLO", "DRVECHO", "DRVAREA", "DRVFAIL"};

class Functions final : public XlibObject {
 public:
  void init() noexcept override { log("init"); }
  void term() noexcept override { log("term"); }
  // The comparison is exact, case included: "DRVAREA" gives 2, "drvarea" gives -1.
  int lookup(const char* name) noexcept override {
    for (int id = 0; id < int(std::size(kFunctions)); ++id)
      if (std::strcmp(name, kFunctions[id]) == 0) return id;
    return -1;
  }
  void call(int id) noexcept override;
};

Functions functions;

class Probe final : public WeldDriver {
 public:
  // Being constexpr, the constructor lets Weld be initialized before any code runs, so its version
  // can be read at once. Only the address of functions is taken, which is valid even before that
  // object is constructed. The host pointer is not set here, yet it must be in place before
  // CheckHost refuses or a library function uses it.
  constexpr Probe() {
    version = DRIVER_VERSION;
    funcLibrary = &functions;
  }
  void Notify(int event) noexcept override { LOGGED(event); }
  void CheckHost(const char* hostWord) noexcept override {
    // Logged before the refusal, so the log shows the host word in either case.
    LOGGED(hostWord);
    // The error ends the run without coming back: the text goes on the stack.
    char text[200];
    // A longer message is cut to 199 characters and its closing zero.
    std::snprintf(text, sizeof text, "host not supported: %s", hostWord);
    if (DRIVER_REFUSES_HOST) host->Error(text);
  }
  void Open(int area, const char* fileName, const char* sql, int sqlLength, int flags) noexcept override {
    LOGGED(area, fileName, sql, sqlLength, flags);
    // Open has no return value, so the failure is told through this flag. It is set for every file
    // name, as in Create.
    errorFlag = 1;
  }
  void Create(const char* fileName, const WeldCreateRecord*, int count) noexcept override {
    LOGGED(fileName, count);
    errorFlag = 1;
  }
  int LockRecord(int area, int32_t record) noexcept override { LOGGED(area, record); return 0; }
  int LockFile(int area) noexcept override { LOGGED(area); return 0; }
  int Unlock(int area) noexcept override { LOGGED(area); return 0; }
  int FieldCount(int area) noexcept override { LOGGED(area); return 0; }
  // The output pointers are neither logged nor written; a caller must not read results from them.
  int FieldInfo(int area, int field, const char**, int*, int*, int*) noexcept override {
    LOGGED(area, field);
    return 0;
  }
  const char* FieldGet(int area, const char* fieldName, int*, int*, const void**) noexcept override {
    LOGGED(area, fieldName);
    return nullptr;
  }
  int Replace(int area, const void*, const void*) noexcept override { LOGGED(area); return 0; }
  // The text itself is left out, because args reads up to a zero byte and a text passed with its
  // length need not have one.
  int PutText(int area, const char* fieldName, const char*, int length) noexcept override {
    LOGGED(area, fieldName, length);
    return 0;
  }
  int PutNumber(int area, const char* fieldName, double value) noexcept override {
    LOGGED(area, fieldName, value);
    return 0;
  }
  void Flush(int area) noexcept override { LOGGED(area); }
  void Close(int area) noexcept override { LOGGED(area); }
  void Zap(int area) noexcept override { LOGGED(area); }
  void Pack(int area) noexcept override { LOGGED(area); }
  void GotoRec(int area, int32_t record) noexcept override { LOGGED(area, record); }
  void GoTop(int area) noexcept override { LOGGED(area); }
  void GoBottom(int area) noexcept override { LOGGED(area); }
  void Skip(int area, int step) noexcept override { LOGGED(area, step); }
  int AppendBlank(int area) noexcept override { LOGGED(area); return 0; }
  // Only logged: Eof and Bof below keep answering 1 whatever was set here.
  void SetEof(int area, int flag) noexcept override { LOGGED(area, flag); }
  void SetBof(int area, int flag) noexcept override { LOGGED(area, flag); }
  // Together with Bof, IsEmpty and a RecCount of 0 this describes an empty table, so a loop that
  // runs until the end of the file stops at once.
  int Eof(int area) noexcept override { LOGGED(area); return 1; }
  int Bof(int area) noexcept override { LOGGED(area); return 1; }
  void Delete(int area) noexcept override { LOGGED(area); }
  void Recall(int area) noexcept override { LOGGED(area); }
  int Deleted(int area) noexcept override { LOGGED(area); return 0; }
  int IsEmpty(int area) noexcept override { LOGGED(area); return 1; }
  int OpenOrderCount(int area) noexcept override { LOGGED(area); return 0; }
  int CurrentOrder(int area) noexcept override { LOGGED(area); return 0; }
  int SetOrder(int area, int order) noexcept override { LOGGED(area, order); return 0; }
  int SetOrderByName(int area, const char* orderName) noexcept override { LOGGED(area, orderName); return 0; }
  void OpenIndex(int area, const char* indexFile) noexcept override { LOGGED(area, indexFile); }
  int CreateIndex(int area, const char* indexFile, const char* orderName, const char* key,
                  const char* forExpression, uint8_t unique) noexcept override {
    LOGGED(area, indexFile, orderName, key, forExpression, int(unique));
    return 0;
  }
  int SeekText(int area, const char* key) noexcept override { LOGGED(area, key); return 1; }
  int Seek(int area, const char*, int keyLength) noexcept override { LOGGED(area, keyLength); return 1; }
  int SeekNext(int area, const char*, int keyLength) noexcept override { LOGGED(area, keyLength); return 1; }
  void SyncOrder(int area, int order) noexcept override { LOGGED(area, order); }
  void CloseOrders(int area) noexcept override { LOGGED(area); }
  void ZapOrders(int area) noexcept override { LOGGED(area); }
  void Reindex(int area) noexcept override { LOGGED(area); }
  int OrderCount(int area) noexcept override { LOGGED(area); return 0; }
  int UniqueViolation(int area) noexcept override { LOGGED(area); return 0; }
  // The order texts are empty literals rather than null, so they can be read as strings and stay
  // valid after the call.
  const char* OrderKey(int area, int order) noexcept override { LOGGED(area, order); return ""; }
  const char* OrderFor(int area, int order) noexcept override { LOGGED(area, order); return ""; }
  const char* OrderName(int area, int order) noexcept override { LOGGED(area, order); return ""; }
  const char* OrderFile(int area, int order) noexcept override { LOGGED(area, order); return ""; }
  int32_t RecCount(int area) noexcept override { LOGGED(area); return 0; }
  int32_t RecNo(int area) noexcept override { LOGGED(area); return 0; }
  int RecSize(int area) noexcept override { LOGGED(area); return 0; }
};

}  // namespace

extern "C" {
// The one driver instance, outside the unnamed namespace and with C linkage so that its symbol is
// plainly Weld. The function library reaches the host through it, which is why call is defined
// below.
ZEP_LIBRARY_ENTRY Probe Weld;
}

namespace {

// DRVHELLO(); DRVECHO(n): the host's echo of n; DRVAREA(): the host's
// current area; DRVFAIL(n): a driver error of n characters, marked every
// hundred, with markup in it.
void Functions::call(int id) noexcept {
  ParamApi& p = *paramApi;
  switch (id) {
    case 0:
      log("DRVHELLO()");
      p.returnText("driver hello");
      return;
    case 1: {
      int32_t value = p.integer(1, 0);
      log("DRVECHO(" + std::to_string(value) + ")");
      p.returnInt(Weld.host->Echo(value));
      return;
    }
    case 2:
      log("DRVAREA()");
      p.returnInt(Weld.host->CurrentArea());
      return;
    case 3: {
      int n = p.integer(1, 0);
      log("DRVFAIL(" + std::to_string(n) + ")");
      // These four characters count towards n. The loop puts a bar at every hundredth position:
      // for n = 250 at the 100th and 200th characters.
      std::string text = "<b>&";
      while (int(text.size()) < n) text += text.size() % 100 == 99 ? '|' : 'x';
      // Matters only for n below 4, where the opening text is already too long: n = 2 leaves "<b".
      text.resize(size_t(n));
      Weld.host->Error(text.c_str());
    }
    // An id outside the table, such as the -1 of a failed lookup, does nothing and is not logged.
    default:
      return;
  }
}

}  // namespace
