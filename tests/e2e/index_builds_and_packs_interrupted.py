#!/usr/bin/env python3
"""INDEX ON and PACK stopped where they stand: a page killed with SIGKILL at
random moments of a build leaves no index file and no tapes; a build on a
full disk (RLIMIT_FSIZE, SIGXFSZ ignored) ends with error 20 and leaves the
old index as it was, no new file and no tapes; a PACK of a memo table with
an open order killed at random moments leaves the old table or the new one
(python3-dbfread reads every record with its memo), its memo file as it was,
and an order that the Python verifier finds right or that the next page is
refused with error 84 ("Rebuild it").

Arguments: zepserver zeporb.
"""
import os
import random
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_case  # noqa: E402
import table_files as t  # noqa: E402
from page_helpers import killed_after, serve_page as serve, site_of_pages, small_files  # noqa: E402

BUILD_ROUNDS = 8
PACK_ROUNDS = 20
BUILD_ROWS = 80000
PACK_ROWS = 10000
rng = random.Random(38)
PAGES = {
    "build.zep": b"<%\nUSE big EXCLUSIVE\nINDEX ON NAME TO byname\n? \"built\"\n%>\n",
    "pack.zep": b"<%\nUSE notes EXCLUSIVE INDEX bynote\nPACK\n? \"packed\"\n%>\n",
    "probe.zep": b"<%\nUSE notes EXCLUSIVE INDEX bynote\nGO TOP\n? \"opened\"\n%>\n",
}
# The name a new file has between its link and its rename over the old one:
# the packed table's, or its rebuilt order's (the file system starts writing
# a file out before it renames it over one that holds data, so on a busy
# machine a kill lands there too).
PUBLISHING = re.compile(r"^\.(notes\.dbf|bynote\.otx)\.\d+\.\d+$")
failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def names(n):
    return ["K%09d" % rng.randrange(10 ** 9) for _ in range(n)]


def in_data(data):
    return sorted(os.listdir(data))


def builds(root, cgi, www, data, tmp):
    t.write_plain(os.path.join(data, "big.dbf"), [("ID", "N", 7, 0), ("NAME", "C", 20, 0)],
                  [(i, k) for i, k in enumerate(names(BUILD_ROWS), 1)])
    index = os.path.join(data, "BYNAME.OTX")
    out, took = serve(root, cgi, www, "build.zep", tmp)
    expect(b"built" in out, "the build did not end: %r" % out[-300:])
    os.remove(index)
    killed = 0
    for round_ in range(BUILD_ROUNDS):
        stopped = killed_after(root, cgi, www, "build.zep", tmp, took * rng.uniform(0.05, 0.95))
        if stopped and not os.path.exists(index):
            killed += 1
        else:
            # This build ran faster than the one measured (the machine's
            # load varies): the next kills come sooner.
            took *= 0.6
        if os.path.exists(index):
            # The build put its file in place before it ended (or was
            # killed at the end of its run): the file is whole.
            os.chdir(data)
            report = t.verify_index("BYNAME.OTX", [[r["NAME"], r["ID"]] for r in t.records("big.dbf")])
            expect(report["ok"], "a finished build: %s" % report)
            os.remove(index)
        expect(in_data(data) == ["big.dbf"], "round %d left %s" % (round_, in_data(data)))
        expect(os.listdir(tmp) == [], "round %d left tapes %s" % (round_, os.listdir(tmp)))
    expect(killed >= BUILD_ROUNDS // 2, "only %d of the builds were killed midway" % killed)

    # A full disk: the old index stays, nothing new is left.
    t.index(index, {"key_length": 20, "key": "NAME", "entries": [["OLD", 1]]})
    old = open(index, "rb").read()

    out, _ = serve(root, cgi, www, "build.zep", tmp, small_files())
    expect(b"ERROR R0020: write error" in out, "a build on a full disk: %r" % out[-300:])
    expect(open(index, "rb").read() == old, "the old index changed on a full disk")
    expect(in_data(data) == ["BYNAME.OTX", "big.dbf"], "a full disk left %s" % in_data(data))
    expect(os.listdir(tmp) == [], "a full disk left tapes %s" % os.listdir(tmp))
    os.remove(index)
    os.remove(os.path.join(data, "big.dbf"))


def table_state(data, memos, live):
    """What a stopped PACK left: 'old', 'new', or what is wrong."""
    records = t.records_by_id("notes.dbf")
    for n, (r, _) in records.items():
        if r["NOTE"] != memos[n]:
            return "record %d reads memo %r" % (n, r["NOTE"][:40])
    ids = sorted(records)
    if ids == sorted(memos) and len(t.records("notes.dbf")) == len(live):
        return "old"
    if ids == sorted(live) and not t.records("notes.dbf", deleted=True):
        return "new"
    return "records %d of %d" % (len(ids), len(memos))


def packs(root, cgi, www, data, tmp):
    memos = {n: ("note %d " % n) * (1 + n % 90) for n in range(1, PACK_ROWS + 1)}
    live = [n for n in memos if n % 4 != 0]
    os.chdir(data)
    t.create("notes.dbf", "ID N(6,0); NOTE M", [(n, memos[n]) for n in memos],
             deleted=[n for n in memos if n % 4 == 0])
    t.index("bynote.otx", {"key_length": 6, "key": "STR(ID, 6)",
                           "entries": [["%6d" % n, n] for n in memos]})
    pristine = tempfile.mkdtemp(dir=root)
    for name in os.listdir(data):
        shutil.copy(os.path.join(data, name), pristine)
    memo_file = open("notes.dbt", "rb").read()

    def restore():
        for name in os.listdir(data):
            os.remove(os.path.join(data, name))
        for name in os.listdir(pristine):
            shutil.copy(os.path.join(pristine, name), data)

    out, took = serve(root, cgi, www, "pack.zep", tmp)
    expect(b"packed" in out, "the PACK did not end: %r" % out[-300:])
    expect(table_state(data, memos, live) == "new", "a whole PACK: %s" % table_state(data, memos, live))
    seen = set()
    for round_ in range(PACK_ROUNDS):
        restore()
        killed_after(root, cgi, www, "pack.zep", tmp, took * rng.uniform(0.0, 1.0))
        state = table_state(data, memos, live)
        expect(state in ("old", "new"), "round %d: the table: %s" % (round_, state))
        expect(open(t.on_disk("notes.dbt"), "rb").read() == memo_file, "round %d: the memo file changed" % round_)
        # The old order holds every record by its ID; the rebuilt one the
        # records left, numbered anew.
        ids = memos if state == "old" else live
        report = t.verify_index("bynote.otx", [["%6d" % n, k] for k, n in enumerate(sorted(ids), 1)])
        if report["ok"]:
            seen.add(state + " with its order")
        else:
            probe, _ = serve(root, cgi, www, "probe.zep", tmp)
            expect(b"ERROR R0084" in probe, "round %d: an order neither right nor refused: %s / %r" %
                   (round_, report["errors"][:2], probe[-200:]))
            seen.add(state + ", order to rebuild")
        # Only a kill between the link of the new table or order under a name
        # of its own and its rename over the old one leaves that name behind.
        strays = [n for n in os.listdir(data) if n.startswith(".") and not PUBLISHING.match(n)]
        expect(strays == [], "round %d left %s" % (round_, strays))
        expect(os.listdir(tmp) == [], "round %d left tapes %s" % (round_, os.listdir(tmp)))
    expect(len(seen) >= 2, "every kill found the same state: %s" % seen)


def main():
    zepserver, zeporb = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="zepstop") as root:
        cgi, www, data, tmp = site_of_pages(root, PAGES, zepserver, zeporb)
        # Every page compiled before any is stopped.
        for page in PAGES:
            serve(root, cgi, www, page, tmp)
        for name in os.listdir(data):
            os.remove(os.path.join(data, name))
        builds(root, cgi, www, data, tmp)
        packs(root, cgi, www, data, tmp)
    run_case.report(failures)


if __name__ == "__main__":
    main()
