// The moves commands make in an area, through its AreaMethods: each with the steps that follow it.
//
// The area must hold a table (run-time error 42 otherwise). A move by
// record number brings the controlling order to the record and the related
// areas after it; a step is followed by the filtered step past the records
// SET DELETED and the filter hide.
#pragma once
#include <cstdint>

// One record on and past the hidden ones: nonzero at the end.
int skip_next_visible(uint8_t area);
// Record n, the order and the relations brought to it.
void area_goto(uint8_t area, int64_t record);
// The controlling order and the related areas brought to the current
// record (KVN_SYNCKNX).
void area_sync(uint8_t area);
// The record count (shared tables ask the file).
int64_t area_reccount(uint8_t area);
// The first and the last record that shows.
void area_gotop(uint8_t area);
void area_gobottom(uint8_t area);
// The controlling order searched for the value in the value register, its
// bytes and length as the register holds them (a number as the eight bytes
// of its double).
void seek_key(uint8_t area);
