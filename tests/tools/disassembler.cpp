// Disassembler for tests, over the shared instruction table.
#include "tests/tools/disassembler.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "compiler/core/opcodes.h"
#include "tests/tools/instruction_walk.h"

namespace testtools {
namespace {

// Turns an object's code into text lines, with one Disassembler for the top object and a further
// one for each nested block, all appending to the same vector. walk_code drives them: instruction
// writes a line, block reads the nested object and walks it with a Scope whose bases map its
// positions to the lists that hold its entries. A bad operand reference only marks its line, while
// code that cannot be decoded stops the run and keeps the lines written so far.
uint32_t u32_at(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string quoted(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  // The unsigned char matters: where char is signed, a byte from 0x80 up would be negative and
  // give a wrong index into kHex. A newline comes out as \x0A.
  for (unsigned char ch : text) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += char(ch);
    } else if (ch < 0x20 || ch >= 0x7F) {
      out += "\\x";
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    } else {
      out += char(ch);
    }
  }
  return out + "\"";
}

// to_chars without a precision writes the shortest digits that read back as the same double, so
// 0.1 stays 0.1 and 5.0 becomes 5. It writes no NUL, hence the string is cut at result.ptr.
std::string shortest(double d) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
  return std::string(buffer, result.ptr);
}

bool listed(const std::vector<uint32_t>* list, uint32_t position) {
  return list != nullptr && std::find(list->begin(), list->end(), position) != list->end();
}

// Where an object's operands are recorded: the code of a nested block lies
// at `base` in the code of the object whose lists hold its entries.
struct Scope {
  const CodeObjectImage* data = nullptr;  // whose data area the offsets index
  const std::vector<uint32_t>* relocs = nullptr;
  // Added to a position in this code before it is looked up in relocs, as extern_base is for
  // externs; zero when the list already counts from this code.
  uint32_t reloc_base = 0;
  const std::vector<uint32_t>* externs = nullptr;
  uint32_t extern_base = 0;
  std::string indent;
};

class Disassembler : public InstructionVisitor {
 public:
  Disassembler(const DisasmOptions& options, const Scope& scope, std::vector<std::string>* lines,
               std::string* error)
      : options_(options), scope_(scope), lines_(lines), error_(error) {}

  bool run(const std::vector<uint8_t>& code) { return walk_code(code, *this, error_); }

  bool instruction(const Instruction& in) override;
  bool block(const std::vector<uint8_t>& code, uint32_t at, uint32_t length) override;

 private:
  bool fail(const std::string& text) {
    if (error_ != nullptr) *error_ = text;
    return false;
  }
  std::string data_operand(VmOpcode op, uint32_t offset) const;
  std::string extern_name(uint32_t index) const;

  const DisasmOptions& options_;
  const Scope& scope_;
  std::vector<std::string>* lines_;
  std::string* error_;
};

std::string Disassembler::data_operand(VmOpcode op, uint32_t offset) const {
  std::string out = options_.data_offsets ? std::string("@").append(std::to_string(offset)) + " " : "";
  const CodeObjectImage& owner = *scope_.data;
  // Line instructions address a plain text: the source name.
  if (op == VmOpcode::LINESRC8 || op == VmOpcode::LINESRC32) {
    // Tested here because data_text gives an empty string for a bad offset, which would look like
    // an empty name.
    if (offset >= owner.data.size()) return out + "?";
    return out + "src " + quoted(owner.data_text(offset));
  }
  ObjConstant c;
  std::string why;
  if (!owner.constant_at(offset, &c, &why)) return out + "? (" + why + ")";
  return out + describe_constant(c);
}

std::string Disassembler::extern_name(uint32_t index) const {
  const std::vector<std::string>* names = options_.extern_names;
  if (names != nullptr && index < names->size()) return (*names)[index];
  return std::string("#").append(std::to_string(index));
}

bool Disassembler::instruction(const Instruction& in) {
  std::string line = scope_.indent;
  if (options_.positions) line += std::to_string(in.position) + " ";
  line += in.info->name;
  OperandKind kinds[2] = {in.info->operand1, in.info->operand2};
  for (int i = 0; i < 2; ++i) {
    if (kinds[i] == OperandKind::kNone) continue;
    uint32_t at = in.operand_at[i];
    uint32_t value = in.operand[i];
    line += ' ';
    switch (kinds[i]) {
      case OperandKind::kU8:
      case OperandKind::kImm32:
      case OperandKind::kBlock:
        line += std::to_string(value);
        break;
      case OperandKind::kRel:
        // The distance is signed and counts from the end of the four-byte operand: 7 at position 8
        // gives 8 + 4 + 7 = 19, and -10 at 20 gives 14. The 64-bit sum keeps a large distance from
        // wrapping.
        line += std::to_string(int32_t(value)) + " -> " + std::to_string(int64_t(at) + 4 + int32_t(value));
        break;
      case OperandKind::kDoff:
        line += data_operand(static_cast<VmOpcode>(in.info->code), value);
        if (!listed(scope_.relocs, scope_.reloc_base + at)) line += " [unlisted]";
        break;
      case OperandKind::kExt:
        line += extern_name(value);
        if (!listed(scope_.externs, scope_.extern_base + at)) line += " [unlisted]";
        break;
      case OperandKind::kNone:
        break;
    }
  }
  lines_->push_back(line);
  return true;
}

bool Disassembler::block(const std::vector<uint8_t>& code, uint32_t at, uint32_t length) {
  CodeObjectImage inner;
  std::string why;
  if (!read_code_object(code.data() + at, length, &inner, &why)) {
    return fail("nested object at " + std::to_string(at) + ": " + why);
  }
  uint32_t base = at + 69;
  Scope nested;
  nested.indent = scope_.indent + "  ";
  // Its externs always joined the enclosing list; its constants did only
  // when it carries no data area of its own.
  nested.externs = scope_.externs;
  // Bases add up with depth: a block at 20 in the top code gives 89, and one at 10 inside it gives
  // 89 + 79 = 168.
  nested.extern_base = scope_.extern_base + base;
  if (inner.embedded) {
    nested.data = scope_.data;
    nested.relocs = scope_.relocs;
    nested.reloc_base = scope_.reloc_base + base;
  } else {
    // inner is a local, which is enough because the nested run ends before this method returns.
    // reloc_base stays 0, as these relocations count from the nested code itself.
    nested.data = &inner;
    nested.relocs = &inner.relocs;
  }
  return Disassembler(options_, nested, lines_, error_).run(inner.code);
}

}  // namespace

// Reads payload bytes without checking their number, so c must come filled by a constant_at that
// succeeded.
std::string describe_constant(const ObjConstant& c) {
  const std::vector<uint8_t>& p = c.payload;
  switch (c.kind) {
    case 1: return "byte " + std::to_string(p[0]);
    case 2: return "u16 " + std::to_string(p[0] | p[1] << 8);
    case 3: {
      double d;
      std::memcpy(&d, p.data(), 8);
      return "double " + shortest(d);
    }
    case 4: return "text4 " + quoted(c.text);
    case 5: return "text5 " + quoted(c.text);
    case 6:
      // Only 0 and 1 have a logical name; another byte is shown as a number, so it stays visible
      // in the listing.
      if (p[0] <= 1) return p[0] == 1 ? "logical .T." : "logical .F.";
      return "logical " + std::to_string(p[0]);
    case 7: return "date " + quoted(std::string(p.begin(), p.end()));
    case 8:
      return "desc " + std::string(1, char(p[0])) + " " + std::to_string(u32_at(p.data() + 1));
    case 9: return "NIL";
    case 10: return "NULL";
    case 11: case 12: case 13: case 17:
      return "ref" + std::to_string(c.kind) + " " + c.name;
    // These kinds hold their text in the payload itself, not as a pool offset.
    case 14: case 16:
      return "ref" + std::to_string(c.kind) + " " + c.text;
    case 15: {
      std::string out = "elem " + c.name + "[";
      for (size_t i = 0; i < c.subscripts.size(); ++i) {
        if (i != 0) out += ',';
        out += std::to_string(c.subscripts[i]);
      }
      return out + "]";
    }
    case 19: return "block " + std::to_string(int32_t(u32_at(p.data())));
    // Of the kinds constant_at accepts, 20 ends up here and is shown as raw payload bytes.
    default: {
      std::string out = "kind" + std::to_string(c.kind);
      for (uint8_t b : p) out.append(" ").append(std::to_string(b));
      return out;
    }
  }
}

// Appends to lines without clearing it. The top scope keeps both bases at 0 and an empty indent,
// as the lists count from this code.
bool disassemble(const CodeObjectImage& obj, const DisasmOptions& options,
                 std::vector<std::string>* lines, std::string* error) {
  Scope top;
  top.data = &obj;
  top.relocs = &obj.relocs;
  top.externs = &obj.externs;
  return Disassembler(options, top, lines, error).run(obj.code);
}

std::vector<std::string> disassemble_image(const uint8_t* image, size_t size,
                                           const DisasmOptions& options) {
  std::vector<std::string> lines;
  CodeObjectImage obj;
  std::string error;
  if (!read_code_object(image, size, &obj, &error) || !disassemble(obj, options, &lines, &error)) {
    lines.push_back("error: " + error);
  }
  return lines;
}

}  // namespace testtools
