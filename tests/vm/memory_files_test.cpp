// SAVE of listed variables, arrays that no file can hold, the reader's refusals, and SAVE SCREEN and RESTORE SCREEN.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/core/le_bytes.h"
#include "support/test_support.h"
#include "support/value_items.h"
#include "vm/array_values.h"
#include "vm/memory_files.h"
#include "vm/screen_regions.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"
#include "vm_fixture.h"

namespace {

using vmtest::page;

// Adds to the virtual machine a temporary directory for the saved files and a holder for the
// operands. The operands live as long as the test, so the command words may point to them.
class MemoryFiles : public vmtest::VmTest {
 protected:
  // A variable holding the text.
  uint32_t Text(const std::string& name, const std::string& text) {
    // The name goes in as it is, with any "@PAGE:" or "#PAGE:" in front, so a test can create a
    // local or a static under its full name.
    uint32_t id = var_lookup(name.c_str());
    StoredValue* v = var_symcell(id, kTagText, int32_t(text.size()));
    std::memcpy(sv_data(v), text.data(), text.size());
    return id;
  }
  // SAVE TO the file of the listed references.
  void SaveListed(const std::string& file, const std::vector<const uint8_t*>& references) {
    // The first word counts all arguments: the file name, two empty texts and the references.
    // Three references therefore give a count of 6.
    std::vector<VmWord> words{VmWord(3 + references.size()), item_word(v_.text(file)), item_word(v_.text("")),
                              item_word(v_.text(""))};
    for (const uint8_t* r : references) words.push_back(item_word(r));
    cmd_save(words.data());
  }
  // One variable as the file holds it: a length byte, the name, the type tag, the text's length in
  // four little-endian bytes, then the text. Record("LV", "l") takes 1 + 2 + 1 + 4 + 1 = 9 bytes.
  static std::string Record(const std::string& name, const std::string& text) {
    std::string r(1, char(name.size()));
    r += name;
    r += char(kTagText);
    uint8_t n[4];
    le_put32(n, uint32_t(text.size()));
    r.append(reinterpret_cast<const char*>(n), 4);
    return r + text;
  }

  TempDir dir_;
  Values v_;
};

TEST_F(MemoryFiles, ListedLocalsAndStaticsGoUnderTheirOwnNames) {
  uint32_t local = Text("@PAGE:LV", "l");
  uint32_t stat = Text("#PAGE:SV", "s");
  uint32_t plain = Text("PV", "p");
  // Both kinds of reference are listed, by variable and by reference, and both must end in the
  // same kind of record.
  SaveListed(dir_.file("listed"), {v_.reference(kTagVariable, local), v_.reference(kTagVariable, stat),
                                   v_.reference(kTagByRef, plain)});
  // The file is found as LISTED.MEM though "listed" was asked for: the name is put in upper case
  // and the extension added. The records stand in the order of the list, and the prefix up to the
  // colon is gone.
  EXPECT_EQ(read_file(dir_.file("LISTED.MEM")),
            std::string("\x07\\") + Record("LV", "l") + Record("SV", "s") + Record("PV", "p"));
}

TEST_F(MemoryFiles, AListedVariableWithoutValueIsAnError) {
  uint32_t plain = Text("PV", "p");
  uint32_t none = var_lookup("NONE");
  EXPECT_EQ(Ends([&] {
              SaveListed(dir_.file("listed"), {v_.reference(kTagVariable, plain), v_.reference(kTagVariable, none)});
            }).substr(0, 12),
            "ERROR R0007:");
  // The error comes when the second variable is reached. By then the two leading bytes and the
  // record of PV are written, and they stay in the file.
  EXPECT_EQ(read_file(dir_.file("LISTED.MEM")), std::string("\x07\\") + Record("PV", "p"));
}

TEST_F(MemoryFiles, AnArrayOfElevenDimensionsCannotBeSaved) {
  uint32_t id = var_lookup("DEEP");
  // Declaring eleven dimensions works; it is the SAVE that ends the run.
  arr_declare(v_.element(id, std::vector<uint32_t>(11, 0)));
  EXPECT_EQ(Ends([&] { SaveListed(dir_.file("deep"), {v_.reference(kTagVariable, id)}); }).substr(0, 12),
            "ERROR R0102:");
}

TEST_F(MemoryFiles, TheReaderRefusesWholeFilesWithOneCodePerFault) {
  std::vector<MemVariable> vars;
  std::string good = std::string("\x07\\") + Record("A", "a");
  // Each call hands the same vector to the reader, so the checks on vars below see what the latest
  // parse left there.
  auto parse = [&](const std::string& bytes, MemUnsigned layout = MemUnsigned::kRecords32) {
    return mem_parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), layout, vars);
  };
  EXPECT_EQ(parse(good), 0);
  ASSERT_EQ(vars.size(), 1u);
  EXPECT_EQ(vars[0].value.data, "a");
  // A name of 64 characters is read under its first 63.
  EXPECT_EQ(parse(std::string("\x07\\") + Record(std::string(63, 'N') + "X", "x")), 0);
  EXPECT_EQ(vars[0].name, std::string(63, 'N'));
  // An empty name and a name with a scope prefix are both refused, and so is a record that is one
  // byte shorter than its length field says.
  EXPECT_EQ(parse(good + Record("", "x")), 59);
  EXPECT_EQ(parse(good + Record("@P:X", "x")), 59);
  EXPECT_EQ(parse(good.substr(0, good.size() - 1)), 59);
  // Sizes of 65535 in ten dimensions are refused before their product overflows.
  std::string deep = good + std::string("\x01X\x0e\x0a\0\0\0", 8);
  // Each round adds one two-byte size of 65535. Four such factors still fit in 64 bits, the fifth
  // no longer does, so a check made after multiplying would come too late.
  for (int i = 0; i < 10; ++i) deep += "\xff\xff";
  EXPECT_EQ(parse(deep), 17);
  // The variable A in front of the bad record was sound, yet nothing of it is kept: a file is
  // taken whole or not at all.
  EXPECT_TRUE(vars.empty());
  // An empty file has no variables in either layout without signature.
  EXPECT_EQ(parse(""), 0);
  EXPECT_EQ(parse("", MemUnsigned::kOldest), 0);
}

TEST_F(MemoryFiles, SaveAndRestoreScreenHaveNoScreen) {
  std::string log = dir_.file("zepserver.log");
  host_init(&vmtest::kPageHost, 2000, log.c_str());
  // Forgets what earlier tests may have saved, since the check on the reserved region depends on
  // it never having been set.
  scr_reset_regions();
  uint32_t id = Text("SCR", "old");
  VmWord words[2] = {item_word(v_.reference(kTagVariable, id)), item_word(v_.logical(false))};
  // The variable's old text is replaced with an empty one, as there is no screen to store.
  cmd_saves(words);
  EXPECT_EQ(var_symvalue(id)->value.type, kTagText);
  EXPECT_EQ(var_symvalue(id)->value.length, 0);
  int height = rpn_height();
  cmd_saves_(words);
  // This form writes to no variable but pushes the empty text as its result, so the stack grows by
  // one and the item has to be popped.
  ASSERT_EQ(rpn_height(), height + 1);
  EXPECT_EQ(rpn_top()->kind, kItemText);
  EXPECT_EQ(rpn_top()->text.length, 0u);
  rpn_pop();
  cmd_rests(words);
  // The reserved variable was never set: nothing is handed back.
  VmWord reserved[2] = {item_word(v_.text("")), item_word(v_.logical(false))};
  cmd_rests_(reserved);
  std::string lines = read_file(log);
  size_t first = lines.find("unhandled call to savescr");
  size_t second = lines.find("unhandled call to savescr", first + 1);
  size_t rest = lines.find("unhandled call to restscr");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(second, std::string::npos);
  EXPECT_NE(rest, std::string::npos);
  // So far the log holds two saves and one restore. A second restore line would mean that the
  // unset reserved region had been handed back.
  EXPECT_EQ(lines.find("unhandled call to restscr", rest + 1), std::string::npos) << lines;
  // Once saved, the reserved region is handed back.
  cmd_saves(reserved);
  cmd_rests(reserved);
  // The log only grows, so the position found in the earlier reading still marks the first
  // restore, and the search just behind it can find only a later one.
  EXPECT_NE(read_file(log).find("unhandled call to restscr", rest + 1), std::string::npos);
}

}  // namespace
