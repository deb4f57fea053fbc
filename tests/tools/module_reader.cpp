// Module reader for tests, from the stored format.
#include "tests/tools/module_reader.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace testtools {
namespace {

// Checks a whole module against its stored layout and prints what it found. read_module_file loads
// the bytes for read_module, which goes from the fixed header to the section bounds, the extern
// names and then the procedures, handing each image to read_code_object and check_references. The
// order matters: later steps index the bytes by offsets that earlier ones have bounded.
// describe_module works on the resulting ModuleImage and reports without validating it again.
constexpr uint32_t kHeaderSize = 163;
constexpr uint32_t kEntrySize = 12;
constexpr char kText[] = "\r\nOrb Virtual Machine Code Module.\r\n";

uint32_t u32_at(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

// The NUL-ended text at `offset` of a pool of `size` bytes.
bool pool_text(const uint8_t* pool, uint32_t size, uint32_t offset, std::string* out) {
  // This also refuses an empty pool, so size - offset below is at least 1.
  if (offset >= size) return false;
  const void* nul = std::memchr(pool + offset, 0, size - offset);
  if (nul == nullptr) return false;
  out->assign(reinterpret_cast<const char*>(pool + offset), static_cast<const uint8_t*>(nul) - (pool + offset));
  return true;
}

std::string hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  char b[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && i % 16 == 0) out += "\n      ";
    std::snprintf(b, sizeof b, "%02x ", bytes[i]);
    out += b;
  }
  return out;
}

std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127) {
      out += char(c);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      out += b;
    }
  }
  return out;
}

}  // namespace

// Returns the first match in table order. The pointer goes into procedures and stops being valid
// when that vector reallocates or the image is destroyed.
const ModuleProcedure* ModuleImage::find(const std::string& name) const {
  for (const ModuleProcedure& p : procedures)
    if (p.name == name) return &p;
  return nullptr;
}

// Resets out and fills it as the checks proceed, so after a failure it holds only what was read up
// to then.
bool read_module(const std::vector<uint8_t>& bytes, ModuleImage* out, std::string* error) {
  *out = ModuleImage{};
  ModuleImage& m = *out;
  m.file_size = bytes.size();
  // Must come before the fixed reads below, which reach up to byte 162.
  if (bytes.size() < kHeaderSize) return fail(error, "shorter than the 163-byte header");
  const uint8_t* h = bytes.data();
  m.kind = h[0];
  m.text.assign(reinterpret_cast<const char*>(h + 1), 105);
  m.target = h[111];
  if (m.kind != 'o' && m.kind != 'r') return fail(error, "kind byte is neither 'o' nor 'r'");
  // sizeof counts the literal's NUL, which is not compared; the bytes between the title and the
  // closing CR LF are left open.
  if (std::memcmp(h + 1, kText, sizeof kText - 1) != 0) return fail(error, "header text is not the module title");
  if (h[104] != '\r' || h[105] != '\n') return fail(error, "header text does not end in CR LF");
  if (h[106] != 0x1A || h[107] != 0) return fail(error, "no Ctrl-Z and 0 after the header text");
  if (h[108] != 0xC8 || h[109] != 0x65 || h[110] != 0x57) return fail(error, "version bytes are not C8 65 57");
  if (m.target != 2) return fail(error, "target is not 2");
  for (uint32_t i = 112; i < 135; ++i)
    if (h[i] != 0) return fail(error, "reserved header bytes are not zero");
  // Seven u32 fields from byte 135 on end at 135 + 28 = 163, the header size.
  m.table_offset = u32_at(h + 135);
  m.proc_count = u32_at(h + 139);
  m.name_pool_size = u32_at(h + 143);
  m.extern_offset = u32_at(h + 147);
  m.extern_count = u32_at(h + 151);
  m.extern_pool_offset = u32_at(h + 155);
  m.extern_pool_size = u32_at(h + 159);

  // The sections follow one another without gaps and end the file.
  uint64_t names_at = uint64_t(m.table_offset) + uint64_t(kEntrySize) * m.proc_count;
  uint64_t names_end = names_at + m.name_pool_size;
  // The sums are 64-bit because a large count would wrap in 32 bits: 0x40000000 externs times 4
  // would become 0.
  uint64_t externs_end = uint64_t(m.extern_offset) + 4ull * m.extern_count;
  uint64_t pool_end = uint64_t(m.extern_pool_offset) + m.extern_pool_size;
  if (m.table_offset < kHeaderSize) return fail(error, "procedure table inside the header");
  if (names_end > bytes.size()) return fail(error, "procedure table or name pool past the end of the file");
  // From here on a section's start must equal the end of the one before it, so bounding the ends
  // also bounds the starts used as pointers below.
  if (m.extern_offset != names_end) return fail(error, "extern offsets do not follow the name pool");
  if (externs_end > bytes.size()) return fail(error, "extern offsets past the end of the file");
  if (m.extern_pool_offset != externs_end) return fail(error, "extern pool does not follow the extern offsets");
  if (pool_end != bytes.size()) return fail(error, "extern pool does not end the file");

  const uint8_t* names = bytes.data() + names_at;
  const uint8_t* epool = bytes.data() + m.extern_pool_offset;
  for (uint32_t i = 0; i < m.extern_count; ++i) {
    std::string name;
    // Extern names may lie in any order or share a text, unlike the procedure names below.
    if (!pool_text(epool, m.extern_pool_size, u32_at(bytes.data() + m.extern_offset + 4 * i), &name))
      return fail(error, "extern " + std::to_string(i) + " names no text in the extern pool");
    m.externs.push_back(name);
  }

  // The first image starts right behind the header; expected then moves to the end of each
  // accepted image.
  uint64_t expected = kHeaderSize;
  uint64_t names_expected = 0;
  for (uint32_t i = 0; i < m.proc_count; ++i) {
    const uint8_t* e = bytes.data() + m.table_offset + kEntrySize * i;
    ModuleProcedure p;
    p.name_offset = u32_at(e);
    p.offset = u32_at(e + 4);
    p.size = u32_at(e + 8);
    std::string at = "procedure " + std::to_string(i) + ": ";
    // Names must be packed in table order: MAIN at 0 takes five bytes with its NUL, so the next
    // name must be at 5.
    if (p.name_offset != names_expected) return fail(error, at + "name not next in the name pool");
    if (!pool_text(names, m.name_pool_size, p.name_offset, &p.name)) return fail(error, at + "name runs past the name pool");
    names_expected += p.name.size() + 1;
    if (p.offset != expected) return fail(error, at + "image not where the previous one ends");
    // Has to precede read_code_object, which takes p.size as the number of readable bytes.
    if (uint64_t(p.offset) + p.size > m.table_offset) return fail(error, at + "image runs into the procedure table");
    std::string why;
    if (!read_code_object(bytes.data() + p.offset, p.size, &p.object, &why)) return fail(error, at + why);
    // read_code_object allows bytes left over, a module does not: an object of size 200 needs a
    // table size of 269.
    if (uint64_t(p.object.size) + 69 != p.size) return fail(error, at + "image size is not its object's size + 69");
    if (!check_references(p.object, &why)) return fail(error, at + why);
    if (p.object.embedded || p.object.kind != 131) return fail(error, at + "not a routine of virtual-machine code");
    if (p.object.data_address != 0) return fail(error, at + "data-area address is not 0");
    if (p.object.data_text(p.object.name) != p.name) return fail(error, at + "object's name differs from the table's");
    // check_references has shown that these positions leave room for four bytes, so a 0 from
    // operand is a real index here.
    for (uint32_t position : p.object.externs)
      if (p.object.operand(position) >= m.extern_count) return fail(error, at + "extern operand past the extern table");
    expected = uint64_t(p.offset) + p.size;
    m.procedures.push_back(std::move(p));
  }
  // Without procedures expected is still 163, so the table must then start right behind the
  // header.
  if (expected != m.table_offset) return fail(error, "images do not end where the procedure table starts");
  if (names_expected != m.name_pool_size) return fail(error, "name pool holds more than the procedures' names");
  return true;
}

bool read_module_file(const std::string& path, ModuleImage* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(error, "cannot open " + path);
  // istreambuf_iterator reads raw bytes without skipping blanks, and the inner parentheses keep
  // the line from being parsed as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return read_module(bytes, out, error);
}

std::string describe_module(const ModuleImage& m) {
  std::ostringstream s;
  s << "module: kind " << char(m.kind) << ", target " << int(m.target) << ", " << m.file_size << " bytes\n";
  s << "  procedures " << m.proc_count << " (table at " << m.table_offset << ", names " << m.name_pool_size
    << " bytes)\n";
  s << "  externs " << m.extern_count << " (offsets at " << m.extern_offset << ", pool at "
    << m.extern_pool_offset << ", " << m.extern_pool_size << " bytes)\n";
  for (size_t i = 0; i < m.externs.size(); ++i) s << "  extern " << i << ": " << m.externs[i] << "\n";
  for (const ModuleProcedure& p : m.procedures) {
    const CodeObjectImage& o = p.object;
    s << "procedure " << p.name << ": at " << p.offset << ", " << p.size << " bytes, kind " << int(o.kind)
      << ", line " << o.line << ", source " << printable(o.data_text(o.source_name)) << "\n";
    s << "  code " << o.code_length << ", source text " << o.source_length << ", data " << o.data.size()
      << ", relocations " << o.reloc_count << ", externs " << o.extern_count << ", variable references "
      << o.varref_count << ", pool " << o.pool.size() << "\n";
    for (uint32_t position : o.relocs) {
      ObjConstant c;
      std::string why;
      s << "  reloc @" << position << " -> " << o.operand(position);
      // A relocation may address a plain name, which is no constant, so a failure just leaves the
      // kind and text out of the line.
      if (o.constant_at(o.operand(position), &c, &why)) {
        s << " kind " << int(c.kind);
        if (!c.text.empty()) s << " \"" << printable(c.text) << "\"";
        if (!c.name.empty()) s << " name " << c.name;
      }
      s << "\n";
    }
    for (uint32_t position : o.externs) {
      uint32_t index = o.operand(position);
      s << "  extern @" << position << " -> " << index << " "
        << (index < m.externs.size() ? m.externs[index] : std::string("?")) << "\n";
    }
    if (!o.source.empty()) s << "  source text: " << printable(std::string(o.source.begin(), o.source.end())) << "\n";
    s << "  code: " << hex(o.code) << "\n";
  }
  return s.str();
}

}  // namespace testtools
