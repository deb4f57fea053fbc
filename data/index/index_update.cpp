// Insertion with rotation and split; removal with the predecessor swap,
// borrowing, merging and the collapse of an emptied root.
#include "data/index/index_update.h"

#include <cstring>

#include "data/index/index_errors.h"
#include "data/index/index_file.h"
#include "data/index/index_search.h"
#include "data/index/page_cache.h"

namespace {


// A page copied out of the cache, changed, and put back whole. Its buffer
// has room for the one entry more that a page holds in the middle of an
// insertion, and more.
struct PageImage {
  int32_t number = -1;
  uint8_t bytes[2 * kOtxBlock] = {};
  uint32_t keyLength = 0;

  OtxPage page() { return OtxPage(bytes, keyLength); }
};

PageImage load(IndexOrder& order, int32_t number) {
  PageImage image;
  image.number = number;
  image.keyLength = order.header.keyLength;
  std::memcpy(image.bytes, idx_page(order, number), kOtxBlock);
  return image;
}

// An empty leaf for a page number.
PageImage blank(IndexOrder& order, int32_t number) {
  PageImage image;
  image.number = number;
  image.keyLength = order.header.keyLength;
  image.page().Clear();
  return image;
}

// A damaged file can name one page from two places, or link back to a page
// above. A descent makes each step of the path the child that its parent's
// step names; a change goes ahead only when those pages are distinct, and
// never takes a page of the path for a neighbour. Anything else is a damaged
// file, found before a page is changed in a way its counts do not allow.
bool on_path(const IndexOrder& order, int32_t page) {
  for (const IndexPathStep& s : order.path)
    if (s.page == page) return true;
  return false;
}

void check_path(IndexOrder& order) {
  for (size_t i = 1; i < order.path.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (order.path[j].page == order.path[i].page) idx_raise(order, kIdxErrRead);
}

PageImage load_neighbour(IndexOrder& order, int32_t number) {
  if (on_path(order, number)) idx_raise(order, kIdxErrRead);
  return load(order, number);
}

void store(IndexOrder& order, PageImage& image) {
  uint8_t* bytes = pc_new(order, image.number);
  std::memcpy(bytes, image.bytes, kOtxBlock);
  pc_dirty(bytes);
}

int32_t append_page(IndexOrder& order) {
  if (order.header.pageCount >= 0x7FFFFFFFu) idx_raise(order, kIdxErrWrite);
  int32_t number = int32_t(order.header.pageCount++);
  order.headerDirty = true;
  return number;
}

// Copies entry i's record and key over entry j of another page.
void copy_entry(OtxPage& to, uint32_t j, const OtxPage& from, uint32_t i) {
  to.SetRecord(j, from.Record(i));
  std::memcpy(to.Key(j), from.Key(i), to.KeyLength());
}

// The first entry ordered after (key, record).
uint32_t upper_bound(const OtxPage& p, const IndexKey& key, uint32_t record) {
  uint32_t lo = 0, hi = p.Count();
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    if (idx_compare_entry(p.Key(mid), p.Record(mid), key.bytes, p.KeyLength(), record) <= 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Moves entries of the overfull leaf `cur` (at path level `level`) into its
// left, else its right neighbour, when that neighbour then stays below the
// page's capacity.
bool rotate(IndexOrder& order, size_t level, PageImage& cur) {
  const uint32_t K = order.header.keysPerPage;
  PageImage par = load(order, order.path[level - 1].page);
  OtxPage pp = par.page();
  uint32_t off = order.path[level - 1].offset;
  OtxPage cp = cur.page();
  uint32_t n = cp.Count();
  if (off > 0) {
    PageImage left = load_neighbour(order, pp.Child(off - 1));
    OtxPage lp = left.page();
    uint32_t m = lp.Count();
    uint32_t c = (n + m) / 2;
    if (lp.IsLeaf() && c < K) {
      lp.AppendOne(kOtxNoChild, pp.Record(off - 1), pp.Key(off - 1));
      lp.Append(cp, 0, c - m - 1);
      copy_entry(pp, off - 1, cp, c - m - 1);
      cp.RemoveRange(0, c - m);
      store(order, left);
      store(order, cur);
      store(order, par);
      return true;
    }
  }
  if (off < pp.Count()) {
    PageImage right = load_neighbour(order, pp.Child(off + 1));
    OtxPage rp = right.page();
    uint32_t m = rp.Count();
    uint32_t c = (n + m) / 2;
    if (rp.IsLeaf() && c < K) {
      PageImage old = right;
      OtxPage op = old.page();
      rp.Clear();
      rp.Append(cp, c + 1, n - c - 1);
      rp.AppendOne(kOtxNoChild, pp.Record(off), pp.Key(off));
      rp.Append(op, 0, m);
      copy_entry(pp, off, cp, c);
      cp.RemoveRange(c, n - c);
      store(order, right);
      store(order, cur);
      store(order, par);
      return true;
    }
  }
  return false;
}

// Splits `cur` (at path level `level`) and the pages above it for as long as
// they hold more than K entries.
void split_up(IndexOrder& order, size_t level, PageImage& start) {
  const uint32_t K = order.header.keysPerPage;
  PageImage cur = start;
  for (;;) {
    OtxPage cp = cur.page();
    uint32_t n = cp.Count();
    if (n <= K) break;
    PageImage par;
    if (level == 0) {
      par = blank(order, append_page(order));
      par.page().SetChild(0, cur.number);
      order.header.root = uint32_t(par.number);
      order.headerDirty = true;
      order.path.insert(order.path.begin(), IndexPathStep{par.number, 0});
      level = 1;
    } else {
      par = load(order, order.path[level - 1].page);
    }
    OtxPage pp = par.page();
    uint32_t off = order.path[level - 1].offset;
    uint32_t m = (n + 1) / 2;
    PageImage fresh = blank(order, append_page(order));
    OtxPage fp = fresh.page();
    fp.Append(cp, m, n - m);
    fp.SetChild(n - m, cp.Child(n));
    int32_t sepChild = cp.Child(m - 1);
    pp.Insert(off, cur.number, cp.Record(m - 1), cp.Key(m - 1));
    pp.SetChild(off + 1, fresh.number);
    cp.RemoveRange(m - 1, n - m + 1);
    cp.SetChild(m - 1, sepChild);
    store(order, cur);
    store(order, fresh);
    cur = par;
    --level;
  }
  store(order, cur);
}

// Refills the page at path level `level` after it lost an entry, borrowing
// from a neighbour or merging with one, and going on at the parent after a
// merge.
void underflow(IndexOrder& order, size_t level) {
  const uint32_t K = order.header.keysPerPage;
  const uint32_t t = K / 3;
  while (level > 0) {
    PageImage cur = load(order, order.path[level].page);
    OtxPage cp = cur.page();
    uint32_t n = cp.Count();
    if (n >= t) break;
    PageImage par = load(order, order.path[level - 1].page);
    OtxPage pp = par.page();
    uint32_t off = order.path[level - 1].offset;
    bool hasLeft = off > 0, hasRight = off < pp.Count();
    PageImage left, right;
    if (hasLeft) {
      left = load_neighbour(order, pp.Child(off - 1));
      OtxPage lp = left.page();
      uint32_t m = lp.Count();
      if (n + m >= K) {
        // The left neighbour's last entries pass through the separator.
        uint32_t keep = (n + m) / 2;
        PageImage old = cur;
        OtxPage op = old.page();
        cp.Clear();
        cp.Append(lp, keep + 1, m - keep - 1);
        cp.AppendOne(lp.Child(m), pp.Record(off - 1), pp.Key(off - 1));
        cp.Append(op, 0, n);
        cp.SetChild(cp.Count(), op.Child(n));
        copy_entry(pp, off - 1, lp, keep);
        int32_t rightMost = lp.Child(keep);
        lp.RemoveRange(keep, m - keep);
        lp.SetChild(keep, rightMost);
        store(order, left);
        store(order, cur);
        store(order, par);
        return;
      }
    }
    if (hasRight) {
      right = load_neighbour(order, pp.Child(off + 1));
      OtxPage rp = right.page();
      uint32_t m = rp.Count();
      if (n + m >= K) {
        // The right neighbour's first entries pass through the separator.
        uint32_t moved = m - (n + m) / 2;
        cp.AppendOne(cp.Child(n), pp.Record(off), pp.Key(off));
        cp.Append(rp, 0, moved - 1);
        cp.SetChild(cp.Count(), rp.Child(moved - 1));
        copy_entry(pp, off, rp, moved - 1);
        rp.RemoveRange(0, moved);
        store(order, right);
        store(order, cur);
        store(order, par);
        return;
      }
    }
    if (hasRight) {
      OtxPage rp = right.page();
      uint32_t m = rp.Count();
      cp.AppendOne(cp.Child(n), pp.Record(off), pp.Key(off));
      cp.Append(rp, 0, m);
      cp.SetChild(cp.Count(), rp.Child(m));
      pp.Remove(off);
      pp.SetChild(off, cur.number);
      rp.SetCount(0);
      store(order, right);
    } else if (hasLeft) {
      OtxPage lp = left.page();
      uint32_t m = lp.Count();
      PageImage old = cur;
      OtxPage op = old.page();
      cp.Clear();
      cp.Append(lp, 0, m);
      cp.AppendOne(lp.Child(m), pp.Record(off - 1), pp.Key(off - 1));
      cp.Append(op, 0, n);
      cp.SetChild(cp.Count(), op.Child(n));
      pp.Remove(off - 1);
      order.path[level - 1].offset = off - 1;
      lp.SetCount(0);
      store(order, left);
    } else {
      return;  // no neighbour: nothing to borrow from or merge with
    }
    store(order, cur);
    store(order, par);
    if (level == 1 && pp.Count() == 0) {
      order.header.root = uint32_t(cur.number);
      order.headerDirty = true;
      return;
    }
    --level;
  }
}

// Counts the entries of a path step's page.
uint32_t count_at(IndexOrder& order, size_t level) {
  return OtxPage(idx_page(order, order.path[level].page), order.header.keyLength).Count();
}

// The change proper, once the path leads to the entry.
void delete_at_position(IndexOrder& order) {
  check_path(order);
  size_t level = order.path.size() - 1;
  PageImage x = load(order, order.path[level].page);
  OtxPage xp = x.page();
  uint32_t i = order.path[level].offset;
  if (xp.IsLeaf()) {
    xp.Remove(i);
    store(order, x);
    underflow(order, level);
    return;
  }
  // An inner entry takes the last key of the subtree before it.
  int32_t page = xp.Child(i);
  for (;;) {
    OtxPage p(idx_page(order, page), order.header.keyLength);
    idx_push(order, page, p.Count());
    if (p.IsLeaf()) break;
    page = p.Child(p.Count());
  }
  check_path(order);
  size_t d = order.path.size() - 1;
  while (d > level && count_at(order, d) == 0) --d;
  if (d == level) {
    // The subtree holds no key at all: the entry goes, with it.
    order.path.resize(level + 1);
    xp.Remove(i);
    store(order, x);
    underflow(order, level);
    return;
  }
  order.path.resize(d + 1);
  PageImage s = load(order, order.path[d].page);
  OtxPage sp = s.page();
  uint32_t j = sp.Count() - 1;
  copy_entry(xp, i, sp, j);
  store(order, x);
  if (sp.IsLeaf()) {
    sp.Remove(j);
  } else {
    // The last entry of an inner page whose right-most subtree is empty:
    // its own child becomes the right-most.
    int32_t child = sp.Child(j);
    sp.Remove(j);
    sp.SetChild(j, child);
  }
  store(order, s);
  underflow(order, d);
}

// Ends a change: its pages are whole again.
void finish_change(IndexOrder& order) {
  order.changing = false;
  order.path.clear();
  idx_end(order);
}

}  // namespace

void idx_insert(IndexOrder& order, const IndexKey& key, uint32_t record) {
  idx_begin(order, false);
  const uint32_t kl = order.header.keyLength;
  order.path.clear();
  int32_t page = int32_t(order.header.root);
  for (;;) {
    OtxPage p(idx_page(order, page), kl);
    uint32_t i = upper_bound(p, key, record);
    if (order.header.unique && ((i > 0 && std::memcmp(p.Key(i - 1), key.bytes, kl) == 0) ||
                                (i < p.Count() && std::memcmp(p.Key(i), key.bytes, kl) == 0))) {
      order.path.clear();
      idx_end(order);
      idx_raise(order, kIdxErrUnique);
    }
    idx_push(order, page, i);
    if (p.IsLeaf()) break;
    page = p.Child(i);
  }
  check_path(order);
  order.changing = true;
  size_t level = order.path.size() - 1;
  PageImage leaf = load(order, order.path[level].page);
  OtxPage lp = leaf.page();
  lp.Insert(order.path[level].offset, kOtxNoChild, int32_t(record), key.bytes);
  if (lp.Count() <= order.header.keysPerPage)
    store(order, leaf);
  else if (level == 0 || !rotate(order, level, leaf))
    split_up(order, level, leaf);
  finish_change(order);
}

void idx_delete(IndexOrder& order) {
  idx_begin(order, false);
  if (idx_current_key(order)) {
    order.changing = true;
    delete_at_position(order);
  }
  finish_change(order);
}

bool idx_remove_entry(IndexOrder& order, const IndexKey& key, uint32_t record) {
  idx_begin(order, false);
  bool found = idx_search_record(order, key, record);
  if (found) idx_delete(order);
  idx_end(order);
  return found;
}

void idx_add_record(IndexOrder& order, uint32_t record) {
  if (!order.hooks->eval_for(order.context, order)) return;
  IndexKey key;
  order.hooks->eval_key(order.context, order, key);
  idx_insert(order, key, record);
}

void idx_remove_record(IndexOrder& order) {
  if (!order.hooks->eval_for(order.context, order)) return;
  IndexKey key;
  order.hooks->eval_key(order.context, order, key);
  if (!idx_remove_entry(order, key, order.hooks->record_number(order.context)))
    idx_raise(order, kIdxErrIncompatible);
}
