#!/usr/bin/env python3
"""TRANSLATEHTML of every single byte from 1 to 255 but LF, each brought in
through a form field with raw off (a lone byte of 128 and above is no UTF-8,
so the field keeps it): Python's html.unescape of the page's text, which goes
out as UTF-8, must give that byte read as code page 860.

Arguments: zepserver zeporb.
"""
import html
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_case  # noqa: E402

LIBRARY = b"<%\nPROCEDURE USEREXIT\nRETURN\n%>"
# No single byte escapes to a text holding "<end>".
PAGE = b"""<%
FOR i = 1 TO ZEPFIELDCOUNT()
  ?? HTML TRANSLATEHTML(ZEPFIELDVALUE(i))
  ?? HTML "<end>"
NEXT
%>"""
BYTES = [b for b in range(1, 256) if b != 10]


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    query = "&".join("b%d=%%%02X" % (b, b) for b in BYTES)
    with tempfile.TemporaryDirectory(prefix="zephtml") as root:
        cgi, _, www = run_case.build_site_of(root, {"page.zep": PAGE, "library.prg": LIBRARY}, zepserver, zeporb)
        run = run_case.run_request(root, cgi, www, "page.zep", "GET", query=query)
    if run.returncode != 0 or run.stderr:
        print("FAILED: status %d: %r" % (run.returncode, run.stderr))
        sys.exit(1)
    pieces = run_case.response_body(run.stdout).split(b"<end>")
    failures = []
    if len(pieces) != len(BYTES) + 1 or pieces[-1] != b"":
        failures.append("%d texts for %d fields" % (len(pieces) - 1, len(BYTES)))
    for b, piece in zip(BYTES, pieces):
        want = bytes([b]).decode("cp860")
        got = html.unescape(piece.decode("utf-8"))
        if got != want:
            failures.append("byte %d: %r unescapes to %r, not %r" % (b, piece, got, want))
    if failures:
        print("FAILED:\n" + "\n".join(failures))
        sys.exit(1)
    print("passed: %d bytes" % len(BYTES))


if __name__ == "__main__":
    main()
