// ValueItems for tests that call routines directly: constants in the byte form compiled code passes, kept as long as the test.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vm/value.h"

class Values {
 public:
  const uint8_t* text(const std::string& s) {
    std::vector<uint8_t> v{kTagText};
    v.insert(v.end(), s.begin(), s.end());
    v.push_back(0);
    return keep(v);
  }
  const uint8_t* number(double d) {
    std::vector<uint8_t> v(9, 0);
    v[0] = kTagDouble;
    std::memcpy(v.data() + 1, &d, 8);
    return keep(v);
  }
  const uint8_t* byte(uint8_t b) { return keep({kTagByte, b}); }
  const uint8_t* logical(bool b) { return keep({kTagLogical, uint8_t(b)}); }
  const uint8_t* nil() { return keep({kTagNil}); }
  const uint8_t* null() { return keep({kTagNull}); }
  const uint8_t* word(uint16_t w) { return keep({kTagWord, uint8_t(w), uint8_t(w >> 8)}); }
  // "YYYYMMDD", or eight blanks for the empty date.
  const uint8_t* date(const std::string& ymd) {
    std::vector<uint8_t> v{kTagDate};
    v.insert(v.end(), ymd.begin(), ymd.end());
    return keep(v);
  }
  const uint8_t* datetime(int32_t day, int32_t seconds) {
    std::vector<uint8_t> v(9, 0);
    v[0] = kTagDateTime;
    std::memcpy(v.data() + 1, &day, 4);
    std::memcpy(v.data() + 5, &seconds, 4);
    return keep(v);
  }
  // A reference of tag 11 to 17 to the symbol, with an area byte for a field.
  const uint8_t* reference(uint8_t tag, uint32_t symbol, uint8_t area = 255) {
    std::vector<uint8_t> v{tag, uint8_t(symbol), uint8_t(symbol >> 8), uint8_t(symbol >> 16), uint8_t(symbol >> 24)};
    if (tag == kTagField) v.push_back(area);
    return keep(v);
  }
  // An element reference to the symbol with 0-based subscripts.
  const uint8_t* element(uint32_t symbol, const std::vector<uint32_t>& subscripts) {
    std::vector<uint8_t> v{kTagElement, uint8_t(symbol), uint8_t(symbol >> 8), uint8_t(symbol >> 16),
                           uint8_t(symbol >> 24), uint8_t(subscripts.size())};
    for (uint32_t s : subscripts)
      for (int i = 0; i < 4; ++i) v.push_back(uint8_t(s >> (8 * i)));
    return keep(v);
  }

 private:
  const uint8_t* keep(std::vector<uint8_t> v) {
    store_.push_back(std::move(v));
    return store_.back().data();
  }
  std::vector<std::vector<uint8_t>> store_;
};
