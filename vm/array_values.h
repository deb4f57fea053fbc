// Array values: the descriptor of an array held by a variable, its elements, and DECLARE.
//
// An array is the value of a variable (type 14, length the element count):
// a descriptor with the dimensions and their strides, a table of byte offsets
// into the element block, and the element block of StoredValues, three arena
// blocks. Element k in row-major order is the value at offsets[k], so rows
// can be moved by exchanging offsets. Elements never take text blocks.
#pragma once
#include <cstddef>
#include <cstdint>

#include "vm/call_convention.h"
#include "vm/stored_value.h"

inline constexpr uint32_t kArrayMaxElements = 17856;

struct ArrayDim {
  uint32_t size;    // elements along the dimension
  uint32_t stride;  // product of the sizes of the later dimensions
};

struct ArrayDesc {
  uint32_t dims;
  uint32_t count;
  uint32_t* offsets;     // count byte offsets into elements
  StoredValue* elements;
  ArrayDim* dim;         // dims entries, behind the descriptor in its block
};

// A new array of the given sizes, each element the new-value default. A
// count of 0 or above 17856: run-time error 17 with `operand`; no memory: 97.
ArrayDesc* arr_new(uint32_t dims, const uint32_t* sizes, const uint8_t* operand);
// Frees the elements' values and the three blocks.
void arr_release(ArrayDesc* a);
// An array of one dimension and no elements: the value of an empty literal.
ArrayDesc* arr_empty();
// A deep copy of the same shape.
ArrayDesc* arr_copy(const ArrayDesc* a);
// Element `index` in row-major order.
StoredValue* arr_at(ArrayDesc* a, uint32_t index);
// The row-major index of n 0-based subscripts (little-endian u32s), or -1
// when one lies beyond its dimension. n must not exceed the dimensions.
int64_t arr_index(const ArrayDesc* a, uint32_t n, const uint8_t* subscripts);

// Gives dimension `dim` (0-based) of the array that `v` holds n elements:
// elements at positions both shapes have are moved, new positions get the
// default, the rest are released. 0 when done (also when the dimension has
// n already), 1 when the new count would be 0 or above 17856, 2 when memory
// is exhausted; the array is unchanged on 1 and 2.
int arr_reshape(StoredValue* v, uint32_t dim, uint32_t n);
// The same for the array a reference names: the first dimension for a
// variable reference, dimension k + 1 for an element reference with k
// subscripts. A variable that holds no array: error 15; k not below the
// dimensions: error 102.
int arr_resize(const uint8_t* reference, uint32_t n);

// The operand text of an element reference: the name, "[ ", the subscripts
// 1-based separated by ", ", and " ]"; returns the length.
size_t arr_text(const uint8_t* element, char* out);

// DECLARE: the variable the element reference names becomes an array (its
// old value freed) with one dimension per subscript, each of the subscript
// + 1 elements.
void arr_declare(const uint8_t* element);

// Routine-table form: (element reference, or the absent word).
VmWord alloc_arr(const VmWord* words);
