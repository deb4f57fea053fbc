"""The DBF engine beside sqlite3 on one million rows: a sequential scan
through SkipNext (with the read-ahead buffer, and record by record in a
shared area) against a scan stepped through the sqlite3 C library, and
AppendBlank with Replace against INSERTs in one transaction; in shared use,
10,000 appends and then as many changes under RLOCK, each reaching the file
at once, against INSERTs and UPDATEs that each run in their own
transaction. The rows come from dbf_rows.py; dbf_bench prints the times and
the ratios.

Then the same work as pages that zepserver runs: a SKIP loop over the rows,
and APPEND BLANK with REPLACE of the appended rows, both exclusive; each
beside the same sqlite3 figure and the in-process one, so that the
interpreter's share shows as the difference of the two ratios. A page's
time is the whole run of zepserver (the least of a few runs, its module
already in the cache), which the loop's work far outweighs.

usage: dbf_engine.py BUILD_DIR   (BENCH_DBF_ROWS, 1000000 by default;
BENCH_DBF_APPENDS, 100000 by default; BENCH_DBF_PAGE_RUNS, 3)"""
import os
import re
import shutil
import subprocess
import tempfile

import bench_site as bs
import dbf_rows

ROWS = int(os.environ.get("BENCH_DBF_ROWS", "1000000"))
APPENDS = int(os.environ.get("BENCH_DBF_APPENDS", "100000"))
PAGE_RUNS = int(os.environ.get("BENCH_DBF_PAGE_RUNS", "3"))

SCAN_PAGE = b"""<%
sum := 0
USE rows EXCLUSIVE
DO WHILE !EOF()
  sum := sum + id + LEN(name)
  SKIP
ENDDO
?? LTRIM(STR(sum, 20))
%>"""

APPEND_PAGE = b"""<%%
USE appended EXCLUSIVE
FOR i := 1 TO %d
  APPEND BLANK
  REPLACE id WITH i, name WITH "name " + STRZERO(i, 15)
NEXT
?? LTRIM(STR(RECCOUNT()))
%%>"""

FIGURES = {
    "scan": re.compile(r"read-ahead ([\d.]+) s, record by record [\d.]+ s, sqlite3 ([\d.]+) s"),
    "append": re.compile(r"AppendBlank with Replace ([\d.]+) s, sqlite3 INSERTs in one transaction ([\d.]+) s"),
}


def engine_figures(build, work):
    """dbf_bench's output and its (in-process, sqlite3) seconds of each work."""
    program = os.path.join(build, "bench", "dbf_bench")
    env = dict(os.environ, BENCH_DBF_ROWS=str(ROWS), BENCH_DBF_APPENDS=str(APPENDS))
    run = subprocess.run([program, work], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0 or "ratio" not in run.stdout:
        raise RuntimeError("dbf_bench failed: %s%s" % (run.stdout, run.stderr))
    figures = {}
    for name, pattern in FIGURES.items():
        found = pattern.search(run.stdout)
        if not found:
            raise RuntimeError("dbf_bench printed no %s figures: %s" % (name, run.stdout))
        figures[name] = (float(found.group(1)), float(found.group(2)))
    return run.stdout, figures


def page_seconds(site, page, expected, before=None):
    """The least wall time of a few runs of the page, after one that
    compiles it; every run must print `expected`."""
    argv, env = [site.zepserver], site.zep_env(page)
    best = None
    for n in range(PAGE_RUNS + 1):
        if before:
            before()
        wall, _, out = bs.run_once(argv, env, site.root)
        body = out.split(b"\r\n\r\n", 1)[-1]
        if body != expected:
            raise RuntimeError("%s printed %r, not %r" % (page, body[-200:], expected))
        if n > 0 and (best is None or wall < best):
            best = wall
    return best


def main(build):
    with tempfile.TemporaryDirectory(prefix="zepbench") as work:
        dbf_rows.write(work, ROWS)
        output, figures = engine_figures(build, work)
        print("DBF engine against sqlite3")
        print(output, end="")
        site = bs.Site(os.path.join(work, "site"), build)
        data = os.path.join(site.zep, "data")
        shutil.copy(os.path.join(work, "rows.dbf"), data)
        site.add_page("scan.zep", SCAN_PAGE)
        site.add_page("append.zep", APPEND_PAGE % APPENDS)
        total = ROWS * (ROWS + 1) // 2 + 20 * ROWS
        scan = page_seconds(site, "scan.zep", str(total).encode())
        fresh = lambda: shutil.copy(os.path.join(work, "empty.dbf"), os.path.join(data, "appended.dbf"))
        append = page_seconds(site, "append.zep", str(APPENDS).encode(), fresh)
        rows = []
        for label, page, name in (("SKIP loop over %d records" % ROWS, scan, "scan"),
                                  ("APPEND BLANK with REPLACE of %d records" % APPENDS, append, "append")):
            engine, lite = figures[name]
            rows.append([label, "%.3f s" % page, "%.3f s" % engine, "%.3f s" % lite, bs.ratio(page, lite),
                         bs.ratio(engine, lite)])
        bs.print_table("Pages through zepserver against sqlite3 (exclusive, least of %d runs)" % PAGE_RUNS,
                       ["work", "page", "in-process", "sqlite3", "page/sqlite3", "in-process/sqlite3"], rows)


if __name__ == "__main__":
    main(bs.build_dir())
