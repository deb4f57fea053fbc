// Array values: creating, copying, addressing and releasing arrays; DECLARE.
#include "vm/array_values.h"

#include <cstring>
#include <utility>

#include "base/arena.h"
#include "compiler/core/le_bytes.h"
#include "vm/fixed_point.h"
#include "vm/operand_access.h"
#include "vm/operand_text.h"
#include "vm/reference_access.h"
#include "vm/run_error.h"
#include "vm/string_handles.h"
#include "vm/value_register.h"
#include "vm/variable_store.h"

namespace {

// The three blocks of an array of `count` elements and `dims` dimensions,
// or null (nothing kept) when one cannot be had.
ArrayDesc* take_blocks(uint32_t dims, uint32_t count) {
  // All three requests are made before any is checked, so the failure path must free whichever
  // succeeded. The dimensions share the descriptor's block.
  auto* a = static_cast<ArrayDesc*>(vm_alloc(1, uint32_t(sizeof(ArrayDesc) + sizeof(ArrayDim) * dims)));
  auto* offsets = static_cast<uint32_t*>(vm_alloc(count, sizeof(uint32_t)));
  auto* elements = static_cast<StoredValue*>(vm_alloc(count, sizeof(StoredValue)));
  if (a == nullptr || offsets == nullptr || elements == nullptr) {
    if (a != nullptr) arena_free(a);
    if (offsets != nullptr) arena_free(offsets);
    if (elements != nullptr) arena_free(elements);
    return nullptr;
  }
  a->dims = dims;
  a->count = count;
  a->offsets = offsets;
  a->elements = elements;
  a->dim = reinterpret_cast<ArrayDim*>(a + 1);
  // Row-major order and memory order agree at first; they part once rows are shifted or swapped.
  // The elements' contents are left to the caller to set.
  for (uint32_t k = 0; k < count; ++k) offsets[k] = k * uint32_t(sizeof(StoredValue));
  return a;
}

}  // namespace

ArrayDesc* arr_new(uint32_t dims, const uint32_t* sizes, const uint8_t* operand) {
  uint64_t count = dims > 0 ? 1 : 0;
  // The 64-bit product and the stop at the limit keep large sizes from wrapping round to a small
  // count. No dimensions, or a size of 0, end with count 0 and are refused below.
  for (uint32_t i = 0; i < dims && count <= kArrayMaxElements; ++i) count *= sizes[i];
  if (count == 0 || count > kArrayMaxElements) rt_error(17, operand);
  ArrayDesc* a = take_blocks(dims, uint32_t(count));
  if (a == nullptr) rt_error(kErrNoMemory);
  uint32_t stride = 1;
  // Strides grow from the last dimension backwards: sizes 2, 3, 4 give strides 12, 4, 1, so
  // subscripts 1, 2, 3 address element 12 + 8 + 3 = 23.
  for (uint32_t i = dims; i-- > 0;) {
    a->dim[i] = {sizes[i], stride};
    stride *= sizes[i];
  }
  const NewValueDefault& d = var_default();
  for (uint32_t k = 0; k < a->count; ++k) {
    StoredValue* e = arr_at(a, k);
    sv_init(e, kTagNil, 0, false);
    sv_setdefault(e, d, false);
  }
  return a;
}

void arr_release(ArrayDesc* a) {
  // The values go first, because arr_at needs both the offsets table and the element block.
  for (uint32_t k = 0; k < a->count; ++k) sv_release(arr_at(a, k));
  arena_free(a->elements);
  arena_free(a->offsets);
  arena_free(a);
}

ArrayDesc* arr_empty() {
  ArrayDesc* a = take_blocks(1, 0);
  if (a == nullptr) rt_error(kErrNoMemory);
  // Size 0 with stride 1 lets arr_reshape grow the array later: no subscript is below 0, so each
  // position then counts as new.
  a->dim[0] = {0, 1};
  return a;
}

ArrayDesc* arr_copy(const ArrayDesc* from) {
  ArrayDesc* a = take_blocks(from->dims, from->count);
  if (a == nullptr) rt_error(kErrNoMemory);
  for (uint32_t i = 0; i < from->dims; ++i) a->dim[i] = from->dim[i];
  // Both sides are walked by row-major index, so a source whose rows were moved gives a copy with
  // its offsets back in plain order.
  for (uint32_t k = 0; k < a->count; ++k) {
    StoredValue* e = arr_at(a, k);
    sv_init(e, kTagNil, 0, false);
    sv_copy(e, arr_at(const_cast<ArrayDesc*>(from), k), false);
  }
  return a;
}

int arr_reshape(StoredValue* v, uint32_t dim, uint32_t n) {
  ArrayDesc* old = v->array;
  if (old->dim[dim].size == n) return 0;
  // The changed dimension counts with its new size, the others with their old: a 2 by 3 array
  // whose first dimension becomes 4 needs 4 * 3 = 12 elements.
  uint64_t count = n;
  for (uint32_t i = 0; i < old->dims; ++i)
    if (i != dim) count *= old->dim[i].size;
  if (count == 0 || count > kArrayMaxElements) return 1;
  ArrayDesc* a = take_blocks(old->dims, uint32_t(count));
  if (a == nullptr) return 2;
  uint32_t stride = 1;
  for (uint32_t i = old->dims; i-- > 0;) {
    uint32_t size = i == dim ? n : old->dim[i].size;
    a->dim[i] = {size, stride};
    stride *= size;
  }
  const NewValueDefault& d = var_default();
  for (uint32_t k = 0; k < a->count; ++k) {
    StoredValue* e = arr_at(a, k);
    // The position's subscripts in the new shape, and its index in the old.
    uint32_t rest = k;
    // This may point outside the old array when a subscript is too large, so it is used only while
    // kept is still true.
    uint64_t from = 0;
    bool kept = true;
    for (uint32_t i = 0; i < a->dims; ++i) {
      // Dividing by the strides in turn peels the subscripts off k. When 2 by 3 becomes 2 by 4, k
      // = 5 gives subscripts 1, 1 and old index 3 + 1 = 4; k = 7 gives 1, 3, which the old shape
      // lacks.
      uint32_t s = rest / a->dim[i].stride;
      rest %= a->dim[i].stride;
      if (s >= old->dim[i].size) kept = false;
      from += uint64_t(s) * old->dim[i].stride;
    }
    if (kept) {
      // Moved, not copied: the old slot is left NIL so it is not freed twice.
      StoredValue* source = arr_at(old, uint32_t(from));
      std::memcpy(e, source, sizeof(StoredValue));
      sv_init(source, kTagNil, 0, false);
    } else {
      sv_init(e, kTagNil, 0, false);
      sv_setdefault(e, d, false);
    }
  }
  // The old array now holds only NILs and the values the new shape has no position for, so this
  // frees just the latter.
  arr_release(old);
  v->array = a;
  v->length = int32_t(a->count);
  return 0;
}

int arr_resize(const uint8_t* reference, uint32_t n) {
  VarCell* cell = var_symvalue(vi_u32(reference));
  if (cell == nullptr || cell->value.type != kTypeArray || cell->value.array == nullptr)
    rt_error(15, reference);
  // Only the number of subscripts matters here; their values are not read.
  uint32_t dim = vi_tag(reference) == kTagElement ? reference[5] : 0;
  if (dim >= cell->value.array->dims) rt_error(102, reference);
  return arr_reshape(&cell->value, dim, n);
}

size_t arr_text(const uint8_t* element, char* out) {
  const char* name = var_ownname(vi_u32(element));
  size_t n = std::strlen(name);
  std::memcpy(out, name, n);
  std::memcpy(out + n, "[ ", 2);
  n += 2;
  uint32_t count = element[5];
  // Long lists stop short of the operand buffer's end.
  for (uint32_t i = 0; i < count && n + 32 < kOperandTextSize; ++i) {
    if (i > 0) {
      std::memcpy(out + n, ", ", 2);
      n += 2;
    }
    // Stored subscripts count from 0, so 0 and 4 are written as 1 and 5.
    n += size_t(int_digits(le_get32(element + 6 + 4 * i) + 1, out + n));
  }
  // The terminating zero is copied too, but the returned length leaves it out.
  std::memcpy(out + n, " ]", 3);
  return n + 2;
}

void arr_declare(const uint8_t* element) {
  uint32_t dims = element[5];
  // The count comes from a single byte, so 255 entries suffice.
  uint32_t sizes[255];
  for (uint32_t i = 0; i < dims; ++i) sizes[i] = le_get32(element + 6 + 4 * i) + 1;
  // Built before the variable is touched: if the sizes are refused, the variable keeps its old
  // value.
  ArrayDesc* a = arr_new(dims, sizes, element);
  StoredValue* v = var_symcell(vi_u32(element), kTypeArray, int32_t(a->count));
  v->array = a;
}

VmWord alloc_arr(const VmWord* words) {
  // The argument is words[0] itself; no CallFlags word precedes it.
  const uint8_t* element = word_item(words[0]);
  if (element == nullptr) return 0;
  if (vi_tag(element) != kTagElement) rt_error(kErrParamType, element);
  arr_declare(element);
  return 0;
}

namespace {

constexpr int kErrNoArray = 16;
constexpr int kErrElement = 17;
constexpr int kErrShape = 102;
// Offsets of the rows an insertion or deletion pushes out wait here; a
// longer run takes a string handle.
constexpr uint32_t kSetAsideBytes = 250;

// Gives an index into the offsets table, not a byte offset. Rows count from 0 here, unlike the
// 1-based positions of the insert, delete and swap functions.
uint32_t row_offset(const ArrayLevel& l, uint32_t row) { return l.first + row * l.rowSize; }

// Moves `rows` rows of offsets from row `from` to row `to` (overlapping runs
// allowed).
void move_rows(const ArrayLevel& l, uint32_t from, uint32_t to, uint32_t rows) {
  if (rows == 0) return;
  std::memmove(l.array->offsets + row_offset(l, to), l.array->offsets + row_offset(l, from),
               size_t(rows) * l.rowSize * sizeof(uint32_t));
}

// Sets aside the offsets of `rows` rows from row `from`, moves the rows
// [moveFrom, moveFrom + moved) to row `moveTo`, puts the set-aside offsets at
// row `into` and gives those rows' elements the default value.
void shift_rows(const ArrayLevel& l, uint32_t from, uint32_t rows, uint32_t moveFrom, uint32_t moveTo,
                uint32_t moved, uint32_t into) {
  size_t bytes = size_t(rows) * l.rowSize * sizeof(uint32_t);
  uint8_t fixed[kSetAsideBytes];
  StrBuffer held{};
  uint8_t* aside = fixed;
  // 250 bytes hold 62 offsets: 20 rows of 3 elements (240 bytes) stay in the local buffer, 21 rows
  // (252 bytes) take a handle.
  if (bytes > sizeof fixed) {
    held = str_alloc(uint32_t(bytes));
    aside = reinterpret_cast<uint8_t*>(held.buffer);
  }
  // The move overwrites these offsets, so they must be saved first. Each element slot has to stay
  // in the table exactly once; a lost or doubled offset would leak a value or release it twice.
  std::memcpy(aside, l.array->offsets + row_offset(l, from), bytes);
  move_rows(l, moveFrom, moveTo, moved);
  std::memcpy(l.array->offsets + row_offset(l, into), aside, bytes);
  if (aside != fixed) str_free(held.handle);
  const NewValueDefault& d = var_default();
  // The slots of the rows pushed out are reused at their new place, so their old values are
  // released here before the default goes in.
  for (uint32_t k = 0; k < rows * l.rowSize; ++k) {
    StoredValue* e = arr_at(l.array, row_offset(l, into) + k);
    sv_release(e);
    sv_setdefault(e, d, false);
  }
}

bool is_variable_tag(uint8_t tag) {
  return tag == kTagVariable || tag == kTagMemvar || tag == kTagArrayName || tag == kTagByRef;
}

// The symbol a reference names; error 16 for a reference that names none.
uint32_t reference_symbol(const uint8_t* reference) {
  // A null reference is treated as one without a symbol, so both end in the same error.
  int32_t id = reference != nullptr ? ref_symbol(reference) : -1;
  if (id < 0) rt_error(kErrNoArray, reference);
  return uint32_t(id);
}

}  // namespace

const uint8_t* arr_reference(const uint8_t* argument) {
  if (argument == nullptr || item_word(argument) == kAbsent) return nullptr;
  const StackItem* s = as_stack_item(argument);
  if (s != nullptr) return s->kind == kItemReference ? s->ref.descriptor : nullptr;
  uint8_t tag = vi_tag(argument);
  return is_variable_tag(tag) || tag == kTagElement ? argument : nullptr;
}

bool arr_level(const uint8_t* reference, ArrayLevel* out) {
  if (reference == nullptr) return false;
  uint8_t tag = vi_tag(reference);
  if (!is_variable_tag(tag) && tag != kTagElement) return false;
  int32_t id = ref_symbol(reference);
  if (id < 0) return false;
  VarCell* cell = var_symvalue(uint32_t(id));
  if (cell == nullptr || cell->value.type != kTypeArray || cell->value.array == nullptr ||
      cell->value.length == kNullLength)
    return false;
  ArrayDesc* a = cell->value.array;
  uint32_t depth = tag == kTagElement ? reference[5] : 0;
  if (depth >= a->dims) return false;
  // For a variable reference depth is 0, so arr_index returns 0 without reading the bytes behind
  // the tag and symbol.
  int64_t first = arr_index(a, depth, reference + 6);
  if (first < 0) rt_error(kErrElement, reference);
  // In a 3 by 4 by 5 array, a reference with the one stored subscript 2 gives first 2 * 20 = 40,
  // count 20, 4 rows and row size 5.
  uint32_t count = depth == 0 ? a->count : a->dim[depth - 1].stride;
  *out = {&cell->value, a, uint32_t(id), depth, uint32_t(first), count, a->dim[depth].size,
          a->dim[depth].stride, tag != kTagElement};
  return true;
}

ArrayLevel arr_needlevel(const uint8_t* reference) {
  ArrayLevel l;
  if (!arr_level(reference, &l)) rt_error(kErrNoArray, reference);
  return l;
}

// Counts elements, not rows: a whole 3 by 4 array gives 12.
uint32_t arr_len(const uint8_t* reference) { return arr_needlevel(reference).count; }

uint32_t arr_dims(const uint8_t* reference) { return arr_needlevel(reference).array->dims; }

void arr_get(const uint8_t* reference, uint32_t i) {
  ArrayLevel l = arr_needlevel(reference);
  if (i >= l.count) rt_error(kErrElement);
  value_load(arr_at(l.array, l.first + i));
}

void arr_putloaded(StoredValue* e, const uint8_t* item) {
  const ValueRegister& r = value_reg();
  switch (r.type) {
    // Byte, word and double are read from the register's own fields, so the retype can come first.
    case kTagByte: sv_retype(e, kTagByte, 1, false); e->byte = r.byte; return;
    case kTagWord: sv_retype(e, kTagWord, 2, false); e->word = r.word; return;
    case kTagDouble: sv_retype(e, kTagDouble, 8, false); e->number = r.number; return;
    case kTagText:
    case kTagCounted:
    case kTagBinary: {
      // A counted text is stored as a plain text; the element does not keep the difference.
      uint8_t type = r.type == kTagBinary ? kTagBinary : kTagText;
      uint32_t n = uint32_t(r.length);
      // The loaded text may be the element's own: copy it out first.
      StrBuffer b = str_alloc(n + 1);
      if (n > 0) std::memcpy(b.buffer, r.data, n);
      sv_retype(e, type, int32_t(n), false);
      if (n > 0) std::memcpy(sv_data(e), b.buffer, n);
      str_free(b.handle);
      return;
    }
    case kTagLogical: sv_retype(e, kTagLogical, 1, false); e->logical = uint8_t(r.data[0]); return;
    case kTagDate: {
      // As with texts, the bytes are taken out before the retype, since the register may point
      // into this very element. The pointer, date-time and block cases do likewise.
      char ymd[8];
      std::memcpy(ymd, r.data, 8);
      sv_retype(e, kTagDate, 8, false);
      std::memcpy(e->date, ymd, 8);
      return;
    }
    case kTagPointer: {
      uint8_t desc[kCallDescSize];
      std::memcpy(desc, r.data, kCallDescSize);
      sv_retype(e, kTagPointer, kCallDescSize, false);
      std::memcpy(e->desc, desc, kCallDescSize);
      return;
    }
    case kTagDateTime: {
      int32_t dt[2];
      std::memcpy(dt, r.data, 8);
      sv_retype(e, kTagDateTime, 8, false);
      e->dtime[0] = dt[0];
      e->dtime[1] = dt[1];
      return;
    }
    case kTagBlock: {
      uint32_t slot;
      std::memcpy(&slot, r.data, 4);
      sv_retype(e, kTagBlock, 4, false);
      e->slot = slot;
      return;
    }
    case kTagNil: sv_release(e); return;
    case kTagNull: sv_retype(e, kTagNull, kNullLength, false); return;
    default: rt_error(kErrParamType, item);
  }
}

void arr_put(const uint8_t* reference, uint32_t i, const uint8_t* item) {
  ArrayLevel l = arr_needlevel(reference);
  // Checked before the load, so a bad index leaves the value register as it was.
  if (i >= l.count) rt_error(kErrElement);
  prm_load(item);
  // The load may have been of another array element: find the target again.
  l = arr_needlevel(reference);
  arr_putloaded(arr_at(l.array, l.first + i), item);
}

void arr_store(uint32_t symbol, ArrayDesc* a) {
  // The cell is typed as an array before its pointer is set, so nothing that reads the variable
  // may run between these two lines.
  StoredValue* v = var_symcell(symbol, kTypeArray, int32_t(a->count));
  v->array = a;
}

void arr_create1(const uint8_t* reference, uint32_t n) { arr_create(reference, 1, &n); }

void arr_create(const uint8_t* reference, uint32_t k, const uint32_t* highest) {
  // Resolved before the array is built, so a reference without a symbol leaves no unowned array
  // behind.
  uint32_t symbol = reference_symbol(reference);
  uint32_t sizes[kArrayMaxDims];
  // Must precede the loop, which fills a table of kArrayMaxDims entries.
  if (k == 0 || k > kArrayMaxDims) rt_error(kErrShape, reference);
  // A highest subscript of 4 makes 5 elements; 0xFFFFFFFF wraps to 0, which arr_new refuses with
  // error 17.
  for (uint32_t i = 0; i < k; ++i) sizes[i] = highest[i] + 1;
  arr_store(symbol, arr_new(k, sizes, reference));
}

int arr_level_ins(const ArrayLevel& l, uint32_t position, uint32_t n) {
  if (position < 1 || position > l.rows) return 1;
  // At least 1 after the range check. Position 4 of 5 rows leaves 2, so n = 3 is cut to 2 and the
  // result is 1.
  uint32_t available = l.rows - position + 1;
  int cut = n > available ? 1 : 0;
  if (n > available) n = available;
  if (n == 0) return cut;
  uint32_t at = position - 1;
  // Rows A B C D E, position 2, n = 2: D and E are set aside, B and C move to row 3 (from 0), and
  // the freed slots return as defaults at row 1, giving A, two defaults, B, C.
  shift_rows(l, l.rows - n, n, at, at + n, l.rows - n - at, at);
  return cut;
}

int arr_level_del(const ArrayLevel& l, uint32_t position, uint32_t n) {
  if (position < 1 || position > l.rows) return 1;
  uint32_t available = l.rows - position + 1;
  int cut = n > available ? 1 : 0;
  if (n > available) n = available;
  if (n == 0) return cut;
  uint32_t at = position - 1;
  // The mirror of the insertion: from A B C D E at position 2 with n = 2, B and C are set aside, D
  // and E move up to row 1, and the freed slots become defaults at the end.
  shift_rows(l, at, n, at + n, at, l.rows - n - at, l.rows - n);
  return cut;
}

int arr_ins(const uint8_t* reference, uint32_t position, uint32_t n) {
  return arr_level_ins(arr_needlevel(reference), position, n);
}

int arr_del(const uint8_t* reference, uint32_t position, uint32_t n) {
  return arr_level_del(arr_needlevel(reference), position, n);
}

void arr_level_swap(const ArrayLevel& l, uint32_t i, uint32_t j) {
  if (i < 1 || j < 1 || i > l.rows || j > l.rows) rt_error(kErrShape);
  if (i == j) return;
  uint32_t* a = l.array->offsets + row_offset(l, i - 1);
  uint32_t* b = l.array->offsets + row_offset(l, j - 1);
  // The values stay where they are in memory. Swapping rows 1 and 3 of a 3 by 4 array exchanges
  // offsets 0 to 3 with offsets 8 to 11.
  for (uint32_t k = 0; k < l.rowSize; ++k) std::swap(a[k], b[k]);
}

void arr_swaprow(const uint8_t* reference, uint32_t i, uint32_t j) {
  ArrayLevel l = arr_needlevel(reference);
  // Widens the level to the top one whatever subscripts the reference carries. Its count and depth
  // keep their former values, which arr_level_swap does not use.
  l.first = 0;
  l.rows = l.array->dim[0].size;
  l.rowSize = l.array->dim[0].stride;
  arr_level_swap(l, i, j);
}

void arr_swaprows(const uint8_t* reference, uint32_t i, uint32_t j) {
  ArrayLevel l = arr_needlevel(reference);
  // arr_level_swap makes the same test but raises the error without an operand; testing here lets
  // it carry the reference.
  if (i < 1 || j < 1 || i > l.rows || j > l.rows) rt_error(kErrShape, reference);
  arr_level_swap(l, i, j);
}

int arr_shape(const uint8_t* reference, uint8_t* out, uint32_t limit) {
  ArrayLevel l = arr_needlevel(reference);
  const ArrayDesc* a = l.array;
  if (a->dims > limit) return 1;
  out[0] = kTagElement;
  le_put32(out + 1, l.symbol);
  out[5] = uint8_t(a->dims);
  // These are sizes, not highest subscripts: passed to arr_declare, which adds 1, they would
  // enlarge each dimension. Two dimensions fill 6 + 8 = 14 bytes of out.
  for (uint32_t i = 0; i < a->dims; ++i) le_put32(out + 6 + 4 * i, a->dim[i].size);
  return 0;
}

void arr_move(const uint8_t* target, const uint8_t* source) {
  uint32_t symbol = reference_symbol(target);
  ArrayLevel l = arr_needlevel(source);
  // Built before the source is changed, so an error here leaves the source whole. A level with no
  // elements is refused with error 17.
  ArrayDesc* a = arr_new(1, &l.count, source);
  for (uint32_t k = 0; k < l.count; ++k) {
    StoredValue* from = arr_at(l.array, l.first + k);
    StoredValue* to = arr_at(a, k);
    // arr_new has given this slot a default value, which must go before the raw copy overwrites
    // it.
    sv_release(to);
    std::memcpy(to, from, sizeof(StoredValue));
    // Reset without a release: the bytes just copied carry ownership to the target, and releasing
    // here would free what it now holds.
    sv_init(from, kTagNil, 0, false);
  }
  // Stored last, because target and source may be the same variable, whose old array has to be
  // emptied before it is replaced.
  arr_store(symbol, a);
}
