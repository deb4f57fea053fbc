// The variable store: names, the name pool, the hash index over the names and the cell table.
#include "vm/variable_store.h"

#include <cstring>

#include "base/arena.h"
#include "base/text.h"
#include "compiler/core/hash_index.h"
#include "vm/array_literals.h"
#include "vm/array_values.h"
#include "vm/proc_frames.h"
#include "vm/run_error.h"
#include "vm/string_handles.h"
#include "vm/value_register.h"
#include "vm/variable_scopes.h"

namespace {

constexpr int kTooManyVariables = 94;
constexpr uint32_t kPoolBytesPerName = 7;
// The hash index is sized for the names a run has entered, not for all the
// table could hold: it starts with room for this many and grows fourfold,
// up to the table's capacity, as names come. A page that uses a few names
// clears and touches a small index, not one of capacity + capacity / 4 slots.
constexpr uint32_t kFirstIndexedNames = 64;

struct Store {
  uint32_t capacity = 0;
  char* pool = nullptr;
  uint32_t poolSize = 0;
  uint32_t poolUsed = 0;
  int hash = -1;
  uint32_t indexed = 0;  // the names the index has room for
  // The name being looked up, as hash item 0.
  const char* probe = nullptr;
  uint32_t probeLength = 0;
};

Store st;
NewValueDefault newDefault = {kTagLogical, 1, 0};

void item_key(int32_t item, const char** key, uint32_t* length) {
  if (item == 0) {
    *key = st.probe;
    *length = st.probeLength;
    return;
  }
  *key = varCore.entries[item].name;
  *length = uint32_t(std::strlen(*key));
}

int item_compare(int32_t stored, int32_t probe) {
  const char* a;
  const char* b;
  uint32_t la, lb;
  item_key(stored, &a, &la);
  item_key(probe, &b, &lb);
  return la == lb && std::memcmp(a, b, la) == 0 ? 0 : 1;
}

void chain_in(int32_t* head, int32_t c) {
  varCore.cells[c].prev = -1;
  varCore.cells[c].next = *head;
  if (*head >= 0) varCore.cells[*head].prev = c;
  *head = c;
}

void chain_out(int32_t* head, int32_t c) {
  VarCell* cells = varCore.cells;
  VarCell& cell = cells[c];
  int32_t prev = cell.prev, next = cell.next;
  if (prev >= 0)
    cells[prev].next = next;
  else
    *head = next;
  if (next >= 0) cells[next].prev = prev;
  cell.prev = cell.next = -1;
}

[[noreturn]] void too_many() { rt_error_text(kTooManyVariables, "Use WipeVar()"); }

// The hash index over every entry that holds a name, with room for `names`
// (at most the capacity) and a quarter more slots.
void build_hash(uint32_t names) {
  if (st.hash >= 0) hidx_free(st.hash);
  st.indexed = names < st.capacity ? names : st.capacity;
  st.hash = hidx_create(st.indexed + st.indexed / 4, item_compare, item_key);
  if (st.hash < 0) rt_error(kErrNoMemory);
  for (uint32_t i = 1; i <= varCore.used; ++i)
    if (varCore.entries[i].name != nullptr && hidx_insert(st.hash, int32_t(i)) < 0) rt_error(kErrNoMemory);
}

// The stored form of a name: a plain name cut to 63 characters; of a LOCAL
// or STATIC name the procedure part cut to the compiler's limit and the own
// part to 63, so that two variables of one procedure never share a name.
uint32_t stored_name(const char* name, uint32_t length, char* out) {
  const char* colon = length > 0 && (name[0] == kLocalMark || name[0] == kStaticMark)
                          ? static_cast<const char*>(std::memchr(name, ':', length))
                          : nullptr;
  if (colon == nullptr) {
    uint32_t n = length < kNameLength ? length : kNameLength;
    std::memcpy(out, name, n);
    out[n] = 0;
    return n;
  }
  uint32_t proc = uint32_t(colon - name) - 1;
  if (proc > kProcNameLength) proc = kProcNameLength;
  uint32_t own = length - uint32_t(colon - name) - 1;
  if (own > kNameLength) own = kNameLength;
  uint32_t n = 0;
  out[n++] = name[0];
  std::memcpy(out + n, name + 1, proc);
  n += proc;
  out[n++] = ':';
  std::memcpy(out + n, colon + 1, own);
  n += own;
  out[n] = 0;
  return n;
}

int32_t find_index(const char* name, uint32_t length) {
  if (st.hash < 0) return -1;
  st.probe = name;
  st.probeLength = length;
  return hidx_find(st.hash, 0);
}

}  // namespace

VarStoreCore varCore;
uint64_t varEpoch = 1;

void var_init(uint32_t n) {
  if (n == 0) n = 1;
  if (st.hash >= 0) hidx_free(st.hash);
  st = Store();
  // Field by field: the level heads are set to -1 once, not cleared first.
  varCore.used = 0;
  varCore.cellsUsed = 0;
  varCore.freeHead = -1;
  for (int32_t& head : varCore.levelHead) head = -1;
  ++varEpoch;
  st.capacity = n;
  varCore.cellCapacity = int32_t(n);
  varCore.entries = static_cast<SymbolEntry*>(vm_alloc(n + 1, sizeof(SymbolEntry)));
  st.poolSize = kPoolBytesPerName * n;
  st.pool = static_cast<char*>(vm_alloc(1, st.poolSize));
  varCore.cells = static_cast<VarCell*>(vm_alloc(n, sizeof(VarCell)));
  if (varCore.entries == nullptr || st.pool == nullptr || varCore.cells == nullptr) rt_error(kErrNoMemory);
  // Entries past `used` are never read: each is written when it is handed
  // out, so a start touches none of the table's memory but the probe's.
  varCore.entries[0] = {nullptr, -1};
  // A capacity whose whole index could never be made fails here, as the
  // index of the whole table would. Up to half the limit there is always a
  // prime between the slot count and twice it, so only a larger count needs
  // the search.
  uint32_t slots = n + n / 4;
  if (slots > kHidxMaxSlots / 2 && hidx_prime(slots) > kHidxMaxSlots) rt_error(kErrNoMemory);
  build_hash(kFirstIndexedNames);
  text_store_open(n);
  scope_open();
  frame_reset();
  tmparr_reset();
  newDefault = {kTagLogical, 1, 0};
  value_reg() = ValueRegister{};
}

void var_done() {
  if (st.hash >= 0) hidx_free(st.hash);
  st = Store();
  varCore = VarStoreCore();
  ++varEpoch;
  scope_close_all();
  text_store_close();
}

uint32_t var_lookup(const char* name) {
  if (varCore.entries == nullptr) rt_error(kErrNoMemory);
  char stored[kStoredNameLength + 1];
  uint32_t length = stored_name(name, uint32_t(std::strlen(name)), stored);
  int32_t found = find_index(stored, length);
  if (found > 0) return uint32_t(found) * kSymbolStep;
  uint32_t index = 0;
  if (varCore.used < st.capacity) {
    index = varCore.used + 1;
  } else {
    for (uint32_t i = 1; i <= st.capacity && index == 0; ++i)
      if (varCore.entries[i].name == nullptr) index = i;
  }
  if (index == 0 || st.poolUsed + length + 1 > st.poolSize) too_many();
  if (index > st.indexed) build_hash(st.indexed * 4);
  if (index > varCore.used) varCore.used = index;
  char* at = st.pool + st.poolUsed;
  std::memcpy(at, stored, length + 1);
  st.poolUsed += length + 1;
  varCore.entries[index] = {at, -1};
  ++varEpoch;
  if (hidx_insert(st.hash, int32_t(index)) < 0) rt_error(kErrNoMemory);
  return index * kSymbolStep;
}

uint32_t var_lookupn(const char* text, uint32_t length) {
  char name[kNameLength + 1];
  uint32_t n = length < kNameLength ? length : kNameLength;
  std::memcpy(name, text, n);
  name[n] = 0;
  mem_upper(name, n);
  return var_lookup(name);
}

int32_t var_find(const char* name) {
  char stored[kStoredNameLength + 1];
  uint32_t length = stored_name(name, uint32_t(std::strlen(name)), stored);
  int32_t found = find_index(stored, length);
  return found > 0 ? found * int32_t(kSymbolStep) : -1;
}

void var_remove(uint32_t id) {
  SymbolEntry* e = var_entry(id);
  if (e == nullptr) return;
  char* name = e->name;
  uint32_t size = uint32_t(std::strlen(name)) + 1;
  uint32_t after = st.poolUsed - uint32_t(name - st.pool) - size;
  std::memmove(name, name + size, after);
  st.poolUsed -= size;
  for (uint32_t i = 1; i <= varCore.used; ++i)
    if (varCore.entries[i].name != nullptr && varCore.entries[i].name > name) varCore.entries[i].name -= size;
  *e = {nullptr, -1};
  ++varEpoch;
  build_hash(st.indexed);
}

const char* var_symname(uint32_t id) {
  const SymbolEntry* e = var_entry(id);
  return e != nullptr ? e->name : "";
}

const char* var_ownname(uint32_t id) {
  const char* name = var_symname(id);
  if (name[0] == kLocalMark || name[0] == kStaticMark) {
    const char* colon = std::strchr(name, ':');
    if (colon != nullptr) return colon + 1;
  }
  return name;
}

uint32_t var_entries() { return varCore.used; }

int32_t var_cellcount() { return varCore.cellsUsed; }

namespace {

// cell_free, compiled into the store's own callers.
[[gnu::always_inline]] inline void free_cell(int32_t c) {
  if (c < 0 || c >= varCore.cellsUsed) return;
  VarCell* cells = varCore.cells;
  VarCell& cell = cells[c];
  uint8_t level = cell.level;
  if (level == kLevelFree) return;
  int32_t prev = cell.prev, next = cell.next, owner = cell.owner;
  if (prev >= 0)
    cells[prev].next = next;
  else
    varCore.levelHead[level] = next;
  if (next >= 0) cells[next].prev = prev;
  cell.prev = -1;
  cell.next = varCore.freeHead;
  varCore.freeHead = c;
  cell.level = kLevelFree;
  cell.owner = -1;
  if (owner > 0 && varCore.entries[owner].cell == c) varCore.entries[owner].cell = -1;
  ++varEpoch;
  if (value_reg().currentCell == &cell.value) value_reg().currentCell = nullptr;
  if (__builtin_expect(scope_renvars() > 0, 0)) scope_unalias(c);
  sv_release_quick(&cell.value);
}

}  // namespace

void cell_free(int32_t c) { free_cell(c); }

StoredValue* var_hidecell(uint32_t id, uint8_t type, int32_t length) {
  SymbolEntry* e = var_entry(id);
  if (e == nullptr) rt_error(kErrUndefined);
  return scope_hide_cell(e, id, type, length);
}

void var_unhide(uint32_t id, int32_t saved, uint8_t level) {
  SymbolEntry* e = var_entry(id);
  if (e == nullptr) return;
  if (int32_t present = e->cell; present >= 0) {
    if (__builtin_expect(varCore.cells[present].level < level, 0)) {
      VarCell* hidden = var_cellat(saved);
      if (hidden != nullptr && hidden->owner == int32_t(id / kSymbolStep)) free_cell(saved);
      return;
    }
    free_cell(present);
  }
  e->cell = saved;
  ++varEpoch;
}

void cell_setlevel(int32_t c, uint8_t level) {
  VarCell* cell = var_cellat(c);
  if (cell == nullptr || cell->level == kLevelFree || level == kLevelFree) return;
  chain_out(&varCore.levelHead[cell->level], c);
  cell->level = level;
  chain_in(&varCore.levelHead[level], c);
}

void cell_free_level_cells(uint8_t level) {
  while (varCore.levelHead[level] >= 0) cell_free(varCore.levelHead[level]);
}

namespace {

// var_symcell for an entry already found.
StoredValue* entry_cell(SymbolEntry* e, uint32_t id, uint8_t type, int32_t length) {
  StoredValue* v;
  if (e->cell >= 0) {
    v = &varCore.cells[e->cell].value;
    sv_retype(v, type, length, true);
  } else {
    v = &cell_new(id, uint8_t(frame_depth()), type, length)->value;
  }
  value_reg().currentCell = v;
  return v;
}

}  // namespace

StoredValue* var_symcell(uint32_t id, uint8_t type, int32_t length) {
  SymbolEntry* e = var_entry(id);
  if (e == nullptr) rt_error(kErrUndefined);
  return entry_cell(e, id, type, length);
}

StoredValue* var_element(const uint8_t* element, bool wholeArray) {
  VarCell* cell = var_symvalue(vi_u32(element));
  if (cell == nullptr || cell->value.type != kTypeArray || cell->value.array == nullptr)
    rt_error(15, element);
  ArrayDesc* a = cell->value.array;
  uint32_t n = element[5];
  if (wholeArray && n + 1 == a->dims) return &cell->value;
  if (n != a->dims) rt_error(102, element);
  int64_t index = arr_index(a, n, element + 6);
  if (index < 0) rt_error(17, element);
  return arr_at(a, uint32_t(index));
}

StoredValue* var_cell(const uint8_t* reference, uint8_t type, int32_t length) {
  switch (vi_tag(reference)) {
    case kTagElement: {
      StoredValue* v = var_element(reference, false);
      sv_retype(v, type, length, false);
      value_reg().currentCell = v;
      return v;
    }
    case kTagField:
    case kTagArrayName:
      rt_error(17, reference);
    case kTagName:
      rt_error(kErrArgType, reference);
    case kTagVariable:
    case kTagMemvar:
    case kTagByRef: {
      SymbolEntry* e = var_entry(vi_u32(reference));
      if (e == nullptr) rt_error(kErrUndefined, reference);
      return entry_cell(e, vi_u32(reference), type, length);
    }
    default:
      rt_error(kErrInternal, reference);
  }
}

int32_t var_free(const uint8_t* reference) {
  int32_t id = ref_symbol(reference);
  SymbolEntry* e = id >= 0 ? var_entry(uint32_t(id)) : nullptr;
  if (e == nullptr) return -1;
  if (e->cell >= 0) cell_free(e->cell);
  return id;
}

int32_t ref_symbol(const uint8_t* reference) {
  if (tag_has_symbol(vi_tag(reference))) return int32_t(vi_u32(reference));
  switch (vi_tag(reference)) {
    case kTagArrayName:
    case kTagName: {
      const char* text = reinterpret_cast<const char*>(reference + 1);
      char name[kNameLength + 1];
      uint32_t n = uint32_t(strnlen(text, kNameLength));
      std::memcpy(name, text, n);
      name[n] = 0;
      mem_upper(name, n);
      return var_find(name);
    }
    default:
      return -1;
  }
}

void var_setdefault(uint8_t type, int32_t length, uint8_t byte) { newDefault = {type, length, byte}; }

const NewValueDefault& var_default() { return newDefault; }

uint8_t ref_class(const uint8_t* item) {
  switch (vi_tag(item)) {
    case kTagField:
    case kTagVariable:
    case kTagByRef:
      return kTagVariable;
    case kTagMemvar:
      return kTagMemvar;
    case kTagArrayName:
    case kTagElement:
      return kTagArrayName;
    case kTagStackItem: {
      const StackItem* s = as_stack_item(item);
      switch (s->kind) {
        case kItemText: return kTagText;
        case kItemLogical: return kTagLogical;
        case kItemNumber: return s->number.form == kFormInteger ? kTagWord : kTagDouble;
        case kItemDate: return kTagDate;
        case kItemPointer: return kTagPointer;
        case kItemReference: return ref_class(s->ref.descriptor);
        case kItemNil: return kTagNil;
        case kItemNull: return kTagNull;
        case kItemBlock: return kTagBlock;
        case kItemDateTime: return kTagDateTime;
        case kItemBinary: return kTagBinary;
        default: return kTagStackItem;
      }
    }
    default:
      return vi_tag(item);
  }
}

uint32_t ref_size(const uint8_t* reference) {
  switch (vi_tag(reference)) {
    case kTagField: return 6;
    case kTagVariable:
    case kTagMemvar:
    case kTagName:
    case kTagByRef:
    case kTagBlock:
      return 5;
    case kTagElement: return 6 + 4u * reference[5];
    default: rt_error(kErrArgType, reference);
  }
}
