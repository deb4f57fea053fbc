// The DBF engine's index orders: the order slots of an area, the hooks through which the index engine reaches the area, and the steps the moves take through the controlling order.
//
// An area holds up to 15 orders, each an index file opened into the first
// free slot; the controlling order (1-based, 0 the natural order) decides
// GO TOP, GO BOTTOM, SKIP and SEEK. An order's name is its file's base name,
// upper case and whole. A file is open once in the whole process: the same
// file under another name, case, path or link is the same file (device and
// inode).
//
// The key and FOR expressions are the file's own texts, compiled when it is
// opened and run with the order's area current and fields before memory
// variables. A key is sized to the order's key length: a text padded with
// blanks or cut, a date its eight digits, a number in the order-preserving
// form of index_key.h. A file whose signature does not fit the kind of key
// its expression gives was written for other key bytes and answers 84
// ("Rebuild it").
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/os_file.h"
#include "data/areas/work_area.h"
#include "data/index/index_order.h"
#include "vm/macro_compiler.h"

// Run-time errors of the orders.
inline constexpr int kErrSkipAtEnd = 21;
inline constexpr int kErrTooManyOrders = 35;
inline constexpr int kErrKeyType = 40;
inline constexpr int kErrNotUnique = 41;
inline constexpr int kErrIndexInUse = 46;
inline constexpr int kErrIndexUnavailable = 130;
inline constexpr int kErrIndexNotFound = 131;

// An order of a DBF area: the engine's order and what the area keeps of it.
// The hooks' context is the DbfOrder itself.
struct DbfOrder : IndexOrder {
  void* block = nullptr;  // the arena block it lies in
  WorkArea* owner = nullptr;
  bool entered = false;          // in its slot; until then an error closes its file first
  MacroObject keyCode, forCode;  // the compiled texts, alive while their blocks are
  int32_t keyBlock = -1;         // code-block slots; -1 none
  int32_t forBlock = -1;
  IndexKeyKind keyKind = IndexKeyKind::kText;  // what the key expression gives
  os::FileId fileId;
};

// The order in 0-based slot `slot`, or null.
DbfOrder* dbf_order(WorkArea* area, int slot);
// The controlling order, or null in natural order.
DbfOrder* dbf_controlling(WorkArea* area);

// Opens an existing index file as the area's next order and returns its
// 0-based slot. The name gets the extension "otx" and the table's directory
// unless it names its own; `key` and `condition` are the code objects of
// the KEY and FOR clauses (null when absent), used only for a file that
// must be built; `unique` asks for a UNIQUE order.
// An index file that does not exist and comes with its KEY clause is built
// from the records (see order_build) and opened.
int idx_open(WorkArea* area, std::string_view name, const uint8_t* key, const uint8_t* condition, bool unique);
// INDEX ON: the named file built anew from the records, in place of a file
// of that name (kept, and error 64, while another holder has it open), and
// opened as the area's next order.
int idx_create(WorkArea* area, std::string_view name, const uint8_t* key, const uint8_t* condition, bool unique);
// Builds the file of an order not yet in its slot from its KEY and FOR
// clauses: the key of the current record decides the kind and length of
// every key (2-200 bytes, else 39); the UNIQUE flag is the one asked for or
// SET UNIQUE. The order's handle, the old file or -1, is given up for the
// new file, opened with the order's mode and its header read.
void order_build(WorkArea* area, DbfOrder& order, const uint8_t* key, const uint8_t* condition, bool unique);
// REINDEX: every open order built anew from the records, each keeping its
// UNIQUE flag; the area then stands on record 1, its controlling order
// brought to it.
void idx_rebuild_all(WorkArea* area);
// ZAP: every open order emptied through its open file.
void idx_zap_all(WorkArea* area);
// The area that has this file open as an order, or -1.
int idx_find_open(std::string_view name);
// Positions the order at the current record (nothing at EOF). A record the
// order does not hold is outside a FOR condition (the area goes to its
// phantom record) or a sign of an index that no longer fits its table
// (error 47).
void idx_sync(WorkArea* area, DbfOrder& order);
// Closes every order; the area is in natural order afterwards.
void idx_close_all(WorkArea* area);
// Raises run-time error `code` with the order name; an order not yet in its
// slot is given up first (its file closed, its blocks and memory freed), so
// a failed open leaves nothing behind.
[[noreturn]] void order_raise(DbfOrder& order, int code);

// The order's key for the current record, sized to its key length; a value
// that is neither text, date nor number: error 40 with the order name.
void idx_eval_key(WorkArea* area, DbfOrder& order, IndexKey& key);
// The key expression's value for the current record: its kind and its own
// length (a text's, 8 for dates and numbers); any other value: error 40.
IndexKeyKind idx_probe_key(DbfOrder& order, uint32_t* length);
// The order's FOR condition for the current record; true without one.
bool idx_eval_for(WorkArea* area, DbfOrder& order);
// The hooks of every order of a DBF area.
extern const IndexHooks kDbfOrderHooks;

// The keys of the area's open orders for one record, by slot: each order's
// key and whether the record has an entry there (its FOR condition holds).
struct RecordKeys {
  IndexKey key[kOrdersPerArea];
  bool held[kOrdersPerArea];
};
// The keys of the current record (keys_save), and those the blank record
// numbered `record` would have (APPEND BLANK), the area left as it was.
void keys_save(WorkArea* area, RecordKeys& keys);
void keys_of_blank(WorkArea* area, int64_t record, RecordKeys& keys);
// The first UNIQUE order that holds one of the keys already for another
// record: its 1-based number, the record in *holder; 0 when none. With
// `before`, a key the record held there unchanged is its own.
int keys_unique_hit(WorkArea* area, const RecordKeys& keys, const RecordKeys* before, uint32_t* holder);
// The keys entered for the current record, each where it is held; the
// controlling order is positioned at it.
void keys_insert(WorkArea* area, const RecordKeys& keys);
// The orders brought from the keys `before` to those of the current record
// (keys_update): when a UNIQUE order whose key changed holds the new key
// already, its 1-based number and nothing changed; otherwise each order
// whose key or FOR condition changed loses the old entry and gets the new
// one, the controlling order is positioned at the record, and 0. Once the
// new keys are known the change under way is no longer taken back.
int keys_update(WorkArea* area, const RecordKeys& before);

// Every open order inside one bracket (idx_begin, idx_end) for the time of
// one change of the table: an order the change alters is marked "being
// updated" before the table's record is written, and its pages are written
// at orders_end, after the record in shared use. Its header is written
// clean then, or, in an exclusive area, whose record waits in the window,
// once the table is flushed or closed (orders_table_written).
void orders_begin(WorkArea* area);
void orders_end(WorkArea* area);
// The table file holds every change the orders describe (its window and
// header are written): the marks the orders kept end, their headers written
// clean at once (`now`) or by the orders' close.
void orders_table_written(WorkArea* area, bool now);

// One step of the order forward (direction 1) or backward: the record
// number, 0 when there is none that way. A step forward at EOF or backward
// at BOF: error 21.
uint32_t order_skip(WorkArea* area, DbfOrder& order, int direction);

// The order slots of the engine's table.
void dbf_set_order(uint8_t area, const uint8_t* order);  // 9
int dbf_open_index(uint8_t area, const char* file, uint32_t fileLength, const uint8_t* key,
                   const uint8_t* condition, const uint8_t* unique);  // 28
int dbf_create_index(uint8_t area, const char* file, const char* order, const uint8_t* key,
                     const uint8_t* condition, char option);  // 29
const char* dbf_order_tag(uint8_t area, int order);                    // 30
int dbf_order_count(uint8_t area);                                     // 31
void dbf_sync_order(uint8_t area, int order);                          // 32
void dbf_close_orders(uint8_t area);                                   // 33
void dbf_zap_orders(uint8_t area);                                     // 34
void dbf_reindex(uint8_t area);                                        // 35
const char* dbf_order_key(uint8_t area, int order);                    // 36
const char* dbf_order_for(uint8_t area, int order);                    // 37
const char* dbf_order_name(uint8_t area, int order);                   // 38
const char* dbf_order_file(uint8_t area, int order);                   // 39
