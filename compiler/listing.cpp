// Writing the listing: the marker, message heads and the fatal endings.
#include "compiler/listing.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/os_env.h"
#include "compiler/core/compile_context.h"
#include "compiler/core/messages.h"
#include "compiler/run_exit.h"

namespace compiler {
namespace {

// Formats the compiler's messages and sends them to standard output, which listing_open points at
// the listing file. Every piece of text ends in listing_put, so the listing follows the order of
// the calls. msg_print also records errors in one shared set of flags, which the driver and make
// mode read and clear between sources. The fatal endings print their text first and then leave
// through run_exit.
FileFlags g_flags;

uint8_t warning_level() {
  CompileContext* ctx = compile_context();
  return ctx != nullptr ? ctx->warning_level : 2;
}

void put_head(uint32_t line) { listing_printf("\n  %s(%u): ", "line", line); }

void put_text(const char* text) {
  if (text[0] != 0) listing_printf("%s ", text);
}

}  // namespace

bool listing_open(std::string_view path) { return os::reopen_stdout(path, nullptr); }

void put_marker() { listing_put(std::string_view(kListingMarker, kListingMarkerSize)); }

void listing_put(std::string_view text) { os::write_stdout(text.data(), int64_t(text.size())); }

void listing_printf(const char* format, ...) {
  // The first pass also measures the text: 1023 characters still fit here, while 1024 take the
  // heap pass because the closing NUL needs a byte.
  char small[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) return;
  if (size_t(n) < sizeof small) {
    listing_put(std::string_view(small, size_t(n)));
    return;
  }
  std::string big(size_t(n) + 1, '\0');
  // The first vsnprintf has used up the argument list, so it must be started again.
  va_start(args, format);
  std::vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  listing_put(std::string_view(big.data(), size_t(n)));
}

FileFlags& file_flags() { return g_flags; }

bool msg_print(uint8_t cls, uint32_t number, const char* source_name, uint32_t line) {
  const MessageClassRow& row = msg_class(cls);
  if (!msg_shown(cls, warning_level())) return true;
  const char* text = msg_text(number);
  // Fatal classes return before the flags are touched, since ctx_message ends the run once the
  // detail is out.
  if (row.fatal) {
    if (source_name != nullptr && source_name[0] != 0 && line != 0)
      put_head(line);
    else
      listing_put("\n");
    put_text(text);
    return false;
  }
  put_head(line);
  if (row.internal) listing_put("internal error: ");
  put_text(text);
  // A class marked both ways sets just the statement flag; failed() covers either one.
  if (row.statement_error)
    g_flags.statement_error_seen = true;
  else if (row.fails_file)
    g_flags.error_seen = true;
  return false;
}

void ctx_message(uint8_t cls, uint32_t number, const char* source_name, uint32_t line,
                 const char* detail) {
  bool suppressed = msg_print(cls, number, source_name, line);
  if (!suppressed && detail != nullptr) listing_put(detail);
  if (msg_class(cls).fatal) {
    listing_put("\n\n");
    run_exit(kStatusFatalMessage);
  }
}

void fatal_exit(std::string_view text) {
  listing_put("\n");
  listing_put(text);
  listing_put(" \n\n");
  run_exit(kStatusFatal);
}

void internal_exit(std::string_view text) {
  listing_put("\n\n");
  listing_put("internal error: ");
  listing_put(text);
  listing_put(" \n");
  listing_put("                           please contact support.\n\n");
  run_exit(kStatusInternal);
}

}  // namespace compiler
