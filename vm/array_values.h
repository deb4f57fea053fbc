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

#include "compiler/core/le_bytes.h"
#include "vm/call_convention.h"
#include "vm/stored_value.h"

inline constexpr uint32_t kArrayMaxElements = 17856;
// The most dimensions an array built-in walks or a memory-variable file holds.
inline constexpr uint32_t kArrayMaxDims = 10;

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
inline StoredValue* arr_at(ArrayDesc* a, uint32_t index) {
  return reinterpret_cast<StoredValue*>(reinterpret_cast<uint8_t*>(a->elements) + a->offsets[index]);
}
// The row-major index of n 0-based subscripts (little-endian u32s), or -1
// when one lies beyond its dimension. n must not exceed the dimensions.
inline int64_t arr_index(const ArrayDesc* a, uint32_t n, const uint8_t* subscripts) {
  int64_t index = 0;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t s = le_get32(subscripts + 4 * i);
    if (s >= a->dim[i].size) return -1;
    index += int64_t(s) * a->dim[i].stride;
  }
  return index;
}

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

// The run of elements an array argument addresses: the whole array for a
// variable reference, the level of the given leading subscripts for an
// element reference with fewer subscripts than the array has dimensions.
// The level's rows run along the dimension after the given subscripts: a
// one-dimensional level's rows are its elements, a deeper level's are its
// sub-arrays, which move as a whole.
struct ArrayLevel {
  StoredValue* value;  // the variable's value, of type 14
  ArrayDesc* array;
  uint32_t symbol;
  uint32_t depth;    // subscripts given
  uint32_t first;    // row-major index of the level's first element
  uint32_t count;    // elements of the level
  uint32_t rows;     // rows of the level
  uint32_t rowSize;  // elements of a row
  bool variable;     // named by a variable reference (tags 12, 13, 14, 17)
};

// The reference an argument carries: a reference item as compiled, or the
// descriptor of a reference on the value stack; null for any other value.
const uint8_t* arr_reference(const uint8_t* argument);
// The level a reference addresses; false when its variable holds no array,
// or when the subscripts address a single element. A subscript beyond its
// dimension: run-time error 17 with the reference.
bool arr_level(const uint8_t* reference, ArrayLevel* out);
// The level, or run-time error 16 ("ARRAY not declared") with the reference.
ArrayLevel arr_needlevel(const uint8_t* reference);

// The primitives the array built-ins work through, each on a reference.
// Elements of the number of elements of the addressed level, and of the
// array's dimensions.
uint32_t arr_len(const uint8_t* reference);
uint32_t arr_dims(const uint8_t* reference);
// Loads element i (0-based within the level) into the value register; i not
// below the level's count: run-time error 17 without operand.
void arr_get(const uint8_t* reference, uint32_t i);
// Stores the value of `item` into element i, retyping it (texts and
// binaries copied); i out of range: error 17. An array value cannot be an
// element: error 4 with the item.
void arr_put(const uint8_t* reference, uint32_t i, const uint8_t* item);
// Stores the value in the register (as a load left it) into the element.
void arr_putloaded(StoredValue* element, const uint8_t* item);
// The variable of the reference becomes a new array: of one dimension of
// n + 1 elements, or of k dimensions of highest[i] + 1 elements each.
void arr_create1(const uint8_t* reference, uint32_t n);
void arr_create(const uint8_t* reference, uint32_t k, const uint32_t* highest);
// The variable of the symbol takes the array as its value (the old value
// freed after the new one is in place).
void arr_store(uint32_t symbol, ArrayDesc* a);
// Inserts n default rows at the 1-based position within the level: later
// rows move n places towards the end and the last n rows are released.
// Deletes n rows at the position: later rows move up, the last n rows
// become default. 1 when the position lies beyond the level (nothing done)
// or n had to be cut to the rows available, else 0.
int arr_ins(const uint8_t* reference, uint32_t position, uint32_t n);
int arr_del(const uint8_t* reference, uint32_t position, uint32_t n);
// The same on a level already resolved.
int arr_level_ins(const ArrayLevel& level, uint32_t position, uint32_t n);
int arr_level_del(const ArrayLevel& level, uint32_t position, uint32_t n);
// Exchanges rows i and j (1-based) of the top level; the caller checks the
// range.
void arr_swaprow(const uint8_t* reference, uint32_t i, uint32_t j);
// Exchanges rows i and j of the addressed level, every element of each row
// moving with it; a row outside the level: run-time error 102.
void arr_swaprows(const uint8_t* reference, uint32_t i, uint32_t j);
void arr_level_swap(const ArrayLevel& level, uint32_t i, uint32_t j);
// Writes the array's dimension sizes into the element reference `out`
// (symbol, count, u32 sizes; room for `limit` sizes): 1 when the array has
// more dimensions than the limit (nothing written), else 0. The variable
// holds no array: error 16.
int arr_shape(const uint8_t* reference, uint8_t* out, uint32_t limit);
// The target variable becomes a one-dimensional array of the source level's
// count holding the source elements' values, which are left NIL in the
// source, so that releasing the source frees nothing the target holds.
void arr_move(const uint8_t* target, const uint8_t* source);

// Routine-table form: (element reference, or the absent word).
VmWord alloc_arr(const VmWord* words);
