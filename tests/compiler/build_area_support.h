// Test support for the build area: instructions that say what they must
// reference, and a walk over a finished object that checks every operand.
//
// Each constant operand is a PUSHDA followed by a PUSHW whose word is a tag;
// the test's table says which constant that tag must name. Each extern
// operand is a CALLEXT whose index the test chose. After any edit of the code
// the walk finds every instruction again and checks, through the code-object
// reader, that the object's lists hold exactly these operands and that each
// names what its tag says.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compiler/core/build_area.h"
#include "tests/tools/code_object_reader.h"

namespace pbtest {

// Instruction codes the tests write (one code byte, then the operands).
enum : uint8_t {
  kPushW = 0,    // imm32
  kPushDA = 2,   // doff
  kCallExt = 3,  // ext
  kBlock = 8,    // imm32 n, then n bytes
  kRet = 9,
  kLdv = 21,     // doff
  kJmp = 64,     // rel
};

// What a tagged operand must name.
struct Want {
  uint8_t kind = 0;
  std::string text;               // texts, and the name of reference kinds
  std::vector<uint8_t> payload;   // fixed-size kinds
  std::vector<uint32_t> subscripts;
};

inline Want want_bytes(uint8_t kind, std::vector<uint8_t> payload) {
  Want w;
  w.kind = kind;
  w.payload = std::move(payload);
  return w;
}

inline Want want_text(uint8_t kind, std::string text) {
  Want w;
  w.kind = kind;
  w.text = std::move(text);
  return w;
}

inline Want want_element(std::string name, std::vector<uint32_t> subscripts) {
  Want w;
  w.kind = 15;
  w.text = std::move(name);
  w.subscripts = std::move(subscripts);
  return w;
}

using Wants = std::map<uint32_t, Want>;

inline void push_tag(uint32_t tag) {
  ASSERT_EQ(pb_byte(kPushW), 0);
  ASSERT_EQ(pb_dword(tag), 0);
}

// PUSHDA of a new constant, then its tag.
inline void push_const(uint32_t tag, uint8_t kind, const void* value, uint32_t length) {
  ASSERT_EQ(pb_byte(kPushDA), 0);
  ASSERT_EQ(pb_constref(kind, value, length), 0);
  push_tag(tag);
}

inline void push_text(uint32_t tag, uint8_t kind, const std::string& text) {
  push_const(tag, kind, text.data(), uint32_t(text.size()));
}

inline void call(uint32_t ext) {
  ASSERT_EQ(pb_byte(kCallExt), 0);
  uint32_t at = pb_codepos();
  ASSERT_EQ(pb_dword(ext), 0);
  ASSERT_EQ(pb_extref(at), 0);
}

// An element reference as the expression compiler writes it: LDV with a
// placeholder operand (tagged), the subscripts' code, then the constant.
struct ElementSlot {
  uint32_t position = 0;  // of the placeholder operand
  PbCounts at;            // taken when the placeholder was written
};

inline ElementSlot element_slot(uint32_t tag) {
  ElementSlot slot;
  EXPECT_EQ(pb_byte(kLdv), 0);
  slot.position = pb_codepos();
  EXPECT_EQ(pb_dword(0), 0);
  slot.at = pb_counts();
  push_tag(tag);
  return slot;
}

inline void element(const ElementSlot& slot, const char* name, std::vector<uint32_t> subscripts) {
  ASSERT_EQ(pb_elemref(pb_poolname(name), uint32_t(subscripts.size()), subscripts.data(),
                       slot.position, slot.at.data_length, slot.at.reloc_count,
                       slot.at.varref_count),
            0);
}

// BLOCK with a finished object placed inline; the code position of the
// object's first byte, kObjNone when it did not fit.
inline uint32_t inline_block(const std::vector<uint8_t>& object, char mode) {
  EXPECT_EQ(pb_byte(kBlock), 0);
  uint32_t length_at = pb_codepos();
  EXPECT_EQ(pb_dword(0), 0);
  uint32_t size = pb_inline(object.data(), mode);
  if (size == 0) return kObjNone;
  uint8_t length[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
  EXPECT_EQ(pb_patch(length_at, length, 4), 0);
  return length_at + 4;
}

// Finishes the build and copies the object out.
inline std::vector<uint8_t> finish() {
  uint32_t total = pb_finish();
  const uint8_t* p = pb_object();
  return std::vector<uint8_t>(p, p + total);
}

inline testtools::CodeObjectImage read(const std::vector<uint8_t>& image) {
  testtools::CodeObjectImage o;
  std::string error;
  EXPECT_TRUE(testtools::read_code_object(image.data(), image.size(), &o, &error)) << error;
  EXPECT_TRUE(testtools::check_references(o, &error)) << error;
  return o;
}

inline void expect_names(const testtools::CodeObjectImage& data_owner, uint32_t offset,
                         const Want& w, uint32_t tag) {
  testtools::ObjConstant c;
  std::string error;
  ASSERT_TRUE(data_owner.constant_at(offset, &c, &error)) << "tag " << tag << ": " << error;
  EXPECT_EQ(c.kind, w.kind) << "tag " << tag;
  if (w.kind == 11 || w.kind == 12 || w.kind == 13 || w.kind == 15 || w.kind == 17) {
    EXPECT_EQ(c.name, w.text) << "tag " << tag;
  } else if (!w.payload.empty()) {
    EXPECT_EQ(c.payload, w.payload) << "tag " << tag;
  } else {
    EXPECT_EQ(c.text, w.text) << "tag " << tag;
  }
  EXPECT_EQ(c.subscripts, w.subscripts) << "tag " << tag;
}

// What a walk over some code found.
struct Found {
  std::set<uint32_t> doff_positions;  // operands that name a data offset
  std::multiset<uint32_t> ext_positions;
  std::vector<uint32_t> ext_indexes;  // in code order
  std::vector<uint32_t> tags;         // in code order
};

// Walks `code` (of an object whose constants live in `data_owner`), where
// `base` is the position of code[0] in the list owner's code. Inline blocks
// are walked too: one without its own data area names the owner's
// constants; one with its own is checked against its own lists.
inline void walk(const std::vector<uint8_t>& code, uint32_t base,
                 const testtools::CodeObjectImage& data_owner, const Wants& wants, Found* found) {
  uint32_t pos = 0;
  auto word = [&](uint32_t at) {
    uint32_t v = 0;
    std::memcpy(&v, code.data() + at, 4);
    return v;
  };
  while (pos < code.size()) {
    uint8_t op = code[pos];
    if (op == kRet) {
      ++pos;
      continue;
    }
    ASSERT_LE(pos + 5, code.size()) << "instruction cut at " << pos;
    uint32_t operand = word(pos + 1);
    switch (op) {
      case kPushDA:
      case kLdv: {
        found->doff_positions.insert(base + pos + 1);
        ASSERT_LE(pos + 10, code.size());
        ASSERT_EQ(code[pos + 5], kPushW) << "untagged constant at " << pos;
        uint32_t tag = word(pos + 6);
        found->tags.push_back(tag);
        auto w = wants.find(tag);
        ASSERT_NE(w, wants.end()) << "unknown tag " << tag;
        expect_names(data_owner, operand, w->second, tag);
        pos += 10;
        break;
      }
      case kCallExt:
        found->ext_positions.insert(base + pos + 1);
        found->ext_indexes.push_back(operand);
        pos += 5;
        break;
      case kPushW:
      case kJmp:
        pos += 5;
        break;
      case kBlock: {
        ASSERT_LE(pos + 5 + operand, code.size());
        std::vector<uint8_t> nested(code.begin() + pos + 5, code.begin() + pos + 5 + operand);
        testtools::CodeObjectImage inner = read(nested);
        uint32_t inner_base = base + pos + 5 + 69;
        if (inner.embedded) {
          walk(inner.code, inner_base, data_owner, wants, found);
        } else {
          // Its constants are its own; its externs joined the owner's list.
          Found own;
          walk(inner.code, 0, inner, wants, &own);
          EXPECT_EQ(own.doff_positions, std::set<uint32_t>(inner.relocs.begin(), inner.relocs.end()));
          EXPECT_TRUE(inner.externs.empty());
          for (uint32_t p : own.ext_positions) found->ext_positions.insert(inner_base + p);
          found->ext_indexes.insert(found->ext_indexes.end(), own.ext_indexes.begin(),
                                    own.ext_indexes.end());
          found->tags.insert(found->tags.end(), own.tags.begin(), own.tags.end());
        }
        pos += 5 + operand;
        break;
      }
      default:
        FAIL() << "unexpected code " << int(op) << " at " << pos;
    }
  }
}

// Walks a finished object: its relocation and extern lists must be exactly
// the operands found, in code order; returns what was found.
inline Found check_object(const testtools::CodeObjectImage& o, const Wants& wants) {
  Found found;
  walk(o.code, 0, o, wants, &found);
  EXPECT_EQ(std::vector<uint32_t>(found.doff_positions.begin(), found.doff_positions.end()),
            o.relocs);
  EXPECT_EQ(std::vector<uint32_t>(found.ext_positions.begin(), found.ext_positions.end()),
            o.externs);
  return found;
}

}  // namespace pbtest
