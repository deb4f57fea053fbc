#!/usr/bin/env python3
"""ADIR and MDIR of a fixture directory against Python's os.listdir and
os.stat: names in byte order, sizes, modification dates and times (under
SET HOURS 12 and 24), attribute letters. ADIR fills the arrays it is given
as far as they reach (under $EXTENDED it makes them anew); a mask that
matches nothing leaves the arrays as they were, and a mask over 132
characters gives 0.

Arguments: zepserver zeporb.
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_helpers  # noqa: E402
import run_case  # noqa: E402

SHOW = b"""<%
FUNCTION S
PARAMETERS x
LOCAL k
k := VTYPE("x")
DO CASE
CASE k == "N"
  RETURN LTRIM(STR(x, 20))
CASE k == "D"
  RETURN DTOS(x)
ENDCASE
RETURN x
%>"""

# Every entry as five results (name, size, date, time, attributes).
DEFAULT_PAGE = b"""<%
SET HOURS TO 12
n := ADIR("listing/*")
OUT(S(n))
DECLARE names[n], sizes[n], dates[n], times[n], attrs[n]
OUT(S(ADIR("listing/*", @names, @sizes, @dates, @times, @attrs)))
FOR i := 1 TO n
  OUT(names[i])
  OUT(S(sizes[i]))
  OUT(S(dates[i]))
  OUT(times[i])
  OUT(attrs[i])
NEXT
DECLARE short[2]
OUT(S(ADIR("listing/*", @short)))
OUT(short[1] + "," + short[2])
keep := {"k"}
OUT(S(ADIR("listing/*.xyz", @keep)))
OUT(keep[1])
OUT(S(ADIR(REPLICATE("x", 130) + "/*", @keep)))
OUT(S(ADIR(REPLICATE("x", 131) + "/*", @keep)))
OUT(keep[1])
SET HOURS TO 24
n := MDIR("listing/*", @m)
OUT(S(n))
FOR i := 1 TO n
  OUT(m[i, 1])
  OUT(S(m[i, 2]))
  OUT(S(m[i, 3]))
  OUT(m[i, 4])
  OUT(m[i, 5])
NEXT
%>"""

EXTENDED_PAGE = b"""<%
$EXTENDED
names := 5
DECLARE sizes[2, 3]
n := ADIR("listing/*.TXT", @names, @sizes[2])
OUT(S(n))
OUT(S(ALEN(names)) + " " + S(ALEN(sizes)))
FOR i := 1 TO n
  OUT(names[i])
NEXT
OUT(S(sizes[2, 1]) + " " + S(sizes[2, 3]) + " " + T(sizes[1, 1]))
%>"""

FILES = {
    "b.txt": (b"bee", 1700000000),            # 22:13:20 UTC
    "A.TXT": (b"a" * 1234, 1600000000),       # the upper-case name sorts first
    "c.dat": (b"", 1500000000),
    ".hidden": (b"h", 1400000000),
    "ro.txt": (b"read only", 1300000000),
    "z z.txt": (b"blank", 1200003600),
}


def twelve_hour(t):
    h = t.tm_hour
    suffix = " am" if h < 12 else " pm"
    if h > 12:
        h -= 12
    return "%02d:%02d:%02d%s" % (h, t.tm_min, t.tm_sec, suffix)


def letters(path, name):
    st = os.stat(path)
    out = ""
    if not st.st_mode & 0o200:
        out += "R"
    if name.startswith("."):
        out += "H"
    if os.path.isdir(path):
        out += "D"
    elif os.path.isfile(path):
        out += "A"
    return out


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = []
    with tempfile.TemporaryDirectory(prefix="zepadir") as root:
        pages = {"dir.zep": DEFAULT_PAGE + page_helpers.HELPERS + SHOW,
                 "dirx.zep": EXTENDED_PAGE + page_helpers.HELPERS + SHOW,
                 "library.prg": page_helpers.LIBRARY}
        cgi, zep, www = run_case.build_site_of(root, pages, zepserver, zeporb)
        listing = os.path.join(zep, "data", "listing")
        os.makedirs(os.path.join(listing, "sub"))
        os.utime(os.path.join(listing, "sub"), (1100000000, 1100000000))
        for name, (content, mtime) in FILES.items():
            path = os.path.join(listing, name)
            with open(path, "wb") as f:
                f.write(content)
            os.utime(path, (mtime, mtime))
        os.chmod(os.path.join(listing, "ro.txt"), 0o444)

        names = sorted(os.listdir(listing), key=os.fsencode)
        entries = []
        for name in names:
            path = os.path.join(listing, name)
            st = os.stat(path)
            t = time.localtime(st.st_mtime)
            entries.append([name, str(st.st_size), time.strftime("%Y%m%d", t), twelve_hour(t),
                            letters(path, name), time.strftime("%H:%M:%S", t)])
        n = len(entries)
        want = [str(n), str(n)]
        for e in entries:
            want += e[:5]
        want += [str(n), names[0] + "," + names[1], "0", "k", "0", "0", "k", str(n)]
        for e in entries:
            want += e[:3] + [e[5], e[4]]
        got = page_helpers.results(run_case.run_request(root, cgi, www, "dir.zep"))
        if got[:len(want)] != want:
            for i, (w, g) in enumerate(zip(want, got)):
                if w != g:
                    failures.append("result %d: %r, expected %r" % (i, g, w))
            if len(got) < len(want):
                failures.append("%d results for %d: %r" % (len(got), len(want), got[-1][-300:]))

        txt = [name for name in names if name.upper().endswith(".TXT")]
        size = [str(os.path.getsize(os.path.join(listing, name))) for name in txt]
        want = [str(len(txt)), "%d 6" % len(txt)] + txt + [size[0] + " " + size[2] + " F"]
        got = page_helpers.results(run_case.run_request(root, cgi, www, "dirx.zep"))
        if got[:len(want)] != want:
            failures.append("ADIR under $EXTENDED: %r, expected %r" % (got[:len(want) + 1], want))
    page_helpers.finish(failures)


if __name__ == "__main__":
    main()
