// What the engines' creation slots read from their argument items: the name of a file to make and the arrays that describe its fields.
#pragma once
#include <cstdint>
#include <string>

struct ArrayDesc;

// The name text of a file item, fetched before anything that owns memory
// exists (a wrong type raises error 4 at once).
std::string file_text(const uint8_t* file);
// The array an argument gives: an array reference, or a text naming an
// array variable; null for anything else.
ArrayDesc* array_argument(const uint8_t* item);
