// Source texts with macros: a code block kept with its source is compiled again from the source with each &name replaced.
//
// A block written with a macro inside (a command's condition such as
// FOR &cond) cannot run as compiled: its meaning is known only when the
// block is registered. Its source is read with the language core's lexer;
// each "&" followed by a name of a variable with a value is replaced by
// that value (a text is read and expanded again, a number written in
// digits), and the tokens of the result are joined with single blanks.
#pragma once
#include <cstdint>
#include <string>

// The expanded source may have at most this many bytes.
inline constexpr uint32_t kExpandedSourceLimit = 250;
// Names of macro variables are looked up with at most this many characters.
inline constexpr uint32_t kSourceMacroName = 32;

// True when the source holds an "&" token.
bool source_has_macro(const char* source, uint32_t length);
// The source expanded; false when the result grows beyond its limit (or
// its texts expand without end).
bool source_expand(const char* source, uint32_t length, std::string* out);
