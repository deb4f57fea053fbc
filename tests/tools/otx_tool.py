#!/usr/bin/python3
"""Writes, damages, dumps and verifies OTX index files, from the file format alone.

    otx_tool.py write OUT SPEC.json   a new index file from a spec (below)
    otx_tool.py damage FILE KIND      breaks a file in place (see DAMAGES)
    otx_tool.py verify FILE [EXPECTED.json]
                                      checks a file; prints a JSON report and
                                      exits 0 when the file is sound (and holds
                                      exactly the expected entries, a list of
                                      [key, record] or a spec, when given)
    otx_tool.py dump FILE             the entries in key order, one JSON list

A spec is a JSON object:
    key_length   2-200 (numeric files: 8)
    entries      [[key, record], ...] in any order; a key is a text (its
                 latin-1 bytes), "hex:..." bytes, or a number for numeric files
    shape        "loader" (the bulk loader's pages), "full" (every page
                 holding keys-per-page entries), "sparse" (pages of `fill`
                 entries), "sizes" (leaves of the counts in `leaf_sizes`);
                 default "loader"
    fill, inner_fill   entries per leaf and per inner page for "sparse"
    chain_levels       inner pages of 0 entries stacked over the root
    unique, key, for   the unique flag and the expression texts
    numeric      numbers in the order-preserving encoding (signature 0x93)
    raw_numbers  numbers as little-endian doubles under signature 0x92, the
                 older key bytes
    signature    overrides the signature byte

Only the Python standard library is used.
"""
import json
import os
import struct
import sys

BLOCK = 1024
TEXTS_AT = 22
SIG_TEXT = 0x92
SIG_NUMBER = 0x93
SIG_OLD = 0x90
SIG_UPDATING = (0x9A, 0x9B)
NO_CHILD = -1


def keys_per_page(key_length):
    return 1013 // (key_length + 8) - 1


def number_key(x):
    """Eight bytes that order as the numbers do: big-endian bits, the sign bit
    set for positives, every bit inverted for negatives; -0 is 0."""
    x = float(x)
    if x == 0:
        x = 0.0
    bits = struct.unpack('>Q', struct.pack('>d', x))[0]
    if bits >> 63:
        bits ^= 0xFFFFFFFFFFFFFFFF
    else:
        bits |= 1 << 63
    return struct.pack('>Q', bits)


def number_of_key(b):
    bits = struct.unpack('>Q', b)[0]
    if bits >> 63:
        bits &= ~(1 << 63)
    else:
        bits ^= 0xFFFFFFFFFFFFFFFF
    return struct.unpack('>d', struct.pack('>Q', bits))[0]


def key_bytes(key, key_length, numeric=False, raw_numbers=False):
    if isinstance(key, (int, float)) and not isinstance(key, bool):
        if raw_numbers:
            return struct.pack('<d', float(key))
        return number_key(key)
    if isinstance(key, str) and key.startswith('hex:'):
        b = bytes.fromhex(key[4:])
    else:
        b = key.encode('latin-1')
    return (b + b' ' * key_length)[:key_length]


class Page:
    def __init__(self, number):
        self.number = number
        self.entries = []  # [child, record, key]
        self.right = NO_CHILD

    def to_bytes(self, key_length):
        out = bytearray(BLOCK)
        struct.pack_into('<H', out, 0, len(self.entries))
        at = 3
        for child, record, key in self.entries:
            struct.pack_into('<ii', out, at, child, record)
            out[at + 8:at + 8 + key_length] = key
            at += key_length + 8
        struct.pack_into('<i', out, at, self.right)
        return bytes(out)


class Builder:
    """Pages made in file order, numbered from 0."""

    def __init__(self):
        self.pages = []

    def new(self):
        p = Page(len(self.pages))
        self.pages.append(p)
        return p


def upper_levels(b, seps, last_below, limit_of):
    """The levels above, each from the separators of the one below: a page
    takes separators up to its limit (limit_of the level's separator count),
    and the next one gives it its right-most child and goes up; the last page
    of a level leads to the last page below. The root comes back."""
    while seps:
        limit = limit_of(len(seps))
        up = []
        page = b.new()
        for child, record, key in seps:
            if len(page.entries) == limit:
                page.right = child
                up.append((page.number, record, key))
                page = b.new()
                continue
            page.entries.append([child, record, key])
        page.right = last_below
        last_below = page.number
        seps = up
    return last_below


def load_like_the_loader(items, k):
    """The bulk loader: leaves filled to a limit, the element that does not
    fit going up as a separator; then level after level of separators."""
    b = Builder()
    total = len(items)
    if total == 0:
        b.new()
        return b, 0
    limit = k
    if k < total <= 2 * k:
        limit = total // 2
    seps = []
    page = b.new()
    for index, (key, record) in enumerate(items):
        n = len(page.entries)
        remaining = total - index
        room = limit - n
        if n == limit or (2 * n > limit and remaining > room and remaining <= limit):
            page.right = NO_CHILD
            seps.append((page.number, record, key))
            page = b.new()
            continue
        page.entries.append([NO_CHILD, record, key])
    page.right = NO_CHILD
    return b, upper_levels(b, seps, page.number, lambda n: n // 2 if k < n <= 2 * k else k)


def load_with_fill(items, leaf_fill, inner_fill, k):
    """Pages of a fixed number of entries, one separator between two pages;
    the last page of a level takes what is left."""
    b = Builder()
    if not items:
        b.new()
        return b, 0
    seps = []
    page = b.new()
    i = 0
    while i < len(items):
        key, record = items[i]
        if len(page.entries) == leaf_fill:
            if i + 1 < len(items):
                seps.append((page.number, record, key))
                page = b.new()
                i += 1
                continue
            # The last key and a full page: the page takes it while it has
            # room, else its own last key goes up, so no leaf is left empty.
            if leaf_fill >= k:
                _, r, kb = page.entries.pop()
                seps.append((page.number, r, kb))
                page = b.new()
        page.entries.append([NO_CHILD, record, key])
        i += 1
    return b, upper_levels(b, seps, page.number, lambda n: inner_fill)


def load_with_sizes(items, leaf_sizes, inner_fill):
    """Leaves of the given entry counts, one separator between two leaves
    (so the keys number sum(leaf_sizes) + len(leaf_sizes) - 1), and inner
    levels of `inner_fill` entries."""
    if len(items) != sum(leaf_sizes) + len(leaf_sizes) - 1:
        raise SystemExit('leaf_sizes need %d keys' % (sum(leaf_sizes) + len(leaf_sizes) - 1))
    b = Builder()
    seps = []
    at = 0
    page = None
    for n, size in enumerate(leaf_sizes):
        if n:
            key, record = items[at]
            seps.append((page.number, record, key))
            at += 1
        page = b.new()
        for key, record in items[at:at + size]:
            page.entries.append([NO_CHILD, record, key])
        at += size
    return b, upper_levels(b, seps, page.number, lambda n: inner_fill)


def block0(signature, unique, page_count, key_length, root, key_text, for_text):
    out = bytearray(BLOCK)
    struct.pack_into('<BBIHBI', out, 0, signature, 1 if unique else 0, page_count,
                     keys_per_page(key_length), key_length, root)
    texts = key_text.encode('latin-1') + b'\0' + for_text.encode('latin-1') + b'\0'
    out[TEXTS_AT:TEXTS_AT + len(texts)] = texts
    return bytes(out)


def write(path, spec):
    numeric = spec.get('numeric', False)
    raw = spec.get('raw_numbers', False)
    kl = 8 if numeric or raw else spec['key_length']
    k = keys_per_page(kl)
    items = [(key_bytes(key, kl, numeric, raw), int(rec)) for key, rec in spec.get('entries', [])]
    items.sort()
    shape = spec.get('shape', 'loader')
    if shape == 'loader':
        b, root = load_like_the_loader(items, k)
    elif shape == 'full':
        b, root = load_with_fill(items, k, k, k)
    elif shape == 'sizes':
        b, root = load_with_sizes(items, spec['leaf_sizes'], spec.get('inner_fill', k))
    elif shape == 'sparse':
        fill = spec.get('fill', max(1, k // 3))
        b, root = load_with_fill(items, fill, spec.get('inner_fill', fill), k)
    else:
        raise SystemExit('unknown shape ' + shape)
    for _ in range(spec.get('chain_levels', 0)):
        p = b.new()
        p.right = root
        root = p.number
    signature = spec.get('signature', SIG_NUMBER if numeric else SIG_TEXT)
    with open(path, 'wb') as f:
        f.write(block0(signature, spec.get('unique', False), len(b.pages), kl, root,
                       spec.get('key', 'KEY'), spec.get('for', '')))
        for p in b.pages:
            f.write(p.to_bytes(kl))


def read_header(data):
    sig, unique, count, kpp, kl, root = struct.unpack_from('<BBIHBI', data, 0)
    return {'signature': sig, 'unique': unique, 'page_count': count, 'keys_per_page': kpp,
            'key_length': kl, 'root': root}


def read_page(data, n, kl):
    at = BLOCK + BLOCK * n
    raw = data[at:at + BLOCK]
    if len(raw) < BLOCK:
        raise ValueError('page %d lies past the end of the file' % n)
    count = struct.unpack_from('<H', raw, 0)[0]
    e = kl + 8
    if 3 + count * e + 4 > BLOCK:
        raise ValueError('page %d: count %d does not fit the page' % (n, count))
    entries = []
    for i in range(count):
        child, record = struct.unpack_from('<ii', raw, 3 + i * e)
        entries.append((child, record, raw[3 + i * e + 8:3 + i * e + 8 + kl]))
    right = struct.unpack_from('<i', raw, 3 + count * e)[0]
    return entries, right


def verify(path, expected=None):
    """Returns a report: the header, the entries reached, and every fault."""
    with open(path, 'rb') as f:
        data = f.read()
    errors = []
    report = {'errors': errors}
    if len(data) < BLOCK:
        errors.append('header block is short')
        report['ok'] = False
        return report, []
    h = read_header(data)
    report.update(h)
    kl = h['key_length']
    if h['signature'] == SIG_OLD or h['signature'] in SIG_UPDATING:
        errors.append('signature 0x%02X: the file must be rebuilt' % h['signature'])
    elif h['signature'] not in (SIG_TEXT, SIG_NUMBER):
        errors.append('signature 0x%02X is unknown' % h['signature'])
    if not 2 <= kl <= 200:
        errors.append('key length %d outside 2-200' % kl)
        report['ok'] = False
        return report, []
    k = keys_per_page(kl)
    if h['keys_per_page'] != k:
        errors.append('keys per page %d, the key length gives %d' % (h['keys_per_page'], k))
    if h['page_count'] < 1 or h['root'] >= h['page_count']:
        errors.append('root %d outside the %d pages' % (h['root'], h['page_count']))
    if len(data) < BLOCK + BLOCK * h['page_count']:
        errors.append('file of %d bytes is shorter than its %d pages' % (len(data), h['page_count']))
    texts = data[TEXTS_AT:BLOCK]
    first = texts.find(b'\0')
    second = texts.find(b'\0', first + 1) if first >= 0 else -1
    if first <= 0 or second < 0:
        errors.append('expression texts are not ended inside the block')
    else:
        report['key'] = texts[:first].decode('latin-1')
        report['for'] = texts[first + 1:second].decode('latin-1')
    if errors:
        report['ok'] = False
        return report, []

    entries = []
    leaf_depths = set()
    seen = set()
    pages_reached = [0]

    def walk(n, depth):
        if n in seen:
            errors.append('page %d is reached twice' % n)
            return
        seen.add(n)
        pages_reached[0] += 1
        try:
            page, right = read_page(data, n, kl)
        except ValueError as e:
            errors.append(str(e))
            return
        if len(page) > k:
            errors.append('page %d holds %d entries, more than %d' % (n, len(page), k))
        children = [c for c, _, _ in page] + [right]
        leaf = children[0] == NO_CHILD
        if leaf:
            if any(c != NO_CHILD for c in children):
                errors.append('leaf %d has a child other than -1' % n)
            leaf_depths.add(depth)
            for _, record, key in page:
                entries.append((key, record))
            return
        for c in children:
            if not 0 <= c < h['page_count']:
                errors.append('page %d has child %d outside the file' % (n, c))
                return
        for c, record, key in page:
            walk(c, depth + 1)
            entries.append((key, record))
        walk(right, depth + 1)

    sys.setrecursionlimit(10000)
    walk(h['root'], 1)
    report['pages_reached'] = pages_reached[0]
    report['entries'] = len(entries)
    report['depth'] = max(leaf_depths) if leaf_depths else 0
    if len(leaf_depths) > 1:
        errors.append('leaves at depths %s' % sorted(leaf_depths))
    for i in range(1, len(entries)):
        a, b = entries[i - 1], entries[i]
        if a[0] > b[0] or (a[0] == b[0] and a[1] >= b[1]):
            errors.append('entry %d (%s, %d) is not after entry %d (%s, %d)' %
                          (i, b[0].hex(), b[1], i - 1, a[0].hex(), a[1]))
            break
        if h['unique'] and a[0] == b[0]:
            errors.append('unique order holds key %s twice' % a[0].hex())
            break
    if expected is not None:
        numeric = h['signature'] == SIG_NUMBER
        want = sorted((key_bytes(key, kl, numeric), int(rec)) for key, rec in expected)
        if want != sorted(entries):
            missing = sorted(set(want) - set(entries))[:5]
            extra = sorted(set(entries) - set(want))[:5]
            errors.append('entries differ from the expected ones: %d expected, %d held; missing %s; extra %s' %
                          (len(want), len(entries), [(m[0].hex(), m[1]) for m in missing],
                           [(x[0].hex(), x[1]) for x in extra]))
    report['ok'] = not errors
    return report, entries


DAMAGES = {
    'truncated-header': 'the file cut to 500 bytes',
    'truncated-page': 'the last page cut in half',
    'short-of-pages': 'the header counts one page more than the file holds',
    'count-above-k': 'the root page holds keys-per-page + 1 entries',
    'count-above-k@N': 'page N holds keys-per-page + 1 entries',
    'child-out-of-range': 'the root\'s first child lies past the last page',
    'child-loop': 'the root\'s first child is the root itself',
    'texts-without-nul': 'the expression block holds no NUL',
    'for-without-nul': 'the FOR text runs to the end of the block',
    'empty-key-text': 'the key text is empty',
    'signature-unknown': 'signature 0x41',
    'signature-old': 'signature 0x90',
    'signature-updating': 'the signature of a file being updated',
    'key-length-1': 'key length 1',
    'key-length-201': 'key length 201',
    'keys-per-page-wrong': 'keys per page one more than the key length gives',
    'root-past-end': 'the root equals the page count',
    'leaf-child': 'a leaf entry carries a child page',
    'relink@P:I=Q': 'child I (a number, or "last" for the right-most) of page P becomes page Q; '
                    'a page is "root" followed by child numbers, as root/0/2',
}


def page_named(data, h, name):
    parts = name.split('/')
    if parts[0] != 'root':
        raise SystemExit('a page name starts with root: ' + name)
    n = h['root']
    kl = h['key_length']
    for part in parts[1:]:
        at = BLOCK + BLOCK * n
        n = struct.unpack_from('<i', data, at + 3 + int(part) * (kl + 8))[0]
    return n


def damage(path, kind):
    with open(path, 'rb') as f:
        data = bytearray(f.read())
    h = read_header(data)
    kl = h['key_length']
    root_at = BLOCK + BLOCK * h['root']
    if kind == 'truncated-header':
        data = data[:500]
    elif kind == 'truncated-page':
        data = data[:len(data) - BLOCK // 2]
    elif kind == 'short-of-pages':
        struct.pack_into('<I', data, 2, h['page_count'] + 1)
    elif kind == 'count-above-k':
        struct.pack_into('<H', data, root_at, keys_per_page(kl) + 1)
    elif kind.startswith('count-above-k@'):
        at = BLOCK + BLOCK * int(kind.split('@')[1])
        struct.pack_into('<H', data, at, keys_per_page(kl) + 1)
    elif kind == 'child-out-of-range':
        struct.pack_into('<i', data, root_at + 3, h['page_count'] + 5)
    elif kind == 'child-loop':
        struct.pack_into('<i', data, root_at + 3, h['root'])
    elif kind == 'texts-without-nul':
        data[TEXTS_AT:BLOCK] = b'A' * (BLOCK - TEXTS_AT)
    elif kind == 'for-without-nul':
        first = data.index(b'\0', TEXTS_AT)
        data[first + 1:BLOCK] = b'B' * (BLOCK - first - 1)
    elif kind == 'empty-key-text':
        data[TEXTS_AT:BLOCK] = b'\0' * (BLOCK - TEXTS_AT)
    elif kind == 'signature-unknown':
        data[0] = 0x41
    elif kind == 'signature-old':
        data[0] = SIG_OLD
    elif kind == 'signature-updating':
        data[0] = SIG_UPDATING[0] if data[0] == SIG_TEXT else SIG_UPDATING[1]
    elif kind == 'key-length-1':
        data[8] = 1
    elif kind == 'key-length-201':
        data[8] = 201
    elif kind == 'keys-per-page-wrong':
        struct.pack_into('<H', data, 6, h['keys_per_page'] + 1)
    elif kind == 'root-past-end':
        struct.pack_into('<I', data, 9, h['page_count'])
    elif kind.startswith('relink@'):
        where, target = kind[len('relink@'):].split('=')
        page, child = where.split(':')
        at = BLOCK + BLOCK * page_named(data, h, page)
        index = struct.unpack_from('<H', data, at)[0] if child == 'last' else int(child)
        struct.pack_into('<i', data, at + 3 + index * (kl + 8), page_named(data, h, target))
    elif kind == 'leaf-child':
        # The first leaf reached down the first children.
        n = h['root']
        while True:
            at = BLOCK + BLOCK * n
            child = struct.unpack_from('<i', data, at + 3)[0]
            if child == NO_CHILD:
                break
            n = child
        count = struct.unpack_from('<H', data, at)[0]
        struct.pack_into('<i', data, at + 3 + count * (kl + 8), n)
    else:
        raise SystemExit('unknown damage ' + kind)
    with open(path, 'wb') as f:
        f.write(data)


def main(argv):
    if len(argv) >= 3 and argv[1] == 'write':
        with open(argv[3]) as f:
            write(argv[2], json.load(f))
        return 0
    if len(argv) == 4 and argv[1] == 'damage':
        damage(argv[2], argv[3])
        return 0
    if len(argv) in (3, 4) and argv[1] == 'verify':
        expected = None
        if len(argv) == 4:
            with open(argv[3]) as f:
                expected = json.load(f)
            if isinstance(expected, dict):
                expected = expected.get('entries', [])
        report, _ = verify(argv[2], expected)
        print(json.dumps(report, sort_keys=True))
        return 0 if report['ok'] else 1
    if len(argv) == 3 and argv[1] == 'dump':
        report, entries = verify(argv[2])
        print(json.dumps([[key.hex(), record] for key, record in entries]))
        return 0 if report['ok'] else 1
    sys.stderr.write(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
