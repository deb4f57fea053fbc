// The runtime's ParamApi: the argument access core, the type bits, the results and the stores.
#include "vm/extension_params.h"

#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include "vm/array_values.h"
#include "vm/assignment.h"
#include "vm/extension_calls.h"
#include "vm/operand_access.h"
#include "vm/param_api.h"
#include "vm/reference_access.h"
#include "vm/routine_table.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"
#include "vm/stored_value.h"
#include "vm/value.h"
#include "vm/value_register.h"

// Gives extension libraries typed access to the arguments of the call in progress and turns their
// answers into value stack items or stores. A read finds the argument's item, loads it into the
// shared value register, steps into an array element if one is asked for, and checks the type. The
// next load overwrites the register, so bytes handed out by pointer are first copied into the call
// context. The return methods push results that xlib_call counts afterwards, and the stores write
// through a reference argument. The assertion lets returnPointer hand a library's routine to
// rtn_register unconverted.
static_assert(std::is_same_v<ParamRoutine, VmRoutine>, "a routine pointer a library hands out is a routine handler");

namespace {

constexpr int kErrLibrary = 221;

ValueRegister& reg() { return value_reg(); }

// Argument i of the call in progress as a ValueItem (null for an omitted one).
const uint8_t* argument(int i) {
  XlibCall* call = xlib_current();
  if (call == nullptr || i < 1 || uint32_t(i) > call->count) rt_error(kErrParamType);
  VmWord word = call->args[i - 1];
  if (!callflags_immediate(call->flags, uint32_t(i - 1))) return word_item(word);
  // An immediate word is the number itself, not an item's address, so it is wrapped as a double
  // item: a word whose low 32 bits are 0xFFFFFFFF becomes -1.0. The list node stays put while
  // later arguments are added, so the returned pointer holds until the call ends.
  std::array<uint8_t, 9>& item = call->immediates.emplace_back();
  vi_putdouble(item.data(), double(int32_t(word)));
  return item.data();
}

// Element e (from 1) of the array just loaded into the register.
void load_element(const uint8_t* item, int e) {
  StoredValue* cell = reg().currentCell;
  ArrayDesc* a = cell != nullptr && cell->type == kTypeArray ? cell->array : nullptr;
  // A negative e becomes a huge unsigned number and is refused here. Zero would pass and turn into
  // index 4294967295, so callers must rule it out first.
  if (a == nullptr || uint32_t(e) > a->count) rt_error(kErrParamType, item);
  value_load(arr_at(a, uint32_t(e - 1)));
}

// Argument i, or element e of an array argument, in the register; the argument.
const uint8_t* load(int i, int e) {
  const uint8_t* item = argument(i);
  prm_load(item);
  // For a value that is no array, e is ignored. An array with e of 0 or less stays loaded as the
  // array itself, and the caller's mask decides whether that is accepted.
  if (reg().type == kTypeArray && e > 0) load_element(item, e);
  return item;
}

// The same, of one of the types of the mask.
const uint8_t* read(int i, int e, uint32_t mask) {
  const uint8_t* item = load(i, e);
  if ((prm_typebit(reg().type) & mask) == 0) rt_error(kErrParamType, item);
  return item;
}

// A copy that lives as long as the call, NUL-terminated.
const char* keep(const char* bytes, size_t n) {
  // Needs a call in progress; the read methods ensure it, because argument() raises an error
  // without one. List nodes do not move, so pointers given out earlier survive further copies.
  // Embedded zero bytes are copied too.
  std::list<std::string>& copies = xlib_current()->copies;
  copies.emplace_back(bytes, n);
  return copies.back().c_str();
}

const uint8_t* keep_bytes(const char* bytes, size_t n) { return reinterpret_cast<const uint8_t*>(keep(bytes, n)); }

int loaded_bits() {
  switch (reg().type) {
    case kTagText: return kParamText;
    case kTagByte:
    case kTagWord:
    case kTagDouble: return kParamNumber;
    case kTagLogical: return kParamLogical;
    case kTagDate: return kParamDate;
    case kTagDateTime: return kParamDateTime;
    case kTagBinary: return kParamBinary;
    case kTagPointer: return kParamPointer;
    case kTagNull: return kParamNull;
    case kTypeArray: return kParamArray;
    default: return 0;
  }
}

// Loads with the NULL check suspended, so that a NULL value shows as such.
void load_any(const uint8_t* item) {
  // The earlier setting is saved and put back rather than switched on, as it may already have been
  // off.
  bool check = prm_nullcheck();
  prm_setnullcheck(false);
  prm_load(item);
  prm_setnullcheck(check);
}

int passed_bits(const uint8_t* item) {
  return item != nullptr && tag_is_reference(vi_tag(item)) ? kParamByReference : 0;
}

// The number through single precision, truncated toward zero into 32 bits.
int32_t single_whole(double value) {
  // Single precision holds 24 significant bits, so 16777217 comes out as 16777216. The limits are
  // tested before the cast because converting an out-of-range float is undefined; 2147483647
  // rounds up to 2147483648.0f and so takes the INT32_MAX branch.
  float f = float(value);
  if (std::isnan(f)) return 0;
  if (f >= 2147483648.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return int32_t(f);
}

const char* call_name() {
  XlibCall* call = xlib_current();
  return call != nullptr && call->name != nullptr ? call->name : "";
}

// The reference descriptor argument i carries; run-time error 4 with it
// when it is no reference.
const uint8_t* reference_of(const uint8_t* item) {
  if (item != nullptr && tag_is_reference(vi_tag(item))) return item;
  const StackItem* s = as_stack_item(item);
  if (s != nullptr && s->kind == kItemReference) return s->ref.descriptor;
  rt_error(kErrParamType, item);
}

// Stores into element e of the array a by-reference argument names, or into
// the variable itself, through the same rules as the interpreter's
// assignment.
void store(StackItem& value, int i, int e) {
  const uint8_t* item = argument(i);
  const uint8_t* descriptor = reference_of(item);
  if (e > 0) {
    prm_load(item);
    if (reg().type == kTypeArray) {
      load_element(item, e);
      // Relies on load_element having moved currentCell from the array's cell to the element's.
      StoredValue* element = reg().currentCell;
      if (value.kind == kItemText) {
        // The cell is retyped to the new length before the bytes go in. A source obtained from
        // text() is a kept copy, so it stays readable even when it came from this very element.
        sv_retype(element, kTagText, int32_t(value.text.length), false);
        if (value.text.length > 0) std::memcpy(sv_data(element), value.text.chars, value.text.length);
      } else {
        sv_retype(element, kTagDouble, 8, false);
        element->number = value.number.real;
      }
      return;
    }
  }
  // Reached for e of 0 or less, and also when the argument holds no array, in which case the
  // element number has no effect.
  assign_item(descriptor, &value, false);
}

StackItem number_item(double value) {
  StackItem item{};
  item.tag = kTagStackItem;
  item.kind = kItemNumber;
  item.number = {kFormDouble, 0, value};
  return item;
}

// Every method is noexcept, so a C++ exception leaving one would terminate the process instead of
// unwinding into the library. The object has no fields; what lasts between calls is in the
// register and the call context.
class RuntimeParamApi final : public ParamApi {
 public:
  const char* text(int i, int e) noexcept override {
    read(i, e, kMaskText);
    return keep(reg().data, size_t(reg().length));
  }
  int textLength(int i, int e) noexcept override {
    read(i, e, kMaskText);
    return reg().length;
  }
  int textLength2(int i, int e) noexcept override {
    const uint8_t* item = read(i, e, kMaskText);
    // Gives 0 only when the argument's own item is a text constant; text reached through a
    // reference or held in a stack item gives its length.
    return item != nullptr && vi_tag(item) == kTagText ? 0 : reg().length;
  }
  const char* date(int i, int e) noexcept override {
    read(i, e, kMaskDate);
    return keep(reg().data, 8);
  }
  const uint8_t* datetime(int i, int e) noexcept override {
    read(i, e, kMaskDateTime);
    return keep_bytes(reg().data, 8);
  }
  const uint8_t* binary(int i, int e) noexcept override {
    read(i, e, kMaskBinary);
    return keep_bytes(reg().data, size_t(reg().length));
  }
  int binaryLength(int i, int e) noexcept override {
    read(i, e, kMaskBinary);
    return reg().length;
  }
  int elementInfo(int i, int e) noexcept override {
    const uint8_t* item = argument(i);
    load_any(item);
    if (reg().type != kTypeArray) return loaded_bits() | passed_bits(item);
    StoredValue* cell = reg().currentCell;
    // For an array, e = 0 asks for the element count instead of type bits, so an array of 12
    // elements answers 12.
    if (e == 0) return cell != nullptr && cell->array != nullptr ? int(cell->array->count) : 0;
    // load_any has already restored the NULL check, so it is suspended again for the element; a
    // NULL element then reports its type.
    bool check = prm_nullcheck();
    prm_setnullcheck(false);
    load_element(item, e);
    prm_setnullcheck(check);
    return loaded_bits();
  }
  int typeBits(int i) noexcept override {
    // Argument 0 stands for the call itself: with three arguments the answer is 3, and outside a
    // call it is 0.
    if (i == 0) return int(api_argc());
    const uint8_t* item = argument(i);
    load_any(item);
    return loaded_bits() | passed_bits(item);
  }
  uint8_t logical(int i, int e) noexcept override {
    read(i, e, kMaskLogical);
    return uint8_t(reg().data[0]);
  }
  double number(int i, int e) noexcept override {
    read(i, e, kMaskNumber);
    return reg().number;
  }
  int32_t integer(int i, int e) noexcept override {
    read(i, e, kMaskNumber);
    return single_whole(reg().number);
  }
  int32_t longInteger(int i, int e) noexcept override { return integer(i, e); }
  const uint8_t* pointer(int i, int e) noexcept override {
    read(i, e, kMaskPointer);
    return keep_bytes(reg().data, kCallDescSize);
  }
  int count() noexcept override { return int(api_argc()); }

  // Each return method pushes another item and replaces none, so a function that uses two of them
  // in one call ends in xlib_call's error for too many results.
  void returnFalse() noexcept override { stk_pushfalse(); }
  void returnText(const char* text) noexcept override { stk_pushsz(text != nullptr ? text : ""); }
  void returnTextN(const char* text, int length) noexcept override {
    stk_pushstrn(text, text != nullptr && length > 0 ? uint32_t(length) : 0);
  }
  void returnDate(const char* yyyymmdd) noexcept override { stk_pushdate(yyyymmdd != nullptr ? yyyymmdd : "        "); }
  void returnLogical(uint8_t value) noexcept override { stk_pushlog(value); }
  void returnDouble(double value) noexcept override { stk_pushnum(value); }
  void returnInt(int32_t value) noexcept override { stk_pushnum(value); }
  void returnLong(int32_t value) noexcept override { stk_pushnum(value); }
  void returnPointer(ParamRoutine routine) noexcept override {
    // A null routine is given the same index as a failed registration, so one test covers both and
    // no descriptor is built from it.
    uint32_t index = routine != nullptr ? rtn_register(routine) : UINT32_MAX;
    if (index == UINT32_MAX) {
      std::string text = std::string(call_name()) + ": no room for another routine pointer";
      rt_error_text(kErrLibrary, text.c_str());
    }
    stk_pushptr(rtn_mkdesc(kDescBuiltin, index));
  }
  void returnDatetime(const uint8_t* dayAndSeconds) noexcept override {
    static const uint8_t kNone[8] = {};
    stk_pushdtime(dayAndSeconds != nullptr ? dayAndSeconds : kNone);
  }
  void returnBinary(const uint8_t* bytes, int length) noexcept override {
    stk_pushbin(bytes, bytes != nullptr && length > 0 ? uint32_t(length) : 0);
  }

  // Stored as a double, which holds any 32-bit integer exactly; an array element therefore becomes
  // an 8-byte number.
  void storeInt(int32_t value, int i, int e) noexcept override { storeDouble(value, i, e); }
  void storeDouble(double value, int i, int e) noexcept override {
    StackItem item = number_item(value);
    store(item, i, e);
  }
  void storeText(const char* text, int i, int e) noexcept override {
    StackItem item{};
    item.tag = kTagStackItem;
    item.kind = kItemText;
    // The length stops at the first zero byte, and null stores an empty text. The item only
    // borrows the caller's characters, which must stay valid until store returns.
    item.text = {0, text != nullptr ? uint32_t(std::strlen(text)) : 0, -1, 0, const_cast<char*>(text != nullptr ? text : "")};
    store(item, i, e);
  }
  [[noreturn]] void error(const char* text) noexcept override { rt_error_text(kErrLibrary, text != nullptr ? text : ""); }
};

RuntimeParamApi paramApi;

}  // namespace

ParamApi* xlib_paramapi() { return &paramApi; }
