// Command templates: the records of the command catalogue, as the compiler uses them.
//
// Every command variant of the catalogue (command_catalogue.cpp, in the
// notation of cmd_template_notation.h) is one record; the matcher, the
// required-items check and the emitter of the value definitions work on the
// records, never on command-specific code. The build parses the catalogue
// and writes the records as constant tables (command_tables.cpp in the build
// tree), so a compile starts without reading any of it.
//
// The tables hold numbers only: a record's lists are runs of rows in shared
// pools, and its texts are offsets into one text pool, so the tables need no
// relocation when the program starts.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace compiler {

enum class ItemType : uint8_t { kSlot, kClause, kComma, kSwitch, kAssign, kOptional, kChoice };

enum SlotKind : uint8_t {
  kSlotAny = 1,
  kSlotAnyImmediate = 2,
  kSlotText = 3,
  kSlotNumber = 4,
  kSlotVarName = 5,
  kSlotField = 6,
  kSlotArray = 10,
  kSlotVar = 11,
  kSlotBlock = 14,
};

// Name forms of a slot, used while the trailing-underscore switch is on.
inline constexpr uint8_t kFormArea = 0x80;
inline constexpr uint8_t kFormWord = 0x40;
inline constexpr uint8_t kFormWordComma = 0x20;
inline constexpr uint8_t kFormLine = 0x10;

enum class DefOp : uint8_t {
  kPushSlot,    // value: slot
  kPushWord,    // value: the word
  kPushText,    // text
  kPushLogical, // value: 0 or 1
  kPushNil,
  kJumpUnless,  // value: condition; target
  kJump,        // target
  kCallFlags,
  kCall,        // text: routine name
  kRepeat,
  kReturn,
  kEventNames,
  kLocals,
  kStatics,
  kNoParams,
};

// `count` rows of a pool from row `at`.
struct TplRun {
  uint16_t at = 0;
  uint16_t count = 0;
};

// Item numbers of a record's sequence, slot numbers, clause-word rows and
// the flags of the clauses a template can begin with all live in one pool
// of numbers.
std::span<const int16_t> tpl_numbers(TplRun run);
const char* tpl_text(uint32_t offset);

struct TplItem {
  ItemType type = ItemType::kComma;
  int16_t operand = 0;  // slot number, clause index in the record, switch letter
  // kOptional: one sequence; kChoice: one per alternative. Runs of the
  // sequence pool, each a run of item numbers.
  TplRun sequences;

  std::span<const int16_t> seq(size_t k) const;
  size_t seq_count() const { return sequences.count; }
};

struct SlotDesc {
  uint8_t kind = kSlotAny;
  uint8_t forms = 0;
  char fallback = 'S';        // the default: 0 1 N S n E
  bool command_line = false;  // the kind "command"
  uint32_t label_text = 0;

  std::string_view label() const { return tpl_text(label_text); }
};

// A condition of the value definitions: true when any of the items was
// matched or any of the slots given (negated when asked).
struct TplCondition {
  TplRun item_run;
  TplRun slot_run;
  bool negate = false;

  std::span<const int16_t> items() const { return tpl_numbers(item_run); }
  std::span<const int16_t> slots() const { return tpl_numbers(slot_run); }
};

struct DefStep {
  DefOp op = DefOp::kPushNil;
  int32_t value = 0;
  int32_t target = 0;
  uint32_t text_at = 0;

  const char* text() const { return tpl_text(text_at); }
};

struct TplRecord {
  uint8_t command = 0;
  bool immediate = false;
  // '@' or '#' when the steps hold LOCALS or STATICS, else 0.
  char declares = 0;
  // The template begins with a command line: its first token is read as
  // the rest of the line.
  bool command_line = false;
  // What the template can begin with: clause indexes (first_clause_run,
  // one flag per clause), a value, a comma, switch letters, ":=".
  bool first_value = false;
  bool first_comma = false;
  bool first_assign = false;
  uint32_t syntax_text = 0;  // as written: variants that read alike are told apart by it
  uint32_t first_switches_text = 0;
  TplRun item_run;
  TplRun top_run;
  TplRun slot_run;
  TplRun clause_run;  // clause-word rows, by clause index
  TplRun condition_run;
  TplRun step_run;
  TplRun first_clause_run;

  std::span<const TplItem> items() const;
  std::span<const int16_t> top() const { return tpl_numbers(top_run); }
  std::span<const SlotDesc> slots() const;
  std::span<const int16_t> clauses() const { return tpl_numbers(clause_run); }
  std::span<const TplCondition> conditions() const;
  std::span<const DefStep> steps() const;
  bool first_clause(int index) const { return tpl_numbers(first_clause_run)[size_t(index)] != 0; }
  std::string_view syntax() const { return tpl_text(syntax_text); }
  std::string_view first_switches() const { return tpl_text(first_switches_text); }
  // The index in the record's clause list of the clause word that an
  // upper-case name matches (the abbreviation rule of `kw_match`), or
  // kNoKeyword.
  uint8_t clause_of(const char* name) const;
};

// The catalogue's records and pools, as the build wrote them.
struct TplCatalogue {
  const TplRecord* records;
  uint16_t record_count;
  const TplItem* items;
  const TplRun* sequences;
  const int16_t* numbers;
  const SlotDesc* slots;
  const TplCondition* conditions;
  const DefStep* steps;
  const char* texts;
  // Per command word: its first record and the number of its variants.
  const uint16_t* first;
  const uint8_t* count;
  // The rows that did not parse, "COMMAND syntax: reason" each.
  const char* const* faults;
  uint16_t fault_count;
};

extern const TplCatalogue kTplCatalogue;

inline std::span<const int16_t> tpl_numbers(TplRun run) { return {kTplCatalogue.numbers + run.at, run.count}; }
inline const char* tpl_text(uint32_t offset) { return kTplCatalogue.texts + offset; }
inline std::span<const int16_t> TplItem::seq(size_t k) const {
  return tpl_numbers(kTplCatalogue.sequences[sequences.at + k]);
}
inline std::span<const TplItem> TplRecord::items() const { return {kTplCatalogue.items + item_run.at, item_run.count}; }
inline std::span<const SlotDesc> TplRecord::slots() const { return {kTplCatalogue.slots + slot_run.at, slot_run.count}; }
inline std::span<const TplCondition> TplRecord::conditions() const {
  return {kTplCatalogue.conditions + condition_run.at, condition_run.count};
}
inline std::span<const DefStep> TplRecord::steps() const { return {kTplCatalogue.steps + step_run.at, step_run.count}; }

// The catalogue's records in command-word order.
std::span<const TplRecord> tpl_records();
// A row that does not parse is a fault of the program itself: the build
// leaves it out and names it here.
std::span<const char* const> tpl_faults();

// The first record of a command word and the number of its variants; count
// 0 when the word has no record.
void tpl_variants(uint8_t command, int* first, int* count);

}  // namespace compiler
