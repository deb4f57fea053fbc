// The record locks of a command over a scope in a shared area.
//
// A command that can change more than the current record (a scope, WHILE
// or FOR) locks each record before it changes it, with one attempt as
// RLOCK(0) makes; a record another process holds ends the command with
// error 82, that record unchanged. The file lock, exclusive use and a lock
// the area already holds on the record need no lock. When the command
// ends, the locks it took itself are let go and a record lock the program
// held before is taken again.
#pragma once
#include <cstdint>
#include <vector>

class ScopeLocks {
 public:
  // Before the area's current record changes: locks it when the change
  // needs a lock (error 82 when another process holds it). A record at
  // EOF is left to the change, which raises its own error.
  void Hold(uint8_t area);
  // At the end of the command.
  void Finish();

 private:
  struct Taken {
    uint8_t area;
    int64_t programRecord;  // the record the program had locked; 0 none
  };
  std::vector<Taken> taken_;
};
