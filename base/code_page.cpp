// Code page 860 and UTF-8.
#include "base/code_page.h"

#include <cstdio>
#include <cstring>

const uint16_t kCp860Upper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E3, 0x00E0, 0x00C1, 0x00E7,
    0x00EA, 0x00CA, 0x00E8, 0x00CD, 0x00D4, 0x00EC, 0x00C3, 0x00C2,
    0x00C9, 0x00C0, 0x00C8, 0x00F4, 0x00F5, 0x00F2, 0x00DA, 0x00F9,
    0x00CC, 0x00D5, 0x00DC, 0x00A2, 0x00A3, 0x00D9, 0x20A7, 0x00D3,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00D2, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The bytes below 0x80 from `p` on, up to `n`: ASCII, the same in both
// encodings. Eight bytes are looked at together while they last.
size_t ascii_run(const unsigned char* p, size_t n) {
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  size_t i = 0;
  for (uint64_t word; i + 8 <= n; i += 8) {
    std::memcpy(&word, p + i, 8);
    if (word & kHighBits) break;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// The character that starts at `p`, with `left` bytes to read: its length in
// bytes, or 0 when the bytes there are no well-formed UTF-8 character.
size_t decode(const unsigned char* p, size_t left, uint32_t* character) {
  unsigned char c = p[0];
  size_t length;
  uint32_t value, least;
  if (c < 0x80) {
    *character = c;
    return 1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    length = 2, value = c & 0x1F, least = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3, value = c & 0x0F, least = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4, value = c & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (left < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if (!continuation(p[i])) return 0;
    value = value << 6 | (p[i] & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *character = value;
  return length;
}

size_t encode(uint32_t character, char* out) {
  if (character < 0x80) {
    out[0] = char(character);
    return 1;
  }
  if (character < 0x800) {
    out[0] = char(0xC0 | character >> 6);
    out[1] = char(0x80 | (character & 0x3F));
    return 2;
  }
  out[0] = char(0xE0 | character >> 12);
  out[1] = char(0x80 | (character >> 6 & 0x3F));
  out[2] = char(0x80 | (character & 0x3F));
  return 3;
}

}  // namespace

size_t cp860_to_utf8(const char* bytes, size_t n, char* out) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  char* start = out;
  size_t i = 0;
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  while (i < n) {
    // ASCII is copied as it is found, eight bytes at a time while they last.
    for (uint64_t word; i + 8 <= n; i += 8, out += 8) {
      std::memcpy(&word, p + i, 8);
      if (word & kHighBits) break;
      std::memcpy(out, &word, 8);
    }
    // Fewer than eight left: when the last eight bytes are ASCII they are
    // copied as one word, the few before the rest written again as they are.
    if (i + 8 > n && n >= 8 && i < n) {
      uint64_t word;
      std::memcpy(&word, p + n - 8, 8);
      if ((word & kHighBits) == 0) {
        std::memcpy(out - (i - (n - 8)), &word, 8);
        out += n - i;
        break;
      }
    }
    for (; i < n && p[i] < 0x80; ++i) *out++ = char(p[i]);
    if (i == n) break;
    out += encode(kCp860Upper[p[i] - 0x80], out);
    ++i;
  }
  return size_t(out - start);
}

void cp860_to_utf8(const char* bytes, size_t n, std::string& out) {
  size_t at = out.size();
  out.resize(at + kUtf8PerCp860 * n);
  out.resize(at + cp860_to_utf8(bytes, n, out.data() + at));
}

int cp860_byte(uint32_t character) {
  if (character < 0x80) return int(character);
  for (int i = 0; i < 128; ++i)
    if (kCp860Upper[i] == character) return 0x80 + i;
  return -1;
}

void utf8_to_cp860(const char* bytes, size_t n, std::string& out) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < n;) {
    // ASCII is the same in both.
    if (size_t ascii = ascii_run(p + i, n - i)) {
      out.append(bytes + i, ascii);
      i += ascii;
      continue;
    }
    uint32_t character = 0;
    size_t length = decode(p + i, n - i, &character);
    if (length == 0) {
      out.push_back(char(p[i++]));
      continue;
    }
    i += length;
    int byte = cp860_byte(character);
    if (byte >= 0) {
      out.push_back(char(byte));
    } else {
      char reference[16];
      int k = std::snprintf(reference, sizeof reference, "&#%u;", unsigned(character));
      out.append(reference, size_t(k));
    }
  }
}

bool utf8_valid(const char* bytes, size_t n) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < n;) {
    i += ascii_run(p + i, n - i);
    if (i == n) break;
    uint32_t character = 0;
    size_t length = decode(p + i, n - i, &character);
    if (length == 0) return false;
    i += length;
  }
  return true;
}
