// Command templates: the parsed form of the command catalogue.
//
// Every command variant is one row of the catalogue (command_catalogue.cpp),
// written in a readable notation: the syntax the variant accepts and the
// value definitions that say which values are pushed, in which order, and
// which runtime routines are called. The rows are parsed once into records;
// the matcher, the required-items check and the emitter of the value
// definitions work on the records, never on command-specific code.
//
// Syntax notation (items separated by blanks):
//   WORD            a clause word (the record's clause list is built from
//                   them, in order of first appearance); WORD:label names it
//   ,  :=  /A       the comma, the operator ":=", the switch "/A" (/A:label)
//   kind:label=D    a value slot of a kind (below) with its default D; the
//                   same label twice is the same slot
//   [ ... ]         an optional group
//   ( a | b )       a group of alternatives
//   { items }*N     items, then up to N-1 more, each after a comma, nested
//                   as optional groups; "#" in a label becomes the item's
//                   number from 0. { items ; sep }*N separates by `sep`.
//   %scope          [(ALL | NEXT number:sn | RECORD number:sn | REST)]
// Kinds: value (any type), text (character), number (numeric), word
// (name-or-expression: a bare word is taken as text up to a blank, tab or
// ","), word+ (a "," belongs to the word), line (the rest of the line), area
// (a number 0 to 255 or a name-or-expression), var (variable reference),
// varname (plain variable), field (field or variable reference), array
// (array reference), block (code block), command (a command line at the
// start of the template: everything after the blanks that follow the
// command word, byte for byte up to the line end, is one text; a line that
// ends in ";" goes on with the next; "(" begins a character expression
// instead). The name forms of word, word+, line, command and area apply
// only while the trailing-underscore switch is on; otherwise they are
// character (area: any) expressions.
// Defaults: 0 1 N (the immediate words 0, 1, -1), S (the empty text), n
// (NIL), E (required: 2011 "incomplete command" when pushed while absent).
// Without "=D" a block takes N and every other kind S.
//
// Value-definition notation:
//   label           push the slot's value (a block as an inline code block)
//   "text" #n .T. .F. nil
//                   push a text, a 32-bit word, a logical, NIL
//   c ? x : y       push x when c holds, else y; c is WORD (any item of that
//                   clause word matched), a label (the slot given or the
//                   item matched), "a|b" (either), "!c" (not)
//   IF c ... [ELSE ...] END
//   EACH base ... END
//                   for every slot base0, base1, ... that was given, the
//                   steps with "#" in their labels replaced by its number
//   %scope(x)       the scope letter (ALL "A", NEXT "N", RECORD "E", REST
//                   "R", else x) and the scope number sn
//   CF              the next call gets a CallFlags word (every call of an
//                   immediate record gets one)
//   CALL NAME       call the routine with the arguments pushed since the
//                   last call
//   REPEAT          the command repeats for a comma-separated list
//   RET             the statement ends the procedure
//   EVENT3          every slot that holds a non-empty text constant goes to
//                   the driver as a kind-3 item (a called routine)
//   LOCALS STATICS  the reference slots' names become LOCAL / STATIC names;
//                   the matcher also enters those given so far at each
//                   comma, so the initialisers after it see them
//   NOPARAMS        1009 when the procedure header declared parameters
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/core/keyword_table.h"

namespace compiler {

// One row of the catalogue as written.
struct CommandRow {
  const char* command;  // the command word
  const char* syntax;
  const char* values;
  bool immediate;       // every call gets a CallFlags word; logicals go as words
};

// The catalogue's rows in command-word order, the variants of one command
// next to each other.
const CommandRow* cmd_catalogue(int* count);

enum class ItemType : uint8_t { kSlot, kClause, kComma, kSwitch, kAssign, kOptional, kChoice };

struct TplItem {
  ItemType type = ItemType::kComma;
  int operand = 0;  // slot number, clause index in the record, switch letter
  // kOptional: one sequence; kChoice: one per alternative. Item numbers.
  std::vector<std::vector<int>> seqs;
};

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

struct SlotDesc {
  uint8_t kind = kSlotAny;
  uint8_t forms = 0;
  char fallback = 'S';  // the default: 0 1 N S n E
  std::string label;
  bool command_line = false;  // the kind "command"
};

// A condition of the value definitions: true when any of the items was
// matched or any of the slots given (negated when asked).
struct TplCondition {
  std::vector<int> items;
  std::vector<int> slots;
  bool negate = false;
};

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

struct DefStep {
  DefOp op = DefOp::kPushNil;
  int32_t value = 0;
  int target = 0;
  std::string text;
};

struct TplRecord {
  uint8_t command = 0;
  bool immediate = false;
  std::string syntax;  // as written: variants that read alike are told apart by it
  std::vector<TplItem> items;
  std::vector<int> top;
  std::vector<SlotDesc> slots;
  std::vector<int> clauses;                // clause-word rows, by clause index
  std::vector<KeywordEntry> clause_table;  // the same as a keyword table
  std::vector<TplCondition> conditions;
  std::vector<DefStep> steps;
  // '@' or '#' when the steps hold LOCALS or STATICS, else 0.
  char declares = 0;
  // The template begins with a command line: its first token is read as
  // the rest of the line.
  bool command_line = false;
  // What the template can begin with: clause indexes, a value, a comma,
  // switch letters, ":=".
  std::vector<bool> first_clauses;
  bool first_value = false;
  bool first_comma = false;
  std::string first_switches;
  bool first_assign = false;
};

// Parses one row into a record; false with the reason on a notation fault.
bool tpl_parse(const CommandRow& row, TplRecord* record, std::string* error);

// The parsed catalogue, parsed on first use. A row that does not parse is a
// fault of the program itself: it is left out and named by tpl_faults().
const std::vector<TplRecord>& tpl_records();
const std::vector<std::string>& tpl_faults();

// The first record of a command word and the number of its variants; count
// 0 when the word has no record.
void tpl_variants(uint8_t command, int* first, int* count);

}  // namespace compiler
