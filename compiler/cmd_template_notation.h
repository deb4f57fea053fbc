// The catalogue's notation and its reader: catalogue rows into records.
//
// Every command variant is one row of the catalogue (command_catalogue.cpp),
// written in a readable notation: the syntax the variant accepts and the
// value definitions that say which values are pushed, in which order, and
// which runtime routines are called. The build reads every row and writes
// the records as the compiler's tables (command_tables_main.cpp); the
// compiler itself never reads the notation.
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

#include "compiler/cmd_template.h"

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

// A record as the reader builds it; it owns its parts. The fields mean what
// the record's fields in cmd_template.h mean.
struct ParsedItem {
  ItemType type = ItemType::kComma;
  int operand = 0;
  std::vector<std::vector<int>> seqs;
};

struct ParsedSlot {
  uint8_t kind = kSlotAny;
  uint8_t forms = 0;
  char fallback = 'S';
  std::string label;
  bool command_line = false;
};

struct ParsedCondition {
  std::vector<int> items;
  std::vector<int> slots;
  bool negate = false;
};

struct ParsedStep {
  DefOp op = DefOp::kPushNil;
  int32_t value = 0;
  int target = 0;
  std::string text;
};

struct ParsedRecord {
  uint8_t command = 0;
  bool immediate = false;
  std::string syntax;
  std::vector<ParsedItem> items;
  std::vector<int> top;
  std::vector<ParsedSlot> slots;
  std::vector<int> clauses;
  std::vector<ParsedCondition> conditions;
  std::vector<ParsedStep> steps;
  char declares = 0;
  bool command_line = false;
  std::vector<bool> first_clauses;
  bool first_value = false;
  bool first_comma = false;
  std::string first_switches;
  bool first_assign = false;
};

// Parses one row into a record; false with the reason on a notation fault.
bool tpl_parse(const CommandRow& row, ParsedRecord* record, std::string* error);

}  // namespace compiler
