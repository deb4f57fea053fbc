// Reading an order's B-tree: the search in a page, the descent, SEEK, top,
// bottom, skip, and the tests on the entry at the position.
//
// The position is the descent path; its last step is the current entry, in a
// leaf or in an inner page (keys stand in inner pages too). Every operation
// runs inside its own idx_begin / idx_end, which nest inside the caller's.
// Descents stop with error 59 once they are deeper than the file has pages,
// so a damaged file whose children loop cannot hold the engine; pages with
// no entries (the bulk loader makes inner ones) are passed through wherever
// they stand.
#pragma once
#include <cstdint>

#include "data/index/index_order.h"

// Results of a descent.
inline constexpr int kIndexFound = 1;
inline constexpr int kIndexGreater = 0;  // not found, on the next greater key
inline constexpr int kIndexEnd = 2;      // not found, no greater key

// SEEK: positions on the first key equal to `key`; a key shorter than the
// key length stops on the first key that begins with it (found when that
// key is the sought one padded with blanks); a longer one is cut. The
// record number at the position, 0 when no key is greater or equal; the
// descent's result in *result when given.
uint32_t idx_seek(IndexOrder& order, const uint8_t* key, uint32_t length, int* result = nullptr);
// The first and the last key's record; 0 when the order is empty.
uint32_t idx_top(IndexOrder& order);
uint32_t idx_bottom(IndexOrder& order);
// One step forward (direction 1) or backward (any other) from the position,
// which the sync hook supplies when none is held. The record number, 0 when
// there is no key that way (the position stays).
uint32_t idx_skip(IndexOrder& order, int direction);
// Whether the key at the position equals the text: with `exact` the whole key
// against the text padded with blanks or cut, else its first bytes against
// the text (a text longer than the key is compared cut). False without a
// position.
bool idx_key_equal(IndexOrder& order, const uint8_t* text, uint32_t length, bool exact);
// The record number of the first entry holding the current record's key (the
// eval_key hook), 0 when none.
uint32_t idx_find_record(IndexOrder& order);
// The same for a key given whole.
uint32_t idx_find_key(IndexOrder& order, const IndexKey& key);
// Positions on the entry (key, record); false when the order holds none.
bool idx_search_record(IndexOrder& order, const IndexKey& key, uint32_t record);

// The entry at the position: its record number (0 without a position) and key.
uint32_t idx_current_record(IndexOrder& order);
const uint8_t* idx_current_key(IndexOrder& order);
// Whether the position is held and its entry holds this record.
bool idx_position_holds(IndexOrder& order, uint32_t record);

// The page of a path step, read through the cache; a page deeper than the
// file has pages raises 59.
uint8_t* idx_page(IndexOrder& order, int32_t page);
void idx_push(IndexOrder& order, int32_t page, uint32_t offset);
// Compares an entry's key and record number with (key, record).
int idx_compare_entry(const uint8_t* entryKey, int32_t entryRecord, const uint8_t* key, uint32_t keyLength,
                      uint32_t record);
