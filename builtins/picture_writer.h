// The picture writer of ?, ?? and LPRINT: a value written under its picture or its type's default picture.
#pragma once
#include <cstdint>

#include "base/string.h"
#include "vm/value.h"

// Writes the loaded value into `out` under `picture` when that is not
// empty, else under the default picture of the value's type. With neither,
// the value's display text is written, so output is unchanged until a
// program sets a default picture.
void picture_write(const StackItem* value, const char* picture, uint32_t length, String& out);

// Installs picture_write as the run's picture writer, and the default
// pictures as the shape of every display text (the "|" operator, LIST).
void picture_writer_install();
