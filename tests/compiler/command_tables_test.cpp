// The command tables the build wrote: every record holds what the notation
// reader makes of its catalogue row, and the lookups by command word and
// clause word find the rows the catalogue gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/cmd_template.h"
#include "compiler/cmd_template_notation.h"
#include "compiler/command_words.h"

namespace compiler {
namespace {

// std::span has no equality operator, so the 16-bit indexes are copied into a vector of int, which
// gtest can compare with the parsed record's vectors and print on a mismatch.
std::vector<int> numbers(std::span<const int16_t> s) { return {s.begin(), s.end()}; }

// Compares field by field a built record r with p, the parse of the same row. A failed ASSERT in
// here returns from this function only, so the calling test goes on with the next row; `where`
// tells which row a failure belongs to.
void expect_same(const ParsedRecord& p, const TplRecord& r, const std::string& where) {
  EXPECT_EQ(r.command, p.command) << where;
  EXPECT_EQ(r.immediate, p.immediate) << where;
  EXPECT_EQ(r.syntax(), p.syntax) << where;
  EXPECT_EQ(r.declares, p.declares) << where;
  EXPECT_EQ(r.command_line, p.command_line) << where;
  EXPECT_EQ(r.first_value, p.first_value) << where;
  EXPECT_EQ(r.first_comma, p.first_comma) << where;
  EXPECT_EQ(r.first_assign, p.first_assign) << where;
  EXPECT_EQ(r.first_switches(), p.first_switches) << where;
  EXPECT_EQ(numbers(r.top()), p.top) << where;
  EXPECT_EQ(numbers(r.clauses()), p.clauses) << where;
  // The sizes are asserted because the loop indexes both sides by p's count; a shorter r would
  // otherwise be read past its end.
  ASSERT_EQ(r.clauses().size(), p.first_clauses.size()) << where;
  for (size_t i = 0; i < p.first_clauses.size(); ++i) EXPECT_EQ(r.first_clause(int(i)), p.first_clauses[i]) << where;

  // Top lists and item sequences refer to items by index, so the items must agree in order as well
  // as in content.
  ASSERT_EQ(r.items().size(), p.items.size()) << where;
  for (size_t i = 0; i < p.items.size(); ++i) {
    const TplItem& it = r.items()[i];
    EXPECT_EQ(it.type, p.items[i].type) << where << " item " << i;
    EXPECT_EQ(it.operand, p.items[i].operand) << where << " item " << i;
    ASSERT_EQ(it.seq_count(), p.items[i].seqs.size()) << where << " item " << i;
    for (size_t k = 0; k < it.seq_count(); ++k) EXPECT_EQ(numbers(it.seq(k)), p.items[i].seqs[k]) << where;
  }
  ASSERT_EQ(r.slots().size(), p.slots.size()) << where;
  for (size_t i = 0; i < p.slots.size(); ++i) {
    const SlotDesc& d = r.slots()[i];
    EXPECT_EQ(d.kind, p.slots[i].kind) << where << " slot " << i;
    EXPECT_EQ(d.forms, p.slots[i].forms) << where << " slot " << i;
    EXPECT_EQ(d.fallback, p.slots[i].fallback) << where << " slot " << i;
    EXPECT_EQ(d.command_line, p.slots[i].command_line) << where << " slot " << i;
    EXPECT_EQ(d.label(), p.slots[i].label) << where << " slot " << i;
  }
  ASSERT_EQ(r.conditions().size(), p.conditions.size()) << where;
  for (size_t i = 0; i < p.conditions.size(); ++i) {
    EXPECT_EQ(numbers(r.conditions()[i].items()), p.conditions[i].items) << where;
    EXPECT_EQ(numbers(r.conditions()[i].slots()), p.conditions[i].slots) << where;
    EXPECT_EQ(r.conditions()[i].negate, p.conditions[i].negate) << where;
  }
  ASSERT_EQ(r.steps().size(), p.steps.size()) << where;
  for (size_t i = 0; i < p.steps.size(); ++i) {
    const DefStep& s = r.steps()[i];
    EXPECT_EQ(s.op, p.steps[i].op) << where << " step " << i;
    EXPECT_EQ(s.value, p.steps[i].value) << where << " step " << i;
    EXPECT_EQ(s.target, p.steps[i].target) << where << " step " << i;
    EXPECT_EQ(std::string(s.text()), p.steps[i].text) << where << " step " << i;
  }
}

TEST(CommandTables, EveryRecordIsWhatTheReaderMakesOfItsRow) {
  // The message after << is evaluated only when the assertion fails, so tpl_faults()[0] is not
  // touched while the list is empty.
  ASSERT_TRUE(tpl_faults().empty()) << tpl_faults()[0];
  int rows = 0;
  const CommandRow* table = cmd_catalogue(&rows);
  // Record i is compared with row i below, so both tables need the same length and the same order.
  ASSERT_EQ(int(tpl_records().size()), rows);
  for (int i = 0; i < rows; ++i) {
    ParsedRecord p;
    std::string error;
    ASSERT_TRUE(tpl_parse(table[i], &p, &error)) << error;
    expect_same(p, tpl_records()[size_t(i)], std::string(table[i].command) + " " + table[i].syntax);
  }
}

TEST(CommandTables, CommandWordsFindTheirVariantsAndClauseWordsTheirIndex) {
  int rows = 0;
  const CommandRow* table = cmd_catalogue(&rows);
  for (int c = 0; c < kCommandWords; ++c) {
    // With -1 as the start value, a lookup that left count unset would fail the comparison, since
    // expected is never below 0.
    int first = -1, count = -1;
    tpl_variants(uint8_t(c), &first, &count);
    int expected = 0;
    // Counts the rows by comparing the words themselves, independently of the lookup; each match
    // adds 1.
    for (int i = 0; i < rows; ++i) expected += std::string(table[i].command) == kCommandWordTable[c].word;
    EXPECT_EQ(count, expected) << kCommandWordTable[c].word;
    // The variants of a word form one unbroken run, from first to first + count - 1. A word
    // without rows has count 0 and skips this loop.
    for (int i = first; i < first + count; ++i) EXPECT_EQ(tpl_records()[size_t(i)].command, c);
  }
  int first = 0, count = 0;
  // kCommandWords is one past the last word index, and such an index must give an empty run.
  tpl_variants(uint8_t(kCommandWords), &first, &count);
  EXPECT_EQ(count, 0);

  // USE with a file: clause words in full and abbreviated to four letters;
  // a name of fewer letters only in full; other words are none of its clauses.
  tpl_variants(cmd_word("USE"), &first, &count);
  // Asserted because the record at first + 1 is read next.
  ASSERT_EQ(count, 2);
  const TplRecord& use = tpl_records()[size_t(first + 1)];
  // Gives the position in this record's own clause list, which is what clause_of returns, not the
  // index in kClauseWordTable that the list holds.
  auto index_of = [&](const char* word) {
    for (size_t i = 0; i < use.clauses().size(); ++i)
      if (std::string(kClauseWordTable[use.clauses()[i]].word) == word) return int(i);
    return -1;
  };
  // Makes sure the word is in the list, so that the comparisons below are not made against -1.
  ASSERT_GE(index_of("EXCLUSIVE"), 0);
  ASSERT_GE(index_of("IN"), 0);
  EXPECT_EQ(use.clause_of("EXCLUSIVE"), index_of("EXCLUSIVE"));
  EXPECT_EQ(use.clause_of("EXCL"), index_of("EXCLUSIVE"));
  EXPECT_EQ(use.clause_of("IN"), index_of("IN"));
  // Three letters are one short of the shortest abbreviation, and the next word runs past the end
  // of EXCLUSIVE.
  EXPECT_EQ(use.clause_of("EXC"), kNoKeyword);
  EXPECT_EQ(use.clause_of("EXCLUSIVELY"), kNoKeyword);
  EXPECT_EQ(use.clause_of("FIELDS"), kNoKeyword);
  // An empty text is a prefix of every word, yet it must match none.
  EXPECT_EQ(use.clause_of(""), kNoKeyword);
}

}  // namespace
}  // namespace compiler
