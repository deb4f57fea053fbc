// Counting the per-file symbol tables against their limits.
#include "compiler/symbol_limits.h"

#include <cstdint>
#include <set>
#include <string>

#include "compiler/listing.h"

namespace compiler {
namespace {

// Adds up the bytes and entries that one source file's symbols would take and ends the run when a
// limit would be passed. The names arrive one by one and update a single set of totals, which
// sym_reset must clear before each file.
constexpr uint32_t kPubnamesBytes = 40480;
constexpr uint32_t kExtnamesBytes = 102400;
constexpr uint32_t kFixups = 1000;
constexpr uint32_t kFixupBytes = 102400;
constexpr size_t kSymbolLength = 48;

struct Tables {
  uint32_t pub_used = 0;
  std::set<std::string> externals;
  uint32_t ext_used = 0;
  uint32_t fixups = 0;
  uint32_t fixup_used = 0;
};

Tables g;

// The underscore counts towards the 48, so 47 characters of the name remain; longer names alike
// that far become one external.
std::string symbol(std::string_view name) { return std::string("_").append(name).substr(0, kSymbolLength); }

}  // namespace

void sym_reset() { g = Tables(); }

void sym_defined(std::string_view name) {
  uint32_t size = uint32_t(symbol(name).size()) + 9;
  if (g.pub_used + size > kPubnamesBytes) internal_exit("Pubnames table overflow");
  g.pub_used += size;
}

void sym_external(std::string_view name) {
  std::string s = symbol(name);
  // A repeated external costs nothing, while sym_fixup counts every call.
  if (g.externals.count(s) != 0) return;
  uint32_t size = uint32_t(s.size()) + 3;
  if (g.ext_used + size > kExtnamesBytes) internal_exit("Extnames table overflow");
  g.ext_used += size;
  g.externals.insert(std::move(s));
}

void sym_fixup(std::string_view name) {
  if (g.fixups + 1 > kFixups) internal_exit("SYMBOL FIXUP Overflow");
  uint32_t size = uint32_t(symbol(name).size()) + 1;
  if (g.fixup_used + size > kFixupBytes) internal_exit("SYMBOL Seg Overflow");
  ++g.fixups;
  g.fixup_used += size;
}

}  // namespace compiler
