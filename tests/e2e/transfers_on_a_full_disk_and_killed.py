#!/usr/bin/env python3
"""The transfers stopped where they stand: COPY TO a text file on a full disk
(RLIMIT_FSIZE, SIGXFSZ ignored) ends with error 20 ("write error"); a page
killed with SIGKILL at random moments of a long APPEND FROM leaves a target
that python3-dbfread reads, holding a leading run of the source's records
(the last of them possibly cut short).

Arguments: zepserver zeporb.
"""
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_case  # noqa: E402
import table_files as t  # noqa: E402
from page_helpers import killed_after, serve_page, site_of_pages, small_files  # noqa: E402

ROWS = 60000
KILLS = 8
PAGES = {
    "text.zep": b"<%\nUSE rows EXCLUSIVE\nCOPY TO rows DELIMITED\n? \"copied\"\n%>\n",
    "append.zep": b"<%\nUSE target EXCLUSIVE\nAPPEND FROM rows\n? \"appended\"\n%>\n",
}
FIELDS = [("ID", "N", 7, 0), ("NAME", "C", 20, 0)]
failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def main():
    zepserver, zeporb = sys.argv[1], sys.argv[2]
    rng = random.Random(38)
    with tempfile.TemporaryDirectory(prefix="zepstop") as root:
        cgi, www, data, tmp = site_of_pages(root, PAGES, zepserver, zeporb)
        os.chdir(data)
        rows = [(n, "name %015d" % n) for n in range(1, ROWS + 1)]
        t.write_plain("rows.dbf", FIELDS, rows)
        t.write_plain("target.dbf", FIELDS, [])

        out, _ = serve_page(root, cgi, www, "text.zep", tmp, small_files())
        expect(b"ERROR R0020: write error" in out, "COPY TO on a full disk: %r" % out[-300:])

        out, took = serve_page(root, cgi, www, "append.zep", tmp)
        expect(b"appended" in out, "the APPEND FROM did not end: %r" % out[-300:])
        expect([(r["ID"], r["NAME"]) for r in t.records("target.dbf")] == rows, "a whole APPEND FROM")
        killed = 0
        for round_ in range(KILLS):
            t.write_plain("target.dbf", FIELDS, [])
            if killed_after(root, cgi, www, "append.zep", tmp, took * rng.uniform(0.1, 0.9)):
                killed += 1
            else:
                # This append ran faster than the one measured: the next
                # kills come sooner.
                took *= 0.6
            try:
                got = [(r["ID"], r["NAME"]) for r in t.records("target.dbf")]
            except Exception as e:  # a table dbfread cannot read is the failure
                expect(False, "round %d: dbfread: %s" % (round_, e))
                continue
            # Whole records in the source's order; the last one may have been
            # cut short by the kill in the middle of its write.
            whole = got[:-1]
            expect(whole == rows[:len(whole)], "round %d: the target is no leading run of the source" % round_)
        expect(killed >= KILLS // 2, "only %d of the appends were killed midway" % killed)
    run_case.report(failures)


if __name__ == "__main__":
    main()
