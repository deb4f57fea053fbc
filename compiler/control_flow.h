// What the control-structure compilers share: the jump stacks that collect
// forward jumps until their target is known, the conditional jump of a
// statement's condition, and the handling of the words every structure
// treats alike.
#pragma once
#include <cstdint>

namespace compiler {

inline constexpr uint32_t kJumpStackSize = 200;

struct JumpStack {
  uint32_t entries[kJumpStackSize] = {};
  uint32_t count = 0;
};

// Forward jumps that leave a loop, and the branch ends of IF and DO CASE.
JumpStack& exit_stack();
JumpStack& if_stack();
JumpStack& case_stack();

// Pushes a jump's operand position; false after the fatal overflow message.
bool jump_push(JumpStack& stack, int32_t operand);
// Patches every jump above `mark` to the current code position.
void jump_patch_down(JumpStack& stack, uint32_t mark);
// Patches one forward jump (operand position, -1 for none) to here.
void jump_here(int32_t operand);
// A jump to a code position; false after the fatal "too big" message.
bool jump_to(uint32_t target);
// A forward jump with its operand position, or -1 after the fatal message.
int32_t jump_forward();

// The statement's logical condition and a forward jump taken when it is
// true (when 1) or false (when 0); its operand position, or -1.
int32_t cond_jump(int when);

// The statement that closes a loop: its line and the jump back to the
// loop's start.
void loop_back(uint32_t start);

// A loop's body up to the word that `closes` accepts (and compiles) or
// until the structure ends otherwise; true when the rest of the statement
// is to be skipped.
bool loop_body(uint32_t start, uint32_t missing, bool (*closes)(int word, uint32_t start));

// A statement end right after a word: 2011 and true.
bool incomplete_after();

// What a structure does with a word that ended its body round and that is
// none of its own: EXIT and LOOP for the enclosing loop, the end of the
// source or a header (which end the structure: true, *skip set to whether
// the rest of the statement is to be skipped), and 1002 for anything else.
bool common_word(int word, int in_loop, int32_t loop_start, uint32_t missing, bool* skip);

// The structures; each returns true when the rest of the statement is to be
// skipped.
bool compile_if(int in_loop, int32_t loop_start);
bool compile_docase(int in_loop, int32_t loop_start);
bool compile_dowhile();
bool compile_dountil();
bool compile_doloop();
bool compile_for();
bool compile_doproc();

}  // namespace compiler
