// PageCompiler: one run of the page compiler and the judgement of its listing.
//
// The compiler is started as a child program with three arguments: the page
// source, "-o" followed by the directory it writes its module into, and the
// listing file in that directory, named after the source with ".out". The
// listing must begin with the compiler's marker; every 256-byte block after
// it that holds more than blanks and line ends is a message, and a message
// fails the compile. The compiler's exit status says nothing; a compiler that
// ends by a signal, or is killed at the time-out, has failed.
#pragma once
#include <cstdint>

#include "base/path.h"
#include "base/string.h"

// The texts of a compile that went wrong before its messages could be read.
inline constexpr char kCompilerMissing[] = "Could not locate or access module ZEPOrb";
inline constexpr char kCompilerNotStarted[] = "Could not execute module ZEPOrb";
inline constexpr char kCompilerNoListing[] = "Module ZEPOrb did not execute properly";
inline constexpr char kCompilerBadRun[] = "Error running module ZEPOrb";

class PageCompiler {
 public:
  explicit PageCompiler(const char* compiler);
  virtual ~PageCompiler();
  PageCompiler(const PageCompiler&) = delete;
  PageCompiler& operator=(const PageCompiler&) = delete;

  // A compiler still running after `ms` is killed (-1: no bound).
  void SetTimeout(int64_t ms) { timeoutMs_ = ms; }

  // Compiles `source`, the compiler writing into `moduleDir`. 1 when the
  // listing shows a clean compile (the listing is then deleted); 0 with the
  // reason appended to the error text.
  int Compile(const char* source, const char* moduleDir);

  // The collected text, or an empty text.
  const char* ErrorText() const { return errorText_.Text(); }
  // A listing that the last compile left in place because it could not be
  // judged (no marker, or the compiler ended by a signal); else empty.
  const Path& KeptListing() const { return keptListing_; }

 private:
  // Reads the listing; 1 when it has the marker and no message.
  int JudgeListing(const Path& listing);

  String errorText_;
  Path compiler_;
  Path keptListing_;
  int64_t timeoutMs_ = -1;
};
