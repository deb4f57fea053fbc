// The query functions of one work area's state: its names, flags, counts and header, whether it is used, SELECT(), and the network flags.
//
// Each takes an optional area argument (query_args.h) and pushes one result;
// an area without a table gives the function's "no table" result, never an
// error.
#pragma once
#include "vm/call_convention.h"

// ALIAS([nArea]) -> C, "" for no table.
VmWord fn_alias(const VmWord* words);
// DBF([nArea]) -> C: the table's file name as it was opened, upper case.
VmWord fn_dbf(const VmWord* words);
// BOF([area]), EOF([area]) -> L: .T. for no table.
VmWord fn_bof(const VmWord* words);
VmWord fn_eof(const VmWord* words);
// FOUND([area]) -> L: .F. for no table.
VmWord fn_found(const VmWord* words);
// DELETED([area]) -> L: the current record is deleted and BOF is clear.
VmWord fn_deleted(const VmWord* words);
// RECNO([area]) -> N: the record number, the count + 1 at the phantom
// record; 0 for no table.
VmWord fn_recno(const VmWord* words);
// UNIQUEVIOL([area]) -> N: the UNIQUE order that refused the last append or
// change (its number, from 1), 0 when none did; 0 for no table.
VmWord fn_uniqueviol(const VmWord* words);
// RECCOUNT([area]), LASTREC([area]) -> N: the record count; -1 for no table.
VmWord fn_reccount(const VmWord* words);
// RECSIZE([area]), HEADER([area]) -> N: record and header lengths; 0.
VmWord fn_recsize(const VmWord* words);
VmWord fn_header(const VmWord* words);
// LUPDATE([area]) -> D: the header's date, its year byte counted from 1900
// whatever SET EPOCH says; the empty date for no table.
VmWord fn_lupdate(const VmWord* words);
// USED([area]) -> L.
VmWord fn_used(const VmWord* words);
// SELECT([area]) -> N: no argument, the current area's number; 0 (its low
// byte) makes the first area without a table current (none: error 22);
// another number or a text makes the area it names current when a table
// is open there, else pushes 0 and changes nothing. Other types: error 4.
VmWord fn_select(const VmWord* words);
// NETWORK() and NETERR() -> L: the network flag and the network error flag.
VmWord fn_network(const VmWord* words);
VmWord fn_neterr(const VmWord* words);
