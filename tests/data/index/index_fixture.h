// Index files for the engine's tests: written and verified by the Python
// index tool, opened as orders, and walked straight from their bytes by a
// reader of the format that shares nothing with the engine.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/arena.h"
#include "base/file_table.h"
#include "data/index/index_file.h"
#include "data/index/index_key.h"
#include "data/index/index_order.h"
#include "data/index/index_search.h"
#include "data/index/index_update.h"
#include "data/index/page_cache.h"
#include "support/fault_catcher.h"
#include "support/test_support.h"

namespace index_test {

inline std::string otx_tool() { return std::string("/usr/bin/python3 -B ") + ZEP_TEST_HELPER_DIR + "/otx_tool.py"; }

// An entry as the tests name it: key bytes and record number.
using Entry = std::pair<std::string, uint32_t>;

inline std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

inline std::string entries_json(const std::vector<Entry>& entries) {
  std::string out = "[";
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i) out += ",";
    out += "[\"hex:" + hex(entries[i].first) + "\"," + std::to_string(entries[i].second) + "]";
  }
  return out + "]";
}

// Writes an index file through the Python tool; `spec` is the JSON spec's
// fields without its braces, the entries added.
inline void write_index(const std::string& path, const std::string& spec, const std::vector<Entry>& entries) {
  std::string specPath = path + ".spec.json";
  write_file(specPath, "{" + spec + (spec.empty() ? "" : ",") + "\"entries\":" + entries_json(entries) + "}");
  int status = -1;
  std::string out = run_command(otx_tool() + " write '" + path + "' '" + specPath + "' 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
}

inline void damage_index(const std::string& path, const std::string& kind) {
  int status = -1;
  std::string out = run_command(otx_tool() + " damage '" + path + "' " + kind + " 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
}

// The Python verifier's report; `ok` when the file is sound and holds
// exactly the expected entries.
struct Verdict {
  bool ok = false;
  std::string report;
};

inline Verdict verify_index(const std::string& path, const std::vector<Entry>& expected) {
  std::string expectPath = path + ".expect.json";
  write_file(expectPath, entries_json(expected));
  int status = -1;
  Verdict v;
  v.report = run_command(otx_tool() + " verify '" + path + "' '" + expectPath + "' 2>&1", &status);
  v.ok = status == 0;
  return v;
}

// A text key padded with blanks to `length`.
inline std::string padded(const std::string& text, size_t length) {
  std::string k = text.substr(0, length);
  k.resize(length, ' ');
  return k;
}

inline IndexKey text_key(const std::string& bytes, uint32_t length) {
  IndexKey key;
  idx_key_text(key, reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), length);
  return key;
}

inline std::string key_string(const IndexKey& key) {
  return std::string(reinterpret_cast<const char*>(key.bytes), key.length);
}

// A fresh arena and no open file for each test; faults come back as exceptions.
class IndexTest : public ::testing::Test {
 protected:
  void SetUp() override { arena_init(arenaBytes_); }
  void TearDown() override {
    orders_.clear();
    arena_done();
  }

  // Opens `path` as an order (read-write, this process alone unless shared).
  IndexOrder& open(const std::string& path, bool shared = false) {
    auto order = std::make_unique<IndexOrder>();
    order->fileName = path;
    order->orderName = "ORDER";
    order->slot = uint8_t(orders_.size());
    order->sharedLocking = shared;
    order->handle = fh_open_plain(path.c_str(), shared ? "rws" : "rw");
    EXPECT_GT(order->handle, 0) << path;
    idx_read_header(*order);
    orders_.push_back(std::unique_ptr<IndexOrder, Closer>(order.release()));
    return *orders_.back();
  }

  void close(IndexOrder& order) {
    for (auto& o : orders_)
      if (o.get() == &order) {
        o.reset();
        return;
      }
  }

  struct Closer {
    void operator()(IndexOrder* o) const {
      FaultCatcher catcher;
      try {
        idx_close(*o);
      } catch (const RaisedFault&) {
      }
      delete o;
    }
  };

  TempDir dir_;
  FaultCatcher catcher_;
  uint32_t arenaBytes_ = 1500 * 1024;
  std::vector<std::unique_ptr<IndexOrder, Closer>> orders_;
};

// The fault that `body` raises, 0 when none.
template <typename Body>
int fault_code(Body body) {
  try {
    body();
  } catch (const RaisedFault& f) {
    return f.code;
  }
  return 0;
}

// Every entry from top to bottom by skipping forward, and from bottom to top
// by skipping backward (reversed back), as (key, record).
// The walks hold one bracket around their steps, so a shared order keeps its
// position (and the index-file lock) from one step to the next.
inline std::vector<Entry> walk_forward(IndexOrder& order) {
  std::vector<Entry> out;
  uint32_t kl = order.header.keyLength;
  idx_begin(order, false);
  for (uint32_t r = idx_top(order); r; r = idx_skip(order, 1))
    out.emplace_back(std::string(reinterpret_cast<const char*>(idx_current_key(order)), kl), r);
  idx_end(order);
  return out;
}

inline std::vector<Entry> walk_backward(IndexOrder& order) {
  std::vector<Entry> out;
  uint32_t kl = order.header.keyLength;
  idx_begin(order, false);
  for (uint32_t r = idx_bottom(order); r; r = idx_skip(order, -1))
    out.emplace_back(std::string(reinterpret_cast<const char*>(idx_current_key(order)), kl), r);
  idx_end(order);
  return std::vector<Entry>(out.rbegin(), out.rend());
}

// The file read straight from its bytes: the checks a sound tree passes
// (counts, children, uniform leaf depth, ascending entries) and its entries
// in order. An empty `fault` means sound.
struct TreeScan {
  std::string fault;
  std::vector<Entry> entries;
  uint32_t pageCount = 0;
  uint32_t depth = 0;
};

inline TreeScan scan_tree(const std::string& path) {
  TreeScan scan;
  std::string data = read_file(path);
  auto u8 = [&](size_t at) { return uint32_t(uint8_t(data[at])); };
  auto u16 = [&](size_t at) { return u8(at) | u8(at + 1) << 8; };
  auto i32 = [&](size_t at) { return int32_t(u16(at) | u16(at + 2) << 16); };
  if (data.size() < 1024) {
    scan.fault = "short header";
    return scan;
  }
  uint8_t sig = uint8_t(data[0]);
  if (sig != 0x92 && sig != 0x93) scan.fault = "signature " + std::to_string(sig);
  scan.pageCount = uint32_t(i32(2));
  uint32_t kpp = u16(6), kl = u8(8), root = uint32_t(i32(9));
  uint32_t e = kl + 8;
  if (kpp != 1013 / e - 1) scan.fault = "keys per page";
  if (data.size() < 1024 + 1024 * size_t(scan.pageCount)) scan.fault = "file shorter than its pages";
  if (!scan.fault.empty()) return scan;
  std::vector<bool> seen(scan.pageCount, false);
  std::vector<uint32_t> leafDepths;
  // Explicit stack: (page, depth, next child to visit).
  struct Frame {
    uint32_t page, depth, next;
  };
  std::vector<Frame> stack{{root, 1, 0}};
  seen[root] = true;
  while (!stack.empty() && scan.fault.empty()) {
    Frame& f = stack.back();
    size_t at = 1024 + 1024 * size_t(f.page);
    uint32_t n = u16(at);
    if (n > kpp) {
      scan.fault = "page " + std::to_string(f.page) + " over full";
      break;
    }
    auto child = [&](uint32_t i) { return i32(at + 3 + i * e); };
    auto entry = [&](uint32_t i) {
      return Entry(data.substr(at + 3 + i * e + 8, kl), uint32_t(i32(at + 3 + i * e + 4)));
    };
    if (child(0) == -1) {
      for (uint32_t i = 0; i <= n; ++i)
        if (child(i) != -1) scan.fault = "leaf " + std::to_string(f.page) + " with a child";
      for (uint32_t i = 0; i < n; ++i) scan.entries.push_back(entry(i));
      leafDepths.push_back(f.depth);
      stack.pop_back();
      continue;
    }
    if (f.next > n) {
      stack.pop_back();
      continue;
    }
    uint32_t i = f.next++;
    if (i > 0) scan.entries.push_back(entry(i - 1));
    int32_t c = child(i);
    if (c < 0 || uint32_t(c) >= scan.pageCount || seen[size_t(c)]) {
      scan.fault = "page " + std::to_string(f.page) + " child " + std::to_string(c);
      break;
    }
    seen[size_t(c)] = true;
    stack.push_back({uint32_t(c), f.depth + 1, 0});
  }
  for (uint32_t d : leafDepths)
    if (d != leafDepths[0]) scan.fault = "leaves at different depths";
  scan.depth = leafDepths.empty() ? 0 : leafDepths[0];
  for (size_t i = 1; i < scan.entries.size() && scan.fault.empty(); ++i)
    if (!(scan.entries[i - 1] < scan.entries[i])) scan.fault = "entries out of order at " + std::to_string(i);
  return scan;
}

}  // namespace index_test
