// The designator resolvers over the area table.
#include "data/areas/designators.h"

#include <cstring>

#include "base/text.h"
#include "data/areas/area_table.h"
#include "vm/number_read.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/value_register.h"

namespace {

// Each resolver loads the item into the value register, takes out its kind and value, and branches
// on the kind. area_resolve and area_lookup only translate the codes of area_designate, while
// area_target and area_getareax have number and letter rules of their own. The order of trials
// matters: the first group and area_target take a single letter A-J before any alias, but
// area_getareax tries the alias first.
constexpr int kErrInvalidAlias = 10;
constexpr size_t kGetAreaTextMax = 19;

// A designator as loaded: its kind and value, copied out of the register.
struct Designator {
  enum Kind { kNil, kNumber, kText, kOther } kind = kOther;
  uint8_t lowByte = 0;
  double number = 0;
  const char* chars = nullptr;
  uint32_t length = 0;
};

Designator load(const uint8_t* item) {
  prm_load(item);
  const ValueRegister& r = value_reg();
  Designator d;
  switch (r.type) {
    case kTagNil: d.kind = Designator::kNil; break;
    case kTagByte:
    case kTagWord:
    case kTagDouble:
      d.kind = Designator::kNumber;
      d.lowByte = r.byte;
      d.number = r.number;
      break;
    case kTagText:
      d.kind = Designator::kText;
      // Only the pointer is taken, so the designator must be used up before another item is
      // loaded.
      d.chars = r.data;
      d.length = uint32_t(r.length);
      break;
    default: break;
  }
  return d;
}

// 'A'-'J' in either case as areas 0-9, else -1.
int letter_area(char c) {
  // Lower and upper case lie 32 apart in ASCII: 'c' becomes 'C' and gives area 2.
  char u = c >= 'a' && c <= 'z' ? char(c - 32) : c;
  return u >= 'A' && u <= 'J' ? u - 'A' : -1;
}

// An area number n (1-250, or 0 for the last free area + 1): its index when
// a table is open there, else 254.
uint8_t numbered(unsigned n) {
  // The last free area is kept as an index, so 1 is added to make it a number: index 3 becomes 4,
  // and the next line gives back 3 if a table has since been opened there.
  if (n == 0) n = areas().lastFreeArea + 1u;
  if (n >= 1 && n <= unsigned(kWorkAreas) && area_at(uint8_t(n - 1)) != nullptr) return uint8_t(n - 1);
  return kAreaInvalid;
}

}  // namespace

uint8_t area_designate(const uint8_t* item) {
  areas_init();
  Designator d = load(item);
  switch (d.kind) {
    case Designator::kNil: return areas().currentArea;
    case Designator::kNumber: return numbered(d.lowByte);
    case Designator::kText: break;
    default: return kAreaInvalid;
  }
  if (d.length == 0) return areas().currentArea;
  if (d.length == 1) {
    int letter = letter_area(d.chars[0]);
    // The result is final even when the area is empty: "B" becomes number 2, then index 1 or 254,
    // and an alias "B" elsewhere is not looked for.
    if (letter >= 0) return numbered(unsigned(letter + 1));
    if (d.chars[0] == 'M' || d.chars[0] == 'm') return kAreaMemvars;
  }
  uint8_t found = alias_find(d.chars, d.length);
  if (found != kNoArea) return found;
  // The empty text has already returned, so there is a first character to read.
  if (d.chars[0] < '0' || d.chars[0] > '9') return kAreaInvalid;
  double n = number_read(d.chars, d.length, '.');
  // The range is tested on the double, before a conversion that a huge value would not fit. "12"
  // gives number 12 and so index 11, if a table is open there.
  if (n > 0 && n <= kWorkAreas) return numbered(unsigned(n));
  return kAreaInvalid;
}

uint8_t area_resolve(const uint8_t* item) {
  uint8_t area = area_designate(item);
  if (area == kAreaInvalid || area == kAreaMemvars) rt_error(kErrInvalidAlias, item);
  if (area == kNoArea) rt_error(kErrNoTable);
  return area;
}

uint8_t area_lookup(const uint8_t* item) {
  uint8_t area = area_designate(item);
  return area < kWorkAreas ? area : kNoArea;
}

uint8_t area_target(const uint8_t* item) {
  areas_init();
  Designator d = load(item);
  switch (d.kind) {
    case Designator::kNil: return areas().currentArea;
    // The search for a free area also records its result as the last free area, which a later 0 in
    // area_designate then refers to.
    case Designator::kNumber: return d.lowByte == 0 ? area_first_free() : uint8_t(d.lowByte - 1);
    case Designator::kText: break;
    default: rt_error(kErrInvalidAlias, item);
  }
  if (d.length == 0) return areas().currentArea;
  if (d.length == 1 && letter_area(d.chars[0]) >= 0) return uint8_t(letter_area(d.chars[0]));
  return alias_find(d.chars, d.length);
}

uint8_t area_getareax(const uint8_t* item) {
  areas_init();
  Designator d = load(item);
  uint8_t area = kNoArea;
  switch (d.kind) {
    // Nothing has been loaded since, so the register still tells a double from the other numbers,
    // which the designator does not. A low byte of 251 or more leaves the area at kNoArea.
    case Designator::kNumber: {
      // A double reaches its low byte through single precision.
      uint8_t n = value_reg().type == kTagDouble ? uint8_t(number_whole(double(float(d.number)))) : d.lowByte;
      if (n == 0)
        area = areas().currentArea;
      else if (n <= kWorkAreas)
        area = uint8_t(n - 1);
      break;
    }
    case Designator::kText:
      if (d.length == 0 || d.length > kGetAreaTextMax) {
        area = areas().currentArea;
      } else {
        char text[kGetAreaTextMax + 1];
        std::memcpy(text, d.chars, d.length);
        text[d.length] = 0;
        mem_upper(text, d.length);
        // alias_find would cut a longer text to ten characters and might match it, so texts of 11
        // to 19 characters are kept away from it.
        area = d.length <= size_t(kAliasMax) ? alias_find(text, d.length) : kNoArea;
        if (area == kNoArea && d.length == 1 && letter_area(text[0]) >= 0) area = uint8_t(letter_area(text[0]));
      }
      break;
    default: rt_error(kErrParamType, item);
  }
  // area_at gives null for kNoArea too, so one test covers both a failed search and an empty area.
  return area_at(area) != nullptr ? area : kNoArea;
}
