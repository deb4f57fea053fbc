#!/usr/bin/env python3
"""COPY FILE, RENAME, DELETE FILE, ERASE, MD, CD, RD, CURDIR, DISKSPACE and
ATTRIB of a page against fixtures that Python writes into the data directory
and examines afterwards (contents, os.stat, shutil.disk_usage).

COPY FILE of a file over 30000 bytes gives the same bytes; a copy onto the
same file (named in another case, with "\\", through a symbolic or a hard
link) raises 58 and leaves it as it was; a target that cannot take every
byte (RLIMIT_FSIZE with SIGXFSZ ignored, the page compiled by an earlier
request) raises 20. RENAME never replaces a file, also one whose name
differs only in case, and moves a file to another file system (/dev/shm).
RD removes an empty directory and never a file.

Arguments: zepserver zeporb.
"""
import os
import random
import resource
import shutil
import signal
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_helpers  # noqa: E402
import run_case  # noqa: E402

SEED = 20261220
FILE_LIMIT = 50000

COMMANDS_PAGE = b"""<%
COPY FILE big.bin TO copy.bin
COPY FILE ("BIG.BIN") TO ("sub/copy2.bin")
RENAME keep.txt TO other.txt
RENAME keep.txt TO OTHER.TXT
RENAME move.txt TO moved.txt
RENAME ("cross.txt") TO (ZEPFIELDVALUE(1) + "/cross.txt")
RENAME ("missing.txt") TO ("nothing.txt")
DELETE FILE gone.txt
DELETE FILE missing.txt
ERASE *.tmp
ERASE ("sub/*.TMP")
OUT(T(MD("newdir")) + T(MD("newdir")) + T(MD("  spaced  ")) + T(MD("no/such/dir")))
OUT(T(RD("newdir")) + T(RD("newdir")) + T(RD("file.txt")) + T(RD("full")) + T(RD(" spaced ")))
OUT(CURDIR())
OUT(T(CD("sub")) + " " + CURDIR())
OUT(T(CD("..")) + T(CD("nowhere")) + " " + CURDIR())
OUT(N(DISKSPACE()))
OUT(ATTRIB("attr.txt"))
OUT(ATTRIB("attr.txt", "- w"))
OUT(ATTRIB("attr.txt"))
OUT(ATTRIB("ATTR.TXT", "=RUWUXG"))
OUT(ATTRIB("mode.txt", "+xu-rO"))
OUT(ATTRIB("sub") + " " + ATTRIB(".hidden") + " [" + ATTRIB("missing") + "]")
%>""" + page_helpers.HELPERS

# Pages each ending in the error of one COPY FILE: name -> (source, target).
COPY_ERRORS = {
    "copy_case.zep": ("same.txt", "SAME.TXT"),
    "copy_backslash.zep": ("same.txt", ".\\same.txt"),
    "copy_symlink.zep": ("same.txt", "link.txt"),
    "copy_hardlink.zep": ("hard.txt", "same.txt"),
    "copy_missing.zep": ("none.txt", "x.txt"),
    "copy_short.zep": ("big.bin", "short.bin"),
}


def copy_page(source, target):
    return ('<%%\nCOPY FILE ("%s") TO ("%s")\n?? HTML "copied"\n%%>' % (source, target)).encode()


def error_line(code, text, operand):
    return "** ERROR R%04d: %s: %s<br>" % (code, text, operand)


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rng = random.Random(SEED)
    big = bytes(rng.randrange(256) for _ in range(100003))
    failures = []
    shm = tempfile.mkdtemp(prefix="zepcmds", dir="/dev/shm")
    try:
        with tempfile.TemporaryDirectory(prefix="zepcmds") as root:
            pages = {"commands.zep": COMMANDS_PAGE, "library.prg": page_helpers.LIBRARY}
            pages.update({name: copy_page(*names) for name, names in COPY_ERRORS.items()})
            cgi, zep, www = run_case.build_site_of(root, pages, zepserver, zeporb)
            data = os.path.join(zep, "data")

            def put(name, content):
                os.makedirs(os.path.dirname(os.path.join(data, name)), exist_ok=True)
                with open(os.path.join(data, name), "wb") as f:
                    f.write(content)

            def get(name):
                with open(os.path.join(data, name), "rb") as f:
                    return f.read()

            put("big.bin", big)
            os.makedirs(os.path.join(data, "sub"))
            for name in ("keep.txt", "other.txt", "Other.TXT", "move.txt", "cross.txt", "gone.txt", "a.tmp",
                         "B.TMP", "c.txt", "sub/d.tmp", "sub/e.txt", "file.txt", "full/inside.txt", "attr.txt",
                         "mode.txt", ".hidden", "same.txt"):
                put(name, name.encode())
            os.chmod(os.path.join(data, "attr.txt"), 0o644)
            os.chmod(os.path.join(data, "mode.txt"), 0o644)
            os.symlink("same.txt", os.path.join(data, "link.txt"))
            os.link(os.path.join(data, "same.txt"), os.path.join(data, "hard.txt"))

            run = run_case.run_request(root, cgi, www, "commands.zep", "POST", body=("d=" + shm).encode())
            free = shutil.disk_usage(data).free
            got = page_helpers.results(run)
            real = os.path.realpath(data)
            expected = [
                "TFTF", "TFFFT", real, "T " + real + "/sub", "TF " + real, None,
                "A", "A", "RA", "RA", "A", "D HA []",
            ]
            if len(got) != len(expected) + 1:
                failures.append("%d results for %d: %r" % (len(got) - 1, len(expected), got[-1][:300]))
            for i, (want, result) in enumerate(zip(expected, got)):
                if want is None:
                    if not result.isdigit() or abs(int(result) - free) > free / 100:
                        failures.append("DISKSPACE() %r, disk_usage %d" % (result, free))
                elif result != want:
                    failures.append("result %d: %r, expected %r" % (i + 1, result, want))
            checks = [
                (get("copy.bin") == big, "COPY FILE changed the bytes"),
                (get("sub/copy2.bin") == big, "COPY FILE into sub changed the bytes"),
                (get("keep.txt") == b"keep.txt" and get("other.txt") == b"other.txt" and
                 get("Other.TXT") == b"Other.TXT", "RENAME replaced a file"),
                (get("moved.txt") == b"move.txt" and not os.path.exists(os.path.join(data, "move.txt")),
                 "RENAME did not move"),
                (not os.path.exists(os.path.join(data, "cross.txt")) and
                 open(os.path.join(shm, "cross.txt"), "rb").read() == b"cross.txt",
                 "RENAME to another file system did not move the file"),
                (not os.path.exists(os.path.join(data, "nothing.txt")), "RENAME of a missing file made one"),
                (not os.path.exists(os.path.join(data, "gone.txt")), "DELETE FILE left the file"),
                (sorted(n for n in os.listdir(data) if n.lower().endswith(".tmp")) == [], "ERASE left *.tmp"),
                (os.listdir(os.path.join(data, "sub")) and sorted(os.listdir(os.path.join(data, "sub"))) ==
                 ["copy2.bin", "e.txt"], "ERASE in sub: %r" % os.listdir(os.path.join(data, "sub"))),
                (get("c.txt") == b"c.txt", "ERASE took another file"),
                (not os.path.exists(os.path.join(data, "newdir")), "RD left the directory"),
                (not os.path.exists(os.path.join(data, "spaced")), "MD and RD of a name in blanks"),
                (get("file.txt") == b"file.txt", "RD removed a file"),
                (get("full/inside.txt") == b"full/inside.txt", "RD emptied a directory"),
                (os.stat(os.path.join(data, "attr.txt")).st_mode & 0o7777 == 0o610,
                 "ATTRIB left the mode %o" % (os.stat(os.path.join(data, "attr.txt")).st_mode & 0o7777)),
                (os.stat(os.path.join(data, "mode.txt")).st_mode & 0o7777 == 0o740,
                 "ATTRIB +xu-rO left the mode %o" % (os.stat(os.path.join(data, "mode.txt")).st_mode & 0o7777)),
            ]
            failures += [message for ok, message in checks if not ok]

            # Copies that end the page: each error names the argument at fault.
            run_case.run_request(root, cgi, www, "copy_short.zep")  # compiles the page
            os.remove(os.path.join(data, "short.bin"))

            def limited():
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
                resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_LIMIT, FILE_LIMIT))

            for page, (source, target) in COPY_ERRORS.items():
                run = run_case.run_request(root, cgi, www, page, preexec_fn=limited if page == "copy_short.zep" else None)
                text = run.stdout.decode("latin-1")
                if page == "copy_short.zep":
                    want = error_line(20, "write error", target)
                elif page == "copy_missing.zep":
                    want = error_line(58, "can not open file", source)
                else:
                    want = error_line(58, "can not open file", target)
                if want not in text or "copied" in text:
                    failures.append("%s: %r" % (page, text[-300:]))
            if get("same.txt") != b"same.txt" or os.path.getsize(os.path.join(data, "short.bin")) != FILE_LIMIT:
                failures.append("a refused copy changed a file: %r, %d" % (
                    get("same.txt"), os.path.getsize(os.path.join(data, "short.bin"))))
    finally:
        shutil.rmtree(shm, ignore_errors=True)
    page_helpers.finish(failures)


if __name__ == "__main__":
    main()
