// An order's file: reading and checking the header, writing changes back in
// a safe order, the operation bracket and the index-file lock.
//
// Writing order. Changed pages never reach the file before its header says
// "being updated": the first page write of an update (a flush, or a buffer
// reused midway) first writes the header with its updating signature. The
// outermost idx_end then writes the changed pages in ascending page order
// (new pages last, since they are appended) and finally the header with its
// real signature, page count and root. A writer killed anywhere in between
// leaves a file that answers 84 until it is rebuilt; one killed before or
// after leaves the old or the new tree whole. An order whose table does not
// hold the change yet keeps its mark (keepMark) past idx_end, its page
// count and root written under the updating signature, until
// idx_release_mark.
//
// The bracket. Every operation on an order runs between idx_begin and
// idx_end, which nest. When the order takes the index-file lock (a shared
// table under SET NETWORK), the outermost idx_begin takes the 1-byte lock at
// 1,000,000,000, waiting through the hooks, re-reads the header and starts
// from the root; the outermost idx_end writes the changes, gives the order's
// page buffers up and lets the lock go. Without the lock the pages stay
// cached, and the outermost idx_end still writes what changed, so the file
// holds every finished operation.
#pragma once
#include "data/index/index_order.h"

// Reads and checks block 0 (36 or 84 when it is unsound; see
// otx_block0_check), under the index-file lock when the order takes it. The
// position is reset.
void idx_read_header(IndexOrder& order);
// Writes the 13 header bytes with the real signature; the header is clean.
void idx_write_header(IndexOrder& order);
// Writes the header with the updating signature unless the file already
// has it.
void idx_mark_updating(IndexOrder& order);
// The end of a mark kept (keepMark) once the table holds what the order
// describes: a marked header is written clean. Nothing for an order inside
// a bracket, whose outermost idx_end writes it.
void idx_release_mark(IndexOrder& order);
// Writes a new order's file through its handle: the header (page count 1,
// root 0), the expression block and page 0 as an empty leaf. Texts longer
// than the block allows raise 36.
void idx_write_new_file(IndexOrder& order);

// Empties the order through its open handle (its share mode and locks
// stay): one empty root leaf, the texts and the UNIQUE flag kept. The
// header says "being updated" until the file is whole again.
void idx_zap(IndexOrder& order);

void idx_begin(IndexOrder& order, bool resync);
void idx_end(IndexOrder& order);
// Writes the changed pages and the header, if anything changed.
void idx_write_changes(IndexOrder& order);
// The end of an order: its changes written and its buffers freed (a change
// that failed midway is dropped instead, leaving the file as the last
// finished operation left it, or marked), a build of it that stopped on an
// error abandoned, its file closed.
void idx_close(IndexOrder& order);

// The index-file lock, held by the outermost bracket.
void idx_lock(IndexOrder& order);
void idx_unlock(IndexOrder& order);
