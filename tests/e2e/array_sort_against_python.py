#!/usr/bin/env python3
"""ASORT and MSORT against a Python model of the sort: the quicksort with a
middle pivot held as a value and a pre-check that leaves an ordered range
alone, over elements ordered by kind (texts and the rest, logicals, dates,
numbers) and within a kind by value or bytes. Equal keys show where the
unstable sort leaves them, ranges already in order stay as they are, and a
two-dimensional array is sorted by its first column, whole rows moving.

Arguments: zepserver zeporb.
"""
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_helpers  # noqa: E402
import run_case  # noqa: E402

SEED = 20261223
CASES = 70

SHOW = b"""<%
FUNCTION S
PARAMETERS x
LOCAL k
k := VTYPE("x")
DO CASE
CASE k == "N"
  RETURN LTRIM(STR(x, 20, 1))
CASE k == "C"
  RETURN "'" + x
CASE k == "D"
  RETURN "d" + DTOS(x)
CASE k == "L"
  RETURN IIF(x, "T", "F")
ENDCASE
RETURN k

FUNCTION J
PARAMETERS arr
LOCAL s, i
s := ""
FOR i := 1 TO ALEN(arr)
  s := s + S(arr[i]) + " "
NEXT
RETURN s
%>"""

KIND = {"C": 0, "L": 1, "D": 2, "N": 3}


def compare(a, b):
    """The order of two elements, (kind, value) pairs."""
    if KIND[a[0]] != KIND[b[0]]:
        return -1 if KIND[a[0]] < KIND[b[0]] else 1
    return (a[1] > b[1]) - (a[1] < b[1])


def sort_range(items, key, descending):
    """The model of the sort over items, compared by key(item)."""
    def cmp(x, y):
        c = compare(key(x), key(y))
        return -c if descending else c

    n = len(items)
    if all(cmp(items[i], items[i + 1]) <= 0 for i in range(n - 1)):
        return

    def sort(lo, hi):
        pivot = items[lo + (hi - lo) // 2]
        i, j = lo, hi
        while True:
            while cmp(items[i], pivot) < 0:
                i += 1
            while cmp(items[j], pivot) > 0:
                j -= 1
            if i < j:
                items[i], items[j] = items[j], items[i]
                i += 1
                j -= 1
            elif i == j:
                i += 1
            if i > j:
                break
        if lo < j:
            sort(lo, j)
        if i < hi:
            sort(i, hi)

    sort(0, n - 1)


def random_value(rng, kinds):
    kind = rng.choice(kinds)
    if kind == "N":
        return ("N", rng.choice([rng.randint(-3, 3), rng.randint(-40, 40) / 2]))
    if kind == "C":
        return ("C", "".join(rng.choice("ab") for _ in range(rng.randint(0, 3))).encode())
    if kind == "D":
        return ("D", rng.choice([b"20240101", b"19991231", b"20240229", b"        "]))
    return ("L", rng.choice([0, 1]))


def literal(v):
    kind, x = v
    if kind == "N":
        return repr(x)
    if kind == "C":
        return '"%s"' % x.decode()
    if kind == "D":
        return 'STOD("%s")' % x.decode().strip()
    return ".T." if x else ".F."


def shown(v):
    kind, x = v
    if kind == "N":
        return "%.1f" % x
    if kind == "C":
        return "'" + x.decode()
    if kind == "D":
        return "d" + x.decode()
    return "T" if x else "F"


def cases(rng):
    out = []
    for k in range(CASES):
        kinds = rng.choice([["N"], ["C"], ["N", "C", "D", "L"], ["D", "L"], ["N"] * 3 + ["C"]])
        n = rng.randint(1, 12)
        values = [random_value(rng, kinds) for _ in range(n)]
        if k % 7 == 0:
            values.sort(key=lambda v: (KIND[v[0]], v[1]))
        start = rng.choice([None, None, rng.randint(1, n + 1)])
        count = rng.choice([None, None, rng.randint(0, n + 2)])
        order = rng.choice([None, '"D"', '"d"', '"A"'])
        two = k % 3 == 2
        out.append((values, start, count, order, two))
    return out


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rng = random.Random(SEED)
    page = [b"<%"]
    want = []
    for values, start, count, order, two in cases(rng):
        args = ", ".join("" if a is None else str(a) for a in (start, count, order)).rstrip(", ")
        n = len(values)
        if two:
            # Rows of a key and its original position.
            page.append(b"DECLARE t[%d, 2]" % n)
            for i, v in enumerate(values):
                page.append(("t[%d, 1] := %s" % (i + 1, literal(v))).encode())
                page.append(b"t[%d, 2] := %d" % (i + 1, i + 1))
            page.append(("l := MSORT(t%s)" % ((", " + args) if args else "")).encode())
            page.append(b"s := \"\"\nFOR i := 1 TO %d\n  s := s + S(t[i, 1]) + \"/\" + S(t[i, 2]) + \" \"\nNEXT" % n)
            page.append(b"OUT(T(l) + \" \" + s)")
        else:
            page.append(("a := {%s}" % ", ".join(literal(v) for v in values)).encode())
            page.append(("l := ASORT(a%s)" % ((", " + args) if args else "")).encode())
            page.append(b"OUT(T(l) + \" \" + J(a))")
        first = 1 if start is None else max(start, 1)
        descending = order is not None and order[1] in "Dd"
        rows = [(v, i + 1) for i, v in enumerate(values)]
        if first > n:
            result = False
        else:
            rest = n - first + 1
            c = rest if count is None else max(count, 0)
            result = c <= rest
            c = min(c, rest)
            part = rows[first - 1:first - 1 + c]
            sort_range(part, lambda r: r[0], descending)
            rows[first - 1:first - 1 + c] = part
        if two:
            text = "".join("%s/%d.0 " % (shown(v), i) for v, i in rows)
        else:
            text = "".join(shown(v) + " " for v, _ in rows)
        want.append(("T " if result else "F ") + text)
    page.append(b"%>")
    source = b"\n".join(page) + page_helpers.HELPERS + SHOW
    failures = []
    with tempfile.TemporaryDirectory(prefix="zepsort") as root:
        cgi, _, www = run_case.build_site_of(root, {"sort.zep": source, "library.prg": page_helpers.LIBRARY},
                                             zepserver, zeporb)
        got = page_helpers.results(run_case.run_request(root, cgi, www, "sort.zep"))
    if len(got) != len(want) + 1:
        failures.append("%d results for %d: %r" % (len(got) - 1, len(want), got[-1][-300:]))
    for i, (w, g) in enumerate(zip(want, got)):
        if w != g:
            failures.append("case %d: %r, expected %r" % (i, g, w))
    page_helpers.finish(failures, "passed: %d sorts" % len(want))


if __name__ == "__main__":
    main()
