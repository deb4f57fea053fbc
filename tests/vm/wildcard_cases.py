#!/usr/bin/python3
# Reference table for the wildcard match, computed with fnmatch.
#
# Over the letters a and b, '*' and '?' are exactly fnmatch's meaning (no
# bracket ever appears), so fnmatchcase is an independent matcher. Each line:
# the pattern, the text (either may be "-" for empty) and 1 or 0. Drawn with
# a fixed seed, so the table is the same at every run.
import fnmatch
import itertools
import random

def show(s):
    return s if s else '-'

cases = set()
# Every pattern up to 4 characters against every text up to 4 letters.
for plen in range(5):
    for p in itertools.product('ab*?', repeat=plen):
        for tlen in range(5):
            for t in itertools.product('ab', repeat=tlen):
                cases.add((''.join(p), ''.join(t)))
rng = random.Random(20240517)
for _ in range(20000):
    p = ''.join(rng.choice('aab**?') for _ in range(rng.randrange(1, 12)))
    t = ''.join(rng.choice('ab') for _ in range(rng.randrange(0, 16)))
    cases.add((p, t))
for p, t in sorted(cases):
    print(show(p), show(t), 1 if fnmatch.fnmatchcase(t, p) else 0)
