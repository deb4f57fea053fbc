// The listing: the compiler's whole report, on standard output reopened onto
// the listing file. It starts with the 14-byte marker that the runtime looks
// for; everything after it is compile messages.
//
// A message line starts with its head, by class:
//   '1', a shown '2'-'4', 'I'   "\n  line(N): " and the message text and a blank
//   'F'                          the same when the source name is not empty and
//                                the line is not 0, else "\n"; then the text
//   any other class              the head, "internal error: ", then the text
// (no text and no blank when the message's text is empty). Its detail follows.
// The number and the source name are not printed.
#pragma once
#include <cstdint>
#include <string_view>

namespace compiler {

inline constexpr char kListingMarker[] = "<<<ZEPORB>>>\r\n";
inline constexpr uint32_t kListingMarkerSize = 14;

// Standard output goes to the listing file, created or truncated; false when
// it cannot be opened.
bool listing_open(std::string_view path);
// Writes the marker, the listing's first bytes.
void put_marker();

void listing_put(std::string_view text);
void listing_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What the messages of the file being compiled did to it.
struct FileFlags {
  bool error_seen = false;            // a class '1' error or a shown warning
  bool statement_error_seen = false;  // a class 'I' message
  bool failed() const { return error_seen || statement_error_seen; }
};
FileFlags& file_flags();

// Prints a message's head and sets the file's flags; true (and nothing
// printed) for a warning that the warning level suppresses.
bool msg_print(uint8_t cls, uint32_t number, const char* source_name, uint32_t line);

// The run's message callback: the head, then the detail unless suppressed;
// after a class 'F' message "\n\n", and the run ends with status 3.
void ctx_message(uint8_t cls, uint32_t number, const char* source_name, uint32_t line,
                 const char* detail);

// The driver's fatal error: "\n", the text, " \n\n"; status 2.
[[noreturn]] void fatal_exit(std::string_view text);
// An internal error: "\n\ninternal error: ", the text, " \n", the request to
// contact support; status 4.
[[noreturn]] void internal_exit(std::string_view text);

// Exit statuses of the run.
enum RunStatus : int {
  kStatusClean = 0,
  kStatusFileFailed = 1,
  kStatusFatal = 2,
  kStatusFatalMessage = 3,
  kStatusInternal = 4,
  kStatusArgumentCount = 99,
};

}  // namespace compiler
