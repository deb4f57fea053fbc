// The text forms of records that COPY TO writes and APPEND FROM reads: SDF (every field at its full width, no separator) and DELIMITED (values separated by commas, texts enclosed in a delimiter, or each value followed by a blank), one record a line ending in CR LF, the file ending in 0x1A.
//
// Reading a DELIMITED line: a value that opens with the delimiter ends at
// the next one; the first value of a line, when its field is a text, ends at
// the next delimiter character even without an opening one; any other value
// ends at the next comma. A comma where a value would start, or a line that
// ends after a comma, is an empty value, so the fields after it keep their
// places. With the blank delimiter each value ends at the next blank, and
// two blanks in a row hold an empty value, as COPY TO writes them. CR is
// dropped everywhere; LF and 0x1A end the line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The byte that ends a text file.
inline constexpr char kTextFileEnd = 0x1A;

enum class TextForm : uint8_t { kSdf, kDelimited };

struct TextFormat {
  TextForm form = TextForm::kDelimited;
  char delimiter = '"';
  bool blank = false;  // WITH BLANK: each value followed by a blank
};

// The format of the form letter ('S' SDF, else DELIMITED) and the
// delimiter operand: empty, the double quote; starting with a blank, WITH
// BLANK; else its first character.
TextFormat text_format(char form, const std::string& delimiter);

// A field a line is read into or written from: its type letter and width.
struct TextField {
  char type;
  uint32_t length;
};

// One value of a line: whether the line gave the field a value, and its bytes.
struct TextValue {
  bool taken = false;
  std::string bytes;
};

// The values of one line (its bytes before the LF, which may hold CR and
// end at 0x1A) for the `count` fields in order; a field the line ends
// before is not taken.
void text_line_read(const char* line, size_t length, const TextField* fields, size_t count, const TextFormat& format,
                    std::vector<TextValue>& values);

// Appends the text of one field to a line being written: `text` is the
// value as the record holds it (T or F for a logical, a memo's text); the
// field's position in the record decides the separator. The line's CR LF is
// the caller's.
void text_field_write(std::string& line, const TextField& field, bool first, const char* text, size_t length,
                      const TextFormat& format);
