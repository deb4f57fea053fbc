// The run-time error routine: the offer to USERERROR, the shutdown, the error block and the end.
#include "vm/run_error.h"

#include <cstring>
#include <string>

#include "base/arena.h"
#include "base/fault.h"
#include "base/os_env.h"
#include "vm/command_files.h"
#include "vm/error_block.h"
#include "vm/error_texts.h"
#include "vm/host_context.h"
#include "vm/line_info.h"
#include "vm/operand_access.h"
#include "vm/operand_text.h"
#include "vm/run_state.h"
#include "vm/value_stack.h"

namespace {

// The operand text offered to USERERROR is cut to this many characters.
constexpr uint32_t kOfferedOperandCut = 150;

RtErrorHooks hooks = {};

[[noreturn]] void default_end() {
  if (host_table() != nullptr) host_flush();
  os::exit_process(0);
}

[[noreturn]] void end_session() {
  if (hooks.session_end != nullptr) hooks.session_end();
  default_end();
}

// The end of the run after an error; the exit status is 0.
[[noreturn]] void rt_errexit() {
  if (hooks.quit != nullptr) hooks.quit();
  default_end();
}

void shut_down() {
  if (vm_running() && hooks.shutdown != nullptr) hooks.shutdown();
}

uint8_t* put_text_item(uint8_t* p, const char* text, uint32_t cut) {
  uint32_t n = uint32_t(std::strlen(text));
  if (n > cut) n = cut;
  *p++ = kTagText;
  std::memcpy(p, text, n);
  p[n] = 0;
  return p + n + 1;
}

// Offers the error to the program's USERERROR routine: 1 when it answered
// .F., so the run ends without an error block.
int err_hook(int code, const char* operandText, const char* errorText) {
  const LineInfo saved = linfo_current();
  const char* proc = vm_procname() ? vm_procname() : "";
  size_t size = 2 + std::strlen(errorText) + 2 + kOfferedOperandCut + 2 + std::strlen(saved.source) +
                2 + 3 + std::strlen(proc) + 2;
  uint8_t* items = static_cast<uint8_t*>(arena_alloc(uint32_t(size)));
  if (items == nullptr) return 0;
  VmWord words[8] = {6};
  uint8_t* p = items;
  words[1] = item_word(p);
  *p++ = kTagByte;
  *p++ = uint8_t(code);
  words[2] = item_word(p);
  p = put_text_item(p, errorText, UINT32_MAX);
  words[3] = item_word(p);
  p = put_text_item(p, operandText, kOfferedOperandCut);
  words[4] = item_word(p);
  p = put_text_item(p, saved.source, UINT32_MAX);
  words[5] = item_word(p);
  *p++ = kTagWord;
  *p++ = uint8_t(saved.line);
  *p++ = uint8_t(saved.line >> 8);
  words[6] = item_word(p);
  put_text_item(p, proc, UINT32_MAX);

  int height = rpn_height();
  hooks.usererror(words);
  linfo_restore(saved);
  int answer = 0;
  if (rpn_height() > height) {
    StackItem* result = rpn_top();
    answer = result->kind == kItemLogical && result->logical == 0 ? 1 : 0;
    rpn_pop();
  }
  arena_release(items);
  return answer;
}

[[noreturn]] void fault_to_error(int code, const char* operand) {
  if (operand == nullptr || operand[0] == 0) rt_error(code);
  rt_error_text(code, operand);
}

}  // namespace

void rt_set_hooks(const RtErrorHooks& h) { hooks = h; }
const RtErrorHooks& rt_hooks() { return hooks; }

void rt_install() {
  rtErrorState = 0;
  set_fault_hook(fault_to_error);
}

int rtErrorState = 0;

namespace {

// The steps of an error whose operand is already text.
[[noreturn]] void raise_error(int code, const char* operandText) {
  // However the program's own error routine answers, the run has failed.
  host_failed();
  // The command the error leaves never reaches its own close.
  command_files_close();
  code &= 0xFF;
  // A type query of an extension suspends the NULL check while it loads; an
  // error it met must not leave the check off for the rest of the run.
  prm_setnullcheck(true);
  const char* errorText = rt_errtext(code);
  if (rtErrorState == 0 && rt_offered(code)) {
    rtErrorState = 1;
    if (vm_running() && hooks.usererror != nullptr && err_hook(code, operandText, errorText) == 1) {
      shut_down();
      rt_errexit();
    }
  }
  if (rtErrorState < 2) {
    rtErrorState = 2;
    shut_down();
  }
  if (rtErrorState < 3) {
    rtErrorState = 3;
    err_writeblock(code, errorText, operandText);
    rt_errexit();
  }
  end_session();
}

}  // namespace

void rt_error(int code, const uint8_t* operand) {
  if (item_word(operand) == kAbsent) operand = nullptr;
  char operandText[kOperandTextSize];
  rt_optext(operand, operandText);
  raise_error(code, operandText);
}

// The operand is held on the stack: the error ends the run without coming
// back, so nothing it held on the heap would be given back.
void rt_error_longtext(int code, const char* text, uint32_t cut) {
  char operand[kLongOperandCut + 1];
  if (cut > kLongOperandCut) cut = kLongOperandCut;
  size_t length = text != nullptr ? std::strlen(text) : 0;
  if (length > cut) length = cut;
  if (length > 0) std::memcpy(operand, text, length);
  operand[length] = 0;
  raise_error(code, operand);
}

void rt_error_text(int code, const char* text) {
  uint8_t item[kOperandTextCut + 2];
  put_text_item(item, text ? text : "", kOperandTextCut);
  rt_error(code, item);
}

void rt_fatal(int code, const char* name) {
  host_failed();
  err_writefatal(rt_errtext(code & 0xFF), name ? name : "");
  end_session();
}

void rt_interrupted_now(const char* operand) {
  host_failed();
  if (rtErrorState < 3) {
    rtErrorState = 3;
    err_writeblock(kErrInterrupted, rt_errtext(kErrInterrupted), operand);
  }
  end_session();
}
