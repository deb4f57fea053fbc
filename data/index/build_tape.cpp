// Run files of the index build: a buffer that spills into a scratch file.
#include <cstring>

#include "base/file_table.h"
#include "data/index/build_internal.h"
#include "data/index/index_errors.h"

namespace {


// Writes the buffer's elements to the file, making the file the first time.
void spill(BuildTape& tape) {
  if (tape.handle == -1) {
    tape.handle = fh_scratch();
    if (tape.handle <= 0) {
      // Put back to -1 before failing, because build_fail releases each tape and tape_release
      // closes any handle other than -1.
      tape.handle = -1;
      build_fail(kIdxErrOpenFile);
    }
    ++ixb_stats().spills;
  }
  // Writes go to the logical end of the tape, not the end of the file, so a cleared tape
  // overwrites its old file from offset 0.
  int64_t at = int64_t(tape.flushed);
  if (fh_seek(tape.handle, 0, at) != at || fh_write(tape.handle, tape.pos, tape.buffer) != tape.pos)
    build_fail(kIdxErrWrite);
  tape.flushed += tape.pos;
  tape.pos = 0;
}

}  // namespace

void tape_init(BuildTape& tape, uint8_t* buffer, uint32_t bytes, uint32_t elementSize) {
  tape = BuildTape();
  tape.buffer = buffer;
  tape.elementSize = elementSize;
  // Rounded down to whole elements, so none is split between two spills or reads: 4096 bytes with
  // 14-byte elements give 292 * 14 = 4088.
  tape.capacity = bytes / elementSize * elementSize;
}

void tape_put(BuildTape& tape, const uint8_t* element) {
  if (tape.pos + tape.elementSize > tape.capacity) spill(tape);
  std::memcpy(tape.buffer + tape.pos, element, tape.elementSize);
  tape.pos += tape.elementSize;
  ++tape.written;
}

void tape_rewind(BuildTape& tape) {
  // Once a file exists the buffered tail must join it, and filled = 0 makes the first tape_next
  // read from the file. Without a file the buffer already holds the whole tape and is read in
  // place.
  if (tape.handle != -1) {
    if (tape.pos) spill(tape);
    tape.filled = 0;
  } else {
    tape.filled = tape.pos;
  }
  tape.pos = 0;
  tape.taken = 0;
  tape.fileRead = 0;
}

// The pointer returned lies in the tape's buffer and holds only until a later call refills it or
// the tape is written again.
const uint8_t* tape_next(BuildTape& tape) {
  if (tape.taken == tape.written) return nullptr;
  if (tape.pos == tape.filled) {
    // Only a tape with a file runs out of buffer before its end.
    uint64_t left = tape.flushed - tape.fileRead;
    uint32_t n = uint32_t(left < tape.capacity ? left : tape.capacity);
    int64_t at = int64_t(tape.fileRead);
    if (tape.handle == -1 || n == 0 || fh_seek(tape.handle, 0, at) != at ||
        fh_read(tape.handle, n, tape.buffer) != n)
      build_fail(kIdxErrRead);
    tape.fileRead += n;
    tape.filled = n;
    tape.pos = 0;
  }
  const uint8_t* e = tape.buffer + tape.pos;
  tape.pos += tape.elementSize;
  ++tape.taken;
  return e;
}

void tape_clear(BuildTape& tape) {
  // The handle and buffer stay, so the tape can be written again without a new scratch file.
  tape.written = tape.taken = tape.flushed = tape.fileRead = 0;
  tape.pos = tape.filled = 0;
  tape.runs.clear();
}

void tape_release(BuildTape& tape) {
  if (tape.handle != -1) fh_close(tape.handle);
  tape.handle = -1;
  tape_clear(tape);
}
