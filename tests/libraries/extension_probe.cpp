// A test extension exporting "Oedll": functions that read their arguments through every ParamApi slot,
// leave every kind of result, store into by-reference arguments and misbehave on purpose.
//
// init, term and the unloading of the library are logged to extension_probe.calls.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "call_log.h"
#include "vm/param_api.h"
#include "vm/xlib_object.h"

namespace {

constexpr const char* kLog = "extension_probe.calls";

// The functions by id: the position of the name.
constexpr const char* kNames[] = {"XREAD", "XRETURN", "XSTORE", "XFAIL", "XNOTHING",
                                  "XTWO",  "XPOINTER", "XHELLO", "XCOUNT"};

class Probe final : public XlibObject {
 public:
  void init() noexcept override { call_log(kLog, "init"); }
  void term() noexcept override { call_log(kLog, "term"); }
  int lookup(const char* name) noexcept override {
    for (int id = 0; id < int(std::size(kNames)); ++id)
      if (std::strcmp(name, kNames[id]) == 0) return id;
    return -1;
  }
  void call(int id) noexcept override;
};

// Runs when the library is unloaded (or, were it pinned, at the end of the process).
struct UnloadMark {
  ~UnloadMark() { call_log(kLog, "unloaded"); }
} unloadMark;

}  // namespace

extern "C" {
ZEP_LIBRARY_ENTRY Probe Oedll;
}

namespace {

ParamApi& api() { return *Oedll.paramApi; }

std::string number_text(double d) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", d);
  return text;
}

// CALL of the pointer XRETURN(23) gives: a text saying how it was called.
intptr_t greeting(const intptr_t* words) {
  std::string text = "called with " + std::to_string(words[0] & 0xFF) + " arguments";
  api().returnText(text.c_str());
  return 0;
}

template <int N>
intptr_t numbered(const intptr_t*) {
  api().returnInt(N);
  return 0;
}

template <int... N>
constexpr auto numbered_routines(std::integer_sequence<int, N...>) {
  return std::array<ParamRoutine, sizeof...(N)>{&numbered<N>...};
}

// More routines than the runtime has room for.
constexpr auto kRoutines = numbered_routines(std::make_integer_sequence<int, 80>{});

// XREAD(slot, i, e, values...): the slot's reading of argument i, element e.
// Slot 100 is the length of the text slot 0 hands out, up to its NUL.
void read_slot() {
  ParamApi& p = api();
  int slot = p.integer(1, 0);
  int i = p.integer(2, 0);
  int e = p.integer(3, 0);
  switch (slot) {
    case 0: p.returnText(p.text(i, e)); return;
    case 1: p.returnInt(p.textLength(i, e)); return;
    case 2: p.returnInt(p.textLength2(i, e)); return;
    case 3: p.returnText(p.date(i, e)); return;
    case 4: {
      const uint8_t* b = p.datetime(i, e);
      int32_t day, seconds;
      std::memcpy(&day, b, 4);
      std::memcpy(&seconds, b + 4, 4);
      p.returnText((std::to_string(day) + "/" + std::to_string(seconds)).c_str());
      return;
    }
    case 5: {
      const uint8_t* b = p.binary(i, e);
      std::string hex;
      for (int k = 0; k < p.binaryLength(i, e); ++k) hex += std::to_string(b[k]) + " ";
      p.returnText(hex.c_str());
      return;
    }
    case 6: p.returnInt(p.binaryLength(i, e)); return;
    case 7: p.returnInt(p.elementInfo(i, e)); return;
    case 8: p.returnInt(p.typeBits(i)); return;
    case 9: p.returnInt(p.logical(i, e)); return;
    case 10: p.returnText(number_text(p.number(i, e)).c_str()); return;
    case 11: p.returnText(std::to_string(p.integer(i, e)).c_str()); return;
    case 12: p.returnText(std::to_string(p.longInteger(i, e)).c_str()); return;
    case 13: p.returnTextN(reinterpret_cast<const char*>(p.pointer(i, e)), 1); return;
    case 14: p.returnInt(p.count()); return;
    case 100: p.returnInt(int(std::strlen(p.text(i, e)))); return;
    default: p.returnFalse(); return;
  }
}

// XRETURN(slot): the result of that return slot.
void return_slot() {
  ParamApi& p = api();
  static const uint8_t kDatetime[8] = {0x10, 0x27, 0, 0, 0x3c, 0, 0, 0};  // day 10000, 60 seconds
  static const uint8_t kBinary[4] = {'A', 'B', 0, 'C'};
  switch (p.integer(1, 0)) {
    case 15: p.returnFalse(); return;
    case 16: p.returnText("text"); return;
    case 17: p.returnTextN("abcdef", 3); return;
    case 18: p.returnDate("20240229"); return;
    case 19: p.returnLogical(1); return;
    case 20: p.returnDouble(2.5); return;
    case 21: p.returnInt(-7); return;
    case 22: p.returnLong(100000); return;
    case 23: p.returnPointer(greeting); return;
    case 24: p.returnDatetime(kDatetime); return;
    case 25: p.returnBinary(kBinary, 4); return;
    default: return;
  }
}

// XSTORE(slot, @variable [, element]): slot 26, 27 or 28 into the variable
// (or its element).
void store_slot() {
  ParamApi& p = api();
  int slot = p.integer(1, 0);
  int e = p.count() >= 3 ? p.integer(3, 0) : 0;
  switch (slot) {
    case 26: p.storeInt(42, 2, e); break;
    case 27: p.storeDouble(1.25, 2, e); break;
    case 28: p.storeText("stored", 2, e); break;
    default: break;
  }
  p.returnLogical(1);
}

void Probe::call(int id) noexcept {
  ParamApi& p = api();
  switch (id) {
    case 0: read_slot(); return;
    case 1: return_slot(); return;
    case 2: store_slot(); return;
    case 3: p.error(p.text(1, 0));
    case 4: return;
    case 5:
      p.returnText("one");
      p.returnText("two");
      return;
    case 6: {
      int k = p.integer(1, 0);
      if (k >= 0 && k < int(kRoutines.size())) p.returnPointer(kRoutines[size_t(k)]);
      return;
    }
    case 7: p.returnText("hello"); return;
    case 8: p.returnInt(p.count()); return;
    default: return;
  }
}

}  // namespace
