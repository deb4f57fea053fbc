#!/usr/bin/env python3
"""ZEPENCODE and ZEPDECODE against Python's urllib.parse over random byte
texts without NUL: each text reaches the page through a form field, and the
page's output must be what urllib reads back (encoding) or what urllib's own
encoding decodes to (decoding).

Form fields arrive as UTF-8 and the page holds them in code page 860, and the
page's output goes out as UTF-8: Python's own codecs say what the page must
see (field_text) and read the response back into code page 860.

Arguments: zepserver zeporb.
"""
import os
import random
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_case  # noqa: E402

SEED = 20261216
TEXTS = 150
SEPARATOR = b"|"

LIBRARY = b"<%\nPROCEDURE USEREXIT\nRETURN\n%>"
# Fields named E are encoded, the others decoded; every result is followed by
# the separator.
PAGE = b"""<%
FOR i = 1 TO ZEPFIELDCOUNT()
  IF ZEPFIELDNAME(i) = "E"
    ?? HTML ZEPENCODE(ZEPFIELDVALUE(i))
  ELSE
    ?? HTML ZEPDECODE(ZEPFIELDVALUE(i))
  ENDIF
  ?? HTML "|"
NEXT
%>"""


def random_texts():
    rng = random.Random(SEED)
    texts = [bytes(range(1, 256)), b"", b" ", b"a b.c/d", b"100% sure"]
    for _ in range(TEXTS):
        texts.append(bytes(rng.randint(1, 255) for _ in range(rng.randint(1, 60))))
    return texts


def the_encoding(text):
    """The encoding as the page must write it: "+" for a blank, digits and
    ASCII letters as they are, every other byte as "%" and two lower-case
    hexadecimal digits."""
    out = []
    for c in text:
        if c == 32:
            out.append("+")
        elif chr(c).isascii() and chr(c).isalnum():
            out.append(chr(c))
        else:
            out.append("%%%02x" % c)
    return "".join(out).encode()


def field_text(sent):
    """The code-page-860 text a page sees for a field sent as these bytes:
    each UTF-8 character its cp860 byte or, when cp860 lacks it, the
    reference "&#N;"; a byte that is no UTF-8 as it is."""
    out = bytearray()
    for ch in sent.decode("utf-8", errors="surrogateescape"):
        if 0xDC80 <= ord(ch) <= 0xDCFF:
            out.append(ord(ch) - 0xDC00)
            continue
        try:
            out += ch.encode("cp860")
        except UnicodeEncodeError:
            out += b"&#%d;" % ord(ch)
    return bytes(out)


def form(fields):
    return "&".join(name + "=" + urllib.parse.quote_plus(value, safe="") for name, value in fields).encode()


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    texts = random_texts()
    failures = []
    with tempfile.TemporaryDirectory(prefix="zepurl") as root:
        cgi, _, www = run_case.build_site_of(root, {"page.zep": PAGE, "library.prg": LIBRARY}, zepserver, zeporb)

        def serve(fields):
            run = run_case.run_request(root, cgi, www, "page.zep", "POST", body=form(fields))
            if run.returncode != 0 or run.stderr:
                raise AssertionError("status %d: %r" % (run.returncode, run.stderr))
            return run_case.response_body(run.stdout).decode("utf-8").encode("cp860")

        encoded = serve([("e%d" % i, text) for i, text in enumerate(texts)]).split(SEPARATOR)
        if len(encoded) != len(texts) + 1 or encoded[-1] != b"":
            failures.append("%d encoded texts for %d fields" % (len(encoded) - 1, len(texts)))
        for text, got in zip(texts, encoded):
            seen = field_text(text)
            back = urllib.parse.unquote_to_bytes(got.replace(b"+", b" "))
            if back != seen or got != the_encoding(seen):
                failures.append("ZEPENCODE of %r gave %r (urllib reads %r)" % (seen, got, back))

        urllib_forms = [urllib.parse.quote_plus(text, safe="") for text in texts]
        decoded = serve([("d%d" % i, f) for i, f in enumerate(urllib_forms)])
        if decoded != SEPARATOR.join(texts) + SEPARATOR:
            at = 0
            for text in texts:
                if not decoded.startswith(text + SEPARATOR, at):
                    failures.append("ZEPDECODE of %r gave %r..." % (urllib.parse.quote_plus(text), decoded[at:at + 80]))
                    break
                at += len(text) + 1
            else:
                failures.append("ZEPDECODE gave more than the texts: %r" % decoded[at:])
    if failures:
        print("FAILED:\n" + "\n".join(failures[:20]))
        sys.exit(1)
    print("passed: %d texts" % len(texts))


if __name__ == "__main__":
    main()
