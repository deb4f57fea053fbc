// Memory-variable files: the reader of the four layouts, the writer of the current one, SAVE and RESTORE.
#include "vm/memory_files.h"

#include <cstring>

#include "base/file_name_rules.h"
#include "base/file_table.h"
#include "base/language_file_search.h"
#include "base/text.h"
#include "compiler/core/le_bytes.h"
#include "vm/argument_load.h"
#include "vm/array_literals.h"
#include "vm/array_values.h"
#include "vm/day_numbers.h"
#include "vm/declarations.h"
#include "vm/proc_frames.h"
#include "vm/reference_access.h"
#include "vm/reference_parse.h"
#include "vm/release_commands.h"
#include "vm/run_error.h"
#include "vm/variable_scopes.h"
#include "vm/variable_store.h"
#include "vm/wildcard_match.h"

namespace {

constexpr uint8_t kSignature[2] = {7, '\\'};
constexpr uint8_t kPreviousSignature[2] = {5, '['};
// The longest file name SAVE and RESTORE take; a longer one is refused.
constexpr size_t kFileNameMax = 64;
// Texts longer than this are cut on reading; the rest is skipped.
constexpr uint32_t kTextReadMax = 65500;
constexpr uint32_t kOldNameBytes = 10;
constexpr uint32_t kRecordBytes = 32;
constexpr uint8_t kEndOfRecords = 0x1A;
// The day number of 1 January of year 1 in the 32-byte records, less one.
constexpr double kDayNumberBase = 1721410;

constexpr int kMalformed = kErrReadFile;
constexpr int kBadCount = 17;

// A bounded reader over the file's bytes; every read that runs past the end
// marks the file cut short.
class Reader {
 public:
  Reader(const uint8_t* bytes, size_t size) : p_(bytes), size_(size) {}
  bool at_end() const { return at_ >= size_; }
  bool take(size_t n, const uint8_t** out) {
    if (size_ - at_ < n) return false;
    *out = p_ + at_;
    at_ += n;
    return true;
  }
  bool u8(uint8_t* v) {
    const uint8_t* b;
    if (!take(1, &b)) return false;
    *v = b[0];
    return true;
  }
  bool u16(uint16_t* v) {
    const uint8_t* b;
    if (!take(2, &b)) return false;
    *v = le_get16(b);
    return true;
  }
  bool u32(uint32_t* v) {
    const uint8_t* b;
    if (!take(4, &b)) return false;
    *v = le_get32(b);
    return true;
  }
  const uint8_t* here() const { return p_ + at_; }
  size_t left() const { return size_ - at_; }

 private:
  const uint8_t* p_;
  size_t size_;
  size_t at_ = 0;
};

// The fixed length of a value type, or -1 for a text (any length); -2 for
// a type no file holds.
int fixed_length(uint8_t type) {
  switch (type) {
    case kTagByte: return 1;
    case kTagWord: return 2;
    case kTagDouble: return 8;
    case kTagText:
    case kTagCounted: return -1;
    case kTagLogical: return 1;
    case kTagDate: return 8;
    case kTagNil: return 0;
    default: return -2;
  }
}

// A value's data of `length` bytes: texts are cut to the read limit and the
// rest skipped.
int read_data(Reader& r, uint8_t type, uint32_t length, MemValue& v) {
  int fixed = fixed_length(type);
  if (fixed == -2) return kMalformed;
  if (fixed >= 0 && length != uint32_t(fixed)) return kMalformed;
  const uint8_t* b;
  if (!r.take(length, &b)) return kMalformed;
  v.type = type == kTagCounted ? uint8_t(kTagText) : type;
  uint32_t kept = v.type == kTagText && length > kTextReadMax ? kTextReadMax : length;
  v.data.assign(reinterpret_cast<const char*>(b), kept);
  return 0;
}

// The element count of the sizes, checked as it is formed.
int check_sizes(const std::vector<uint32_t>& sizes) {
  uint64_t count = 1;
  for (uint32_t s : sizes) {
    count *= s;
    if (count == 0 || count > kArrayMaxElements) return kBadCount;
  }
  return 0;
}

// A name that no variable can have makes the file malformed: an empty one,
// or one in the form of a LOCAL or STATIC name.
int check_name(const std::string& name) {
  if (name.empty() || name[0] == kLocalMark || name[0] == kStaticMark) return kMalformed;
  return 0;
}

// Value record of the current layout.
int read_value(Reader& r, MemVariable* var, MemValue& v, bool element) {
  uint8_t type;
  uint32_t length;
  if (!r.u8(&type) || !r.u32(&length)) return kMalformed;
  if (type != kTypeArray) return read_data(r, type, length, v);
  if (element || length == 0 || length > kArrayMaxDims) return kMalformed;
  v.type = kTypeArray;
  for (uint32_t i = 0; i < length; ++i) {
    uint16_t size;
    if (!r.u16(&size)) return kMalformed;
    var->sizes.push_back(size);
  }
  if (int e = check_sizes(var->sizes)) return e;
  uint64_t count = 1;
  for (uint32_t s : var->sizes) count *= s;
  var->elements.resize(size_t(count));
  for (MemValue& e : var->elements)
    if (int code = read_value(r, nullptr, e, true)) return code;
  return 0;
}

// The type of an older layout's letter.
uint8_t letter_type(uint8_t letter) {
  switch (letter) {
    case 'B': return kTagByte;
    case 'W': return kTagWord;
    case 'F': return kTagDouble;
    case 'C': return kTagText;
    case 'D': return kTagDate;
    case 'L': return kTagLogical;
    default: return 0;
  }
}

// Value record of the previous and oldest layouts: a letter, u32 length
// and data; "A" a one-dimensional array of that many value records.
int read_lettered(Reader& r, MemVariable* var, MemValue& v, bool element) {
  uint8_t letter;
  uint32_t length;
  if (!r.u8(&letter) || !r.u32(&length)) return kMalformed;
  if (letter != 'A') {
    uint8_t type = letter_type(letter);
    return type == 0 ? kMalformed : read_data(r, type, length, v);
  }
  if (element) return kMalformed;
  v.type = kTypeArray;
  var->sizes = {length};
  if (int e = check_sizes(var->sizes)) return e;
  var->elements.resize(length);
  for (MemValue& e : var->elements)
    if (int code = read_lettered(r, nullptr, e, true)) return code;
  return 0;
}

// A 32-byte record and its data.
int read_record32(Reader& r, MemVariable& var) {
  const uint8_t* rec;
  if (!r.take(kRecordBytes, &rec)) return kMalformed;
  size_t n = 0;
  while (n < 11 && rec[n] != 0) ++n;
  var.name.assign(reinterpret_cast<const char*>(rec), n);
  uint8_t letter = rec[11] & 0x7F;
  uint32_t length = uint32_t(rec[16]) | uint32_t(rec[17]) << 8;
  const uint8_t* b;
  switch (letter) {
    case 'N':
    case 'F':
      if (length != 8 || !r.take(8, &b)) return kMalformed;
      var.value = {kTagDouble, std::string(reinterpret_cast<const char*>(b), 8)};
      return 0;
    case 'D': {
      if (length != 8 || !r.take(8, &b)) return kMalformed;
      uint64_t bits = uint64_t(le_get32(b)) | uint64_t(le_get32(b + 4)) << 32;
      double day;
      std::memcpy(&day, &bits, sizeof day);
      char ymd[9] = "        ";
      double days = day - kDayNumberBase;
      if (days >= 1 && days < 3652500) date_adddays(ymd, "00010101", int32_t(days) - 1);
      var.value = {kTagDate, std::string(ymd, 8)};
      return 0;
    }
    case 'C':
      // The length counts a terminating NUL, which is skipped.
      if (length == 0 || !r.take(length, &b)) return kMalformed;
      var.value = {kTagText, std::string(reinterpret_cast<const char*>(b), length - 1)};
      return 0;
    default: {
      uint8_t type = letter_type(letter);
      if (type == 0 || type == kTagText || type == kTagDate) return kMalformed;
      return read_data(r, type, length, var.value);
    }
  }
}

// The name of a record of the current or previous layout.
bool read_name(Reader& r, std::string& name) {
  uint8_t n;
  const uint8_t* b;
  if (!r.u8(&n) || !r.take(n, &b)) return false;
  name.assign(reinterpret_cast<const char*>(b), n);
  return true;
}

// ---- Writing ----

void put_u32(std::string& out, uint32_t v) {
  uint8_t b[4];
  le_put32(b, v);
  out.append(reinterpret_cast<const char*>(b), 4);
}

// A value record of a plain value; false for a type no file can hold.
bool put_value(std::string& out, StoredValue* v) {
  if (v->length == kNullLength) return false;
  uint8_t type = v->type;
  switch (type) {
    case kTagByte: out += char(type); put_u32(out, 1); out += char(v->byte); return true;
    case kTagWord: {
      uint8_t b[2];
      le_put16(b, v->word);
      out += char(type);
      put_u32(out, 2);
      out.append(reinterpret_cast<const char*>(b), 2);
      return true;
    }
    case kTagDouble: {
      uint64_t bits;
      std::memcpy(&bits, &v->number, sizeof bits);
      out += char(type);
      put_u32(out, 8);
      put_u32(out, uint32_t(bits));
      put_u32(out, uint32_t(bits >> 32));
      return true;
    }
    case kTagText:
      out += char(kTagText);
      put_u32(out, uint32_t(v->length));
      out.append(sv_data(v), size_t(v->length));
      return true;
    case kTagLogical: out += char(type); put_u32(out, 1); out += char(v->logical ? 1 : 0); return true;
    case kTagDate: out += char(type); put_u32(out, 8); out.append(v->date, 8); return true;
    case kTagNil: out += char(type); put_u32(out, 0); return true;
    // A pointer cannot be kept: it is saved as .F.
    case kTagPointer: out += char(kTagLogical); put_u32(out, 1); out += char(0); return true;
    default: return false;
  }
}

// A fault found while texts and lists of this unit are alive. It is raised
// once they are gone, since the run-time error leaves past their frames.
struct Fault {
  int code = 0;
  std::string text;                          // a text operand
  uint8_t reference[6 + 4 * 255];           // or a variable reference
  bool hasReference = false;
};

Fault& fault() {
  static Fault f;
  return f;
}

bool fail(int code, const std::string& text) {
  fault() = {code, text, {}, false};
  return false;
}

bool fail_reference(int code, const uint8_t* reference) {
  Fault& f = fault();
  f.code = code;
  f.text.clear();
  f.hasReference = true;
  std::memcpy(f.reference, reference, ref_size(reference) < sizeof f.reference ? ref_size(reference) : sizeof f.reference);
  return false;
}

[[noreturn]] void raise_fault() {
  Fault& f = fault();
  if (f.hasReference) rt_error(f.code, f.reference);
  rt_error_text(f.code, f.text.c_str());
}

struct SaveFile {
  int handle;
  std::string name;  // as the program gave it
  bool started = false;
};

// One variable's record; the signature goes before the first.
bool save_variable(SaveFile& f, uint32_t id, const char* name) {
  StoredValue* v = &var_symvalue(id)->value;
  std::string out;
  if (!f.started) out.append(reinterpret_cast<const char*>(kSignature), 2);
  size_t n = std::strlen(name);
  out += char(n);
  out.append(name, n);
  if (v->type == kTypeArray && v->length != kNullLength && v->array != nullptr) {
    const ArrayDesc* a = v->array;
    if (a->dims > kArrayMaxDims) {
      uint8_t reference[5] = {kTagVariable};
      le_put32(reference + 1, id);
      return fail_reference(102, reference);
    }
    out += char(kTypeArray);
    put_u32(out, a->dims);
    for (uint32_t i = 0; i < a->dims; ++i) {
      uint8_t b[2];
      le_put16(b, uint16_t(a->dim[i].size));
      out.append(reinterpret_cast<const char*>(b), 2);
    }
    for (uint32_t k = 0; k < a->count; ++k)
      if (!put_value(out, arr_at(const_cast<ArrayDesc*>(a), k))) return fail(kErrInternal, "TIPVAR");
  } else if (!put_value(out, v)) {
    return fail(kErrInternal, "TIPVAR");
  }
  if (fh_write(f.handle, uint32_t(out.size()), out.data()) != out.size()) return fail(kErrWrite, f.name);
  f.started = true;
  return true;
}

// An array literal's temporary: "__KVNTMPARR" and its numbered siblings.
bool literal_temporary(const char* name) {
  char base[24];
  tmparr_name(0, base);
  size_t n = std::strlen(base);
  if (std::strncmp(name, base, n) != 0) return false;
  for (const char* p = name + n; *p != 0; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// The file name of SAVE and RESTORE with the default extension; a name too
// long is refused with 58, never cut.
bool mem_file_name(VmWord word, std::string& given, std::string& named) {
  String text = arg_text(word);
  given.assign(text.Text(), size_t(text.Length()));
  if (given.size() > kFileNameMax || !fname_defext(given, "mem", named)) return fail(kErrOpenFile, given);
  return true;
}

// The variables SAVE writes, in table order: the listed ones (the scope
// letter 0), or under "A", "L" and "E" those of this level and the outer
// ones whose names the mask selects.
struct Chosen {
  uint32_t id;
  const uint8_t* listed;  // the listed reference, or null under an ALL form
};

void chosen_variables(const VmWord* words, uint32_t count, char letter, std::vector<Chosen>& chosen) {
  if (letter == 'A' || letter == 'L' || letter == 'E') {
    std::string mask;
    if (letter != 'A' && count >= 3) {
      String m = arg_text(words[3]);
      mask.assign(m.Text(), size_t(m.Length()));
      mem_upper(mask.data(), mask.size());
    }
    uint8_t level = uint8_t(frame_depth());
    VarInfo v;
    for (bool more = var_first(&v); more; more = var_next(&v)) {
      // PUBLIC and PRIVATE variables this level sees; LOCAL, STATIC and
      // the array literals' temporaries never go into a file.
      if (v.level > level || v.name[0] == kLocalMark || v.name[0] == kStaticMark || literal_temporary(v.name))
        continue;
      if (letter != 'A' &&
          wildcard_match(mask.data(), int(mask.size()), v.name, int(std::strlen(v.name))) != (letter == 'L'))
        continue;
      chosen.push_back({v.id, nullptr});
    }
    return;
  }
  for (uint32_t i = 4; i <= count; ++i) {
    const uint8_t* reference = word_item(words[i]);
    if (reference == nullptr) continue;
    int32_t id = ref_symbol(reference);
    chosen.push_back({id < 0 ? 0 : uint32_t(id), reference});
  }
}

bool save_file(const VmWord* words) {
  uint32_t count = callflags_count(words[0]);
  std::string given, named;
  if (!mem_file_name(count >= 1 ? words[1] : kAbsent, given, named)) return false;
  char letter = 0;
  if (count >= 2) {
    String scope = arg_text(words[2]);
    if (scope.Length() > 0) letter = char_upper(scope.Text()[0]);
  }
  std::vector<Chosen> chosen;
  chosen_variables(words, count, letter, chosen);
  std::string placed = fpath_default(named);
  SaveFile f{placed.empty() ? 0 : fh_open_plain(placed.c_str(), "c"), given};
  if (f.handle <= 0) return fail(kErrOpenFile, given);
  bool ok = true;
  for (size_t i = 0; i < chosen.size() && ok; ++i) {
    const Chosen& c = chosen[i];
    if (c.listed != nullptr && (ref_symbol(c.listed) < 0 || var_symvalue(c.id) == nullptr)) {
      ok = fail_reference(kErrUndefined, c.listed);
      break;
    }
    // A listed LOCAL or STATIC goes under its own name.
    ok = save_variable(f, c.id, c.listed != nullptr ? var_ownname(c.id) : var_symname(c.id));
  }
  fh_close(f.handle);
  return ok;
}

// Reads, checks and only then restores the whole file.
bool restore_file(const VmWord* words, MemUnsigned layout) {
  bool additive = int32_t(words[0]) != 0;
  bool makePublic = int32_t(words[1]) != 0;
  std::string given, named;
  if (!mem_file_name(words[2], given, named)) return false;
  std::string placed = fpath_search(named);
  int h = placed.empty() ? 0 : fh_open_plain(placed.c_str(), "rs");
  if (h <= 0) return fail(kErrOpenFile, given);
  std::string bytes;
  char block[8192];
  for (uint32_t got; (got = fh_read(h, sizeof block, block)) > 0;) bytes.append(block, got);
  fh_close(h);
  std::vector<MemVariable> vars;
  if (int code = mem_parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), layout, vars))
    return fail(code, given);
  if (!additive) release_level(nullptr, true);
  for (const MemVariable& var : vars) {
    uint8_t reference[5] = {kTagVariable};
    le_put32(reference + 1, var_lookupn(var.name.data(), uint32_t(var.name.size())));
    if (makePublic) declare_public(reference, nullptr);
    if (var.value.type == kTypeArray) {
      ArrayDesc* a = arr_new(uint32_t(var.sizes.size()), var.sizes.data(), reference);
      for (uint32_t k = 0; k < a->count; ++k) {
        StoredValue* e = arr_at(a, k);
        const MemValue& m = var.elements[k];
        sv_retype(e, m.type, int32_t(m.data.size()), false);
        if (!m.data.empty()) std::memcpy(sv_data(e), m.data.data(), m.data.size());
      }
      arr_store(vi_u32(reference), a);
      continue;
    }
    StoredValue* v = var_symcell(vi_u32(reference), var.value.type, int32_t(var.value.data.size()));
    if (!var.value.data.empty()) std::memcpy(sv_data(v), var.value.data.data(), var.value.data.size());
  }
  return true;
}

}  // namespace

namespace {

int parse_all(const uint8_t* bytes, size_t size, MemUnsigned unsignedLayout, std::vector<MemVariable>& out) {
  bool current = size >= 2 && std::memcmp(bytes, kSignature, 2) == 0;
  bool previous = size >= 2 && std::memcmp(bytes, kPreviousSignature, 2) == 0;
  Reader r(bytes + (current || previous ? 2 : 0), size - (current || previous ? 2 : 0));
  while (!r.at_end()) {
    MemVariable var;
    int code = 0;
    if (current || previous) {
      if (!read_name(r, var.name)) return kMalformed;
      if ((code = check_name(var.name)) != 0) return code;
      code = current ? read_value(r, &var, var.value, false) : read_lettered(r, &var, var.value, false);
    } else if (unsignedLayout == MemUnsigned::kOldest) {
      const uint8_t* b;
      if (!r.take(kOldNameBytes, &b)) return kMalformed;
      size_t n = kOldNameBytes;
      while (n > 0 && (b[n - 1] == ' ' || b[n - 1] == 0)) --n;
      var.name.assign(reinterpret_cast<const char*>(b), n);
      if ((code = check_name(var.name)) != 0) return code;
      code = read_lettered(r, &var, var.value, false);
    } else {
      if (*r.here() == kEndOfRecords) break;
      code = read_record32(r, var);
      if (code == 0) code = check_name(var.name);
    }
    if (code != 0) return code;
    if (var.name.size() > kNameLength) var.name.resize(kNameLength);
    out.push_back(std::move(var));
  }
  return 0;
}

}  // namespace

int mem_parse(const uint8_t* bytes, size_t size, MemUnsigned unsignedLayout, std::vector<MemVariable>& out) {
  out.clear();
  int code = parse_all(bytes, size, unsignedLayout, out);
  if (code != 0) out.clear();
  return code;
}

VmWord cmd_save(const VmWord* words) {
  if (!save_file(words)) raise_fault();
  return 0;
}

VmWord cmd_restore(const VmWord* words) {
  if (!restore_file(words, MemUnsigned::kOldest)) raise_fault();
  return 0;
}

VmWord cmd_restore_(const VmWord* words) {
  if (!restore_file(words, MemUnsigned::kRecords32)) raise_fault();
  return 0;
}
