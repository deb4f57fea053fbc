// Changing an order's B-tree: inserting and removing entries, with the page
// split, the rotation into a neighbour, and the borrowing and merging that
// keep pages filled.
//
// New pages are appended to the file (the header's page count grows); pages
// emptied by a merge stay where they are and are never used again. A change
// works on copies of its pages and puts them back into the page cache as it
// finishes each step; every change leaves the descent path empty. A UNIQUE
// refusal is found on the way down, before anything is changed.
#pragma once
#include <cstdint>

#include "data/index/index_errors.h"
#include "data/index/index_order.h"


// Inserts (key, record). A UNIQUE order that holds the key already raises
// 69 and is left as it was.
void idx_insert(IndexOrder& order, const IndexKey& key, uint32_t record);
// Removes the entry at the position (nothing without one).
void idx_delete(IndexOrder& order);
// Removes the entry (key, record); false when the order holds none.
bool idx_remove_entry(IndexOrder& order, const IndexKey& key, uint32_t record);

// The current record's entry through the hooks: added when the FOR condition
// holds; removed when it holds, and a missing entry raises 47.
void idx_add_record(IndexOrder& order, uint32_t record);
void idx_remove_record(IndexOrder& order);
