#!/usr/bin/env python3
"""Where FPATH, FILE and FOPEN place a name under SET DEFAULT and SET PATH,
and what every file function does with a name over its length or holding a
NUL byte, against fixtures that Python writes into the data directory and
reads back afterwards.

The placement table covers mixed-case fixtures, "\\" in names and in SET
PATH entries, drive letters and a ":" inside a name. The limits: FOPEN and
CD, MD, RD and DIR at 250 characters, DELETE FILE at 132, FCREATE at 64;
a longer name, or one holding CHR(0), is refused (FOPEN and FCREATE -1 with
FERROR 123, FILE .F., FPATH and ATTRIB an empty text, MD, CD and RD .F.,
DELETE FILE, ERASE and RENAME nothing, DIR nothing, COPY FILE error 58) and
never reaches the file whose name it would be when cut.

Arguments: zepserver zeporb.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_helpers  # noqa: E402
import run_case  # noqa: E402

OPENED = b"""<%
* The contents of the file FOPEN finds, or -1 and FERROR.
FUNCTION OPENED
PARAMETERS name
LOCAL h, r
h := FOPEN(name)
IF h < 0
  RETURN "-1:" + LTRIM(STR(FERROR()))
ENDIF
r := FREADSTR(h, 100)
FCLOSE(h)
RETURN r
%>""" + page_helpers.HELPERS

# Each field: SET DEFAULT~SET PATH~an expression giving a text.
PLACEMENT_PAGE = b"""<%
FOR i = 1 TO ZEPFIELDCOUNT()
  c := ZEPFIELDVALUE(i)
  d := W(c, 1)
  p := W(c, 2)
  e := W(c, 3)
  SET DEFAULT TO (d)
  SET PATH TO (p)
  ?? HTML &e + "|"
NEXT
%>""" + OPENED

N250 = "n" * 250
D250 = "d" * 250
K132 = "k" * 132
C64 = "c" * 64

# Names over their cut and names holding CHR(0); the results in order.
LIMITS_PAGE = ("""<%
z := CHR(0)
?? HTML LTRIM(STR(FOPEN("@n250@"))) + " " + LTRIM(STR(FERROR())) + "|"
?? HTML LTRIM(STR(FOPEN("@n250@x"))) + " " + LTRIM(STR(FERROR())) + "|"
?? HTML LTRIM(STR(FOPEN("ab" + z + "c"))) + " " + LTRIM(STR(FERROR())) + "|"
h := FCREATE("@c64@")
?? HTML T(h > 0) + " " + LTRIM(STR(FERROR())) + "|"
FCLOSE(h)
?? HTML LTRIM(STR(FCREATE("@c64@x"))) + " " + LTRIM(STR(FERROR())) + "|"
?? HTML LTRIM(STR(FCREATE("ab" + z))) + " " + LTRIM(STR(FERROR())) + "|"
?? HTML T(FILE("@n250@")) + T(FILE("@n250@x")) + T(FILE("ab" + z + "zz")) + T(FILE("ab")) + "|"
?? HTML "[" + FPATH("@n250@x") + "][" + FPATH("ab" + z) + "]|"
?? HTML T(MD("@d250@x")) + T(MD("new" + z + "dir")) + T(CD("@d250@x")) + T(CD("@d250@" + z)) + "|"
?? HTML T(RD("@d250@x")) + T(RD("@d250@" + z + "x")) + "|"
?? HTML "[" + ATTRIB("ab" + z + "c") + "][" + ATTRIB("ab" + z, "-W") + "][" + ATTRIB("ab") + "]|"
DELETE FILE ("@k132@x")
DELETE FILE ("ab" + z + "c")
ERASE ("ab" + z + "*")
RENAME ("ab" + z + "x") TO ("moved")
RENAME ("ab") TO ("moved" + z + "x")
DIR ("@many@*")
DIR ("*" + z + "*")
?? HTML "done|"
COPY FILE ("ab" + z + "x") TO ("copied")
%>""").replace("@n250@", N250).replace("@c64@", C64).replace("@d250@", D250).replace(
    "@k132@", K132).replace("@many@", "./" * 125).encode() + page_helpers.HELPERS

LIMITS_EXPECTED = [
    None,  # FOPEN of the 250-character name: a handle
    "-1 123", "-1 123", "T 0", "-1 123", "-1 123", "TFFT",
    "[][]", "FFFF", "FF", "[][][A]", "done",
]


def placement_cases(data):
    """(SET DEFAULT, SET PATH, expression, result)."""
    return [
        ("sub", "", 'FPATH("x.dbf")', "sub/x.dbf"),
        ("sub", "", 'FPATH("c:x.dbf")', "c:x.dbf"),
        ("sub", "", 'FPATH("a/x.dbf")', "a/x.dbf"),
        ("sub", "", 'FPATH("a\\x.dbf")', "a\\x.dbf"),
        ("sub", "", 'FPATH("ab:c")', "sub/ab:c"),
        ("sub", "", 'T(FILE("ab:c"))', "T"),
        ("sub", "", 'OPENED("ab:c")', "colon"),
        ("sub", "", 'FPATH("x.dbf   ")', "sub/x.dbf"),
        ("sub/", "", 'FPATH("x.dbf")', "sub/x.dbf"),
        ("sub\\", "", 'FPATH("x.dbf")', "sub\\x.dbf"),
        ("", "p1;p2", 'T(FILE("x"))', "T"),
        ("", "p1;p2", 'FPATH("x", .T.)', "p2/x"),
        ("", "p1;p2", 'FPATH("x")', "x"),
        ("", "p1;p2", 'FPATH("x", .F.)', "x"),
        ("", "p1;p2", 'OPENED("x")', "p2x"),
        ("sub", "p1;p2", 'FPATH("x", .T.)', "p2/x"),
        ("sub", "p1;p2", 'FPATH("here.txt", .T.)', "sub/here.txt"),
        ("sub", "p1;p2", 'FPATH("missing", .T.)', "sub/missing"),
        ("sub", "p1;p2", 'T(FILE("missing"))', "F"),
        ("sub", "p1\\;p2\\", 'FPATH("x", .T.)', "p2\\x"),
        ("sub", "P1;P2", 'FPATH("ONLY.TXT", .T.)', "P2/ONLY.TXT"),
        ("sub", "p1;p2", 'OPENED("only.txt")', "only"),
        ("sub", "p2;p1", 'OPENED("X")', "p2x"),
        # A name with its own place never goes along SET PATH.
        ("", "p2", 'T(FILE("sub/x"))', "F"),
        ("", "p2", 'OPENED("sub/x")', "-1:2"),
        ("MIXED", "", 'T(FILE("cust.dbf"))', "T"),
        ("MIXED", "", 'FPATH("CUST.DBF")', "MIXED/CUST.DBF"),
        ("MIXED", "", 'OPENED("cUsT.dBf")', "cust"),
        ("", "", 'T(FILE("sub\\here.txt"))', "T"),
        ("", "", 'OPENED("SUB\\HERE.TXT")', "here"),
        ("", "", 'FPATH("sub\\here.txt")', "sub\\here.txt"),
        ("", "", 'T(FILE("C:sub/here.txt"))', "T"),
        ("", "", 'OPENED("c:sub\\here.txt")', "here"),
        ("", "", 'OPENED("C:" + "%s/top.txt")' % data, "top"),
        ("", "", 'T(FILE("C:\\nowhere\\top.txt"))', "F"),
        ("", "", 'OPENED("top.txt")', "top"),
        # FERROR as the open left it: a missing file, a missing directory, a directory.
        ("", "", 'OPENED("missing.txt")', "-1:2"),
        ("", "", 'OPENED("nodir/missing.txt")', "-1:3"),
        ("", "", 'OPENED("sub")', "-1:5"),
        ("gone", "p2", 'OPENED("x")', "-1:3"),
    ]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = []
    with tempfile.TemporaryDirectory(prefix="zepnames") as root:
        cgi, zep, www = run_case.build_site_of(
            root, {"place.zep": PLACEMENT_PAGE, "limits.zep": LIMITS_PAGE,
                   "library.prg": page_helpers.LIBRARY}, zepserver, zeporb)
        data = os.path.join(zep, "data")
        for name, content in (("sub/here.txt", b"here"), ("sub/ab:c", b"colon"), ("p2/x", b"p2x"),
                              ("p2/Only.Txt", b"only"), ("Mixed/Cust.DBF", b"cust"), ("top.txt", b"top"),
                              ("ab", b"ab"), (N250, b"n250"), (K132, b"k132")):
            write(os.path.join(data, name), content)
        os.makedirs(os.path.join(data, "p1"))
        os.makedirs(os.path.join(data, D250))

        cases = placement_cases(data)
        got = page_helpers.serve_fields(root, cgi, www, "place.zep", ["~".join(c[:3]) for c in cases])
        if len(got) != len(cases) + 1:
            failures.append("placement: %d results for %d cases: %r" % (len(got) - 1, len(cases), got[-1][:400]))
        for case, result in zip(cases, got):
            if result != case[3]:
                failures.append("%s under DEFAULT %r PATH %r gave %r, expected %r" % (case[2], case[0], case[1],
                                                                                       result, case[3]))

        before = sorted(os.listdir(data))
        run = run_case.run_request(root, cgi, www, "limits.zep")
        text = run.stdout.decode("latin-1")
        body, _, block = text.partition("<FONT")
        got = body.partition("\r\n\r\n")[2].split("|")
        for i, want in enumerate(LIMITS_EXPECTED):
            result = got[i] if i < len(got) else None
            if want is None:
                ok = result is not None and result.split(" ")[0].isdigit() and int(result.split(" ")[0]) >= 1000
            else:
                ok = result == want
            if not ok:
                failures.append("limits result %d: %r, expected %r" % (i + 1, result, want))
        if "ERROR R0058: can not open file: ab" not in block:
            failures.append("COPY FILE of a name holding CHR(0) did not raise 58: %r" % text[-300:])
        after = sorted(os.listdir(data))
        if after != sorted(before + [C64]):
            failures.append("files made or lost: %r" % sorted(set(before) ^ set(after)))
        for name, content in (("ab", b"ab"), (N250, b"n250"), (K132, b"k132")):
            if read(os.path.join(data, name)) != content:
                failures.append("%s... changed" % name[:20])
        if not os.path.isdir(os.path.join(data, D250)) or not os.stat(os.path.join(data, "ab")).st_mode & 0o200:
            failures.append("a directory or mode reached through a refused name changed")
        if os.path.getsize(os.path.join(data, C64)) != 0:
            failures.append("the 64-character file is not empty")
    page_helpers.finish(failures, "passed: %d placements" % len(cases))


if __name__ == "__main__":
    main()
