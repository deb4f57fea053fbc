// A virtual machine with the work areas for one test: the SET record as a run starts it, the field hooks, a directory for the test's tables.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/file_table.h"
#include "base/language_file_search.h"
#include "compiler/core/code_object.h"
#include "compiler/core/extern_table.h"
#include "compiler/core/le_bytes.h"
#include "data/areas/area_locks.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/dbtype_table.h"
#include "data/areas/field_hooks.h"
#include "data/dbf/dbf_engine.h"
#include "data/dbf/dbf_table.h"
#include "support/settings_support.h"
#include "support/test_support.h"
#include "support/value_items.h"
#include "vm/code_blocks.h"
#include "vm/macro_compiler.h"
#include "vm/run_wiring.h"
#include "vm/array_values.h"
#include "vm/reference_access.h"
#include "vm/set_settings.h"
#include "vm/stored_value.h"
#include "vm/value_register.h"
#include "vm/variable_store.h"
#include "vm/vm_fixture.h"

namespace datatest {

inline std::string hex(const char* bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[uint8_t(bytes[i]) >> 4];
    out += digits[uint8_t(bytes[i]) & 15];
  }
  return out;
}

inline std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  std::string part;
  while (std::getline(in, part, sep)) parts.push_back(part);
  if (!line.empty() && line.back() == sep) parts.push_back("");
  return parts;
}

inline std::vector<std::string> lines(const std::string& text) { return split(text, '\n'); }

inline std::string python(const std::string& script, const std::string& args) {
  return run_command("/usr/bin/python3 -B '" + std::string(ZEP_TEST_SOURCE_DIR) + "/" + script + "' " + args);
}

// What dbf_contents_report.py says of a table.
inline std::string contents(const std::string& table) { return python("dbf_contents_report.py", "'" + table + "'"); }

// A file-size limit for as long as it lives; writes past it fail instead
// of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    struct rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, SIG_DFL);
  }

 private:
  struct rlimit old_;
};

class DataTest : public vmtest::VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    set_settings() = run_start_settings();
    set_settings_install_search();
    areas_reset();
    dbtypes_reset();
    areas_install_hooks();
  }
  void TearDown() override {
    // Whatever the test left open goes, without raising.
    for (int i = 0; i < kWorkAreas; ++i)
      if (area_at(uint8_t(i)) != nullptr) dbf_close(uint8_t(i));
    areas_reset();
    dbtypes_reset();
    field_set_hooks({});
    fh_set_search({});
    VmTest::TearDown();
  }

  std::string at(const std::string& name) const { return dir_.file(name); }

  // Slot 1 of the DBF engine: share mode 0 default, 1 exclusive, 2 shared.
  int Open(uint8_t area, const std::string& name, const std::string& alias = "", bool readOnly = false,
           uint8_t share = 0) {
    areas_init();
    const AreaMethods& m = dbf_methods();
    return m.Open("", &m, area, name.c_str(), uint32_t(name.size()), alias.c_str(), "", 0, readOnly ? 1 : 0, share);
  }
  // The first line of the error block that `body` ends the run with.
  template <typename Body>
  std::string Fails(Body body) {
    std::string line = Ends(body);
    NextRun();
    return line;
  }

  // A field as the fixture scripts write it: C and D in hex, L as T or F,
  // N as the number.
  std::string Field(uint8_t area, const char* name) {
    if (dbf_methods().FieldGet(area, name) == 0) return "<none>";
    const ValueRegister& r = value_reg();
    switch (r.type) {
      case kTagText:
      case kTagDate: return hex(r.data, size_t(r.length));
      case kTagLogical: return r.data[0] ? "T" : "F";
      case kTagDouble: {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", r.number);
        return text;
      }
      default: return "<type " + std::to_string(r.type) + ">";
    }
  }

  // The bytes of a text, date or memo field as FieldGet loads them.
  std::string Raw(uint8_t area, const char* name) {
    if (dbf_methods().FieldGet(area, name) == 0) return "<none>";
    return std::string(value_reg().data, size_t(value_reg().length));
  }
  // The current record's bytes, deletion byte first.
  std::string Record(uint8_t area) {
    const WorkArea* a = area_at(area);
    return std::string(a->record, a->header.recordLength);
  }

  // REPLACE of one field: slot 27 with an assignment through slot 12, of
  // the DBF engine or the engine given. In shared use the record is locked
  // first, as a program locks it.
  void Put(uint8_t area, const char* field, const uint8_t* value, const AreaMethods& m = dbf_methods()) {
    WorkArea* a = area_at(area);
    if (a != nullptr && !a->eof && lock_needed(a)) m.LockRecord(area, a->recordNumber);
    struct Assignment {
      const AreaMethods* m;
      uint8_t area;
      const char* field;
      const uint8_t* value;
    } assignment{&m, area, field, value};
    m.Replace(
        area,
        [](void* context) {
          auto* a = static_cast<Assignment*>(context);
          a->m->FieldPut(a->area, a->field, a->value);
        },
        &assignment);
  }
  // APPEND BLANK, then the fields.
  void Append(uint8_t area, const std::vector<std::pair<const char*, const uint8_t*>>& fields) {
    ASSERT_EQ(dbf_methods().AppendBlank(area), 0);
    for (const auto& [field, value] : fields) Put(area, field, value);
  }

  // An array variable of texts or numbers, and the text item that names it.
  const uint8_t* TextArray(const std::string& name, const std::vector<std::string>& items) {
    ArrayDesc* a = MakeArray(name, uint32_t(items.size()));
    for (uint32_t i = 0; i < items.size(); ++i) {
      StoredValue* e = arr_at(a, i);
      sv_retype(e, kTagText, int32_t(items[i].size()), false);
      std::memcpy(sv_data(e), items[i].data(), items[i].size());
    }
    return v_.text(name);
  }
  const uint8_t* NumberArray(const std::string& name, const std::vector<double>& items) {
    ArrayDesc* a = MakeArray(name, uint32_t(items.size()));
    for (uint32_t i = 0; i < items.size(); ++i) {
      StoredValue* e = arr_at(a, i);
      sv_retype(e, kTagDouble, 8, false);
      e->number = items[i];
    }
    return v_.text(name);
  }

  // CreateFromArrays of the DBF engine with fields given as name, type,
  // length and decimals.
  struct FieldSpec {
    std::string name, type;
    double length, decimals;
  };
  void Create(const std::string& file, const std::vector<FieldSpec>& fields) {
    std::vector<std::string> names, types;
    std::vector<double> lengths, decimals;
    for (const FieldSpec& f : fields) {
      names.push_back(f.name);
      types.push_back(f.type);
      lengths.push_back(f.length);
      decimals.push_back(f.decimals);
    }
    const AreaMethods& m = dbf_methods();
    m.CreateFromArrays("", &m, v_.text(file), TextArray("FNAMES", names), TextArray("FTYPES", types),
                       NumberArray("FLENGTHS", lengths), NumberArray("FDECIMALS", decimals));
  }

  Values v_;
  TempDir dir_;

 private:
  ArrayDesc* MakeArray(const std::string& name, uint32_t n) {
    uint32_t id = var_lookup(name.c_str());
    uint8_t ref[5] = {kTagVariable};
    le_put32(ref + 1, id);
    var_free(ref);
    uint32_t size = n == 0 ? 1 : n;
    ArrayDesc* a = arr_new(1, &size, ref);
    var_symcell(id, kTypeArray, int32_t(a->count))->array = a;
    return a;
  }
};

// The work areas with the macro compiler and the code-block registry, for
// the expressions that SET FILTER, SET RELATION and index files hand over.
class ExpressionDataTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    run_wire_services();
    cob_open();
  }
  void TearDown() override {
    for (int i = 0; i < kWorkAreas; ++i)
      if (area_at(uint8_t(i)) != nullptr) dbf_close(uint8_t(i));
    for (const MacroObject& o : objects_) mac_release(o);
    ext_init(nullptr, 0, nullptr, 0);
    DataTest::TearDown();
  }

  // An expression compiled by the macro compiler, kept as long as the test.
  const uint8_t* Object(const char* text) {
    MacroObject o = mac_compile(text, uint32_t(std::strlen(text)));
    EXPECT_NE(o.object, nullptr) << text;
    objects_.push_back(o);
    return o.object;
  }
  // The same with the text as its source text, as the compiler keeps it
  // in the block of a command's clause (INDEX ON stores it in the file).
  const uint8_t* Clause(const char* text) {
    const uint8_t* o = Object(text);
    CodeObjectHeader h = obj_read_header(o);
    uint32_t n = uint32_t(std::strlen(text)) + 1;
    const uint8_t* code = o + kObjHeaderSize;
    std::vector<uint8_t>& image = clauses_.emplace_back(o, code + h.code_length);
    image.insert(image.end(), text, text + n);
    image.insert(image.end(), code + h.code_length + h.source_length, code + h.size);
    uint32_t grown = n - h.source_length;
    h.source_length = n;
    h.size += grown;
    for (uint32_t* offset : {&h.data_offset, &h.reloc_offset, &h.extern_offset, &h.varref_offset, &h.pool_offset})
      if (*offset != kObjNone) *offset += grown;
    obj_write_header(image.data(), h);
    return image.data();
  }

 private:
  std::vector<MacroObject> objects_;
  std::deque<std::vector<uint8_t>> clauses_;
};

}  // namespace datatest
