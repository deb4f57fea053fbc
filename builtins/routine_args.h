// The arguments of a built-in routine as its handler reads them: by position, through the typed getters.
//
// A routine whose prototype asks for the CallFlags word gets it in words[0]
// and argument i in words[i]; an argument it was not passed reads as NIL.
// Any other routine gets its fixed arguments from words[0] on. Numbers may
// arrive as immediate integers where the prototype allows them; every
// integer a routine takes goes through the one rule of number_whole.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "vm/call_convention.h"
#include "vm/date_time_text.h"

// A text argument. The characters stay valid while the routine runs: a
// field's text, which the next load may overwrite, is copied.
class TextArg {
 public:
  TextArg() = default;
  TextArg(const char* chars, uint32_t length, bool keepCopy);
  const char* chars() const { return copied_ ? copy_.data() : chars_; }
  uint32_t length() const { return length_; }
  std::string_view view() const { return {chars(), length_}; }

 private:
  const char* chars_ = "";
  uint32_t length_ = 0;
  bool copied_ = false;
  std::string copy_;
};

class RoutineArgs {
 public:
  // A routine that receives the CallFlags word.
  static RoutineArgs with_flags(const VmWord* words);
  // A routine that receives `count` arguments from words[0] on.
  static RoutineArgs fixed(const VmWord* words, uint32_t count);

  uint32_t count() const { return count_; }
  // True when argument i (1-based) was passed, NIL or not.
  bool given(uint32_t i) const { return i >= 1 && i <= count_; }
  // Argument i as a ValueItem, or null when it was not passed or is an
  // immediate.
  const uint8_t* item(uint32_t i) const;
  // Argument i as a ValueItem of any type: an immediate integer is written
  // into `room` (kImmediateRoom bytes) as a number item; null when not passed.
  static constexpr uint32_t kImmediateRoom = 9;
  const uint8_t* value(uint32_t i, uint8_t* room) const;
  // A text (NIL and not passed: empty); any other type, an immediate
  // included, is run-time error 4.
  TextArg text(uint32_t i) const;
  // A number, or `absent` for NIL and an argument not passed.
  double number(uint32_t i, double absent) const;
  // The integer part of a number (number_whole), or `absent`.
  int64_t whole(uint32_t i, int64_t absent) const;
  // A date (NIL and not passed: eight blanks, the empty date); any other
  // type is run-time error 4.
  DateText date(uint32_t i) const;
  // A datetime (NIL and not passed: {0, 0}); any other type is error 4.
  DateTimeValue datetime(uint32_t i) const;
  // A logical, or `absent` for NIL and an argument not passed.
  bool logical(uint32_t i, bool absent) const;
  // True when argument i is NIL or was not passed.
  bool nil(uint32_t i) const;

 private:
  RoutineArgs(const VmWord* words, bool flags, uint32_t count) : words_(words), flags_(flags), count_(count) {}
  bool immediate(uint32_t i) const;
  VmWord word(uint32_t i) const { return flags_ ? words_[i] : words_[i - 1]; }

  const VmWord* words_;
  bool flags_;
  uint32_t count_;
};
