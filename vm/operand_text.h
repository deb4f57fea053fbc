// The operand of a run-time error as text.
#pragma once
#include <cstddef>
#include <cstdint>

// Room for any operand text with its NUL.
inline constexpr size_t kOperandTextSize = 400;
// Texts are cut to this many characters.
inline constexpr uint32_t kOperandTextCut = 200;

// The operand (a ValueItem, or null / the absent word for none) as the error
// block shows it; returns the length.
size_t rt_optext(const uint8_t* operand, char* out);
