// SDF and DELIMITED lines read into field values and written from them.
#include "data/transfers/text_records.h"

namespace {

bool ends_line(char c) { return c == '\n' || c == kTextFileEnd; }

// The bytes from `at` up to (not with) the first of `stops` or the line's
// end, CR dropped; `at` moves to that byte.
std::string take_until(const char* line, size_t n, size_t& at, char stop1, char stop2) {
  std::string out;
  for (; at < n && !ends_line(line[at]) && line[at] != stop1 && line[at] != stop2; ++at)
    if (line[at] != '\r') out += line[at];
  return out;
}

bool at_end(const char* line, size_t n, size_t at) {
  while (at < n && line[at] == '\r') ++at;
  return at >= n || ends_line(line[at]);
}

void read_sdf(const char* line, size_t n, const TextField* fields, std::vector<TextValue>& values) {
  size_t at = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    TextValue& v = values[i];
    while (v.bytes.size() < fields[i].length && at < n && !ends_line(line[at])) {
      if (line[at] != '\r') v.bytes += line[at];
      ++at;
    }
    v.taken = !v.bytes.empty();
  }
}

// Each value followed by one blank, as COPY TO writes them: an empty value
// between two blanks keeps the fields after it in their places.
void read_blank_separated(const char* line, size_t n, std::vector<TextValue>& values) {
  size_t at = 0;
  for (TextValue& v : values) {
    if (at_end(line, n, at)) return;
    v.bytes = take_until(line, n, at, ' ', ' ');
    v.taken = true;
    if (at < n && line[at] == ' ') ++at;
  }
}

void read_delimited(const char* line, size_t n, const TextField* fields, char d, std::vector<TextValue>& values) {
  size_t at = 0;
  bool afterComma = false;
  for (size_t i = 0; i < values.size(); ++i) {
    TextValue& v = values[i];
    while (at < n && line[at] == '\r') ++at;
    if (at_end(line, n, at)) {
      // A line that ends after a comma gives its last field an empty value.
      v.taken = afterComma;
      return;
    }
    afterComma = false;
    if (line[at] == ',') {
      v.taken = true;
      ++at;
      afterComma = true;
      continue;
    }
    bool opened = line[at] == d;
    if (opened) {
      ++at;
      v.bytes = take_until(line, n, at, d, d);
    } else if (i == 0 && (fields[i].type == 'C' || fields[i].type == 'M')) {
      v.bytes = take_until(line, n, at, d, d);
    } else {
      v.bytes = take_until(line, n, at, ',', ',');
    }
    v.taken = true;
    // Past the closing delimiter and anything else to the next comma.
    while (at < n && !ends_line(line[at]) && line[at] != ',') ++at;
    if (at < n && line[at] == ',') {
      ++at;
      afterComma = true;
    }
  }
}

}  // namespace

TextFormat text_format(char form, const std::string& delimiter) {
  TextFormat f;
  if (form == 'S') {
    f.form = TextForm::kSdf;
    return f;
  }
  f.form = TextForm::kDelimited;
  if (!delimiter.empty() && delimiter[0] == ' ') {
    f.blank = true;
    f.delimiter = ' ';
  } else if (!delimiter.empty()) {
    f.delimiter = delimiter[0];
  }
  return f;
}

void text_line_read(const char* line, size_t length, const TextField* fields, size_t count, const TextFormat& format,
                    std::vector<TextValue>& values) {
  values.resize(count);
  for (TextValue& v : values) {
    v.taken = false;
    v.bytes.clear();
  }
  if (format.form == TextForm::kSdf)
    read_sdf(line, length, fields, values);
  else if (format.blank)
    read_blank_separated(line, length, values);
  else
    read_delimited(line, length, fields, format.delimiter, values);
}

void text_field_write(std::string& line, const TextField& field, bool first, const char* text, size_t length,
                      const TextFormat& format) {
  if (format.form == TextForm::kSdf) {
    line.append(text, length);
    return;
  }
  // Numbers lose their leading blanks, every other value its trailing ones.
  if (field.type == 'N') {
    while (length > 0 && *text == ' ') ++text, --length;
  } else {
    while (length > 0 && text[length - 1] == ' ') --length;
  }
  if (format.blank) {
    line.append(text, length);
    line += ' ';
    return;
  }
  if (!first) line += ',';
  bool enclosed = field.type == 'C' || field.type == 'M';
  if (enclosed) line += format.delimiter;
  line.append(text, length);
  if (enclosed) line += format.delimiter;
}
