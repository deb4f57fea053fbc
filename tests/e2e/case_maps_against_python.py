#!/usr/bin/env python3
"""UPPER, LOWER, ISUPPER, ISLOWER, ISALPHA, RAW, ASC2EBC and EBC2ASC of every
byte, in a page served by zepserver, against Python's codecs.

- Case: A-Z, a-z and the accented letter pairs of code page 860 agree with
  Python's cp860 codec. The pairs are found from the codec itself: the bytes
  128-169 whose letter changes case into another byte of that range. Every
  other byte keeps its case and tests .F. (the codec also pairs 228/229 and
  232/237 and counts the Greek letters as cased; the system leaves them be).
- RAW: over a-z and 128-169, the base letter of the canonical decomposition
  (unicodedata), in capitals; every other byte stays as it is.
- EBCDIC: EBC2ASC(ASC2EBC(b)) is b for the blank and every byte ASC2EBC does
  not send to the EBCDIC blank 0x40; ASC2EBC agrees with Python's cp037 on
  printable ASCII except [ ] ^ and {, which the table places elsewhere.

Byte values travel as ASC() codes, whatever encoding the response gets.

Arguments: zepserver zeporb.
"""
import os
import sys
import tempfile
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_case  # noqa: E402

LIBRARY = b"<%\nPROCEDURE USEREXIT\nRETURN\n%>"
PAGE = b"""<%
FOR b = 0 TO 255
  c := CHR(b)
  e := ASC2EBC(c)
  ?? HTML N(ASC(UPPER(c))) + N(ASC(LOWER(c))) + L(ISUPPER(c)) + L(ISLOWER(c)) + L(ISALPHA(c))
  ?? HTML N(ASC(RAW(c))) + N(ASC(e)) + N(ASC(EBC2ASC(e))) + "|"
NEXT

FUNCTION N
PARAMETERS v
RETURN LTRIM(STR(v)) + " "

FUNCTION L
PARAMETERS v
RETURN IIF(v, "T ", "F ")
%>"""


def letter(b):
    return bytes([b]).decode("cp860")


def byte_of(ch):
    try:
        encoded = ch.encode("cp860")
    except UnicodeEncodeError:
        return None
    return encoded[0] if len(encoded) == 1 else None


def cased_bytes():
    """A-Z, a-z and the accented pairs within 128-169, from the codec."""
    cased = set(range(65, 91)) | set(range(97, 123))
    for b in range(128, 170):
        ch = letter(b)
        for other in (ch.upper(), ch.lower()):
            o = byte_of(other) if len(other) == 1 else None
            if o is not None and o != b and 128 <= o <= 169:
                cased |= {b, o}
    return cased


def raw_of(b):
    if not (97 <= b <= 122 or 128 <= b <= 169):
        return b
    base = unicodedata.normalize("NFD", letter(b))[0]
    if base.isascii() and base.isalpha():
        return ord(base.upper())
    return b


def expected():
    cased = cased_bytes()
    rows = []
    for b in range(256):
        if b in cased:
            ch = letter(b)
            upper, lower = byte_of(ch.upper()), byte_of(ch.lower())
            is_upper, is_lower = ch.isupper(), ch.islower()
        else:
            upper, lower, is_upper, is_lower = b, b, False, False
        rows.append((upper, lower, is_upper, is_lower, is_upper or is_lower, raw_of(b)))
    return rows, cased


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory(prefix="zepcase") as root:
        cgi, _, www = run_case.build_site_of(root, {"page.zep": PAGE, "library.prg": LIBRARY}, zepserver, zeporb)
        run = run_case.run_request(root, cgi, www, "page.zep")
        if run.returncode != 0 or run.stderr:
            print("FAILED: status %d: %r" % (run.returncode, run.stderr))
            sys.exit(1)
        body = run_case.response_body(run.stdout).decode("ascii")
    lines = body.split("|")
    failures = []
    if len(lines) != 257 or lines[-1] != "":
        print("FAILED: %d rows: %r" % (len(lines) - 1, body[:300]))
        sys.exit(1)
    rows, cased = expected()
    if len(cased) != 52 + 36:
        failures.append("the codec gave %d cased bytes, not 52 letters and 18 pairs" % len(cased))
    table = {}
    for b, (line, want) in enumerate(zip(lines, rows)):
        f = line.split()
        got = (int(f[0]), int(f[1]), f[2] == "T", f[3] == "T", f[4] == "T", int(f[5]))
        if got != want:
            failures.append("byte %d: upper, lower, isupper, islower, isalpha, raw %r, want %r" % (b, got, want))
        table[b] = (int(f[6]), int(f[7]))
    for b, (ebc, back) in table.items():
        if (b == 32 or ebc != 0x40) and back != b:
            failures.append("byte %d: ASC2EBC gives %#x, EBC2ASC of that %d" % (b, ebc, back))
        if 32 <= b <= 126 and chr(b) not in "[]^{" and ebc != chr(b).encode("cp037")[0]:
            failures.append("byte %d (%r): ASC2EBC gives %#x, cp037 %#x" % (b, chr(b), ebc, chr(b).encode("cp037")[0]))
    if failures:
        print("FAILED:\n" + "\n".join(failures[:30]))
        sys.exit(1)
    print("passed: 256 bytes")


if __name__ == "__main__":
    main()
