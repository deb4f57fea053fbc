// The per-file symbol tables that procedure begin and end keep: nothing in the
// module reads them, but their sizes bound what one source file may hold.
//
//   defined procedure names   "_" + name, cut to 48 characters, + 9 bytes
//                             each, within 40480 bytes ("Pubnames table overflow")
//   distinct called routines  "_" + name, cut to 48, + 3 bytes each, within
//   and closed procedures     102400 bytes ("Extnames table overflow")
//   symbol fix-ups            closed procedures and TPT EXCEPT items of kind
//                             2: at most 1000 ("SYMBOL FIXUP Overflow"), their
//                             names within 102400 bytes ("SYMBOL Seg Overflow")
// Each overflow is an internal error that ends the run.
#pragma once
#include <string_view>

namespace compiler {

// Empties the tables (at the start of each source file).
void sym_reset();
// A procedure header or implicit main procedure defines the name.
void sym_defined(std::string_view name);
// A routine the closed procedure calls, or the closed procedure itself.
void sym_external(std::string_view name);
// A closed procedure, a TPT EXCEPT item of kind 2 or a make-mode source.
void sym_fixup(std::string_view name);

}  // namespace compiler
