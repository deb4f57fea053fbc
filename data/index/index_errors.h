// The run-time errors the index engine raises, by code; their texts are the
// run-time error table's. Each is raised with the order name as its operand.
#pragma once

enum IndexError : int {
  kIdxErrInternal = 2,        // an idx_end without its idx_begin, a build step out of turn
  kIdxErrWrite = 20,          // "write error"
  kIdxErrCorruptHeader = 36,  // "invalid or corrupt index file header"
  kIdxErrCannotCreate = 38,   // "can not create index file"
  kIdxErrKeyLength = 39,      // "invalid index key length"
  kIdxErrIncompatible = 47,   // "index incompatible with database"
  kIdxErrOpenFile = 58,       // "can not open file"
  kIdxErrRead = 59,           // "read file error"
  kIdxErrUnique = 69,         // "uniqueness violation"
  kIdxErrOldFormat = 84,      // "old index file format: Rebuild it."
  kIdxErrInterrupted = 95,    // the lock wait outlasted the session
  kIdxErrNoMemory = 97,       // "insufficient memory"
};
