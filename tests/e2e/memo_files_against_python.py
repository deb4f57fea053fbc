#!/usr/bin/env python3
"""MEMOREAD and MEMOWRIT against a model in Python: files of random bytes
around the 65450-byte limit, with and without a final 0x1A inside it, read
by a page and written back; the copies and the lengths the page reports
must be what the model gives.

Arguments: zepserver zeporb.
"""
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_helpers  # noqa: E402
import run_case  # noqa: E402

LIMIT = 65450
END = 0x1A


def memoread(data):
    data = data[:LIMIT]
    return data[:-1] if data.endswith(bytes([END])) else data


def memowrit(text):
    return text if text.endswith(bytes([END])) else text + bytes([END])


def samples():
    """(name, bytes): sizes around the limit, the byte before it 0x1A or not."""
    rng = random.Random(20260101)
    out = []
    for size in (0, 1, 2, 100, LIMIT - 1, LIMIT, LIMIT + 1, 70000):
        for last in (None, END):
            data = bytearray(rng.randrange(256) for _ in range(size))
            # The byte where the read stops: 0x1A, or anything else.
            at = min(size, LIMIT) - 1
            if at >= 0:
                data[at] = END if last == END else (data[at] if data[at] != END else 0x41)
                if at >= 1 and data[at - 1] == END:
                    data[at - 1] = 0x42
            out.append(("f%d_%s.bin" % (size, "end" if last else "plain"), bytes(data)))
    return out


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    cases = samples()
    lines = [b"<%"]
    for name, _ in cases:
        n = name.encode()
        lines.append(b'OUT(STR(LEN(MEMOREAD("%s")), 6))' % n)
        lines.append(b'l := MEMOWRIT("%s.copy", MEMOREAD("%s"))' % (n, n))
    lines.append(b'OUT(IIF(MEMOREAD("no such file") == "", "none", "some"))')
    lines.append(b"%>")
    page = b"\n".join(lines) + b"\n" + page_helpers.HELPERS
    failures = []
    with tempfile.TemporaryDirectory(prefix="zepmemo") as root:
        files = {"library.prg": page_helpers.LIBRARY, "page.zep": page}
        cgi, zep, www = run_case.build_site_of(root, files, zepserver, zeporb)
        data_dir = os.path.join(zep, "data")
        for name, data in cases:
            with open(os.path.join(data_dir, name), "wb") as f:
                f.write(data)
        run = run_case.run_request(os.path.join(root, "site"), cgi, www, "page.zep")
        got = page_helpers.results(run)
        for i, (name, data) in enumerate(cases):
            want = memoread(data)
            if got[i].strip() != str(len(want)):
                failures.append("%s: MEMOREAD gave %s bytes, the model %d" % (name, got[i].strip(), len(want)))
            with open(os.path.join(data_dir, name + ".copy"), "rb") as f:
                copy = f.read()
            if copy != memowrit(want):
                failures.append("%s: the copy has %d bytes, the model %d" % (name, len(copy), len(memowrit(want))))
        if got[len(cases)] != "none":
            failures.append("a missing file read as %r" % got[len(cases)])
    page_helpers.finish(failures, "passed: %d files" % len(cases))


if __name__ == "__main__":
    main()
