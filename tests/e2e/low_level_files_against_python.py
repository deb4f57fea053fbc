#!/usr/bin/env python3
"""FOPEN, FREAD, FREADSTR, FWRITE, FSEEK, FCOMMIT, FCLOSE and FERROR of a
page, byte for byte against files that Python writes and reads back, and
the share modes against locks that Python holds with fcntl.flock.

Bytes come back as ASC() codes, so the response's encoding plays no part.
FREAD stores into a PRIVATE, a LOCAL and an array element. While Python
holds a file shared, an exclusive FOPEN gets -1 with FERROR 32 and a shared
one opens; while it holds it exclusively, both get -1 with 32. FERROR is 2
for a missing file, 3 for a missing directory, 5 for a directory opened as a
file (the tests run as root, which passes every permission check) and 0
after success.

Arguments: zepserver zeporb.
"""
import fcntl
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_helpers  # noqa: E402
import run_case  # noqa: E402

SEED = 20261219
INTOLOCAL = b"""<%
FUNCTION INTOLOCAL
PARAMETERS h, n
LOCAL l
l := "before"
RETURN N(FREAD(h, @l, n)) + " " + CODES(l)
%>""" + page_helpers.HELPERS

BYTES_PAGE = b"""<%
h := FOPEN("bytes.bin")
OUT(N(FERROR()))
OUT(N(FSEEK(h, 0, 2)))
OUT(N(FSEEK(h, 10)))
OUT(N(FSEEK(h, -3, 1)))
OUT(N(FSEEK(h, 5, 7)))
OUT(N(FSEEK(h, -1)))
OUT(N(FERROR()))
* Ten bytes before the end a read of 100 gives ten.
FSEEK(h, -10, 2)
PRIVATE p
p := "before"
OUT(N(FREAD(h, @p, 100)))
OUT(CODES(p))
FSEEK(h, 100)
OUT(INTOLOCAL(h, 7))
a := {"x", "y", "z"}
OUT(N(FREAD(h, @a[2], 5)))
OUT(CODES(a[2]) + " " + a[1] + a[3])
OUT(N(FSEEK(h, 0, 1)))
* A negative count reads nothing; at the end nothing is left to read.
OUT(N(FREAD(h, @p, -5)))
OUT("[" + p + "]")
OUT(N(FSEEK(h, 0, 1)))
FSEEK(h, 0, 2)
p := "before"
OUT(N(FREAD(h, @p, 5)))
OUT("[" + p + "]")
FSEEK(h, 200)
OUT(CODES(FREADSTR(h, 40)))
OUT(N(FSEEK(h, 0, 1)))
FSEEK(h, 200)
OUT(CODES(FREADSTR(h, 40, CHR(200) + "x")))
OUT(IIF(FCLOSE(h), "T", "F"))
OUT(IIF(FCLOSE(h), "T", "F") + " " + N(FERROR()))
h := FOPEN("lines.txt", 2)
OUT(FREADSTR(h, 100, CHR(13)))
OUT(N(FSEEK(h, 0, 1)))
FCLOSE(h)
* Writing: every byte, a count cut to the text, a negative count.
w := FCREATE("out.bin")
OUT(N(FERROR()))
s := ""
FOR i = 0 TO 255
  s := s + CHR(i)
NEXT
OUT(N(FWRITE(w, s)))
OUT(N(FWRITE(w, "abcdef", 3)))
OUT(N(FWRITE(w, "xyz", -1)))
OUT(N(FWRITE(w, "q", 100)))
OUT(N(FWRITE(w, "")))
OUT(IIF(FCOMMIT(w), "T", "F") + " " + N(FERROR()))
OUT(IIF(FCLOSE(w), "T", "F"))
* FCREATE truncates an existing file.
w := FCREATE("truncated.bin")
FWRITE(w, "new")
FCLOSE(w)
* Opens that fail, and their codes.
OUT(N(FOPEN("missing.bin")) + " " + N(FERROR()))
OUT(N(FOPEN("nodir/missing.bin")) + " " + N(FERROR()))
OUT(N(FOPEN("adir")) + " " + N(FERROR()))
OUT(N(FOPEN("bytes.bin", 7)) + " " + N(FOPEN("bytes.bin", -1)))
h := FOPEN("bytes.bin", 1)
OUT(N(FREAD(h, @p, 5)) + " " + N(FERROR()))
OUT(N(FWRITE(h, "W")) + " " + N(FERROR()))
FCLOSE(h)
h := FOPEN("bytes.bin")
OUT(N(FWRITE(h, "W")) + " " + N(FERROR()))
FCLOSE(h)
%>""" + INTOLOCAL

# N, a procedure whose code is read from its module at its first call, runs
# between the first open and FERROR: the runtime's own reads leave it alone.
LOCKS_PAGE = b"""<%
FOR m = 0 TO 5
  h := FOPEN("locked.bin", m)
  ?? HTML IIF(h >= 1000, "open", N(h)) + " " + N(FERROR()) + "|"
  FCLOSE(h)
NEXT
%>""" + INTOLOCAL


def codes(data):
    return "".join("%d." % b for b in data)


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rng = random.Random(SEED)
    content = bytes(rng.randrange(256) for _ in range(1000))
    content = content[:200] + b"abc\x00def" + bytes([7, 200, 9]) + content[210:]
    failures = []
    with tempfile.TemporaryDirectory(prefix="zeplowfiles") as root:
        cgi, zep, www = run_case.build_site_of(
            root, {"bytes.zep": BYTES_PAGE, "locks.zep": LOCKS_PAGE, "library.prg": page_helpers.LIBRARY},
            zepserver, zeporb)
        data = os.path.join(zep, "data")
        with open(os.path.join(data, "bytes.bin"), "wb") as f:
            f.write(content)
        with open(os.path.join(data, "lines.txt"), "wb") as f:
            f.write(b"ab\r\ncd")
        with open(os.path.join(data, "truncated.bin"), "wb") as f:
            f.write(b"old contents")
        with open(os.path.join(data, "locked.bin"), "wb") as f:
            f.write(b"locked")
        os.mkdir(os.path.join(data, "adir"))

        run = run_case.run_request(root, cgi, www, "bytes.zep")
        got = page_helpers.results(run)
        expected = [
            "0", "1000", "10", "7", "5", "-1", "87",
            "10", codes(content[-10:]),
            "7 " + codes(content[100:107]),
            "5", codes(content[107:112]) + " xz", "112",
            "0", "[]", "112",
            "0", "[]",
            codes(b"abc"), "240",
            codes(b"abc\x00def\x07"),
            "T", "F 6",
            "ab", "6",
            "0", "256", "3", "0", "1", "0", "T 0", "T",
            "-1 2", "-1 3", "-1 5", "-1 -1",
            "-1 6", "1 0", "0 6",
        ]
        if len(got) != len(expected) + 1:
            failures.append("%d results for %d: %r" % (len(got) - 1, len(expected), got[-1][:300]))
        for i, (want, result) in enumerate(zip(expected, got)):
            if result != want:
                failures.append("result %d: %r, expected %r" % (i + 1, result, want))
        with open(os.path.join(data, "out.bin"), "rb") as f:
            written = f.read()
        if written != bytes(range(256)) + b"abcq":
            failures.append("out.bin holds %r" % written[-20:])
        with open(os.path.join(data, "truncated.bin"), "rb") as f:
            if f.read() != b"new":
                failures.append("FCREATE did not truncate")
        with open(os.path.join(data, "bytes.bin"), "rb") as f:
            if f.read() != b"W" + content[1:]:
                failures.append("the write through mode 1 went elsewhere")

        held = os.open(os.path.join(data, "locked.bin"), os.O_RDONLY)
        for how, want in ((fcntl.LOCK_SH, ["-1 32"] * 3 + ["open 0"] * 3), (fcntl.LOCK_EX, ["-1 32"] * 6)):
            fcntl.flock(held, how)
            run = run_case.run_request(root, cgi, www, "locks.zep")
            fcntl.flock(held, fcntl.LOCK_UN)
            got = page_helpers.results(run)[:-1]
            if got != want:
                failures.append("held %s: %r, expected %r" % ("shared" if how == fcntl.LOCK_SH else "exclusive",
                                                              got, want))
        os.close(held)
        run = run_case.run_request(root, cgi, www, "locks.zep")
        got = page_helpers.results(run)[:-1]
        if got != ["open 0"] * 6:
            failures.append("unheld: %r" % got)
    page_helpers.finish(failures)


if __name__ == "__main__":
    main()
