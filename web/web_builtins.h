// The web built-ins: form fields, the configuration, URL form texts and HTML texts, as routine handlers.
//
// Each pushes exactly one result. EXPANDHTML, TRANSLATEHTML and ZEPCONFIGVAR
// receive the CallFlags word in words[0] and check their argument count; the
// other five receive their argument pointers directly, the first in words[0].
#pragma once
#include "vm/call_convention.h"

// The form fields of the request, numbered from 1.
VmWord zepfieldcount(const VmWord* words);
VmWord zepfieldname(const VmWord* words);
VmWord zepfieldvalue(const VmWord* words);

// A key of the configuration file.
VmWord zepconfigvar(const VmWord* words);

// The URL form encoding of a text and its decoding.
VmWord zepencode(const VmWord* words);
VmWord zepdecode(const VmWord* words);

// "@name" markers replaced by the values of text variables, and a text made
// safe to show in a page.
VmWord expandhtml(const VmWord* words);
VmWord translatehtml(const VmWord* words);
