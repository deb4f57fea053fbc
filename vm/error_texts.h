// The run-time errors: their codes, texts and whether the program's own error routine is offered them.
#pragma once
#include <cstdint>

struct ErrorEntry {
  int32_t code;
  const char* text;
  bool offered;  // handed to the program's USERERROR routine first
};

// The text of a code; a code not in the table gets "[internal]".
const char* rt_errtext(int code);
// Whether an error of this code is offered to USERERROR (the internal ones are not).
bool rt_offered(int code);
// Row `row` of the table, in its order; any row past the last is the end
// row, whose text is null.
ErrorEntry rt_errrow(int row);
