// command_tables: the build's writer of the compiler's command tables.
//
// Reads every row of the command catalogue with the notation reader and
// writes the records as constant C++ tables (cmd_template.h), so zeporb
// parses nothing when it starts. A row that does not parse is named on
// standard error and in the tables' fault list, which a test checks.
//
// usage: command_tables OUTPUT.cpp
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "compiler/cmd_template_notation.h"
#include "compiler/command_words.h"

namespace {

using compiler::ParsedRecord;
using compiler::TplRun;

// The pools as they fill, and the source text of their rows.
class Writer {
 public:
  // Turns one parsed row into source text: its lists go into the shared pools, and the record
  // keeps only where each list starts and how long it is. The record is stored last, when all its
  // runs are known. A false return leaves rows already added to the pools, so the writer must not
  // be used for output afterwards.
  bool add(const ParsedRecord& p) {
    std::string r = "    {.command = " + num(p.command) + ", .immediate = " + flag(p.immediate) +
                    ", .declares = " + character(p.declares) + ", .command_line = " + flag(p.command_line) +
                    ",\n     .first_value = " + flag(p.first_value) + ", .first_comma = " + flag(p.first_comma) +
                    ", .first_assign = " + flag(p.first_assign) + ", .syntax_text = " + num(text(p.syntax)) +
                    ", .first_switches_text = " + num(text(p.first_switches)) + ",\n";
    TplRun items{};
    // run only computes a position, so exactly this many rows must be pushed before another run is
    // taken from the same pool. With 10 items stored and 3 to come, the run is {10, 3}.
    if (!run(items_, p.items.size(), &items)) return false;
    for (const compiler::ParsedItem& it : p.items) {
      TplRun seqs{};
      // An item's sequences are two levels deep: the item holds a run of kSequences, and each of
      // those rows is itself a run of kNumbers.
      if (!run(sequences_, it.seqs.size(), &seqs)) return false;
      for (const std::vector<int>& s : it.seqs) {
        TplRun numbers{};
        if (!numbers_run(s, &numbers)) return false;
        sequences_.push_back(run_text(numbers));
      }
      items_.push_back("{compiler::ItemType(" + num(int(it.type)) + "), " + num(it.operand) + ", " + run_text(seqs) +
                       "}");
    }
    TplRun top{}, clauses{}, first{};
    if (!numbers_run(p.top, &top) || !numbers_run(p.clauses, &clauses)) return false;
    // Copied to int because numbers_run pools lists of int.
    std::vector<int> first_flags(p.first_clauses.begin(), p.first_clauses.end());
    if (!numbers_run(first_flags, &first)) return false;
    TplRun slots{};
    if (!run(slots_, p.slots.size(), &slots)) return false;
    for (const compiler::ParsedSlot& s : p.slots)
      slots_.push_back(std::string("{").append(num(s.kind)) + ", " + num(s.forms) + ", " + character(s.fallback) + ", " +
                       flag(s.command_line) + ", " + num(text(s.label)) + "}");
    TplRun conditions{};
    if (!run(conditions_, p.conditions.size(), &conditions)) return false;
    for (const compiler::ParsedCondition& c : p.conditions) {
      TplRun on_items{}, on_slots{};
      // A condition's item and slot numbers share the kNumbers pool with the other lists; only the
      // two runs are stored in its row.
      if (!numbers_run(c.items, &on_items) || !numbers_run(c.slots, &on_slots)) return false;
      conditions_.push_back(std::string("{").append(run_text(on_items)) + ", " + run_text(on_slots) + ", " + flag(c.negate) + "}");
    }
    TplRun steps{};
    if (!run(steps_, p.steps.size(), &steps)) return false;
    for (const compiler::ParsedStep& s : p.steps)
      steps_.push_back("{compiler::DefOp(" + num(int(s.op)) + "), " + num(s.value) + ", " + num(s.target) + ", " +
                       num(text(s.text)) + "}");
    r += "     .item_run = " + run_text(items) + ", .top_run = " + run_text(top) + ", .slot_run = " +
         run_text(slots) + ", .clause_run = " + run_text(clauses) + ",\n     .condition_run = " +
         run_text(conditions) + ", .step_run = " + run_text(steps) + ", .first_clause_run = " + run_text(first) +
         "},\n";
    records_.push_back(r);
    return true;
  }

  // Assembles the complete generated source without changing the writer. The two vectors are
  // indexed by command word and give its first record and number of records, so a command's
  // variants are found without a search.
  std::string source(const std::vector<std::string>& faults, const std::vector<int>& first,
                     const std::vector<int>& count) const {
    std::string out =
        "// The compiler's command tables, written by the build from the command\n"
        "// catalogue (command_tables_main.cpp). Not to be edited: change the catalogue.\n"
        "#include \"compiler/cmd_template.h\"\n\n"
        "namespace {\n\n";
    out += "constexpr compiler::TplRecord kRecords[] = {\n";
    for (const std::string& r : records_) out += r;
    out += "};\n\n";
    out += pool("compiler::TplItem", "kItems", items_);
    out += pool("compiler::TplRun", "kSequences", sequences_);
    out += pool("int16_t", "kNumbers", numbers_);
    out += pool("compiler::SlotDesc", "kSlots", slots_);
    out += pool("compiler::TplCondition", "kConditions", conditions_);
    out += pool("compiler::DefStep", "kSteps", steps_);
    // Texts are written as adjacent literals that the compiler joins into one array. Each ends in
    // an explicit NUL, which is the extra byte counted by text(), so the offsets in the records
    // hold.
    out += "constexpr char kTexts[] =\n";
    for (const std::string& t : text_order_) out += "    \"" + escaped(t) + "\\000\"\n";
    // Keeps the initializer valid even when no text was stored.
    out += "    \"\";\n\n";
    std::vector<std::string> firsts, counts, fault_texts;
    for (int f : first) firsts.push_back(num(f));
    for (int c : count) counts.push_back(num(c));
    for (const std::string& f : faults) fault_texts.push_back(std::string("\"").append(escaped(f)) + "\"");
    out += pool("uint16_t", "kFirst", firsts);
    out += pool("uint8_t", "kCount", counts);
    // C++ has no arrays of length zero, so an empty list gets a null row. The count written below
    // still comes from faults and stays 0.
    if (fault_texts.empty()) fault_texts.push_back("nullptr");
    out += pool("const char*", "kFaults", fault_texts);
    // The initializer is positional: its order must follow the members of TplCatalogue, and the
    // pool names must be those used above.
    out += "}  // namespace\n\n"
           "constinit const compiler::TplCatalogue compiler::kTplCatalogue = {\n"
           "    kRecords, " + num(int(records_.size())) + ", kItems, kSequences, kNumbers, kSlots, kConditions,\n"
           "    kSteps, kTexts, kFirst, kCount, kFaults, " + num(int(faults.size())) + "};\n";
    return out;
  }

 private:
  // A run's start and count are cast to uint16_t, so this is the largest value either can hold.
  static constexpr size_t kMostRows = 0xFFFF;

  static std::string num(int64_t n) { return std::to_string(n); }
  static std::string flag(bool b) { return b ? "true" : "false"; }
  static std::string character(char c) { return c == 0 ? "0" : std::string("'").append(escaped(std::string(1, c))) + "'"; }
  static std::string run_text(TplRun r) { return std::string("{").append(num(r.at)) + ", " + num(r.count) + "}"; }

  // A C string literal's body: quotes, backslashes and bytes outside
  // printable ASCII as escapes (octal, always three digits).
  static std::string escaped(const std::string& s) {
    std::string out;
    // Read as unsigned, so a byte above 126 is compared and printed as a positive value of at most
    // three octal digits.
    for (unsigned char c : s) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += char(c);
      } else if (c < 32 || c > 126 || c == '?') {
        // Room for the backslash, three digits and the closing NUL. Three digits end the escape,
        // so a digit that follows in the text is not absorbed. A question mark becomes \077, which
        // rules out trigraphs.
        char buf[5];
        std::snprintf(buf, sizeof buf, "\\%03o", c);
        out += buf;
      } else {
        out += char(c);
      }
    }
    return out;
  }

  static std::string pool(const char* type, const char* name, const std::vector<std::string>& rows) {
    std::string out = std::string("constexpr ") + type + " " + name + "[] = {\n";
    // The row's index is written as a trailing comment, so a run in a record can be followed by
    // eye.
    for (size_t i = 0; i < rows.size(); ++i) out += "    " + rows[i] + ",  // " + num(int64_t(i)) + "\n";
    return out + "};\n\n";
  }

  // The next `n` rows of a pool, refused when the pool would pass what a
  // run can number.
  static bool run(const std::vector<std::string>& pool, size_t n, TplRun* out) {
    // The limit applies to the end of the run, so the start and the count both fit once it passes.
    // An empty list is accepted and gets the pool's current size as its start.
    if (pool.size() + n > kMostRows) {
      std::fprintf(stderr, "command_tables: a pool holds more than %zu rows\n", kMostRows);
      return false;
    }
    *out = {uint16_t(pool.size()), uint16_t(n)};
    return true;
  }

  // Unlike run, this also stores the rows. The pool is declared int16_t, and a value outside that
  // range would be a narrowing error when the generated file is compiled.
  bool numbers_run(const std::vector<int>& values, TplRun* out) {
    if (!run(numbers_, values.size(), out)) return false;
    for (int v : values) numbers_.push_back(num(v));
    return true;
  }

  // The offset of a text in the pool; equal texts share one row.
  uint32_t text(const std::string& t) {
    auto found = texts_.find(t);
    if (found != texts_.end()) return found->second;
    uint32_t at = text_size_;
    texts_.emplace(t, at);
    text_order_.push_back(t);
    // Counts the raw bytes and the NUL, not the longer escaped spelling: if "AB" is first at
    // offset 0, the next text starts at 3.
    text_size_ += uint32_t(t.size() + 1);
    return at;
  }

  // Each string is one row of generated source, and its position is the index that runs refer to.
  // Rows may therefore be appended but never removed or reordered.
  std::vector<std::string> records_, items_, sequences_, numbers_, slots_, conditions_, steps_;
  std::map<std::string, uint32_t> texts_;
  // The map sorts by text, so this list keeps the order in which offsets were given out; the texts
  // must be written in that order.
  std::vector<std::string> text_order_;
  uint32_t text_size_ = 0;
};

}  // namespace

// Returns 2 for wrong usage and 1 when a pool overflows or the output cannot be written. Faulty
// catalogue rows are left out and listed, but the run still returns 0 and writes the tables.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: command_tables OUTPUT.cpp\n");
    return 2;
  }
  int rows = 0;
  const compiler::CommandRow* table = compiler::cmd_catalogue(&rows);
  Writer writer;
  std::vector<std::string> faults;
  std::vector<int> first(compiler::kCommandWords, 0), count(compiler::kCommandWords, 0);
  // Counts accepted records only and so equals the index the next one will get. A row that fails
  // to parse takes no number and does not separate its neighbours.
  int records = 0;
  for (int i = 0; i < rows; ++i) {
    ParsedRecord record;
    std::string error;
    std::string name = std::string(table[i].command) + " " + table[i].syntax;
    if (!compiler::tpl_parse(table[i], &record, &error)) {
      faults.push_back(name + ": " + error);
      continue;
    }
    int c = record.command;
    if (count[c] == 0) {
      // A command's records are found by start and count alone, so they must be consecutive. With
      // first 12 and count 3 the next variant has to be record 15; otherwise it is dropped and
      // reported.
      first[c] = records;
    } else if (first[c] + count[c] != records) {
      faults.push_back(std::string(table[i].command) + ": variants not next to each other");
      continue;
    }
    // Leaves before the output file is opened, so an earlier output is not overwritten.
    if (!writer.add(record)) return 1;
    ++count[c];
    ++records;
  }
  for (const std::string& f : faults) std::fprintf(stderr, "command catalogue: %s\n", f.c_str());
  std::string source = writer.source(faults, first, count);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << source;
  // Closing flushes the buffer, so the test that follows also catches a write that fails only at
  // the end, as well as a failed open.
  out.close();
  if (!out) {
    std::fprintf(stderr, "command_tables: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
