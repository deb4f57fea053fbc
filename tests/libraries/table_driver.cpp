// A test driver that serves small tables from memory, moving, seeking and changing them as the DBF engine does its own.
//
// A table is read whole from its DBF file when it is opened and written back
// when it is flushed or closed after a change, so a page gives the same
// output and leaves the same files through this driver as through the
// built-in engine. Orders are keyed by one field each (the driver evaluates
// no expressions): SET INDEX TO a name whose base is a field's name, INDEX
// ON a key that is a field's name. Locks are granted within the process.
//
// Every call is logged with its arguments. The driver's function library
// hands the log to the page and sets the driver's answers:
//   TDCALLS()            the calls since the last TDCALLS(), one a line
//   TDRULE(name [, n])   sets a rule (n defaults to 1, 0 clears it):
//     "SEEK" n             Seek and SeekNext answer n
//     "REFUSE PUT"         PutText and PutNumber store nothing and answer 0
//     "REFUSE FIELDINFO"   FieldInfo answers 0
//     "REFUSE APPEND"      AppendBlank appends nothing and answers 0
//     "REFUSE LOCK"        LockRecord and LockFile answer 0
//     "REFUSE CREATEINDEX" CreateIndex answers 0
//     "FAIL SETORDER"      SetOrder sets the error flag and answers 0
//     "FAIL OPENINDEX"     OpenIndex sets the error flag
//     "FAIL CREATE"        Create sets the error flag
#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "data/drivers/weld_driver.h"
#include "data/drivers/weld_host.h"
#include "vm/param_api.h"
#include "vm/xlib_object.h"

namespace {

constexpr int kAreas = 250;
constexpr int kDbfHeader = 32;
constexpr int kDescriptor = 32;
constexpr char kHeaderEnd = 0x0D;
constexpr char kFileEnd = 0x1A;

// The call log and the rules the page set.
std::string calls;
std::map<std::string, int> rules;

int rule(const char* name) {
  auto it = rules.find(name);
  return it == rules.end() ? 0 : it->second;
}

// A text argument as the log shows it: quoted when printable, else its
// bytes in hexadecimal.
std::string shown(const char* bytes, size_t n) {
  bool printable = true;
  for (size_t i = 0; i < n; ++i) printable = printable && bytes[i] >= ' ' && bytes[i] < 127;
  if (printable) return "\"" + std::string(bytes, n) + "\"";
  static const char digits[] = "0123456789abcdef";
  std::string out = "x";
  for (size_t i = 0; i < n; ++i) {
    out += digits[uint8_t(bytes[i]) >> 4];
    out += digits[uint8_t(bytes[i]) & 15];
  }
  return out;
}

std::string args() { return ""; }
template <typename T, typename... More>
std::string args(T first, More... more) {
  std::string one;
  if constexpr (std::is_pointer_v<T>) {
    one = first != nullptr ? shown(first, std::strlen(first)) : "null";
  } else if constexpr (std::is_floating_point_v<T>) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", first);
    one = text;
  } else {
    one = std::to_string(first);
  }
  std::string rest = args(more...);
  return rest.empty() ? one : one + "," + rest;
}

void log(const std::string& line) {
  calls += line;
  calls += '\n';
}

// Logs the operation and its arguments, as Open(0,"T.DBF",...).
#define LOGGED(...) log(std::string(__func__) + "(" + args(__VA_ARGS__) + ")")

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return s;
}

std::string trimmed(const char* bytes, size_t n) {
  size_t first = 0;
  while (first < n && bytes[first] == ' ') ++first;
  while (n > first && bytes[n - 1] == ' ') --n;
  return std::string(bytes + first, n - first);
}

// The file a name means: each component as it stands when it exists, else
// the entry of its directory that matches it in any case (the smallest
// name when several do), as the runtime finds its files.
std::string existing_file(const std::string& name) {
  std::string path = name.rfind('/', 0) == 0 ? "/" : "";
  size_t at = path.size();
  while (at <= name.size()) {
    size_t slash = name.find('/', at);
    if (slash == std::string::npos) slash = name.size();
    std::string part = name.substr(at, slash - at);
    at = slash + 1;
    if (part.empty()) continue;
    std::string dir = path.empty() ? "." : path;
    std::string exact = path + part;
    std::string found;
    if (access(exact.c_str(), F_OK) == 0) {
      found = part;
    } else if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d))
        if (strcasecmp(e->d_name, part.c_str()) == 0 && (found.empty() || found > e->d_name)) found = e->d_name;
      closedir(d);
    }
    if (found.empty()) return "";
    path += found;
    if (at <= name.size()) path += "/";
  }
  return path;
}

// The base name of a file name: its last component up to the first ".".
std::string base_name(const std::string& file) {
  size_t slash = file.find_last_of("/\\");
  std::string last = slash == std::string::npos ? file : file.substr(slash + 1);
  return upper(last.substr(0, last.find('.')));
}

uint32_t le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
void put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}
void put16(std::string& b, size_t at, uint16_t v) {
  b[at] = char(v);
  b[at + 1] = char(v >> 8);
}

void stamp_today(std::string& header) {
  std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  header[1] = char(local.tm_year);
  header[2] = char(local.tm_mon + 1);
  header[3] = char(local.tm_mday);
}

// The number text of a field of `width` with `decimals` places, rounded
// half up from the double's first 17 significant digits, as the runtime
// writes numbers; false when it does not fit.
bool number_text(double value, int width, int decimals, std::string& out) {
  char e[40];
  std::snprintf(e, sizeof e, "%.16e", value < 0 ? -value : value);
  std::string digits = std::string(1, e[0]) + std::string(e + 2, 16);
  int point = std::atoi(std::strchr(e, 'e') + 1) + 1;
  int keep = point + decimals;
  if (int(digits.size()) < keep + 1) digits.append(size_t(keep + 1) - digits.size(), '0');
  std::string scaled = keep > 0 ? digits.substr(0, size_t(keep)) : "0";
  if (keep >= 0 && digits[size_t(keep)] >= '5') {
    int i = int(scaled.size()) - 1;
    while (i >= 0 && scaled[size_t(i)] == '9') scaled[size_t(i--)] = '0';
    if (i < 0)
      scaled.insert(0, "1");
    else
      ++scaled[size_t(i)];
  }
  if (int(scaled.size()) < decimals + 1) scaled.insert(0, size_t(decimals + 1) - scaled.size(), '0');
  std::string whole = scaled.substr(0, scaled.size() - size_t(decimals));
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  std::string text = whole + (decimals > 0 ? "." + scaled.substr(scaled.size() - size_t(decimals)) : "");
  if (value < 0 && text.find_first_not_of("0.") != std::string::npos) text.insert(0, "-");
  if (int(text.size()) > width) return false;
  out = std::string(size_t(width) - text.size(), ' ') + text;
  return true;
}

struct Field {
  std::string name;
  char type;
  int length;
  int decimals;
  int offset;
};

struct Order {
  std::string name, file, key, forText;
  int field;
};

struct Table {
  std::string path;
  std::string header;  // the file's header bytes, descriptors included
  std::vector<Field> fields;
  int recordLength = 1;
  std::vector<std::string> records;
  std::string blank;
  int32_t recno = 1;
  bool bof = false, eof = false, changed = false;
  std::vector<Order> orders;
  int current = 0;  // the controlling order, 1-based
  double number = 0;

  int32_t count() const { return int32_t(records.size()); }
  void phantom() {
    eof = true;
    recno = count() + 1;
  }
  void at(int32_t n) {
    recno = n;
    bof = eof = false;
  }
  std::string& record() { return eof ? blank : records[size_t(recno - 1)]; }
  int field(const char* name) const {
    for (size_t i = 0; i < fields.size(); ++i)
      if (strcasecmp(fields[i].name.c_str(), name) == 0) return int(i);
    return -1;
  }
  double number_of(const std::string& rec, const Field& f) const {
    return std::strtod(trimmed(rec.data() + f.offset, size_t(f.length)).c_str(), nullptr);
  }
  // Whether record a's key lies before record b's in the order.
  bool before(const Order& o, int32_t a, int32_t b) const {
    const Field& f = fields[size_t(o.field)];
    const std::string& ra = records[size_t(a - 1)];
    const std::string& rb = records[size_t(b - 1)];
    if (f.type == 'N') return number_of(ra, f) < number_of(rb, f);
    return ra.compare(size_t(f.offset), size_t(f.length), rb, size_t(f.offset), size_t(f.length)) < 0;
  }
  // The records in the controlling order, or in record order.
  std::vector<int32_t> sequence() const {
    std::vector<int32_t> s;
    for (int32_t n = 1; n <= count(); ++n) s.push_back(n);
    if (current > 0)
      std::stable_sort(s.begin(), s.end(), [&](int32_t a, int32_t b) { return before(orders[size_t(current - 1)], a, b); });
    return s;
  }
  // The key of record n compared with a sought one: texts and dates over
  // the sought key's length, numbers by value.
  int compare_key(int32_t n, const char* key, int length) const {
    const Order& o = orders[size_t(current - 1)];
    const Field& f = fields[size_t(o.field)];
    const std::string& r = records[size_t(n - 1)];
    if (f.type == 'N' && length == int(sizeof(double))) {
      double sought;
      std::memcpy(&sought, key, sizeof sought);
      double have = number_of(r, f);
      return have < sought ? -1 : have > sought ? 1 : 0;
    }
    std::string have = r.substr(size_t(f.offset), size_t(f.length));
    if (int(have.size()) < length) have.append(size_t(length) - have.size(), ' ');
    return have.compare(0, size_t(length), std::string(key, size_t(length)));
  }
  // Positions on the first record from position `from` of the order whose
  // key is not below the sought one: 2 equal, 3 greater, 1 none.
  int seek_from(size_t from, const char* key, int length) {
    std::vector<int32_t> s = sequence();
    for (size_t i = from; i < s.size(); ++i) {
      int c = compare_key(s[i], key, length);
      if (c >= 0) {
        at(s[i]);
        return c == 0 ? 2 : 3;
      }
    }
    phantom();
    return 1;
  }
  size_t position() const {
    std::vector<int32_t> s = sequence();
    return size_t(std::find(s.begin(), s.end(), recno) - s.begin());
  }
};

bool read_table(const std::string& path, Table& t) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::string bytes;
  char block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.append(block, n);
  std::fclose(f);
  if (bytes.size() < size_t(kDbfHeader)) return false;
  uint32_t count = le32(bytes, 4);
  size_t headerLength = le16(bytes, 8);
  t.recordLength = le16(bytes, 10);
  if (headerLength > bytes.size() || t.recordLength < 1) return false;
  t.header = bytes.substr(0, headerLength);
  int offset = 1;
  for (size_t at = kDbfHeader; at + kDescriptor <= headerLength && bytes[at] != kHeaderEnd; at += kDescriptor) {
    Field field{trimmed(bytes.data() + at, strnlen(bytes.data() + at, 11)), bytes[at + 11], uint8_t(bytes[at + 16]),
                uint8_t(bytes[at + 17]), offset};
    offset += field.length;
    t.fields.push_back(field);
  }
  if (offset != t.recordLength) return false;
  for (uint32_t i = 0; i < count; ++i) {
    size_t at = headerLength + size_t(i) * size_t(t.recordLength);
    if (at + size_t(t.recordLength) > bytes.size()) return false;
    t.records.push_back(bytes.substr(at, size_t(t.recordLength)));
  }
  t.blank.assign(size_t(t.recordLength), ' ');
  t.path = path;
  return true;
}

void write_table(Table& t) {
  std::string bytes = t.header;
  stamp_today(bytes);
  put32(bytes, 4, uint32_t(t.records.size()));
  for (const std::string& r : t.records) bytes += r;
  bytes += kFileEnd;
  if (FILE* f = std::fopen(t.path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  t.changed = false;
}

constexpr const char* kFunctions[] = {"TDCALLS", "TDRULE"};

class Functions final : public XlibObject {
 public:
  void init() noexcept override {}
  void term() noexcept override {}
  int lookup(const char* name) noexcept override {
    for (int id = 0; id < int(std::size(kFunctions)); ++id)
      if (std::strcmp(name, kFunctions[id]) == 0) return id;
    return -1;
  }
  void call(int id) noexcept override {
    ParamApi& p = *paramApi;
    if (id == 0) {
      std::string text = calls;
      calls.clear();
      p.returnTextN(text.data(), int(text.size()));
      return;
    }
    std::string name = p.text(1, 0);
    rules[name] = p.count() >= 2 ? p.integer(2, 0) : 1;
    p.returnLogical(1);
  }
};

Functions functions;

class TableDriver final : public WeldDriver {
 public:
  TableDriver() { funcLibrary = &functions; }

  void Notify(int event) noexcept override { LOGGED(event); }
  void CheckHost(const char* hostWord) noexcept override { LOGGED(hostWord); }
  void Open(int area, const char* fileName, const char* sql, int sqlLength, int flags) noexcept override {
    LOGGED(area, fileName, sql, sqlLength, flags);
    auto t = std::make_unique<Table>();
    std::string path = existing_file(fileName);
    errorFlag = path.empty() || !read_table(path, *t) ? 1 : 0;
    if (errorFlag != 0) return;
    if (t->records.empty()) {
      t->bof = true;
      t->phantom();
    }
    tables_[area] = std::move(t);
  }
  void Create(const char* fileName, const WeldCreateRecord* fields, int count) noexcept override {
    std::string described;
    for (int i = 0; i < count; ++i)
      described += std::string(i > 0 ? ";" : "") + fields[i].name + " " + char(fields[i].type) + " " +
                   std::to_string(fields[i].length) + " " + std::to_string(fields[i].decimals);
    LOGGED(fileName, described.c_str(), count);
    errorFlag = rule("FAIL CREATE") != 0 ? 1 : 0;
    if (errorFlag != 0) return;
    std::string path = fileName;
    size_t slash = path.rfind('/');
    if (path.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) path += ".dbf";
    std::string header(size_t(kDbfHeader), '\0');
    header[0] = 0x03;
    int recordLength = 1;
    for (int i = 0; i < count; ++i) {
      std::string d(size_t(kDescriptor), '\0');
      std::strncpy(d.data(), fields[i].name, 10);
      d[11] = char(fields[i].type);
      d[16] = char(fields[i].length);
      d[17] = char(fields[i].decimals);
      header += d;
      recordLength += fields[i].length;
      if (fields[i].type == 'M') header[0] = char(0x83);
    }
    header += kHeaderEnd;
    put16(header, 8, uint16_t(header.size()));
    put16(header, 10, uint16_t(recordLength));
    Table t;
    t.path = path;
    t.header = header;
    write_table(t);
  }
  int LockRecord(int area, int32_t record) noexcept override {
    LOGGED(area, record);
    return rule("REFUSE LOCK") != 0 ? 0 : 1;
  }
  int LockFile(int area) noexcept override {
    LOGGED(area);
    return rule("REFUSE LOCK") != 0 ? 0 : 1;
  }
  int Unlock(int area) noexcept override {
    LOGGED(area);
    return 1;
  }
  int FieldCount(int area) noexcept override {
    LOGGED(area);
    Table* t = table(area);
    return t != nullptr ? int(t->fields.size()) : 0;
  }
  int FieldInfo(int area, int field, const char** name, int* type, int* length, int* decimals) noexcept override {
    LOGGED(area, field);
    Table* t = table(area);
    if (t == nullptr || field < 0 || field >= int(t->fields.size()) || rule("REFUSE FIELDINFO") != 0) return 0;
    const Field& f = t->fields[size_t(field)];
    *name = f.name.c_str();
    *type = uint8_t(f.type);
    *length = f.length;
    *decimals = f.decimals;
    return 1;
  }
  const char* FieldGet(int area, const char* fieldName, int* type, int* length, const void** number) noexcept override {
    LOGGED(area, fieldName);
    Table* t = table(area);
    int i = t != nullptr ? t->field(fieldName) : -1;
    if (i < 0) return nullptr;
    const Field& f = t->fields[size_t(i)];
    const char* bytes = t->record().data() + f.offset;
    *type = uint8_t(f.type);
    *length = f.length;
    if (f.type == 'N') {
      t->number = t->number_of(t->record(), f);
      *number = &t->number;
    } else {
      *number = bytes;
    }
    return bytes;
  }
  int Replace(int area, const void*, const void*) noexcept override {
    LOGGED(area);
    return 0;
  }
  int PutText(int area, const char* fieldName, const char* bytes, int length) noexcept override {
    log("PutText(" + args(area, fieldName) + "," + shown(bytes, size_t(length < 0 ? 0 : length)) + "," +
        std::to_string(length) + ")");
    Field* f = nullptr;
    Table* t = writable(area, fieldName, &f);
    if (t == nullptr) return 0;
    std::string value(bytes, size_t(length < 0 ? 0 : length));
    // The empty date is stored as blanks, as the DBF engine stores it.
    if (f->type == 'D' && value.find_first_not_of("0 ") == std::string::npos) value.clear();
    value.resize(size_t(f->length), ' ');
    t->record().replace(size_t(f->offset), size_t(f->length), value);
    t->changed = true;
    return 1;
  }
  int PutNumber(int area, const char* fieldName, double value) noexcept override {
    LOGGED(area, fieldName, value);
    Field* f = nullptr;
    Table* t = writable(area, fieldName, &f);
    if (t == nullptr) return 0;
    std::string text;
    if (!number_text(value, f->length, f->decimals, text)) return 0;
    t->record().replace(size_t(f->offset), size_t(f->length), text);
    t->changed = true;
    return 1;
  }
  void Flush(int area) noexcept override {
    LOGGED(area);
    if (Table* t = table(area); t != nullptr && t->changed) write_table(*t);
  }
  void Close(int area) noexcept override {
    LOGGED(area);
    if (Table* t = table(area); t != nullptr && t->changed) write_table(*t);
    if (area >= 0 && area < kAreas) tables_[area].reset();
  }
  void Zap(int area) noexcept override {
    LOGGED(area);
    if (Table* t = table(area)) {
      t->records.clear();
      t->changed = true;
      t->bof = true;
      t->phantom();
    }
  }
  void Pack(int area) noexcept override {
    LOGGED(area);
    if (Table* t = table(area)) {
      std::erase_if(t->records, [](const std::string& r) { return r[0] != ' '; });
      t->changed = true;
      GoEndOf(*t, true);
    }
  }
  void GotoRec(int area, int32_t record) noexcept override {
    LOGGED(area, record);
    if (Table* t = table(area)) {
      // Below the first record lies nothing to read: the phantom record,
      // as past the last.
      if (record < 1 || record > t->count())
        t->phantom();
      else
        t->at(record);
    }
  }
  void GoTop(int area) noexcept override {
    LOGGED(area);
    if (Table* t = table(area)) GoEndOf(*t, true);
  }
  void GoBottom(int area) noexcept override {
    LOGGED(area);
    if (Table* t = table(area)) GoEndOf(*t, false);
  }
  void Skip(int area, int step) noexcept override {
    LOGGED(area, step);
    Table* t = table(area);
    if (t == nullptr) return;
    if (step > 0) {
      t->bof = false;
      if (t->eof) return;
      std::vector<int32_t> s = t->sequence();
      size_t i = t->position();
      if (i + 1 < s.size())
        t->at(s[i + 1]);
      else
        t->phantom();
      return;
    }
    if (t->eof) {
      GoEndOf(*t, false);
      return;
    }
    std::vector<int32_t> s = t->sequence();
    size_t i = t->position();
    if (i == 0 || i >= s.size())
      t->bof = true;
    else
      t->at(s[i - 1]);
  }
  int AppendBlank(int area) noexcept override {
    LOGGED(area);
    Table* t = table(area);
    if (t == nullptr || rule("REFUSE APPEND") != 0) return 0;
    t->records.push_back(t->blank);
    t->at(t->count());
    t->changed = true;
    return 1;
  }
  void SetEof(int area, int flag) noexcept override {
    LOGGED(area, flag);
    if (Table* t = table(area)) {
      if (flag != 0)
        t->phantom();
      else
        t->eof = false;
    }
  }
  void SetBof(int area, int flag) noexcept override {
    LOGGED(area, flag);
    if (Table* t = table(area)) t->bof = flag != 0;
  }
  int Eof(int area) noexcept override {
    LOGGED(area);
    Table* t = table(area);
    return t != nullptr && t->eof ? 1 : 0;
  }
  int Bof(int area) noexcept override {
    LOGGED(area);
    Table* t = table(area);
    return t != nullptr && t->bof ? 1 : 0;
  }
  void Delete(int area) noexcept override {
    LOGGED(area);
    Mark(area, '*');
  }
  void Recall(int area) noexcept override {
    LOGGED(area);
    Mark(area, ' ');
  }
  int Deleted(int area) noexcept override {
    LOGGED(area);
    Table* t = table(area);
    // Other tools mark deleted records with other bytes; only a blank is live.
    return t != nullptr && !t->eof && t->record()[0] != ' ' ? 1 : 0;
  }
  int IsEmpty(int area) noexcept override {
    LOGGED(area);
    Table* t = table(area);
    return t == nullptr || t->count() == 0 ? 1 : 0;
  }
  int OpenOrderCount(int area) noexcept override {
    LOGGED(area);
    return 0;
  }
  int CurrentOrder(int area) noexcept override {
    LOGGED(area);
    Table* t = table(area);
    return t != nullptr ? t->current : 0;
  }
  int SetOrder(int area, int order) noexcept override {
    LOGGED(area, order);
    Table* t = table(area);
    if (rule("FAIL SETORDER") != 0) {
      errorFlag = 1;
      return 0;
    }
    errorFlag = 0;
    if (t == nullptr || order < 0 || order > int(t->orders.size())) return 0;
    t->current = order;
    return 1;
  }
  int SetOrderByName(int area, const char* orderName) noexcept override {
    LOGGED(area, orderName);
    Table* t = table(area);
    if (t == nullptr) return 0;
    for (size_t i = 0; i < t->orders.size(); ++i) {
      const Order& o = t->orders[i];
      if (strcasecmp(o.name.c_str(), orderName) == 0 || o.name == base_name(orderName)) {
        t->current = int(i) + 1;
        return 1;
      }
    }
    return 0;
  }
  void OpenIndex(int area, const char* indexFile) noexcept override {
    LOGGED(area, indexFile);
    Table* t = table(area);
    std::string key = base_name(indexFile);
    int field = t != nullptr ? t->field(key.c_str()) : -1;
    errorFlag = field < 0 || rule("FAIL OPENINDEX") != 0 ? 1 : 0;
    if (errorFlag == 0) t->orders.push_back({key, indexFile, t->fields[size_t(field)].name, "", field});
  }
  int CreateIndex(int area, const char* indexFile, const char* orderName, const char* key, const char* forExpression,
                  uint8_t unique) noexcept override {
    LOGGED(area, indexFile, orderName, key, forExpression, int(unique));
    Table* t = table(area);
    std::string keyName = upper(trimmed(key, std::strlen(key)));
    int field = t != nullptr ? t->field(keyName.c_str()) : -1;
    if (field < 0 || rule("REFUSE CREATEINDEX") != 0) return 0;
    std::string name = orderName[0] != 0 ? upper(orderName) : base_name(indexFile);
    t->orders.push_back({name, indexFile, keyName, forExpression, field});
    return 1;
  }
  int SeekText(int area, const char* key) noexcept override {
    LOGGED(area, key);
    return Seek(area, key, int(std::strlen(key)));
  }
  int Seek(int area, const char* key, int keyLength) noexcept override {
    log("Seek(" + args(area) + "," + shown(key, size_t(keyLength)) + "," + std::to_string(keyLength) + ")");
    Table* t = table(area);
    if (int answer = rule("SEEK"); answer != 0) return answer;
    if (t == nullptr || t->current == 0) return 1;
    return t->seek_from(0, key, keyLength);
  }
  int SeekNext(int area, const char* key, int keyLength) noexcept override {
    log("SeekNext(" + args(area) + "," + shown(key, size_t(keyLength)) + "," + std::to_string(keyLength) + ")");
    Table* t = table(area);
    if (int answer = rule("SEEK"); answer != 0) return answer;
    if (t == nullptr || t->current == 0 || t->eof) return 1;
    return t->seek_from(t->position() + 1, key, keyLength);
  }
  void SyncOrder(int area, int order) noexcept override { LOGGED(area, order); }
  void CloseOrders(int area) noexcept override {
    LOGGED(area);
    if (Table* t = table(area)) {
      t->orders.clear();
      t->current = 0;
    }
  }
  void ZapOrders(int area) noexcept override { LOGGED(area); }
  void Reindex(int area) noexcept override { LOGGED(area); }
  int OrderCount(int area) noexcept override {
    LOGGED(area);
    Table* t = table(area);
    return t != nullptr ? int(t->orders.size()) : 0;
  }
  int UniqueViolation(int area) noexcept override {
    LOGGED(area);
    return 0;
  }
  const char* OrderKey(int area, int order) noexcept override {
    LOGGED(area, order);
    return order_text(area, order, &Order::key);
  }
  const char* OrderFor(int area, int order) noexcept override {
    LOGGED(area, order);
    return order_text(area, order, &Order::forText);
  }
  const char* OrderName(int area, int order) noexcept override {
    LOGGED(area, order);
    return order_text(area, order, &Order::name);
  }
  const char* OrderFile(int area, int order) noexcept override {
    LOGGED(area, order);
    return order_text(area, order, &Order::file);
  }
  int32_t RecCount(int area) noexcept override {
    LOGGED(area);
    Table* t = table(area);
    return t != nullptr ? t->count() : 0;
  }
  int32_t RecNo(int area) noexcept override {
    LOGGED(area);
    Table* t = table(area);
    return t != nullptr ? t->recno : 0;
  }
  int RecSize(int area) noexcept override {
    LOGGED(area);
    Table* t = table(area);
    return t != nullptr ? t->recordLength : 0;
  }

 private:
  Table* table(int area) { return area >= 0 && area < kAreas ? tables_[area].get() : nullptr; }
  // A text of the order (0-based), or the empty text.
  const char* order_text(int area, int order, std::string Order::*text) {
    Table* t = table(area);
    bool open = t != nullptr && order >= 0 && order < int(t->orders.size());
    return open ? (t->orders[size_t(order)].*text).c_str() : "";
  }
  // The table and field a write goes to: none at the phantom record, for a
  // field it does not have, or when the page refused writes.
  Table* writable(int area, const char* fieldName, Field** field) {
    Table* t = table(area);
    int i = t != nullptr ? t->field(fieldName) : -1;
    if (i < 0 || t->eof || rule("REFUSE PUT") != 0) return nullptr;
    *field = &t->fields[size_t(i)];
    return t;
  }
  void Mark(int area, char mark) {
    Table* t = table(area);
    if (t == nullptr || t->eof) return;
    t->record()[0] = mark;
    t->changed = true;
  }
  // The first or the last record in the table's order; an empty table
  // stands at its phantom record with BOF set.
  void GoEndOf(Table& t, bool top) {
    std::vector<int32_t> s = t.sequence();
    if (s.empty()) {
      t.bof = true;
      t.phantom();
    } else {
      t.at(top ? s.front() : s.back());
    }
  }

  std::unique_ptr<Table> tables_[kAreas];
};

}  // namespace

extern "C" {
ZEP_LIBRARY_ENTRY TableDriver Weld;
}
