// The compile messages: their numbered texts, their classes, and the callback
// through which a compiler run prints them.
#pragma once
#include <cstdint>

// Message classes, chosen by the sender. Any other letter is an internal error.
constexpr uint8_t kMsgError = '1';
constexpr uint8_t kMsgWarning1 = '2';
constexpr uint8_t kMsgWarning2 = '3';
constexpr uint8_t kMsgWarning3 = '4';
constexpr uint8_t kMsgStatement = 'I';
constexpr uint8_t kMsgFatal = 'F';

// The number whose text is empty: messages that are their detail alone.
constexpr uint32_t kMsgDetailOnly = 9001;

struct MessageRow {
  uint32_t number;
  const char* text;
};

// What a class does. A class the table lacks behaves as `msg_class` of it says:
// always shown, as an internal error, with no effect on the file of its own.
struct MessageClassRow {
  uint8_t letter;
  uint8_t min_level;     // shown when the warning level is at least this
  bool fails_file;       // a shown message of the class fails the file
  bool statement_error;  // the rest of the statement is skipped
  bool fatal;            // the process ends with status 3
  bool internal;         // printed as "internal error: " and the text
};

// The text of a message number; the empty text for a number the table lacks.
const char* msg_text(uint32_t number);

// All rows, the end row (9001, empty text) included; for tests and listings.
const MessageRow* msg_rows(int* count);

// The row of a class letter (the internal row for an unknown letter).
const MessageClassRow& msg_class(uint8_t cls);

// Whether a message of the class is shown at the warning level.
bool msg_shown(uint8_t cls, uint8_t warning_level);

// Prints one message: the class, the number, the message source name, the line
// and the detail text (already formatted).
using MessageCallback = void (*)(uint8_t cls, uint32_t number, const char* source_name,
                                 uint32_t line, const char* detail);
