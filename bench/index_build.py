"""INDEX ON beside sqlite3's CREATE INDEX on the same rows: one million
records of an ID and a 20-character NAME in random order, ordered by NAME in
a page that zepserver runs at the smallest and the largest Memory of the
configuration (1500 and 10000 kilobytes), and by CREATE INDEX on the same
rows in sqlite3. A page's time is the whole run of zepserver less that of
the same page without INDEX ON (the least of a few runs each, its module
already in the cache); sqlite3's the least of as many CREATE INDEX
statements, each after a DROP INDEX. The built order is checked by the
Python index tool once.

usage: index_build.py BUILD_DIR   (BENCH_INDEX_ROWS, 1000000 by default;
BENCH_INDEX_RUNS, 3)"""
import os
import random
import sqlite3
import struct
import sys
import tempfile
import time

import bench_site as bs

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tools"))
import otx_tool  # noqa: E402

ROWS = int(os.environ.get("BENCH_INDEX_ROWS", "1000000"))
RUNS = int(os.environ.get("BENCH_INDEX_RUNS", "3"))
MEMORIES = (1500, 10000)

INDEX_PAGE = b"<%\nUSE rows EXCLUSIVE\nINDEX ON NAME TO byname\n?? LTRIM(STR(RECCOUNT()))\n%>"
OPEN_PAGE = b"<%\nUSE rows EXCLUSIVE\n?? LTRIM(STR(RECCOUNT()))\n%>"


def names(rows):
    """The NAME of every record, in record order: distinct, shuffled."""
    order = list(range(1, rows + 1))
    random.Random(37).shuffle(order)
    return ["name %015d" % n for n in order]


def write_rows(directory, keys):
    record = 1 + 7 + 20
    header_length = 32 + 2 * 32 + 1
    with open(os.path.join(directory, "rows.dbf"), "wb") as f:
        f.write(struct.pack("<BBBBIHH20x", 3, 124, 1, 1, len(keys), header_length, record))
        for name, kind, size in ((b"ID", b"N", 7), (b"NAME", b"C", 20)):
            f.write(name.ljust(11, b"\0") + kind + b"\0" * 4 + bytes([size, 0]) + b"\0" * 14)
        f.write(b"\r")
        f.write(b"".join(b" %7d%s" % (n, k.encode()) for n, k in enumerate(keys, 1)))
        f.write(b"\x1a")
    db = sqlite3.connect(os.path.join(directory, "rows.db"))
    db.execute("CREATE TABLE rows (id INTEGER, name TEXT)")
    db.executemany("INSERT INTO rows VALUES (?, ?)", enumerate(keys, 1))
    db.commit()
    db.close()


def sqlite_seconds(directory):
    db = sqlite3.connect(os.path.join(directory, "rows.db"))
    best = None
    for _ in range(RUNS):
        start = time.perf_counter()
        db.execute("CREATE INDEX rows_name ON rows (name)")
        took = time.perf_counter() - start
        db.execute("DROP INDEX rows_name")
        best = took if best is None or took < best else best
    db.close()
    return best


def page_seconds(site, page, data):
    """The least wall time of a few runs of the page, after one that
    compiles it; each run starts without the index file."""
    argv, env = [site.zepserver], site.zep_env(page)
    best = None
    for n in range(RUNS + 1):
        for name in os.listdir(data):
            if name.upper() == "BYNAME.OTX":
                os.remove(os.path.join(data, name))
        wall, _, out = bs.run_once(argv, env, site.root)
        if out.split(b"\r\n\r\n", 1)[-1] != str(ROWS).encode():
            raise RuntimeError("%s printed %r" % (page, out[-300:]))
        if n > 0 and (best is None or wall < best):
            best = wall
    return best


def set_memory(site, kilobytes):
    with open(os.path.join(site.cgi, "zepserver.cfg"), "wb") as f:
        f.write(b"ZEPDir=" + site.zep.encode() + b"\r\nLog=Off\r\nMemory=%d\r\n" % kilobytes)


def main(build):
    print("INDEX ON against sqlite3 CREATE INDEX")
    print("  " + bs.load_note())
    with tempfile.TemporaryDirectory(prefix="zepbench") as work:
        keys = names(ROWS)
        site = bs.Site(os.path.join(work, "site"), build)
        data = os.path.join(site.zep, "data")
        write_rows(data, keys)
        site.add_page("index.zep", INDEX_PAGE)
        site.add_page("open.zep", OPEN_PAGE)
        lite = sqlite_seconds(data)
        rows = []
        for memory in MEMORIES:
            set_memory(site, memory)
            opened = page_seconds(site, "open.zep", data)
            built = page_seconds(site, "index.zep", data) - opened
            rows.append(["INDEX ON NAME, Memory %d" % memory, "%.3f s" % built, "%.3f s" % lite, bs.ratio(built, lite)])
        index = [os.path.join(data, n) for n in os.listdir(data) if n.upper() == "BYNAME.OTX"]
        report, _ = otx_tool.verify(index[0], [[k, n] for n, k in enumerate(keys, 1)])
        if not report["ok"]:
            raise RuntimeError("the built order is wrong: %s" % report["errors"][:3])
        bs.print_table("%d records of 20-character keys in random order (least of %d runs)" % (ROWS, RUNS),
                       ["work", "zepserver", "sqlite3 CREATE INDEX", "ratio"], rows)
    print("  " + bs.load_note())


if __name__ == "__main__":
    main(bs.build_dir())
