// libFuzzer target: the index engine on damaged index files. Each input is
// the whole file: it is opened as an order, walked from the top forward and
// from the bottom backward, searched for keys taken from its own bytes, and
// changed by a few insertions and removals. Every step must end normally or
// in one of the run-time errors of a damaged file, never in a crash, an
// overrun or a hang.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/arena.h"
#include "base/fault.h"
#include "base/file_table.h"
#include "data/index/index_file.h"
#include "data/index/index_search.h"
#include "data/index/index_update.h"
#include "data/index/page_cache.h"
#include "scratch_dir.h"

namespace {

struct Fault {
  int code;
};

[[noreturn]] void throw_fault(int code, const char*) { throw Fault{code}; }

// The errors a damaged file may answer.
void check_code(int code) {
  switch (code) {
    case 20: case 36: case 59: case 69: case 84: return;
    default: __builtin_trap();
  }
}

template <typename Body>
bool attempt(Body body) {
  try {
    body();
    return true;
  } catch (const Fault& f) {
    check_code(f.code);
    return false;
  }
}

std::string g_path;

void setup() {
  arena_init(1500 * 1024);
  set_fault_hook(throw_fault);
  g_path = fuzzscratch::dir("files") + "/order.idx";
}

// At most as many steps as the file could hold entries, so a damaged tree
// that reaches pages twice still ends.
uint32_t step_bound(const IndexOrder& order) {
  return order.header.pageCount * (uint32_t(order.header.keysPerPage) + 1) + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (setup(), true);
  (void)ready;
  FILE* f = std::fopen(g_path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  IndexOrder order;
  order.orderName = "FUZZ";
  order.handle = fh_open_plain(g_path.c_str(), "rw");
  if (order.handle <= 0) std::abort();
  if (attempt([&] { idx_read_header(order); })) {
    uint32_t bound = step_bound(order);
    attempt([&] {
      uint32_t steps = 0;
      for (uint32_t r = idx_top(order); r && steps < bound; r = idx_skip(order, 1)) ++steps;
    });
    attempt([&] {
      uint32_t steps = 0;
      for (uint32_t r = idx_bottom(order); r && steps < bound; r = idx_skip(order, -1)) ++steps;
    });
    // Keys from the input's last bytes.
    uint32_t kl = order.header.keyLength;
    for (int i = 0; i < 3 && size >= kl; ++i) {
      IndexKey key;
      idx_key_text(key, data + size - kl, kl, kl);
      key.bytes[0] = uint8_t(key.bytes[0] + i);
      attempt([&] { idx_seek(order, key.bytes, kl / (i + 1)); });
      attempt([&] { idx_insert(order, key, uint32_t(i + 1)); });
      attempt([&] { idx_remove_entry(order, key, uint32_t(i + 1)); });
    }
  }
  attempt([&] { idx_close(order); });
  if (order.handle != -1) fh_close(order.handle);
  return 0;
}
