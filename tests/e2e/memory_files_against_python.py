#!/usr/bin/env python3
"""SAVE TO and RESTORE FROM of pages against memory-variable files that a
Python writer of the layouts (struct, little-endian) makes and reads.

SAVE writes the bytes of the golden files; RESTORE reads the current layout,
the previous one, the 32-byte records (the default RESTORE, dates from day
numbers) and the oldest one (under $EXTENDED); a 70,000-byte text restores
as 65,500 bytes and the next variable reads correctly. Malformed files are
refused each with its code while every variable stays as it was (the
library's USERERROR shows them). A file another process holds with flock,
a name over 64 characters and a write past RLIMIT_FSIZE are refused.

Arguments: zepserver zeporb.
"""
import datetime
import fcntl
import os
import resource
import signal
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_helpers  # noqa: E402
import run_case  # noqa: E402

FILE_LIMIT = 50000

# The library: USERERROR shows the code and what "keep" and "other" hold.
LIBRARY = b"""<%
PROCEDURE USEREXIT
RETURN

FUNCTION USERERROR
PARAMETERS code, text, operand, source, line, proc
?? HTML "[E" + LTRIM(STR(code)) + " " + operand + " " + TYPE("keep") + TYPE("other") + "]"
RETURN .F.
%>"""


# ---- the Python writer of the layouts ----

def u32(n):
    return struct.pack("<I", n)


def value(tag, data):
    return bytes([tag]) + u32(len(data)) + data


def double(d):
    return value(3, struct.pack("<d", d))


def text(t):
    return value(4, t)


def date(ymd):
    return value(7, ymd)


def logical(b):
    return value(6, bytes([1 if b else 0]))


def array(sizes, elements):
    return bytes([14]) + u32(len(sizes)) + b"".join(struct.pack("<H", s) for s in sizes) + b"".join(elements)


def var(name, record):
    return bytes([len(name)]) + name + record


def current(*records):
    return b"\x07\\" + b"".join(records)


def lettered(letter, data):
    return letter + u32(len(data)) + data


def previous(*records):
    return b"\x05[" + b"".join(bytes([len(n)]) + n + r for n, r in records)


def oldest(*records):
    return b"".join(n.ljust(10, b" ") + r for n, r in records)


def record32(name, letter, data, length=None):
    head = bytearray(32)
    head[:len(name)] = name
    head[11] = letter[0] | 0x80
    n = len(data) if length is None else length
    head[16], head[17] = n & 0xFF, n >> 8
    return bytes(head) + data


def day_number(ymd):
    """The day number of a date as the 32-byte records hold it."""
    d = datetime.date(int(ymd[:4]), int(ymd[4:6]), int(ymd[6:]))
    return float(d.toordinal() + 1721425)


def parse_names(data):
    """The names of a file of the current layout (arrays of plain values)."""
    assert data[:2] == b"\x07\\", data[:2]
    names, at = [], 2

    def skip_value(at):
        tag, length = data[at], struct.unpack_from("<I", data, at + 1)[0]
        at += 5
        if tag != 14:
            return at + length
        sizes = struct.unpack_from("<%dH" % length, data, at)
        at += 2 * length
        count = 1
        for s in sizes:
            count *= s
        for _ in range(count):
            at = skip_value(at)
        return at

    while at < len(data):
        n = data[at]
        names.append(data[at + 1:at + 1 + n])
        at = skip_value(at + 1 + n)
    return names


# ---- pages ----

SHOW = b"""
FUNCTION S
PARAMETERS x
LOCAL k
k := VTYPE("x")
DO CASE
CASE k == "N"
  RETURN LTRIM(STR(x, 20, 2))
CASE k == "C"
  RETURN x
CASE k == "D"
  RETURN DTOS(x)
CASE k == "L"
  RETURN IIF(x, "T", "F")
ENDCASE
RETURN k
"""

PAGES = {
    "save_values.zep": b"<%\nA := 1.5\nB := \"xy\"\nC := STOD(\"20240229\")\nSAVE TO abc\n%>",
    "save_array.zep": b"<%\nDECLARE M[2, 3]\nM[1, 2] := \"x\"\nM[2, 3] := 2.5\nSAVE TO arr\n%>",
    "save_hidden.zep": b"<%\nLOCAL lv\nlv := 7\nt := {1, 2}\ns := \"s\"\nSAVE TO hidden\n"
                       b"p := ADDRESS(\"USEREXIT\")\nSAVE TO pointer ALL LIKE P\n%>",
    "save_datetime.zep": b"<%\nA := 1\nB := DATETIME()\nSAVE TO dt\n?? HTML \"after\"\n%>",
    "save_none.zep": b"<%\nx := 1\nSAVE TO none ALL LIKE Z*\nRESTORE FROM none\nOUT(TYPE(\"x\"))\n%>",
    "save_except.zep": b"<%\nAB := 1\nAC := 2\nBC := 3\nSAVE TO ex ALL EXCEPT a*\nSAVE TO lk ALL LIKE *c\n%>",
    "save_long_name.zep": b"<%\nx := 1\nSAVE TO (REPLICATE(\"n\", 65))\n%>",
    "save_short.zep": b"<%\nbig := REPLICATE(\"x\", 60000)\nSAVE TO short\n%>",
    "save_locked.zep": b"<%\nv := 1\nSAVE TO locked\n%>",
    "restore_locked.zep": b"<%\nkeep := 1\nRESTORE FROM locked\n%>",
    "restore.zep": b"<%\nkeep := \"k\"\nRESTORE FROM (ZEPFIELDVALUE(1))\nOUT(\"restored\")\n"
                   b"FOR ix := 2 TO ZEPFIELDCOUNT()\n  mx := ZEPFIELDVALUE(ix)\n  OUT(S(&mx))\nNEXT\n%>"
                   b"<%" + SHOW + b"%>",
    "restore_oldest.zep": b"<%\n$EXTENDED\nkeep := \"k\"\nRESTORE FROM (ZEPFIELDVALUE(1))\nOUT(\"restored\")\n"
                          b"FOR ix := 2 TO ZEPFIELDCOUNT()\n  mx := ZEPFIELDVALUE(ix)\n  OUT(S(&mx))\nNEXT\n%>"
                          b"<%" + SHOW + b"%>",
    "restore_scopes.zep": b"<%\nx := 1\ny := 2\nRESTORE FROM only_a\nOUT(TYPE(\"x\") + TYPE(\"y\") + S(A))\n"
                          b"z := 3\nRESTORE FROM only_b ADDITIVE\nOUT(TYPE(\"z\") + TYPE(\"A\") + S(B))\n"
                          b"DO LOADER\nOUT(TYPE(\"PUBV\") + TYPE(\"PRIV\"))\n"
                          b"PROCEDURE LOADER\nRESTORE FROM pub ADDITIVE PUBLIC\nRESTORE FROM priv ADDITIVE\n"
                          b"OUT(TYPE(\"PUBV\") + TYPE(\"PRIV\"))\nRETURN\n%>"
                          b"<%" + SHOW + b"%>",
}

A_DOUBLE = struct.pack("<d", 1.5)
GOLDEN_VALUES = current(var(b"A", double(1.5)), var(b"B", text(b"xy")), var(b"C", date(b"20240229")))
GOLDEN_ARRAY = current(var(b"M", array([2, 3], [logical(False), text(b"x"), logical(False),
                                                logical(False), logical(False), double(2.5)])))

LONG_TEXT = bytes(65 + i % 26 for i in range(70000))
NAME_64 = b"N" * 63 + b"X"
NAME_255 = b"Q" * 255

# Files RESTORE reads: name -> (bytes, expressions shown, their values).
GOOD_FILES = {
    "current.mem": (
        current(var(b"A", double(2.5)), var(b"B", text(LONG_TEXT)), var(b"C", date(b"19991231")),
                var(b"D", logical(True)), var(b"E", value(1, b"\x07")), var(b"F", value(2, struct.pack("<H", 300))),
                var(b"G", value(9, b"")), var(b"H", array([2, 2], [double(1), text(b"t"), logical(True), date(b"20000101")])),
                var(b"AFTER", text(b"after")), var(NAME_64, text(b"64")), var(NAME_255, text(b"255"))),
        ["A", "LEN(B)", "SUBSTR(B, 65500, 1)", "C", "D", "E", "F", "TYPE('G')", "H[1, 1]", "H[1, 2]", "H[2, 1]",
         "H[2, 2]", "AFTER", NAME_64[:63].decode(), "Q" * 63, "TYPE('keep')"],
        ["2.50", "65500.00", chr(LONG_TEXT[65499]), "19991231", "T", "7.00", "300.00", "U", "1.00", "t", "T",
         "20000101", "after", "64", "255", "U"]),
    "previous.mem": (
        previous((b"PB", lettered(b"B", b"\x05")), (b"PW", lettered(b"W", struct.pack("<H", 513))),
                 (b"PF", lettered(b"F", struct.pack("<d", -0.25))), (b"PC", lettered(b"C", b"prev")),
                 (b"PD", lettered(b"D", b"20240101")), (b"PL", lettered(b"L", b"\x01")),
                 (b"PA", b"A" + u32(3) + lettered(b"C", b"a1") + lettered(b"F", struct.pack("<d", 2)) +
                  lettered(b"L", b"\x00")),
                 (b"PT", lettered(b"C", LONG_TEXT)), (b"PZ", lettered(b"C", b"z"))),
        ["PB", "PW", "PF", "PC", "PD", "PL", "ALEN(PA)", "PA[1]", "PA[2]", "PA[3]", "LEN(PT)", "PZ"],
        ["5.00", "513.00", "-0.25", "prev", "20240101", "T", "3.00", "a1", "2.00", "F", "65500.00", "z"]),
    "records.mem": (
        record32(b"RN", b"N", struct.pack("<d", 12.5)) + record32(b"RD", b"D", struct.pack("<d", day_number("20240229")))
        + record32(b"RL", b"L", b"\x01") + record32(b"RC", b"C", b"text\x00") + record32(b"RD2", b"D",
        struct.pack("<d", day_number("19000301"))) + b"\x1a" + b"ignored after the end",
        ["RN", "RD", "RL", "RC", "RD2", "TYPE('keep')"],
        ["12.50", "20240229", "T", "text", "19000301", "U"]),
    "empty.mem": (b"", ["TYPE('keep')"], ["U"]),
}
OLDEST_FILE = oldest((b"OLDC", lettered(b"C", b"old")), (b"OLDF", lettered(b"F", struct.pack("<d", 3.5))),
                     (b"OLDA", b"A" + u32(2) + lettered(b"L", b"\x01") + lettered(b"W", struct.pack("<H", 9))))

# Malformed files and the code each gives.
NUMBERS = var(b"OTHER", double(1))
MALFORMED = {
    "zero_dims": (current(NUMBERS, var(b"X", bytes([14]) + u32(0))), 59),
    "eleven_dims": (current(NUMBERS, var(b"X", array([1] * 11, [logical(False)]))), 59),
    "double_of_4": (current(NUMBERS, var(b"X", value(3, b"\0\0\0\0"))), 59),
    "logical_of_2": (current(NUMBERS, var(b"X", value(6, b"\1\1"))), 59),
    "date_of_7": (current(NUMBERS, var(b"X", value(7, b"2024010"))), 59),
    "record_c_of_0": (record32(b"OTHER", b"N", struct.pack("<d", 1)) + record32(b"X", b"C", b""), 59),
    "tag_8": (current(NUMBERS, var(b"X", value(8, b"DAAAA"))), 59),
    "tag_20": (current(NUMBERS, var(b"X", value(20, b"\0" * 8))), 59),
    "letter_x": (previous((b"OTHER", lettered(b"F", struct.pack("<d", 1))), (b"X", lettered(b"X", b"1"))), 59),
    "cut_in_name": (current(NUMBERS, b"\x05AB"), 59),
    "cut_in_value": (current(NUMBERS, var(b"X", text(b"abcdef"))[:-2]), 59),
    "cut_in_sizes": (current(NUMBERS, var(b"X", bytes([14]) + u32(2) + b"\x02\x00\x03")), 59),
    "cut_in_elements": (current(NUMBERS, var(b"X", array([2], [logical(True)]))), 59),
    "too_many_elements": (current(NUMBERS, var(b"X", array([100, 180], []))), 17),
    "ten_sizes_65535": (current(NUMBERS, var(b"X", array([65535] * 10, []))), 17),
    "size_0": (current(NUMBERS, var(b"X", array([3, 0], []))), 17),
    "name_of_0": (current(NUMBERS, var(b"", double(1))), 59),
    "local_name": (current(NUMBERS, var(b"@PAGE:X", double(1))), 59),
    "static_name": (current(NUMBERS, var(b"#PAGE:X", double(1))), 59),
    "element_array": (current(NUMBERS, var(b"X", array([1], [array([1], [logical(True)])]))), 59),
}


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = []
    with tempfile.TemporaryDirectory(prefix="zepmem") as root:
        pages = {name: body + page_helpers.HELPERS for name, body in PAGES.items()}
        pages["library.prg"] = LIBRARY
        cgi, zep, www = run_case.build_site_of(root, pages, zepserver, zeporb)
        data = os.path.join(zep, "data")

        def put(name, content):
            with open(os.path.join(data, name), "wb") as f:
                f.write(content)

        def get(name):
            path = os.path.join(data, name)
            return open(path, "rb").read() if os.path.exists(path) else None

        def serve(page, *fields, preexec_fn=None):
            body = "&".join("f%d=%s" % (i, run_case_quote(f)) for i, f in enumerate(fields)).encode()
            run = run_case.run_request(root, cgi, www, page, "POST", body=body, preexec_fn=preexec_fn)
            return run.stdout.decode("latin-1")

        def results(response):
            return response.partition("\r\n\r\n")[2].split("|")

        # SAVE: the bytes of the golden files.
        serve("save_values.zep")
        if get("ABC.MEM") != GOLDEN_VALUES:
            failures.append("SAVE of A, B, C: %r" % get("ABC.MEM"))
        serve("save_array.zep")
        if get("ARR.MEM") != GOLDEN_ARRAY:
            failures.append("SAVE of a 2 x 3 array: %r" % get("ARR.MEM"))
        serve("save_hidden.zep")
        if get("HIDDEN.MEM") is None or sorted(parse_names(get("HIDDEN.MEM"))) != [b"S", b"T"]:
            failures.append("SAVE ALL with a LOCAL and a literal's temporary: %r" % get("HIDDEN.MEM"))
        if get("POINTER.MEM") != current(var(b"P", logical(False))):
            failures.append("SAVE of a pointer: %r" % get("POINTER.MEM"))
        response = serve("save_datetime.zep")
        if "TIPVAR" not in response or "after" in response or parse_names(get("DT.MEM") or b"\x07\\") != [b"A"]:
            failures.append("SAVE of a datetime: %r, %r" % (response[-200:], get("DT.MEM")))
        got = results(serve("save_none.zep"))
        if get("NONE.MEM") != b"" or got[:1] != ["U"]:
            failures.append("SAVE ALL LIKE Z* with no match: %r, %r" % (get("NONE.MEM"), got))
        serve("save_except.zep")
        if get("EX.MEM") is None or parse_names(get("EX.MEM")) != [b"BC"] or \
                parse_names(get("LK.MEM") or b"\x07\\") != [b"AC", b"BC"]:
            failures.append("SAVE ALL EXCEPT and LIKE: %r, %r" % (get("EX.MEM"), get("LK.MEM")))
        response = serve("save_long_name.zep")
        if "[E58 " + "n" * 65 + " " not in response or any(n.upper().startswith("NNNN") for n in os.listdir(data)):
            failures.append("SAVE TO a name of 65 characters: %r" % response[-200:])

        # A short write: the page is compiled first, then run under the limit.
        serve("save_short.zep")
        os.remove(os.path.join(data, "SHORT.MEM"))

        def limited():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_LIMIT, FILE_LIMIT))

        response = serve("save_short.zep", preexec_fn=limited)
        if "[E20 short " not in response:
            failures.append("SAVE past the file size limit: %r" % response[-300:])

        # A file another process holds.
        put("LOCKED.MEM", GOLDEN_VALUES)
        with open(os.path.join(data, "LOCKED.MEM"), "rb") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            saved = serve("save_locked.zep")
            restored = serve("restore_locked.zep")
        if "[E58 locked " not in saved or "[E58 locked " not in restored or get("LOCKED.MEM") != GOLDEN_VALUES:
            failures.append("SAVE and RESTORE of a held file: %r, %r" % (saved[-200:], restored[-200:]))

        # RESTORE of every layout.
        for name, (content, expressions, values) in GOOD_FILES.items():
            put(name.upper(), content)
            got = results(serve("restore.zep", name[:-4], *expressions))
            if got[:len(values) + 1] != ["restored"] + values:
                failures.append("RESTORE of %s: %r" % (name, got[:len(values) + 1]))
        put("OLDEST.MEM", OLDEST_FILE)
        got = results(serve("restore_oldest.zep", "oldest", "OLDC", "OLDF", "ALEN(OLDA)", "OLDA[1]", "OLDA[2]"))
        if got[:6] != ["restored", "old", "3.50", "2.00", "T", "9.00"]:
            failures.append("RESTORE of the oldest layout: %r" % got[:6])
        got = results(serve("restore_oldest.zep", "records"))
        if "[E59 " not in got[0]:
            failures.append("the oldest layout read where the 32-byte records are: %r" % got[0])

        # Releasing first, ADDITIVE and PUBLIC.
        put("ONLY_A.MEM", current(var(b"A", text(b"a"))))
        put("ONLY_B.MEM", current(var(b"B", text(b"b"))))
        put("PUB.MEM", current(var(b"PUBV", text(b"p"))))
        put("PRIV.MEM", current(var(b"PRIV", text(b"q"))))
        got = results(serve("restore_scopes.zep"))
        if got[:4] != ["UUa", "NCb", "CC", "CU"]:
            failures.append("RESTORE releasing, ADDITIVE and PUBLIC: %r" % got[:4])

        # Malformed files: refused whole, every variable as it was.
        for name, (content, code) in MALFORMED.items():
            put(name.upper() + ".MEM", content)
            page = "restore.zep"
            response = serve(page, name)
            want = "[E%d %s CU]" % (code, name)
            if want not in response or "restored" in response:
                failures.append("%s: %r, expected %s" % (name, response[-160:], want))
    page_helpers.finish(failures)


def run_case_quote(text):
    import urllib.parse
    return urllib.parse.quote(text, safe="")


if __name__ == "__main__":
    main()
