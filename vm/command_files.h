// Files a command keeps open while it runs program code: a run-time error raised meanwhile closes them.
//
// An import reads its text file while it stores values into fields, a
// listing writes its file while it evaluates the listed expressions, and
// either may raise a run-time error there. The error leaves the command at
// once, past the command's own close, so the command hands its handle to a
// CommandFile: the error routine closes every handle still held before it
// offers the error, and the command's own close (or the guard's end)
// closes it otherwise. A handle is closed once, whichever comes first.
#pragma once
#include <cstdint>

class CommandFile {
 public:
  // Holds `handle` (a handle of the file layer; 0 or below holds nothing).
  explicit CommandFile(int handle);
  ~CommandFile();
  CommandFile(const CommandFile&) = delete;
  CommandFile& operator=(const CommandFile&) = delete;

  int handle() const { return handle_; }
  // Closes the file now: 0, or the system's error code of the close.
  uint32_t close();

 private:
  int handle_;
  int slot_;
};

// Closes every file a command still holds; the error routine calls it.
void command_files_close();
