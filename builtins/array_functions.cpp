// The array built-ins: ACOPY to ADECLARE, on the array primitives.
#include "builtins/array_functions.h"

#include <cstring>
#include <string>

#include "base/text.h"
#include "builtins/routine_args.h"
#include "compiler/core/index_sort.h"
#include "compiler/core/le_bytes.h"
#include "vm/array_values.h"
#include "vm/operand_access.h"
#include "vm/reference_parse.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"
#include "vm/stack_results.h"
#include "vm/stack_support.h"
#include "vm/text_ops.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"

namespace {

// Names passed as text: longer ones are error 4.
constexpr uint32_t kNameArgument = 200;
constexpr uint32_t kDeclareName = 500;
// An element reference of at most 10 subscripts: 6 + 4 x 10 bytes.
constexpr uint32_t kMaxReferenceDims = 10;

// The level argument i addresses; error 4 when it holds no array or walks
// more than 10 dimensions.
ArrayLevel level_of(const RoutineArgs& args, uint32_t i) {
  const uint8_t* argument = args.item(i);
  ArrayLevel l;
  if (!arr_level(arr_reference(argument), &l) || l.array->dims > kMaxReferenceDims)
    rt_error(kErrParamType, argument);
  return l;
}

// A whole number argument with 0 counting as 1.
uint32_t position(const RoutineArgs& args, uint32_t i, int64_t absent) {
  int64_t n = args.whole(i, absent);
  if (n <= 0) return 1;
  return n > 0xFFFFFFFF ? 0xFFFFFFFFu : uint32_t(n);
}

// A count argument: negative counts as 0.
uint32_t count_of(const RoutineArgs& args, uint32_t i, int64_t absent) {
  int64_t n = args.whole(i, absent);
  if (n < 0) return 0;
  return n > 0xFFFFFFFF ? 0xFFFFFFFFu : uint32_t(n);
}

StoredValue* element(const ArrayLevel& l, uint32_t k) { return arr_at(l.array, l.first + k); }

// A copy of a stored value into an element: the old value released first.
void copy_value(StoredValue* to, const StoredValue* from) {
  if (to == from) return;
  sv_release(to);
  sv_copy(to, from, false);
}

// The symbol of a plain variable reference, or -1 for an element reference
// or no reference.
int64_t plain_symbol(const uint8_t* reference) {
  if (reference == nullptr || vi_tag(reference) == kTagElement) return -1;
  return ref_symbol(reference);
}

// Pushes the value of an element, as loading the element would give it.
void push_element(const ArrayLevel& l, uint32_t k) {
  const ArrayDesc* a = l.array;
  uint32_t index = l.first + k;
  uint8_t reference[6 + 4 * 255] = {kTagElement};
  le_put32(reference + 1, l.symbol);
  reference[5] = uint8_t(a->dims);
  for (uint32_t i = 0; i < a->dims; ++i) le_put32(reference + 6 + 4 * i, (index / a->dim[i].stride) % a->dim[i].size);
  StoredValue* v = element(l, k);
  if (v->type == kTagNil) {
    uint8_t nil = kTagNil;
    rpn_push(&nil);
    return;
  }
  if (v->length == kNullLength) {
    uint8_t null = kTagNull;
    rpn_push(&null);
    return;
  }
  rpn_push(reference);
  rpn_resolve(rpn_top(), 0);
}

// ACOPY and ACOPY_: `remake` lets a target array shorter than the count be
// made anew.
VmWord acopy(const VmWord* words, bool remake) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  ArrayLevel source = level_of(args, 1);
  if (source.array->dims != 1) rt_error(kErrParamType, args.item(1));
  uint32_t n = source.count;
  uint32_t start = position(args, 3, 1);
  if (start > n) {
    stk_pushfalse();
    return 0;
  }
  uint32_t count = count_of(args, 4, n - start + 1);
  uint32_t targetStart = position(args, 5, 1);
  const uint8_t* target = arr_reference(args.item(2));
  ArrayLevel t{};
  bool isArray = arr_level(target, &t);
  int64_t symbol = plain_symbol(target);
  bool keep = symbol < 0 || (isArray && (!remake || t.count >= count));
  ArrayDesc* made = nullptr;
  uint32_t room = keep && isArray ? t.count : 0;
  if (!keep) {
    // The new array is filled before it replaces the target, so a source
    // that is the target's own old value is read before it is released.
    uint32_t size = n - start + 1 < count ? n - start + 1 : count;
    if (size == 0) size = 1;
    made = arr_new(1, &size, target);
    room = size;
  }
  uint32_t copied = 0;
  for (uint32_t s = start - 1, d = targetStart - 1; copied < count && s < n && d < room; ++s, ++d, ++copied) {
    copy_value(made != nullptr ? arr_at(made, d) : element(t, d), element(source, s));
  }
  if (made != nullptr) arr_store(uint32_t(symbol), made);
  stk_pushlog(copied == count);
  return 0;
}

// ADEL and AINS on one level, with the bounds every caller checks.
bool level_edit(const ArrayLevel& l, uint32_t pos, uint32_t count, bool insert) {
  if (pos < 1 || pos > l.rows || count < 1 || count > l.rows - pos + 1) return false;
  return (insert ? arr_level_ins(l, pos, count) : arr_level_del(l, pos, count)) == 0;
}

VmWord edit(const VmWord* words, bool insert, bool lastDimension) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  ArrayLevel l = level_of(args, 1);
  uint32_t pos = position(args, 2, 1);
  uint32_t count = count_of(args, 3, 1);
  if (!lastDimension || l.depth + 1 == l.array->dims) {
    stk_pushlog(level_edit(l, pos, count, insert));
    return 0;
  }
  // Along the last dimension, for every combination of the other subscripts.
  uint32_t last = l.array->dim[l.array->dims - 1].size;
  bool all = true;
  for (uint32_t row = 0; row < l.count / last; ++row) {
    ArrayLevel r = l;
    r.first = l.first + row * last;
    r.count = last;
    r.rows = last;
    r.rowSize = 1;
    if (!level_edit(r, pos, count, insert)) all = false;
  }
  stk_pushlog(all);
  return 0;
}

// A name argument: upper-cased, at most `limit` characters (else error 4).
std::string name_of(const RoutineArgs& args, uint32_t i, uint32_t limit) {
  TextArg text = args.text(i);
  if (text.length() > limit) rt_error(kErrParamType, args.item(i));
  std::string name(text.view());
  mem_upper(name.data(), uint32_t(name.size()));
  return name;
}

// The level of the array a name text gives ("name", "M->name", ...); false
// when the text is no name, names a field or holds no array.
bool named_level(const std::string& name, ArrayLevel* l, uint8_t* reference) {
  uint32_t size = ref_parse(name.data(), uint32_t(name.size()), reference);
  if (size == 0 || vi_tag(reference) == kTagField) return false;
  return arr_level(reference, l);
}

// The array that the name argument i names and the 0-based index of its
// element that argument i + 1 gives (0 counts as 1): no array is error 16,
// an element beyond the array 17.
ArrayLevel named_element(const RoutineArgs& args, uint32_t i, uint8_t* reference, uint32_t* index) {
  std::string name = name_of(args, i, kNameArgument);
  uint32_t n = position(args, i + 1, 1);
  ArrayLevel l;
  if (!named_level(name, &l, reference)) rt_error(16, args.item(i));
  if (n > l.count) rt_error(17, reference);
  *index = n - 1;
  return l;
}

// An array variable of the name with n elements (0 gives one).
void declare_named(const std::string& name, uint32_t n) {
  uint8_t reference[5] = {kTagVariable};
  le_put32(reference + 1, var_lookupn(name.data(), uint32_t(name.size())));
  arr_create1(reference, n == 0 ? 0 : n - 1);
}

// Kinds of the sort order, lowest first: texts and everything else,
// logicals, dates, numbers.
int sort_kind(const StoredValue* v) {
  switch (v->type) {
    case kTagByte:
    case kTagWord:
    case kTagDouble: return 3;
    case kTagDate: return 2;
    case kTagLogical: return 1;
    default: return 0;
  }
}

double number_of(const StoredValue* v) {
  switch (v->type) {
    case kTagByte: return v->byte;
    case kTagWord: return v->word;
    default: return v->number;
  }
}

int sort_compare(const StoredValue* a, const StoredValue* b) {
  int ka = sort_kind(a), kb = sort_kind(b);
  if (ka != kb) return ka < kb ? -1 : 1;
  if (ka == 3) {
    double x = number_of(a), y = number_of(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  uint32_t la = a->length > 0 ? uint32_t(a->length) : 0;
  uint32_t lb = b->length > 0 ? uint32_t(b->length) : 0;
  int c = std::memcmp(sv_data(const_cast<StoredValue*>(a)), sv_data(const_cast<StoredValue*>(b)), la < lb ? la : lb);
  if (c != 0) return c < 0 ? -1 : 1;
  return la < lb ? -1 : la > lb ? 1 : 0;
}

// The rows being sorted: item i is row start + i, compared by its first
// element. Elements stay in place while rows swap, so the pivot can be held
// as the element itself.
struct SortRun {
  ArrayLevel level;
  uint32_t start;
  bool descending;
  const StoredValue* pivot;
};

const StoredValue* sort_key(SortRun* run, int32_t i) {
  return element(run->level, (run->start + uint32_t(i)) * run->level.rowSize);
}

int sort_cmp(void* context, int32_t i) {
  auto* run = static_cast<SortRun*>(context);
  int c = sort_compare(sort_key(run, i), run->pivot);
  return run->descending ? -c : c;
}

void sort_swap(void* context, int32_t i, int32_t j) {
  auto* run = static_cast<SortRun*>(context);
  arr_level_swap(run->level, run->start + uint32_t(i) + 1, run->start + uint32_t(j) + 1);
}

void sort_pivot(void* context, int32_t i) {
  auto* run = static_cast<SortRun*>(context);
  run->pivot = sort_key(run, i);
}

// The search value of ASCAN, copied out of the register.
struct ScanValue {
  uint8_t type;
  double number;
  std::string bytes;
};

bool scan_equal(const ScanValue& v, StoredValue* e, bool lExact) {
  if (e->length == kNullLength) return false;
  if (v.type == kTagByte || v.type == kTagWord || v.type == kTagDouble) {
    if (e->type != kTagByte && e->type != kTagWord && e->type != kTagDouble) return false;
    return number_of(e) == v.number;
  }
  if (e->type != v.type) return false;
  uint32_t n = e->length > 0 ? uint32_t(e->length) : 0;
  const char* data = sv_data(e);
  if (v.type == kTagText && !lExact)
    return str_cmp_exact(v.bytes.data(), uint32_t(v.bytes.size()), data, n, set_settings().IsOn(kSetExact)) == 0;
  return n == v.bytes.size() && std::memcmp(data, v.bytes.data(), n) == 0;
}

}  // namespace

VmWord fn_acopy_(const VmWord* words) { return acopy(words, false); }
VmWord fn_acopy(const VmWord* words) { return acopy(words, true); }

VmWord fn_mcopy(const VmWord* words) {
  RoutineArgs args = RoutineArgs::fixed(words, 2);
  ArrayLevel source;
  int64_t symbol = plain_symbol(arr_reference(args.item(2)));
  if (!arr_level(arr_reference(args.item(1)), &source) || source.array->dims > kMaxReferenceDims || symbol < 0) {
    stk_pushfalse();
    return 0;
  }
  // The copy is complete before it replaces the target (which may be the
  // source's own variable).
  const ArrayDesc* a = source.array;
  uint32_t sizes[kMaxReferenceDims];
  for (uint32_t i = source.depth; i < a->dims; ++i) sizes[i - source.depth] = a->dim[i].size;
  ArrayDesc* made = arr_new(a->dims - source.depth, sizes, args.item(1));
  for (uint32_t k = 0; k < source.count; ++k) copy_value(arr_at(made, k), element(source, k));
  arr_store(uint32_t(symbol), made);
  stk_pushlog(1);
  return 0;
}

VmWord fn_afill(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  ArrayLevel l = level_of(args, 1);
  uint32_t start = position(args, 3, 1);
  if (start > l.count) {
    stk_pushfalse();
    return 0;
  }
  uint32_t count = count_of(args, 4, l.count - start + 1);
  uint8_t room[RoutineArgs::kImmediateRoom];
  const uint8_t* value = args.value(2, room);
  uint32_t filled = 0;
  for (uint32_t k = start - 1; filled < count && k < l.count; ++k, ++filled) {
    if (filled == 0) {
      prm_load(value);
      l = level_of(args, 1);
      arr_putloaded(element(l, k), value);
    } else {
      copy_value(element(l, k), element(l, start - 1));
    }
  }
  stk_pushlog(filled == count);
  return 0;
}

VmWord fn_ainit(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  std::string name = name_of(args, 1, kNameArgument);
  uint32_t n = args.count() > 1 ? args.count() - 1 : 0;
  uint8_t reference[5] = {kTagVariable};
  le_put32(reference + 1, var_lookupn(name.data(), uint32_t(name.size())));
  ArrayDesc* made = arr_new(1, &n, reference);
  uint8_t room[RoutineArgs::kImmediateRoom];
  for (uint32_t k = 0; k < n; ++k) {
    const uint8_t* value = args.value(k + 2, room);
    prm_load(value);
    arr_putloaded(arr_at(made, k), value);
  }
  arr_store(vi_u32(reference), made);
  stk_pushfalse();
  return 0;
}

VmWord fn_minit(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  ArrayLevel l = level_of(args, 1);
  uint32_t row = position(args, 2, 1);
  if (row > l.rows) rt_error(17, arr_reference(args.item(1)));
  uint8_t room[RoutineArgs::kImmediateRoom];
  for (uint32_t k = 0; k < l.rowSize && k + 3 <= args.count(); ++k) {
    const uint8_t* value = args.value(k + 3, room);
    prm_load(value);
    l = level_of(args, 1);
    arr_putloaded(element(l, (row - 1) * l.rowSize + k), value);
  }
  stk_pushfalse();
  return 0;
}

VmWord fn_adel(const VmWord* words) { return edit(words, false, false); }
VmWord fn_mdel(const VmWord* words) { return edit(words, false, true); }
VmWord fn_ains(const VmWord* words) { return edit(words, true, false); }
VmWord fn_mins(const VmWord* words) { return edit(words, true, true); }

VmWord fn_aredim(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  const uint8_t* reference = arr_reference(args.item(1));
  if (reference == nullptr) rt_error(kErrParamType, args.item(1));
  int64_t n = args.whole(2, 0);
  if (n < 0) n = 0;
  ArrayLevel l;
  if (vi_tag(reference) == kTagElement || arr_level(reference, &l)) {
    if (n == 0) {
      var_free(reference);
    } else {
      // Past the element limit the array stays as it was, and says so.
      int r = arr_resize(reference, n > kArrayMaxElements ? kArrayMaxElements + 1 : uint32_t(n));
      if (r == 1) rt_error(17, reference);
      if (r == 2) rt_error(kErrNoMemory);
    }
  } else if (n > 0) {
    if (n > kArrayMaxElements) rt_error(17, reference);
    arr_create1(reference, uint32_t(n - 1));
  }
  stk_pushfalse();
  return 0;
}

VmWord fn_alen(const VmWord* words) {
  RoutineArgs args = RoutineArgs::fixed(words, 1);
  stk_pushnum(level_of(args, 1).count);
  return 0;
}

VmWord fn_adim(const VmWord* words) {
  RoutineArgs args = RoutineArgs::fixed(words, 1);
  stk_pushnum(level_of(args, 1).array->dims);
  return 0;
}

VmWord fn_arraylen(const VmWord* words) {
  RoutineArgs args = RoutineArgs::fixed(words, 1);
  TextArg text = args.text(1);
  ArrayLevel l;
  uint8_t reference[kParsedReferenceSize];
  bool found = text.length() <= kNameArgument && named_level(std::string(text.view()), &l, reference);
  stk_pushnum(found ? l.count : 0);
  return 0;
}

VmWord fn_arraycont(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  uint8_t reference[kParsedReferenceSize];
  uint32_t index = 0;
  ArrayLevel l = named_element(args, 1, reference, &index);
  push_element(l, index);
  return 0;
}

VmWord fn_arraystore(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  uint8_t reference[kParsedReferenceSize];
  uint32_t index = 0;
  named_element(args, 2, reference, &index);
  uint8_t room[RoutineArgs::kImmediateRoom];
  arr_put(reference, index, args.value(1, room));
  stk_pushfalse();
  return 0;
}

VmWord fn_axchg(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  ArrayLevel l = level_of(args, 1);
  int64_t i = args.whole(2, 0), j = args.whole(3, 0);
  // Rows outside the level change nothing.
  if (i >= 1 && j >= 1 && i <= l.rows && j <= l.rows) arr_level_swap(l, uint32_t(i), uint32_t(j));
  stk_pushfalse();
  return 0;
}

VmWord fn_ascan(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  ArrayLevel l = level_of(args, 1);
  uint8_t room[RoutineArgs::kImmediateRoom];
  const uint8_t* value = args.value(2, room);
  prm_load(value);
  const ValueRegister& r = value_reg();
  if (r.type != kTagNil && prm_typebit(r.type) == 0) rt_error(kErrParamType, value);
  ScanValue v{r.type == kTagCounted ? uint8_t(kTagText) : r.type, r.number, {}};
  if (r.length > 0 && r.type != kTagByte && r.type != kTagWord && r.type != kTagDouble) v.bytes.assign(r.data, size_t(r.length));
  bool lExact = args.logical(5, false);
  l = level_of(args, 1);
  uint32_t start = uint16_t(args.whole(3, 1));
  if (start == 0) start = 1;
  if (start > l.count) {
    stk_pushnum(0);
    return 0;
  }
  uint32_t count = uint16_t(args.whole(4, l.count - start + 1));
  uint32_t found = 0;
  for (uint32_t k = start - 1, seen = 0; seen < count && k < l.count; ++k, ++seen)
    if (scan_equal(v, element(l, k), lExact)) {
      found = k + 1;
      break;
    }
  stk_pushnum(found);
  return 0;
}

VmWord fn_asort(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  ArrayLevel l = level_of(args, 1);
  uint32_t start = position(args, 2, 1);
  TextArg order = args.text(4);
  l = level_of(args, 1);
  if (start > l.rows) {
    stk_pushfalse();
    return 0;
  }
  uint32_t rest = l.rows - start + 1;
  uint32_t count = count_of(args, 3, rest);
  bool whole = count <= rest;
  if (!whole) count = rest;
  SortRun run{l, start - 1, order.length() > 0 && (order.chars()[0] == 'D' || order.chars()[0] == 'd'), nullptr};
  sort_idx(int32_t(count), sort_cmp, sort_swap, sort_pivot, &run);
  stk_pushlog(whole);
  return 0;
}

VmWord fn_adeclare(const VmWord* words) {
  RoutineArgs args = RoutineArgs::fixed(words, 2);
  const uint8_t* names = args.item(1);
  const char* chars = nullptr;
  uint32_t length = 0;
  if (prm_get(names, kMaskText) == 0) {
    chars = value_reg().data;
    length = uint32_t(value_reg().length);
    if (length > kDeclareName) rt_error(kErrParamType, names);
    std::string name(chars, length);
    mem_upper(name.data(), length);
    declare_named(name, count_of(args, 2, 0));
    stk_pushlog(1);
    return 0;
  }
  ArrayLevel list;
  if (!arr_level(arr_reference(names), &list)) rt_error(kErrParamType, names);
  const uint8_t* counts = args.item(2);
  ArrayLevel countList{};
  bool countArray = arr_level(arr_reference(counts), &countList);
  uint32_t each = 0;
  if (!countArray) {
    if (prm_get(counts, kMaskNumber | kMaskNil) != 0) rt_error(kErrParamType, counts);
    each = count_of(args, 2, 0);
  }
  for (uint32_t k = 0; k < list.count; ++k) {
    // Each step finds both arrays again: a declaration may replace them.
    if (!arr_level(arr_reference(names), &list) || k >= list.count) break;
    StoredValue* e = element(list, k);
    if (e->type != kTagText || e->length < 0 || uint32_t(e->length) > kNameArgument) rt_error(kErrParamType, names);
    std::string name(sv_data(e), size_t(e->length));
    mem_upper(name.data(), uint32_t(name.size()));
    uint32_t n = each;
    if (countArray) {
      if (!arr_level(arr_reference(counts), &countList) || k >= countList.count) {
        stk_pushlog(0);
        return 0;
      }
      StoredValue* c = element(countList, k);
      if (c->type != kTagByte && c->type != kTagWord && c->type != kTagDouble) rt_error(kErrParamType, counts);
      double d = number_of(c);
      n = d <= 0 ? 0 : d > kArrayMaxElements ? kArrayMaxElements + 1 : uint32_t(d);
    }
    declare_named(name, n);
  }
  stk_pushlog(1);
  return 0;
}
