// The one deferred run-time error.
#include "data/areas/deferred_error.h"

#include <string>

#include "base/lasting.h"
#include "vm/run_error.h"

namespace {

// An error travels from where it is found to where it can be raised through a pending record, in
// which code 0 means empty. While a hold is on, a raise moves the error to a second record. The
// release moves it back and raises it.
struct Deferred {
  int code = 0;
  std::string text;
  const uint8_t* item = nullptr;
  bool byItem = false;
};

Lasting<Deferred> deferred;
Lasting<Deferred> held;
bool holding = false;

}  // namespace

bool error_defer(int code, std::string_view operand) {
  deferred->code = code;
  deferred->text.assign(operand);
  deferred->byItem = false;
  return false;
}

bool error_defer_item(int code, const uint8_t* operand) {
  deferred->code = code;
  deferred->item = operand;
  deferred->byItem = true;
  return false;
}

void error_raise_deferred() {
  if (deferred->code == 0) return;
  if (holding) {
    if (held->code == 0) *held = *deferred;
    deferred->code = 0;
    return;
  }
  int code = deferred->code;
  // Cleared first because the raise does not return; the error would otherwise stay pending and be
  // raised again.
  deferred->code = 0;
  if (deferred->byItem) rt_error(code, deferred->item);
  rt_error_text(code, deferred->text.c_str());
}

void error_hold() { holding = true; }

void error_release() {
  holding = false;
  if (held->code == 0) return;
  *deferred = *held;
  held->code = 0;
  if (rt_state() != 0) {
    deferred->code = 0;
    return;
  }
  error_raise_deferred();
}
