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

 private:
  const uint8_t* keep(std::vector<uint8_t> v) {
    store_.push_back(std::move(v));
    return store_.back().data();
  }
  std::vector<std::vector<uint8_t>> store_;
};
