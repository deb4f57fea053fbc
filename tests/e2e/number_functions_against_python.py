#!/usr/bin/env python3
"""STR, STRZERO, ROUND, LENNUM and TRANSFORM of numbers against Python's
decimal, RAND against its generator computed here, and the BIN conversions
against struct, in one page served by zepserver.

Every number reaches the page as the 16 hexadecimal digits of its bits, which
the page turns into the double with BIN2F, so ties, huge and tiny magnitudes,
negative zero, infinities and not-a-number arrive exactly; results that are
numbers come back as bits the same way (F2BIN). The digits of every writing
come from the rounding of tests/vm/fixed_point_cases.py; this script models
only the layout around them: widths, fill, sign and point.

Arguments: zepserver zeporb.
"""
import math
import os
import random
import struct
import sys
import tempfile
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "vm"))
import run_case  # noqa: E402
from fixed_point_cases import bits, from_bits, values, writing  # noqa: E402

SEED = 20261217
LIBRARY = b"<%\nPROCEDURE USEREXIT\nRETURN\n%>"

# Each field is one case: a letter, then words separated by one blank. The
# page writes each result followed by "|".
PAGE = b"""<%
FOR i = 1 TO ZEPFIELDCOUNT()
  c := ZEPFIELDVALUE(i)
  k := LEFT(c, 1)
  x := NUMBER(WORD(c, 2))
  a := WORD(c, 3)
  b := WORD(c, 4)
  DO CASE
  CASE k = "S"
    IF a = "-"
      r := STR(x)
    ELSE
      r := STR(x, VAL(a), VAL(b))
    ENDIF
  CASE k = "Z"
    r := STRZERO(x, VAL(a), VAL(b))
  CASE k = "R"
    r := HEXOF(ROUND(x, VAL(a)))
  CASE k = "L"
    r := LTRIM(STR(LENNUM(x)))
  CASE k = "T"
    r := TRANSFORM(x, SUBSTR(c, 20))
  CASE k = "N"
    r := LTRIM(STR(RAND(x)))
  CASE k = "Q"
    r := LTRIM(STR(RAND())) + " " + LTRIM(STR(RAND()))
  CASE k = "E"
    m := a + "2BIN(x)"
    r := HEXBYTES(&m)
  CASE k = "D"
    s := BYTESOF(b)
    m := "BIN2" + a + "(s)"
    r := HEXOF(&m)
  OTHERWISE
    r := "?"
  ENDCASE
  ?? HTML r + "|"
NEXT

FUNCTION WORD
PARAMETERS text, n
LOCAL at
DO WHILE n > 1
  at := AT(" ", text)
  IF at = 0
    RETURN ""
  ENDIF
  text := SUBSTR(text, at + 1)
  n := n - 1
ENDDO
at := AT(" ", text)
RETURN IIF(at = 0, text, LEFT(text, at - 1))

FUNCTION BYTESOF
PARAMETERS h
LOCAL s, i
s := ""
IF h = "-"
  RETURN s
ENDIF
FOR i = 1 TO LEN(h) STEP 2
  s := s + CHR((AT(SUBSTR(h, i, 1), "0123456789abcdef") - 1) * 16 + AT(SUBSTR(h, i + 1, 1), "0123456789abcdef") - 1)
NEXT
RETURN s

FUNCTION NUMBER
PARAMETERS h
LOCAL s, i
s := ""
FOR i = 15 TO 1 STEP -2
  s := s + SUBSTR(h, i, 2)
NEXT
RETURN BIN2F(BYTESOF(s))

FUNCTION HEXBYTES
PARAMETERS s
LOCAL h, i, c
h := ""
FOR i = 1 TO LEN(s)
  c := ASC(SUBSTR(s, i, 1))
  h := h + SUBSTR("0123456789abcdef", INT(c / 16) + 1, 1) + SUBSTR("0123456789abcdef", MOD(c, 16) + 1, 1)
NEXT
RETURN h

FUNCTION HEXOF
PARAMETERS x
LOCAL b, h, i
b := HEXBYTES(F2BIN(x))
h := ""
FOR i = 15 TO 1 STEP -2
  h := h + SUBSTR(b, i, 2)
NEXT
RETURN h
%>"""

INF = float("inf")
NAN_BITS = 0x7FF8000000000000


def finite(x):
    return math.isfinite(x)


def whole(x):
    """The integer part, toward zero; 0 where no 64-bit integer holds it."""
    if x != x or not -9.2e18 < x < 9.2e18:
        return 0
    return int(x)


def str_text(x, length, dec, given, fill):
    tail = dec + 1 if dec > 0 else 0
    if not finite(x):
        return "*" * length
    text, _ = writing(x, dec)
    negative = text.startswith("-")
    body = text[1:] if negative else text
    width = length - tail
    digits = len(body) - tail
    if digits + negative > width:
        if given:
            return "*" * length
        width = digits + negative
    prefix = [fill] * (width - digits)
    if negative:
        prefix[0 if fill == "0" else -1] = "-"
    return "".join(prefix) + body


def round_bits(x, d):
    if not finite(x):
        return bits(x)
    return bits(writing(x, max(-400, min(400, d)))[1])


def lennum(x):
    if not finite(x):
        return 10
    t = writing(x, 15)[0][:-1].rstrip("0")
    return len(t[:-1] if t.endswith(".") else t)


def transform(x, picture):
    functions, templ = "", picture
    if picture.startswith("@"):
        functions, _, templ = picture[1:].partition(" ")
    point = templ.find(".")
    end = point if point >= 0 else len(templ)
    dec = len(templ) - point - 1 if point >= 0 else 0
    fill = "0" if "L" in functions else templ[0] if templ and templ[0] in "$*" else " "

    def stars():
        return "".join(c if (i < end and c == ",") or i == end else "*" for i, c in enumerate(templ))

    if not finite(x):
        return stars()
    text, _ = writing(x, dec)
    if "Z" in functions and set(text) <= set("0."):
        return " " * len(templ)
    whole_part, _, decimals = text.partition(".")
    field = list(templ)
    for k in range(dec):
        field[point + 1 + k] = decimals[k] if k < len(decimals) else "0"
    nxt, sign_at = len(whole_part) - 1, -1
    for i in range(end - 1, -1, -1):
        if nxt < 0:
            field[i] = fill
            continue
        c = whole_part[nxt]
        if templ[i] == "," and c != "-":
            continue
        field[i] = c
        if c == "-":
            sign_at = i
        nxt -= 1
    if nxt >= 0:
        return stars()
    if sign_at >= 0 and "L" in functions:
        field[sign_at] = fill
        field[0] = "-"
    result = "".join(field)
    return result.lstrip(" ") if "B" in functions else result


def rand_of(seed):
    return (((seed & 0xFFFFFFFF) * 214013 + 2531011) & 0xFFFFFFFF) >> 16 & 0x7FFF


def encode(x, code):
    """I2BIN, L2BIN, W2BIN or F2BIN: the bytes struct writes."""
    if code == "F":
        return struct.pack("<d", x).hex()
    w = whole(x)
    return struct.pack("<I", w & 0xFFFFFFFF).hex() if code == "L" else struct.pack("<H", w & 0xFFFF).hex()


def decode(data, code):
    """BIN2I, BIN2L, BIN2W or BIN2F of a text padded with zero bytes."""
    width = {"I": 2, "W": 2, "L": 4, "F": 8}[code]
    padded = (data + bytes(8))[:width]
    value = struct.unpack({"I": "<h", "W": "<H", "L": "<i", "F": "<d"}[code], padded)[0]
    return "%016x" % bits(float(value))


TEMPLATES = ["9999", "999.99", "9,999,999.99", "99", "9.9999", "999,999", "@L 99999", "@Z 999.99",
             "@B 9999.9", "@L 9,999.99", "@Z 9999", "@B 99,999"]


def cases():
    rng = random.Random(SEED)
    pool = values(random.Random(20240611))
    special = [0.0, -0.0, INF, -INF, from_bits(NAN_BITS), 0.5, -0.5, 2.5, -2.5, 1.005, 1.115, 0.125, 1e300,
               -1e300, 5e-324, 12345678901.0, 0.0000000001, 0.05, 99.995, -99.995, 9.9999999999999999e22]
    sample = special + rng.sample(pool, 700)
    out = []
    for x in sample:
        h = "%016x" % bits(x)
        length = rng.choice([0, 1, 3, 5, 8, 10, 12, 15, 20, 30, 40])
        dec = rng.choice([0, 0, 1, 2, 2, 3, 5, 8, 12, 20])
        out.append(("S %s %d %d" % (h, length, dec), str_text(x, length, min(dec, 100), True, " ")))
        out.append(("S %s - -" % h, str_text(x, 10, 0, False, " ")))
        out.append(("Z %s %d %d" % (h, length, dec), str_text(x, length, dec, True, "0")))
        d = rng.choice([-3, -2, -1, 0, 0, 1, 2, 2, 3, 4, 6, 9, 15, 20])
        out.append(("R %s %d" % (h, d), "%016x" % round_bits(x, d)))
        out.append(("L %s" % h, str(lennum(x))))
        picture = rng.choice(TEMPLATES)
        out.append(("T %s %s" % (h, picture), transform(x, picture)))
    for seed in [1.0, 7.0, 0.0, 12345.0, -1.0, 4294967301.0, 1e300, -2.9, from_bits(NAN_BITS), INF]:
        out.append(("N %016x" % bits(seed), str(rand_of(whole(seed)))))
    out.append(("Q", "%d %d" % (rand_of(1), rand_of(1))))
    for _ in range(150):
        x = rng.choice([float(rng.randint(-70000, 70000)), float(rng.randint(-2 ** 33, 2 ** 33)),
                        rng.uniform(-1e6, 1e6), rng.choice(special), rng.choice(pool)])
        code = rng.choice("ILWF")
        if code == "F" and x != x:
            continue
        out.append(("E %016x %s" % (bits(x), code), encode(x, code)))
    for _ in range(150):
        code = rng.choice("ILWF")
        data = bytes(rng.randint(0, 255) for _ in range(rng.randint(0, 10)))
        if code == "F" and len(data) >= 8 and (data[7] & 0x7F) == 0x7F and (data[6] & 0xF0) == 0xF0:
            continue  # a not-a-number whose payload a double's copy may change
        out.append(("D 0000000000000000 %s %s" % (code, data.hex() or "-"), decode(data, code)))
    return out


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    table = cases()
    body = "&".join("c=" + urllib.parse.quote_plus(field) for field, _ in table).encode()
    with tempfile.TemporaryDirectory(prefix="zepnum") as root:
        cgi, _, www = run_case.build_site_of(root, {"page.zep": PAGE, "library.prg": LIBRARY}, zepserver, zeporb)
        run = run_case.run_request(root, cgi, www, "page.zep", "POST", body=body)
        if run.returncode != 0 or run.stderr:
            print("FAILED: status %d: %r" % (run.returncode, run.stderr))
            sys.exit(1)
        got = run_case.response_body(run.stdout).decode("latin-1").split("|")
    failures = []
    if len(got) != len(table) + 1:
        failures.append("%d results for %d cases: %r" % (len(got) - 1, len(table), "|".join(got)[-400:]))
    for (field, want), have in zip(table, got):
        if have != want:
            failures.append("%s: got %r, want %r" % (field, have, want))
    if failures:
        print("FAILED:\n" + "\n".join(failures[:30]))
        sys.exit(1)
    print("passed: %d cases" % len(table))


if __name__ == "__main__":
    main()
