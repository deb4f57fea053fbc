// Array values: creating, copying, addressing and releasing arrays; DECLARE.
#include "vm/array_values.h"

#include <cstring>

#include "base/arena.h"
#include "compiler/core/le_bytes.h"
#include "vm/fixed_point.h"
#include "vm/operand_text.h"
#include "vm/run_error.h"
#include "vm/variable_store.h"

namespace {

// The three blocks of an array of `count` elements and `dims` dimensions,
// or null (nothing kept) when one cannot be had.
ArrayDesc* take_blocks(uint32_t dims, uint32_t count) {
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
  for (uint32_t k = 0; k < count; ++k) offsets[k] = k * uint32_t(sizeof(StoredValue));
  return a;
}

}  // namespace

ArrayDesc* arr_new(uint32_t dims, const uint32_t* sizes, const uint8_t* operand) {
  uint64_t count = dims > 0 ? 1 : 0;
  for (uint32_t i = 0; i < dims && count <= kArrayMaxElements; ++i) count *= sizes[i];
  if (count == 0 || count > kArrayMaxElements) rt_error(17, operand);
  ArrayDesc* a = take_blocks(dims, uint32_t(count));
  if (a == nullptr) rt_error(kErrNoMemory);
  uint32_t stride = 1;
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
  for (uint32_t k = 0; k < a->count; ++k) sv_release(arr_at(a, k));
  arena_free(a->elements);
  arena_free(a->offsets);
  arena_free(a);
}

ArrayDesc* arr_empty() {
  ArrayDesc* a = take_blocks(1, 0);
  if (a == nullptr) rt_error(kErrNoMemory);
  a->dim[0] = {0, 1};
  return a;
}

ArrayDesc* arr_copy(const ArrayDesc* from) {
  ArrayDesc* a = take_blocks(from->dims, from->count);
  if (a == nullptr) rt_error(kErrNoMemory);
  for (uint32_t i = 0; i < from->dims; ++i) a->dim[i] = from->dim[i];
  for (uint32_t k = 0; k < a->count; ++k) {
    StoredValue* e = arr_at(a, k);
    sv_init(e, kTagNil, 0, false);
    sv_copy(e, arr_at(const_cast<ArrayDesc*>(from), k), false);
  }
  return a;
}

StoredValue* arr_at(ArrayDesc* a, uint32_t index) {
  return reinterpret_cast<StoredValue*>(reinterpret_cast<uint8_t*>(a->elements) + a->offsets[index]);
}

int64_t arr_index(const ArrayDesc* a, uint32_t n, const uint8_t* subscripts) {
  int64_t index = 0;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t s = le_get32(subscripts + 4 * i);
    if (s >= a->dim[i].size) return -1;
    index += int64_t(s) * a->dim[i].stride;
  }
  return index;
}

int arr_reshape(StoredValue* v, uint32_t dim, uint32_t n) {
  ArrayDesc* old = v->array;
  if (old->dim[dim].size == n) return 0;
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
    uint64_t from = 0;
    bool kept = true;
    for (uint32_t i = 0; i < a->dims; ++i) {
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
  arr_release(old);
  v->array = a;
  v->length = int32_t(a->count);
  return 0;
}

int arr_resize(const uint8_t* reference, uint32_t n) {
  VarCell* cell = var_symvalue(vi_u32(reference));
  if (cell == nullptr || cell->value.type != kTypeArray || cell->value.array == nullptr)
    rt_error(15, reference);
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
    n += size_t(int_digits(le_get32(element + 6 + 4 * i) + 1, out + n));
  }
  std::memcpy(out + n, " ]", 3);
  return n + 2;
}

void arr_declare(const uint8_t* element) {
  uint32_t dims = element[5];
  uint32_t sizes[255];
  for (uint32_t i = 0; i < dims; ++i) sizes[i] = le_get32(element + 6 + 4 * i) + 1;
  ArrayDesc* a = arr_new(dims, sizes, element);
  StoredValue* v = var_symcell(vi_u32(element), kTypeArray, int32_t(a->count));
  v->array = a;
}

VmWord alloc_arr(const VmWord* words) {
  const uint8_t* element = word_item(words[0]);
  if (element == nullptr) return 0;
  if (vi_tag(element) != kTagElement) rt_error(kErrParamType, element);
  arr_declare(element);
  return 0;
}
