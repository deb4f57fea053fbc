// The command statement being compiled: the chosen record, the marks of its
// template items and the values compiled into its slots.
//
// The matcher, the value compilers and the emitter of the value definitions
// share it; it lives for one statement and is reset between the runs of a
// repeating command.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compiler/cmd_template.h"
#include "compiler/cmd_compile.h"

namespace compiler {

struct SlotValue {
  enum Kind : uint8_t { kAbsent, kCode, kConstant, kBlock };
  Kind kind = kAbsent;
  uint32_t offset = 0;     // in the value pool: a code object, or a constant (tag first)
  uint32_t size = 0;
  bool immediate = false;  // the code hands its value over as an immediate word
  uint32_t pending = 0;    // temporary items the code leaves for the statement to drop
  std::string name;        // a reference given as a plain name
};

// Bytes of the value pool, and what a value compiler needs at least.
inline constexpr uint32_t kValuePoolSize = 40960;
inline constexpr uint32_t kValuePoolMinimum = 400;

struct CmdStatement {
  const CommandServices* services = nullptr;
  const TplRecord* record = nullptr;
  std::vector<uint8_t> marks;  // per item: 1 matched, or the alternative's number
  std::vector<SlotValue> slots;
  // Every value is written before it is read, so the pool is not cleared:
  // a compile touches only the part its values take.
  std::unique_ptr<uint8_t[]> pool = std::make_unique_for_overwrite<uint8_t[]>(kValuePoolSize);
  uint32_t pool_used = 0;
  bool ends_procedure = false;
  // A "/" and its letter already read: the current token is the letter.
  bool switch_pending = false;
  char switch_letter = 0;

  void select(const TplRecord* r);  // the record becomes current, marks and slots cleared
  void clear();                     // marks, slots and the pool cleared
};

// The record whose clause words the lexer classifies (null: none).
void cmd_set_clause_record(const TplRecord* record);

// True at the token that ends the statement.
bool cmd_at_end();

// Compiles the value of a slot at the current token (cmd_slots.cpp); false
// when it failed, reported.
bool slot_compile(CmdStatement& st, int slot);
// True while the name forms of the slots apply (the trailing-underscore
// switch is on).
bool slot_forms_on();
// Reads the next token as a command line begins: raw text to the line end,
// unless it is "(", ";" or the line end. True when the statement has ended.
bool slot_next_raw();

// The names of the reference slots given so far become LOCAL ('@') or
// STATIC ('#') names of the procedure; false when the table is full (1005
// reported). Declaring a name again changes nothing.
bool slot_declare_names(CmdStatement& st, char kind);

// Matching (cmd_template_match.cpp).
enum class MatchResult { kMatched, kComma, kFailed };
// Chooses among the `count` records from `first` by the token after the
// command word and reads the first token to match; -1 when it failed, reported.
int tpl_variant(CmdStatement& st, int first, int count);
MatchResult tpl_match(CmdStatement& st);
// False (and 2011 reported) when a required item was left out.
bool tpl_required(CmdStatement& st);

// Runs the value definitions (cmd_template_emit.cpp); false when it failed,
// reported. *repeat is set when the command may repeat after a ",".
bool tpl_emit(CmdStatement& st, bool* repeat);

}  // namespace compiler
